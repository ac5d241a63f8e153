/*
 * Shows the customer search on the shared search row and grid, and adds a navigator and Select and
 * Exit buttons. Each search builds its statement from the text, the column option, the "anywhere"
 * box and the word mode read from configuration, and keeps it in m_sentencia. Reloading reruns
 * that stored statement. At construction the mode is read and a first search runs. The grid then
 * moves to any NIT already waiting in nit_pendiente.
 */
#include "masters/ventanas/buscclie.h"

#include "data/dataset/tablemodel.h"
#include "data/dm.h"
#include "platform/grid.h"
#include "platform/navigator.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

Tfbuscclie::Tfbuscclie(Modulos &modulos, QWidget *parent)
    : BusquedaTerceros(modulos, parent, QStringLiteral("CClientes"),
                       {QStringLiteral("Buscar:"), QStringLiteral("&Buscar"), QStringLiteral("Buscar"), true})
{
    setWindowTitle(QStringLiteral("Búsqueda de Clientes"));
    configure();

    // The grid shows these data set fields in this order. The grid's model is this window's own.
    m_grid->setModel(new dataset::TableModel(&m_datos,
                                             {{QStringLiteral("TERC_NIT"), QStringLiteral("NIT")},
                                              {QStringLiteral("CLIE_COD"), QStringLiteral("Código")},
                                              {QStringLiteral("TERC_NOM"), QStringLiteral("Nombre")},
                                              {QStringLiteral("COBR_COD"), QStringLiteral("Cobrador")},
                                              {QStringLiteral("VEND_COD"), QStringLiteral("Vendedor")},
                                              {QStringLiteral("TERC_CIU"), QStringLiteral("Ciudad")},
                                              {QStringLiteral("TERC_TEL"), QStringLiteral("Teléfonos")},
                                              {QStringLiteral("TERC_CONTACTO"), QStringLiteral("Contacto")},
                                              {QStringLiteral("CLIE_ESTADO"), QStringLiteral("Estado")}},
                                             this));
    auto *nav = new Navigator(m_grid, Navigator::First | Navigator::Prior | Navigator::Next |
                                          Navigator::Last | Navigator::Refresh, this);
    // Refresh reruns the stored statement and does not rebuild it from the search row, so text
    // typed since the last search is ignored until the next search.
    connect(nav, &Navigator::refreshRequested, this, [this] { guarded([this] { cargue(); }); });
    m_layout->addWidget(nav);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(button(QStringLiteral("Enter:Seleccionar"), "seleccionar", Qt::Key_unknown, [this] { seleccione(); }));
    botones->addWidget(button(QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    m_layout->addLayout(botones);

    // The mode must be read before the first search, which uses it. With the text still empty,
    // that search adds no condition.
    guarded([this] {
        m_modo = ServicioTerceros::modo(m_dm.configuracion(llaves::BusquedaClientes));
        busque();
        moveTo(m_grid, m_datos, QStringLiteral("TERC_NIT"), traspaso().valor(Traspaso::Ranura::nit_pendiente));
    });
    placeLargeWindow(this, 120, 130);
}

// The chosen option decides which column the search filters on. Name is the fallback, and it is
// also the option checked when the window opens. m_codigo exists here because this window asks the
// base for the code option.
QString Tfbuscclie::columna() const
{
    if (m_nit->isChecked())
        return QStringLiteral("t.terc_nit");
    if (m_codigo->isChecked())
        return QStringLiteral("clie_cod");
    if (m_contacto->isChecked())
        return QStringLiteral("terc_contacto");
    return QStringLiteral("terc_nom");
}

void Tfbuscclie::cargue()
{
    // The data set is closed before its statement is changed, and then reopened. When the result
    // has rows, the first one becomes current.
    m_datos.close();
    m_datos.setCommandText(m_sentencia);
    m_datos.open();
    if (m_grid->model()->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
}

// The text, column and "anywhere" box are read at the moment of the call, and the resulting
// statement is kept for Refresh.
void Tfbuscclie::busque()
{
    m_sentencia = ServicioTerceros::sentencia_clientes(m_modo, m_texto->text(), columna(), m_cualquiera->isChecked());
    cargue();
}

// On activation the grid takes the focus, and tome is called on the nit_pendiente slot.
void Tfbuscclie::onActivated()
{
    m_grid->setFocus();
    traspaso().tome(Traspaso::Ranura::nit_pendiente);
}
