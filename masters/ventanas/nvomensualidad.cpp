/*
 * Builds the subscription form, fills it from an existing subscription when one is given, and
 * turns the fields into a Mensualidad that the subscription service creates or modifies. The
 * constructor lays out the fields and buttons, loads the vehicle types into the combo and, for an
 * existing subscription, copies its values in and locks the first day. onActivated picks up a NIT
 * left in nit_pendiente by the customer search opened with F7, and muestre_nombre looks up the
 * subscriber's name each time the NIT is finished. grabe reads every field, stops on a typed price
 * that is not an amount, keeps the stored id in m_grabada and only on a nonzero id emits grabo and
 * closes.
 */
#include "masters/ventanas/nvomensualidad.h"

#include "core/dialogs.h"
#include "data/dm.h"
#include "data/momento.h"
#include "data/montos.h"
#include "masters/listasconsulta.h"
#include "masters/vehiculosservicio.h"
#include "masters/ventanas/buscclie.h"
#include "platform/combos.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

Tfnvomensualidad::Tfnvomensualidad(Modulos &modulos, std::optional<Mensualidad> existente, QWidget *parent)
    : MasterWindow(modulos, parent), m_servicio(modulos.dm.Quorbit()), m_existente(std::move(existente))
{
    // When modifying, the title carries the subscription's id, for example "Modificar mensualidad
    // 12".
    setWindowTitle(m_existente ? QStringLiteral("Modificar mensualidad ") + QString::number(m_existente->id)
                               : QStringLiteral("Nueva mensualidad"));
    configure();
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_nit = new QLineEdit(this);
    m_nit->setObjectName(QStringLiteral("nit"));
    m_nit->setMaxLength(20);
    m_nit->setFixedWidth(140);
    m_nombre = new QLabel(this);
    m_nombre->setObjectName(QStringLiteral("nombre"));
    auto *suscriptor = new QHBoxLayout;
    suscriptor->addWidget(m_nit);
    suscriptor->addWidget(m_nombre, 1);
    form->addRow(QStringLiteral("Suscriptor (Nit/CC):"), suscriptor);
    m_placas = new QLineEdit(this);
    m_placas->setObjectName(QStringLiteral("placas"));
    m_placas->setPlaceholderText(QStringLiteral("ABC123, XYZ789"));
    form->addRow(QStringLiteral("Placas:"), m_placas);
    m_adentro = new QSpinBox(this);
    m_adentro->setObjectName(QStringLiteral("adentro"));
    m_adentro->setRange(1, 20);
    m_adentro->setToolTip(QStringLiteral("Una placa más que entre mientras tantas están adentro paga como visitante."));
    form->addRow(QStringLiteral("Placas adentro a la vez:"), m_adentro);
    m_tipo = new QComboBox(this);
    m_tipo->setObjectName(QStringLiteral("tipo"));
    form->addRow(QStringLiteral("Tipo de vehículo:"), m_tipo);
    m_precio = new QLineEdit(this);
    m_precio->setObjectName(QStringLiteral("precio"));
    form->addRow(QStringLiteral("Precio mensual:"), m_precio);
    // A new subscription starts today, the date taken from momento_colombia of the current time.
    m_desde = new QDateEdit(momento_colombia(QDateTime::currentDateTime()).date(), this);
    m_desde->setObjectName(QStringLiteral("desde"));
    m_desde->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_desde->setCalendarPopup(true);
    form->addRow(QStringLiteral("Desde:"), m_desde);
    m_nota = new QLineEdit(this);
    m_nota->setObjectName(QStringLiteral("nota"));
    m_nota->setMaxLength(100);
    form->addRow(QStringLiteral("Nota:"), m_nota);
    layout->addLayout(form);

    auto *botones = new QHBoxLayout;
    botones->addWidget(button(QStringLiteral("F2: Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); }));
    botones->addWidget(button(QStringLiteral("F7: Buscar cliente"), "buscarCliente", Qt::Key_F7,
                              [this] { openOther(new Tfbuscclie(m_modulos)); }));
    botones->addWidget(button(QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    layout->addLayout(botones);

    // The name is looked up again each time editing of the NIT finishes, so a corrected NIT
    // updates the label.
    connect(m_nit, &QLineEdit::editingFinished, this, [this] { guarded([this] { muestre_nombre(); }); });
    guarded([this] {
        // The types are filled before the existing values below, because choosing the stored type
        // searches the combo's data; the blank first entry comes ahead of them.
        fillCombo(m_tipo, entradas(ServicioVehiculos(m_dm.Quorbit()).tipos()), {.blankFirst = true});
    });
    if (m_existente) {
        // The periods already sold start where they did: the first day stays.
        m_nit->setText(m_existente->nit);
        m_nombre->setText(m_existente->nombre);
        m_placas->setText(m_existente->placas.join(QStringLiteral(", ")));
        m_adentro->setValue(m_existente->adentro);
        // findData gives -1 for a type not in the combo; std::max turns that into index 0, the
        // blank entry.
        m_tipo->setCurrentIndex(std::max(0, m_tipo->findData(QString::number(m_existente->tipo))));
        m_precio->setText(montos::pesos(m_existente->precio));
        m_precio->setToolTip(QStringLiteral("Un precio nuevo se cobra desde el próximo periodo."));
        m_desde->setDate(m_existente->desde);
        m_desde->setEnabled(false);
        m_nota->setText(m_existente->nota);
    }
    // The workspace frames a window at its size hint: the subscriber's name shows whole.
    setMinimumSize(560, 320);
    placeAsSecondary();
}

void Tfnvomensualidad::onActivated()
{
    // Back from the customer search with the chosen subscriber.
    if (const QString nit = traspaso().tome(Traspaso::Ranura::nit_pendiente); !nit.isEmpty()) {
        m_nit->setText(nit.trimmed());
        // The name is shown at once, since setText here does not finish an edit of the NIT.
        muestre_nombre();
        m_placas->setFocus();
    }
}

void Tfnvomensualidad::muestre_nombre() { m_nombre->setText(ter().nom_tercero(m_nit->text().trimmed())); }

void Tfnvomensualidad::grabe()
{
    Mensualidad m;
    m.nit = m_nit->text().trimmed();
    // Plates are split on any run of commas, semicolons or white space, empty pieces dropped:
    // "ABC123, XYZ789;;" gives "ABC123" and "XYZ789".
    m.placas = m_placas->text().split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    m.tipo = m_tipo->currentData().toString().toLongLong();
    const std::optional<db::Money> precio = montos::lea(m_precio->text());
    // An empty price is allowed and stored as a default db::Money; only text that montos::lea
    // cannot read stops the save, with the focus back on the price.
    if (!precio && !m_precio->text().trimmed().isEmpty()) {
        Dialogs::current().information(QStringLiteral("El precio \"") + m_precio->text() +
                                       QStringLiteral("\" no es un monto."));
        m_precio->setFocus();
        return;
    }
    m.precio = precio.value_or(db::Money());
    m.desde = m_desde->date();
    m.nota = m_nota->text().trimmed();
    m.adentro = m_adentro->value();
    if (m_existente) {
        m.id = m_existente->id;
        // modifique answers success or failure, so m_grabada becomes the existing id or 0; cree
        // gives the new id directly.
        m_grabada = m_servicio.modifique(m, m_dm.sesion().usuario) ? m.id : 0;
    } else {
        m_grabada = m_servicio.cree(m, m_dm.sesion().usuario);
    }
    // On a zero id the window stays open with what was typed, so the user can correct it and press
    // F2 again.
    if (m_grabada) {
        emit grabo(m_grabada);
        close();
    }
}
