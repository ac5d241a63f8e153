/*
 * Tfempresa is the window where an administrator edits the company record. It builds the form,
 * fills it through empresa::lea_datos only when exija_administrador accepts the session, and on F2
 * passes each field through the same empresa::campos() setters as the set-up before saving with
 * empresa::guarde_datos. The city field shows the active city's name and department as the code is
 * typed, from m_ciudades, which is loaded once when the window opens. After a save the company
 * dataset is closed and reopened.
 */
#include "empresa/ventanas/empresa.h"

#include "core/dialogs.h"
#include "empresa/ventanas/rechazos.h"
#include "data/derechos.h"
#include "data/dm.h"
#include "data/lugares.h"
#include "empresa/registro.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tfempresa::Tfempresa(Modulos &modulos, QWidget *parent) : MasterWindow(modulos, parent)
{
    setWindowTitle(QStringLiteral("Empresa"));
    configure();
    // When refused, the form is still built but never filled.
    m_refused = !exija_administrador(m_dm);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Each line edit's object name is the field's key, which lets campo() find the field that
    // failed in guarde and give it focus.
    const auto linea = [this, form](const QString &etiqueta, const char *nombre, int largo) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nombre));
        e->setMaxLength(largo);
        form->addRow(etiqueta, e);
        return e;
    };
    m_nombre = linea(QStringLiteral("&Nombre o razón social:"), "nombre", 80);
    m_nit = linea(QStringLiteral("N&IT con dígito de verificación:"), "nit", 20);
    m_direccion = linea(QStringLiteral("&Dirección:"), "direccion", 100);
    auto *filaCiudad = new QHBoxLayout;
    m_ciudad = new QLineEdit(this);
    m_ciudad->setObjectName(QStringLiteral("ciudad"));
    m_ciudad->setMaxLength(5);
    m_ciudad->setMaximumWidth(80);
    m_nombreCiudad = new QLabel(this);
    m_nombreCiudad->setObjectName(QStringLiteral("nombreCiudad"));
    filaCiudad->addWidget(m_ciudad);
    filaCiudad->addWidget(m_nombreCiudad, 1);
    auto *etiquetaCiudad = new QLabel(QStringLiteral("&Ciudad (código DANE):"), this);
    etiquetaCiudad->setBuddy(m_ciudad);
    form->addRow(etiquetaCiudad, filaCiudad);
    connect(m_ciudad, &QLineEdit::textChanged, this, [this] { muestre_ciudad(); });
    m_telefono = linea(QStringLiteral("&Teléfonos:"), "telefono", 140);
    m_correo = linea(QStringLiteral("C&orreo electrónico:"), "correo", 100);
    m_organizacion = new QComboBox(this);
    m_organizacion->setObjectName(QStringLiteral("organizacion"));
    // The item data "1" or "2" is what gets stored as tipo_organizacion. On load, "2" selects
    // natural person, and anything else, including empty, selects legal entity.
    m_organizacion->addItem(QStringLiteral("Persona jurídica"), QStringLiteral("1"));
    m_organizacion->addItem(QStringLiteral("Persona natural"), QStringLiteral("2"));
    form->addRow(QStringLiteral("Tipo de o&rganización (RUT):"), m_organizacion);
    m_responsabilidades = linea(QStringLiteral("Responsabilidades &fiscales (RUT):"), "responsabilidades", 60);
    m_responsabilidades->setPlaceholderText(QStringLiteral("O-13; O-15; O-23; O-47 o R-99-PN"));
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Las facturas y el documento electrónico llevan estos datos."), this));
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(button(QStringLiteral("F2:&Grabar"), "grabar", Qt::Key_F2, [this] { con_rechazos([this] { guarde(); }); }));
    botones->addWidget(button(QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    layout->addLayout(botones);

    if (!m_refused)
        guarded([this] {
            m_ciudades = empresa::ciudades(m_dm.Quorbit());
            const empresa::Datos d = empresa::lea_datos(m_dm.ConGeneral(), m_dm.Quorbit(), m_dm.sesion().compania);
            m_nombre->setText(d.nombre);
            m_nit->setText(d.nit + u'-' + d.dv);
            m_direccion->setText(d.direccion);
            m_ciudad->setText(d.ciudad);
            m_telefono->setText(d.telefono);
            m_correo->setText(d.correo);
            m_organizacion->setCurrentIndex(d.tipo_organizacion == QLatin1String("2") ? 1 : 0);
            m_responsabilidades->setText(d.responsabilidades);
        });
    setMinimumSize(640, 0);
    placeAsSecondary();
}

// Finds a line edit by object name. The organisation type is a combo box, so its key finds nothing
// and focus does not move.
QLineEdit *Tfempresa::campo(const char *nombre) const { return findChild<QLineEdit *>(QLatin1String(nombre)); }

void Tfempresa::muestre_ciudad()
{
    const QString codigo = m_ciudad->text().trimmed();
    const QString nombre = m_ciudades.value(codigo);
    // An unknown or inactive code shows the notice; a known one shows "name, department".
    m_nombreCiudad->setText(nombre.isEmpty() ? QStringLiteral("(no está en la tabla de ciudades)")
                                             : nombre + QStringLiteral(", ") + lugares::departamento(codigo));
}

void Tfempresa::guarde()
{
    // The same checks as at the set-up, each field's message naming it.
    empresa::Instalacion i;
    // Only i.empresa is filled and saved; the rest of the Instalacion keeps its defaults.
    const empresa::Contexto contexto{m_ciudades, QDate()};
    const QList<std::pair<QString, QString>> valores = {
        {QStringLiteral("nombre"), m_nombre->text()},
        {QStringLiteral("nit"), m_nit->text()},
        {QStringLiteral("direccion"), m_direccion->text()},
        {QStringLiteral("ciudad"), m_ciudad->text()},
        {QStringLiteral("telefono"), m_telefono->text()},
        {QStringLiteral("correo"), m_correo->text()},
        {QStringLiteral("tipo_organizacion"), m_organizacion->currentData().toString()},
        {QStringLiteral("responsabilidades"), m_responsabilidades->text()}};
    // Fields are checked in form order, each by the campos() entry with the same key. The first
    // error is shown, focus moves to its field, nothing is saved and the fields after it go
    // unchecked.
    for (const auto &[llave, valor] : valores)
        for (const empresa::Campo &c : empresa::campos())
            if (c.llave == llave)
                if (const std::optional<QString> error = c.ponga(i, valor, contexto)) {
                    Dialogs::current().information(*error);
                    if (QLineEdit *e = campo(llave.toLatin1().constData()))
                        e->setFocus();
                    return;
                }
    // The company code comes from the session, not from the form.
    i.empresa.codigo = m_dm.sesion().compania;
    empresa::guarde_datos(m_dm.ConGeneral(), m_dm.Quorbit(), i.empresa);
    // The NIT is shown again as the setter stored it, number and check digit joined by '-'.
    m_nit->setText(i.empresa.nit + u'-' + i.empresa.dv);
    // The program shows the company from what it read at the sign-in: read it again.
    m_dm.CCompania().close();
    m_dm.CCompania().open();
    m_dm.mostrar_advertencia(QStringLiteral("Datos de la empresa grabados."));
}
