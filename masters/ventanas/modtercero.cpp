/*
 * Edits the third party whose NIT is in the `nit_actual` slot. It adds active/inactive radios and
 * save, cancel, accounting and documents buttons to `Fichatercero`'s layout. The constructor loads
 * the row, shows it and puts the data set into edit mode. `edite` puts it back into edit mode
 * after every save attempt, so the row stays editable until the window closes. Saving writes the
 * state and completes the customer and supplier rows in the same transaction.
 */
#include "masters/ventanas/modtercero.h"

#include "data/dm.h"
#include "masters/ventanas/docsterc.h"
#include "core/dialogs.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

Tfmodtercero::Tfmodtercero(Modulos &modulos, QWidget *parent) : Fichatercero(modulos, parent, QStringLiteral("Modificar tercero"))
{
    auto *estado = new QGroupBox(QStringLiteral("Estado "), this);
    auto *le = new QHBoxLayout(estado);
    m_activo = new QRadioButton(QStringLiteral("&Activo"), estado);
    m_inactivo = new QRadioButton(QStringLiteral("I&nactivo"), estado);
    le->addWidget(m_activo);
    le->addWidget(m_inactivo);
    layoutEstado()->addWidget(estado);

    QPushButton *grabar = button(QStringLiteral("F2:Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); });
    layoutBotones()->addWidget(grabar);
    layoutBotones()->addWidget(button(QStringLiteral("Esc:Cancelar"), "cancelar", Qt::Key_Escape, [this] { cancele(); }));
    // F7 has no key here: the panel opens from its button only.
    layoutBotones()->addWidget(button(QStringLiteral("F7:Contabilidad"), "contabilidadBoton", Qt::Key_unknown,
                                      [this] { muestre_contabilidad(); }));
    layoutBotones()->addWidget(button(QStringLiteral("F8:Doctos"), "doctos", Qt::Key_F8, [this] { documentos(); }));
    // The NIT identifies the loaded row, so it cannot be edited.
    campo(QStringLiteral("TERC_NIT"))->setReadOnly(true);

    // `guarded` returns false when the load fails, and the window is then refused; a NIT with no
    // row is refused with a message.
    const bool ok = guarded([this, grabar] {
        if (!cargue_tercero(traspaso().valor(Traspaso::Ranura::nit_actual))) {
            Dialogs::current().information(QStringLiteral("No se encontró el NIT seleccionado."));
            m_refused = true;
            return;
        }
        muestre_registro();
        m_eraCliente = cliente()->isChecked();
        // Any stored state other than "no", null included, shows as active.
        const bool activo = !m_datos.value(QStringLiteral("TERC_ESTADO")).isNo();
        m_activo->setChecked(activo);
        m_inactivo->setChecked(!activo);
        edite();
        // Without the right to edit, the window still opens but cannot save.
        grabar->setEnabled(m_dm.valide_acceso(Derecho::EditarTerceros));
    });
    if (!ok)
        m_refused = true;
}

void Tfmodtercero::edite()
{
    m_datos.edit();
    // Stamps the session user on the row, or null when there is none.
    m_datos.setValue(QStringLiteral("TERC_USUARIO"), m_dm.sesion().usuario.isEmpty() ? db::Value() : db::Value(m_dm.sesion().usuario));
}

void Tfmodtercero::onActivated() { campo(QStringLiteral("TERC_NOM"))->setFocus(); }

void Tfmodtercero::grabe()
{
    if (!revise_nombre_y_tipo())
        return;
    pase_a_registro();
    m_datos.setValue(QStringLiteral("TERC_ESTADO"), db::yesNo(!m_inactivo->isChecked()));
    const QString nit = campo(QStringLiteral("TERC_NIT"))->text().trimmed();
    const bool esCliente = cliente()->isChecked(), esAcreedor = acreedor()->isChecked();
    // The third party and its customer and supplier rows are one save.
    if (m_datos.post() && m_datos.applyUpdates([&](db::Transaction &tr) {
            // The last argument is true only when "Cliente" is ticked now but was not at the last
            // save. `m_eraCliente` advances only when the post and apply both succeed.
            m_servicio.complete_companeros(tr, nit, esCliente, esAcreedor, esCliente && !m_eraCliente);
        }))
        m_eraCliente = esCliente;
    // Re-entered in edit mode whether or not the save succeeded.
    edite();
    campo(QStringLiteral("TERC_NIT"))->setFocus();
}

void Tfmodtercero::documentos()
{
    // The documents window reads this NIT from the `nit_actual` slot.
    traspaso().ponga(Traspaso::Ranura::nit_actual, campo(QStringLiteral("TERC_NIT"))->text().trimmed());
    openOther(new Tfdocsterc(m_modulos));
}
