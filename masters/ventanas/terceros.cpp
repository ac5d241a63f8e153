/*
 * Lists the active third parties from a query text built by ServicioTerceros::sentencia_lista,
 * which busque rebuilds from the search text, the chosen column and the any position box. recargue
 * reopens the data set with that text and keeps the cursor on the current NIT; it runs when the
 * window opens and on each activation, so changes made in the new or modify windows show on
 * return. Creating and deleting are gated by access rights, and modifying hands the current NIT to
 * Tfmodtercero through nit_actual.
 */
#include "masters/ventanas/terceros.h"

#include "core/dialogs.h"
#include "data/dataset/tablemodel.h"
#include "data/dm.h"
#include "masters/ventanas/modtercero.h"
#include "masters/ventanas/nvotercero.h"
#include "platform/grid.h"
#include "platform/navigator.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

Tfterceros::Tfterceros(Modulos &modulos, QWidget *parent)
    : BusquedaTerceros(modulos, parent, QStringLiteral("CTerceros"),
                       {QStringLiteral("Texto a buscar:"), QStringLiteral("Buscar"), QString(), false}),
      m_servicio(modulos.dm)
{
    setWindowTitle(QStringLiteral("Busqueda de Terceros"));
    // Inactive third parties are never shown, whatever the search.
    m_datos.setFilter([](const dataset::ClientDataSet &d) {
        return d.value(QStringLiteral("TERC_ESTADO")).isYes();
    });
    configure();

    m_grid->setModel(new dataset::TableModel(&m_datos,
                                             {{QStringLiteral("TERC_NIT"), QStringLiteral("NIT")},
                                              {QStringLiteral("TERC_NOM"), QStringLiteral("Nombre")},
                                              {QStringLiteral("TERC_CONTACTO"), QStringLiteral("Contacto")},
                                              {QStringLiteral("TERC_CIU"), QStringLiteral("Ciudad")},
                                              {QStringLiteral("TERC_TEL"), QStringLiteral("Teléfonos")},
                                              {QStringLiteral("TERC_CLIE"), QStringLiteral("Cli")},
                                              {QStringLiteral("TERC_PROV"), QStringLiteral("Prv")},
                                              {QStringLiteral("TERC_EMPL"), QStringLiteral("Emp")}},
                                             this));
    // Columns 5, 6 and 7 are Cli, Prv and Emp in the column list above, counted from 0, shown as
    // check boxes.
    for (int c : {5, 6, 7})
        m_grid->setCheckColumn(c);
    m_grid->setToolTip(QStringLiteral("Haga Click sobre el nombre la columna para ordenar la consulta."));
    m_grid->useSelectionColours();
    m_grid->setMultiSelect(true);
    m_grid->setContextMenuEnabled(true);
    m_grid->setExportName(QStringLiteral("Terceros"));
    m_layout->addWidget(new Navigator(m_grid, Navigator::First | Navigator::Prior | Navigator::Next |
                                                  Navigator::Last, this));
    m_layout->addWidget(new QLabel(QStringLiteral("Para ubicar un tercero seleccione la columna por la que desea "
                                                  "buscar y digite parte del dato a ubicar."),
                                   this));

    auto *botones = new QHBoxLayout;
    botones->addWidget(button(QStringLiteral("F5:Nuevo"), "nuevo", Qt::Key_F5, [this] { nuevo(); }));
    botones->addWidget(button(QStringLiteral("F4:Modificar"), "modificar", Qt::Key_F4, [this] { modifique(); }));
    botones->addWidget(button(QStringLiteral("F3:Eliminar"), "eliminar", Qt::Key_F3, [this] { elimine(); }));
    botones->addWidget(button(QStringLiteral("Selecciona"), "selecciona", Qt::Key_unknown, [this] { seleccione(); }));
    botones->addWidget(button(QStringLiteral("Actualizar"), "actualizar", Qt::Key_unknown, [this] { recargue(); }));
    botones->addWidget(button(QStringLiteral("Esc:Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    m_layout->addLayout(botones);

    // The first query has no search text, orders by name and matches anywhere.
    m_sentencia = ServicioTerceros::sentencia_lista(QString(), QStringLiteral("terc_nom"), true);
    guarded([this] { recargue(); });
    resize(760, 480);
    placeCascaded();
}

void Tfterceros::onActivated()
{
    recargue();
    m_grid->setFocus();
}

void Tfterceros::recargue()
{
    // The NIT under the cursor is read before the reload so the cursor returns to that third
    // party.
    reopen(m_grid, m_datos, m_sentencia, QStringLiteral("TERC_NIT"), nit_actual());
}

void Tfterceros::busque()
{
    // NIT is taken when checked, then contact, and name when neither is.
    const QString columna = m_nit->isChecked()        ? QStringLiteral("terc_nit")
                            : m_contacto->isChecked() ? QStringLiteral("terc_contacto")
                                                      : QStringLiteral("terc_nom");
    m_sentencia = ServicioTerceros::sentencia_lista(m_texto->text(), columna, m_cualquiera->isChecked());
    recargue();
}

void Tfterceros::nuevo()
{
    // permitido tells the user when the right is missing, so nothing more is needed here.
    if (Tfnvotercero::permitido(m_dm))
        openOther(new Tfnvotercero(m_modulos));
}

void Tfterceros::modifique()
{
    // With no row under the cursor an empty NIT is handed over.
    traspaso().ponga(Traspaso::Ranura::nit_actual, nit_actual());
    openOther(new Tfmodtercero(m_modulos));
}

void Tfterceros::elimine()
{
    // Without the right to delete, the whole window closes, not just the action.
    if (!m_dm.exija_acceso(Derecho::BorrarTerceros)) {
        close();
        return;
    }
    const QString nit = nit_actual();
    if (nit.isEmpty())
        return;
    if (!Dialogs::current().askYesNo(QStringLiteral("Desea borrar definitivamente el tercero con NIT ") + nit +
                                     QStringLiteral(" ?")))
        return;
    // After the delete the list is reloaded so the row disappears.
    m_servicio.borre(nit);
    recargue();
}
