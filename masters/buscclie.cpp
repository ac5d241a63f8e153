/*
 * Builds a client search window. Radio buttons choose the column, and the text box and the
 * any-position box feed ServicioTerceros::sentencia_clientes, whose statement is run through the
 * CClientes dataset shown in a sortable grid. The chosen client's NIT goes back through
 * ter().nit_pendiente: seleccione writes it and closes, activar clears it, and the constructor
 * positions on a NIT already pending. Data actions run inside proteja.
 */
#include "masters/buscclie.h"

#include "data/dm.h"
#include "masters/docsterc.h"
#include "platform/grid.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

Tfbuscclie::Tfbuscclie(Tfdm &dm, QWidget *parent) : VentanaMaestra(dm, parent), m_datos(QStringLiteral("CClientes"), this)
{
    setWindowTitle(QStringLiteral("Búsqueda de Clientes"));
    m_datos.setObjectName(QStringLiteral("CClientes"));
    m_datos.setProvider(&ter().QTerceros);
    configure();

    auto *layout = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    auto *grupo = new QGroupBox(QStringLiteral("Buscar en:"), this);
    auto *opciones = new QHBoxLayout(grupo);
    m_nit = new QRadioButton(QStringLiteral("&NIT"), grupo);
    m_nombre = new QRadioButton(QStringLiteral("No&mbre"), grupo);
    m_codigo = new QRadioButton(QStringLiteral("Códig&o"), grupo);
    m_contacto = new QRadioButton(QStringLiteral("Con&tacto"), grupo);
    m_nombre->setChecked(true);
    for (QRadioButton *r : {m_nit, m_nombre, m_codigo, m_contacto})
        opciones->addWidget(r);
    arriba->addWidget(grupo);
    arriba->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
    m_texto = new QLineEdit(this);
    m_texto->setObjectName(QStringLiteral("texto"));
    arriba->addWidget(m_texto, 1);
    m_cualquiera = new QCheckBox(QStringLiteral("Buscar e&n cualquier posición"), this);
    m_cualquiera->setChecked(true);
    arriba->addWidget(m_cualquiera);
    auto *buscar = new QPushButton(QStringLiteral("&Buscar"), this);
    buscar->setObjectName(QStringLiteral("buscar"));
    buscar->setToolTip(QStringLiteral("Buscar"));
    // Runs the search inside proteja, as Enter in the text box does through takeKey.
    connect(buscar, &QPushButton::clicked, this, [this] { proteja([this] { busque(); }); });
    arriba->addWidget(buscar);
    m_filtros = new QCheckBox(QStringLiteral("Habilitar filtros"), this);
    m_filtros->setObjectName(QStringLiteral("filtros"));
    arriba->addWidget(m_filtros);
    layout->addLayout(arriba);

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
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
    m_grid->setTitleClick(Grid::TitleClick::Sort);
    m_grid->setSearchTimeout(dm.espera_busqueda);
    // Enter selects only while the filter row is hidden, leaving Enter to the filters when they
    // show.
    connect(m_grid, &Grid::returnPressed, this, [this] {
        if (!m_grid->filterRowVisible())
            seleccione();
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { seleccione(); });
    connect(m_filtros, &QCheckBox::toggled, m_grid, &Grid::setFilterRowVisible);
    layout->addWidget(m_grid, 1);
    auto *nav = new Navegador(m_grid, Navegador::Primero | Navegador::Anterior | Navegador::Siguiente |
                                          Navegador::Ultimo | Navegador::Refrescar, this);
    connect(nav, &Navegador::refrescar, this, [this] { proteja([this] { cargue(); }); });
    layout->addWidget(nav);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    boton(botones, QStringLiteral("Enter:Seleccionar"), "seleccionar", Qt::Key_unknown, [this] { seleccione(); });
    boton(botones, QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { close(); });
    layout->addLayout(botones);
    setKeyHandler(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { m_texto->setFocus(); });

    // The search mode is read once from configuration before the first search. A pending NIT is
    // then located in the dataset and mapped through gridRow, since the grid's order can differ
    // from the dataset's.
    proteja([this] {
        m_modo = ServicioTerceros::modo(
            m_dm.configuracion(QStringLiteral("CARTERA"), QStringLiteral("GENERAL"),
                               QStringLiteral("FORMA DE HACER LAS BUSQUEDAS DE CLIENTES DE VARIAS PALABRAS")));
        busque();
        const QString nit = ter().nit_pendiente;
        if (!nit.isEmpty() && m_datos.locate(QStringLiteral("TERC_NIT"), db::Value(nit)))
            m_grid->setCurrentIndex(m_grid->model()->index(m_grid->gridRow(m_datos.currentRow()), 0));
    });
    coloque_ventana_grande(this, 120, 130);
}

// Name is checked by default, so terc_nom is also the fallback.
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

// Reruns m_sentencia and moves to the first row when there is one. Refrescar reuses the last
// statement without rereading the text box.
void Tfbuscclie::cargue()
{
    m_datos.close();
    m_datos.setCommandText(m_sentencia);
    m_datos.open();
    if (m_grid->model()->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
}

// Builds the statement from the mode, text, column and any-position flag, keeping it for later
// refreshes.
void Tfbuscclie::busque()
{
    m_sentencia = ServicioTerceros::sentencia_clientes(m_modo, m_texto->text(), columna(), m_cualquiera->isChecked());
    cargue();
}

// Maps the grid's current row to the dataset row. Returns empty when no row is current or the
// dataset is closed.
QString Tfbuscclie::nit_actual() const
{
    const int fila = m_grid->currentSourceRow();
    if (fila < 0 || !m_datos.isOpen())
        return {};
    return m_datos.valueAt(fila, m_datos.fieldIndex(QStringLiteral("TERC_NIT"))).toString().trimmed();
}

// After this runs, nit_pendiente stays empty until seleccione sets it.
void Tfbuscclie::activar()
{
    m_grid->setFocus();
    ter().nit_pendiente.clear();
}

// Writes an empty NIT when no row is current, then closes.
void Tfbuscclie::seleccione()
{
    ter().nit_pendiente = nit_actual();
    close();
}

// Enter with no modifier while the text box has focus runs the search. Every other key goes to
// VentanaMaestra.
bool Tfbuscclie::takeKey(QKeyCombination key)
{
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && key.keyboardModifiers() == Qt::NoModifier &&
        m_texto->hasFocus()) {
        proteja([this] { busque(); });
        return true;
    }
    return VentanaMaestra::takeKey(key);
}
