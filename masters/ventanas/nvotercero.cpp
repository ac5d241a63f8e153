/*
 * Runs the new third party form on top of Fichatercero: each F2 saves the record with its customer
 * and supplier rows and then starts a blank one, so several third parties can be entered in a row.
 * The NIT field takes at most fifteen digits unless the LetrasEnNit option is on, and each edited
 * NIT is checked against the stored ones and, in digits mode, gets its check digit. A NIT waiting
 * in nit_pendiente is placed and checked when the window opens.
 */
#include "masters/ventanas/nvotercero.h"

#include "data/dm.h"
#include "core/dialogs.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

Tfnvotercero::Tfnvotercero(Modulos &modulos, QWidget *parent) : Fichatercero(modulos, parent, QStringLiteral("Nuevo tercero"))
{
    layoutBotones()->addWidget(button(QStringLiteral("F2:Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); }));
    layoutBotones()->addWidget(button(QStringLiteral("Esc:Cancelar"), "cancelar", Qt::Key_Escape, [this] { cancele(); }));
    layoutBotones()->addWidget(button(QStringLiteral("F11:Contabilidad"), "contabilidadBoton", Qt::Key_F11,
                                      [this] { muestre_contabilidad(); }));

    QLineEdit *nit = campo(QStringLiteral("TERC_NIT"));
    // The same flag later decides in revise_nit whether the check digit is computed.
    m_nitSoloDigitos = !modulos.dm.opcion(llaves::LetrasEnNit);
    if (m_nitSoloDigitos) {
        nit->setMaxLength(15);
        nit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,15}")), nit));
    }
    connect(nit, &QLineEdit::editingFinished, this, [this, nit] {
        // The modified mark is cleared before the check, so leaving the field again without typing
        // does not repeat the check or its dialog.
        if (nit->isModified()) {
            nit->setModified(false);
            guarded([this] { revise_nit(); });
        }
    });
    guarded([this] {
        cargue_tercero(QString());
        nuevo_registro();
        if (const QString nit = traspaso().tome(Traspaso::Ranura::nit_pendiente); !nit.isEmpty()) {
            // The pending NIT is cut to the field's maximum length, fifteen in digits mode, and
            // checked like a typed one.
            campo(QStringLiteral("TERC_NIT"))->setText(nit.left(campo(QStringLiteral("TERC_NIT"))->maxLength()));
            revise_nit();
        }
    });
}

Tfnvotercero::~Tfnvotercero()
{
    // As in the vehicle windows: no NIT check while the window is destroyed.
    campo(QStringLiteral("TERC_NIT"))->disconnect(this);
}

bool Tfnvotercero::permitido(Tfdm &dm)
{
    return dm.exija_acceso(Derecho::EditarTerceros);
}

void Tfnvotercero::nuevo_registro()
{
    // Whatever row was being edited is dropped before the blank one is inserted.
    m_datos.cancel();
    m_datos.insert();
    for (const char *f : {"TERC_CLIE", "TERC_PROV", "TERC_EMPL", "TERC_CONDUCTOR", "TERC_SIMPLIFICA", "TERC_EXENTO"})
        m_datos.setValue(QLatin1String(f), db::yesNo(false));
    m_datos.setValue(QStringLiteral("TERC_TIPOID"), QStringLiteral("J"));
    m_datos.setValue(QStringLiteral("TERC_ESTADO"), db::yesNo(true));
    m_datos.setValue(QStringLiteral("PAIS_ID"), QStringLiteral("169"));
    const QString ciudad = m_dm.configuracion(llaves::CiudadSugerida);
    // The suggested city is stored even when it is not active (the administrator chose it), with
    // its own name.
    m_datos.setValue(QStringLiteral("CIUD_COD"), ciudad.isEmpty() ? db::Value() : db::Value(ciudad));
    // With no suggested city both the code and the name are stored as null; the name is cut to 40
    // characters.
    const QString nombreCiudad = ciudad.isEmpty() ? QString() : m_servicio.nombre_ciudad(ciudad).left(40);
    m_datos.setValue(QStringLiteral("TERC_CIU"), nombreCiudad.isEmpty() ? db::Value() : db::Value(nombreCiudad));
    // muestre_registro can change m_moverFoco, so its value is kept and put back after the call.
    const bool mover = m_moverFoco;
    muestre_registro();
    m_moverFoco = mover;
    // The default type set on opening moves no focus; later changes do.
    if (!isVisible())
        m_moverFoco = false;
    // tipo_cambiado runs with the focus flag just settled, so opening the window leaves the focus
    // where onActivated puts it.
    tipo_cambiado();
    contabilidad()->hide();
}

void Tfnvotercero::revise_nit()
{
    QLineEdit *nit = campo(QStringLiteral("TERC_NIT"));
    const QString texto = nit->text().trimmed();
    if (texto.isEmpty())
        return;
    // A NIT already stored is reported and the field cleared; no check digit is written for it.
    if (ter().existe_nit(texto)) {
        Dialogs::current().information(QStringLiteral("El Nit ya está Registrado."));
        nit->clear();
        return;
    }
    if (m_nitSoloDigitos)
        campo(QStringLiteral("TERC_DV"))->setText(QString::number(ter().dv(texto)));
}

void Tfnvotercero::onActivated()
{
    // Cities are loaded again on each activation, so ones added elsewhere while the window was
    // open appear.
    cargue_ciudades();
    campo(QStringLiteral("TERC_NIT"))->setFocus();
}

void Tfnvotercero::grabe()
{
    if (campo(QStringLiteral("TERC_NIT"))->text().trimmed().isEmpty()) {
        Dialogs::current().information(QStringLiteral("Falta ingresar el NIT o identificación del tercero."));
        return;
    }
    // The NIT and then the name and type are checked before anything is posted.
    if (!revise_nombre_y_tipo())
        return;
    pase_a_registro();
    const QString nit = campo(QStringLiteral("TERC_NIT"))->text().trimmed();
    const bool esCliente = cliente()->isChecked(), esAcreedor = acreedor()->isChecked();
    // The third party and its customer and supplier rows are one save. A NIT typed here is new: a
    // customer row found for it is a left-over of an earlier third party.
    if (!m_datos.post() || !m_datos.applyUpdates([&](db::Transaction &tr) {
            m_servicio.complete_companeros(tr, nit, esCliente, esAcreedor, true);
        }))
        return;
    nuevo_registro();
    campo(QStringLiteral("TERC_NIT"))->setFocus();
}
