/*
 * Lists vehicles with their owner and type from a query text built by ServicioVehiculos::sentencia
 * out of the search text, the chosen column, the any position box and an order. componga only
 * builds that text and recargue runs it, keeping the cursor on the current plate; busque and a
 * click on a column title rebuild and reload. Other windows talk to this one through the traspaso
 * slots: nit_actual limits the rows to one owner, placa_pendiente places the cursor on opening and
 * carries the plate out to modify or back on selection, and nit_pendiente becomes the search on
 * activation.
 */
#include "masters/ventanas/vehiculos.h"

#include "core/dialogs.h"
#include "data/dataset/tablemodel.h"
#include "data/dm.h"
#include "masters/ventanas/modvehiculo.h"
#include "masters/ventanas/nvovehiculo.h"
#include "platform/grid.h"
#include "platform/navigator.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Indexed like the grid's columns 0 to 4, so a click on the title of column c orders by the c-th
// field; the NIT is qualified with v. like the search column.
const QStringList kCamposOrden = {QStringLiteral("vehi_cod"), QStringLiteral("v.terc_nit"), QStringLiteral("terc_nom"),
                                  QStringLiteral("tich_nom"), QStringLiteral("vehi_activo")};
}

Tfvehiculos::Tfvehiculos(Modulos &modulos, QWidget *parent)
    : MasterWindow(modulos, parent), m_servicio(modulos.dm.Quorbit()), m_datos(QStringLiteral("CVehiculos"), this)
{
    setWindowTitle(QStringLiteral("Vehículos"));
    m_datos.setObjectName(QStringLiteral("CVehiculos"));
    m_datos.setProvider(&ter().QVehiculos);
    configure();

    auto *layout = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
    m_buscar = new QLineEdit(this);
    m_buscar->setObjectName(QStringLiteral("buscar"));
    arriba->addWidget(m_buscar, 1);
    auto *botonBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    botonBuscar->setObjectName(QStringLiteral("botonBuscar"));
    connect(botonBuscar, &QPushButton::clicked, this, [this] { guarded([this] { busque(); }); });
    arriba->addWidget(botonBuscar);
    auto *grupo = new QGroupBox(QStringLiteral("Buscar en:"), this);
    auto *opciones = new QHBoxLayout(grupo);
    m_placa = new QRadioButton(QStringLiteral("Placa"), grupo);
    m_nit = new QRadioButton(QStringLiteral("Nit/CC"), grupo);
    m_nombre = new QRadioButton(QStringLiteral("Nombre"), grupo);
    // The search starts on the NIT column.
    m_nit->setChecked(true);
    for (QRadioButton *r : {m_placa, m_nit, m_nombre})
        opciones->addWidget(r);
    arriba->addWidget(grupo);
    m_cualquiera = new QCheckBox(QStringLiteral("Buscar en cualquier posición"), this);
    m_cualquiera->setChecked(true);
    arriba->addWidget(m_cualquiera);
    layout->addLayout(arriba);

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(new dataset::TableModel(&m_datos,
                                             {{QStringLiteral("VEHI_COD"), QStringLiteral("Placa")},
                                              {QStringLiteral("TERC_NIT"), QStringLiteral("Cliente")},
                                              {QStringLiteral("TERC_NOM"), QStringLiteral("Nombre")},
                                              {QStringLiteral("TICH_NOM"), QStringLiteral("Tipo")},
                                              {QStringLiteral("VEHI_ACTIVO"), QStringLiteral("Activo")}},
                                             this));
    m_grid->setCheckColumn(4);
    m_grid->setTitleClick(Grid::TitleClick::Signal);
    // The grid's search timeout comes from the session.
    m_grid->setSearchTimeout(modulos.dm.sesion().espera_busqueda);
    connect(m_grid, &Grid::titleClicked, this, [this](int c) { guarded([this, c] { ordene(c); }); });
    selectWith(m_grid, [this] { seleccione(); });
    layout->addWidget(m_grid, 1);
    auto *nav = new Navigator(m_grid, Navigator::First | Navigator::Prior | Navigator::Next |
                                          Navigator::Last | Navigator::Refresh, this);
    connect(nav, &Navigator::refreshRequested, this, [this] { guarded([this] { recargue(); }); });
    layout->addWidget(nav);

    auto *botones = new QHBoxLayout;
    botones->addWidget(button(QStringLiteral("F5:&Nuevo"), "nuevo", Qt::Key_F5, [this] { nuevo(); }));
    botones->addWidget(button(QStringLiteral("F3:&Eliminar"), "eliminar", Qt::Key_F3, [this] { elimine(); }));
    botones->addWidget(button(QStringLiteral("F4:&Modificar"), "modificar", Qt::Key_F4, [this] { modifique(); }));
    botones->addWidget(button(QStringLiteral("F10:Seleccionar"), "seleccionar", Qt::Key_F10, [this] { seleccione(); }));
    // F9 has a key and a button but does nothing.
    botones->addWidget(button(QStringLiteral("F9:Movimiento"), "movimiento", Qt::Key_F9, [] {}));
    botones->addWidget(button(QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    layout->addLayout(botones);
    searchOnEnter(m_buscar, [this] { busque(); });

    guarded([this] {
        componga(columna());
        // A NIT in nit_actual limits the rows, in memory, to that owner's vehicles for the life of
        // the window, whatever is searched later.
        if (const QString nit = traspaso().tome(Traspaso::Ranura::nit_actual); !nit.isEmpty()) {
            m_nitFiltro = nit;
            m_datos.setFilter([nit = m_nitFiltro](const dataset::ClientDataSet &d) {
                return d.value(QStringLiteral("TERC_NIT")).toString().trimmed() == nit;
            });
        }
        recargue();
        // A waiting plate puts the cursor on its row, in column 1.
        if (const QString placa = traspaso().tome(Traspaso::Ranura::placa_pendiente); !placa.isEmpty())
            moveTo(m_grid, m_datos, QStringLiteral("VEHI_COD"), placa, 1);
    });
    resize(690, 480);
    placeAsSecondary();
}

QString Tfvehiculos::columna() const
{
    if (m_placa->isChecked())
        return QStringLiteral("vehi_cod");
    if (m_nombre->isChecked())
        return QStringLiteral("terc_nom");
    // NIT is the default when neither plate nor name is checked.
    return QStringLiteral("v.terc_nit");
}

void Tfvehiculos::componga(const QString &orden)
{
    // Only the query text is built here; nothing is read until recargue.
    m_sentencia = ServicioVehiculos::sentencia(m_buscar->text(), columna(), m_cualquiera->isChecked(), orden);
}

void Tfvehiculos::recargue()
{
    // The plate under the cursor is read before the reload so the cursor comes back to it.
    reopen(m_grid, m_datos, m_sentencia, QStringLiteral("VEHI_COD"), placa_actual(), 1);
}

QString Tfvehiculos::placa_actual() const
{
    return currentValue(m_grid, m_datos, QStringLiteral("VEHI_COD"));
}

void Tfvehiculos::onActivated()
{
    recargue();
    // A NIT handed over becomes the search text and is searched in whatever column is checked.
    if (const QString nit = traspaso().tome(Traspaso::Ranura::nit_pendiente); !nit.isEmpty()) {
        m_buscar->setText(nit);
        busque();
    }
    m_grid->setFocus();
    // The cursor goes to column 1 of the current row, or of row 0 when there is no current row and
    // currentIndex gives -1.
    if (m_grid->model()->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(std::max(0, m_grid->currentIndex().row()), 1));
}

void Tfvehiculos::busque()
{
    componga(columna());
    recargue();
}

void Tfvehiculos::ordene(int columna)
{
    // A click past the last listed column finds no entry, and the order falls back to the search
    // column.
    componga(kCamposOrden.value(columna, this->columna()));
    recargue();
}

void Tfvehiculos::elimine()
{
    const QString placa = placa_actual();
    if (placa.isEmpty())
        return;
    if (!Dialogs::current().askYesNo(QStringLiteral("Desea borrar definitivamente el vehículo con placa ") + placa +
                                     QStringLiteral(" ?")))
        return;
    // The grid is reloaded after the delete so the row disappears.
    m_servicio.borre(placa);
    recargue();
}

void Tfvehiculos::modifique()
{
    // The plate under the cursor goes to Tfmodvehiculo through placa_pendiente.
    traspaso().ponga(Traspaso::Ranura::placa_pendiente, placa_actual());
    openOther(new Tfmodvehiculo(m_modulos));
}

void Tfvehiculos::nuevo() { openOther(new Tfnvovehiculo(m_modulos)); }

void Tfvehiculos::seleccione()
{
    // The chosen plate is left in placa_pendiente for the window that opened this one, which reads
    // it after the close.
    traspaso().ponga(Traspaso::Ranura::placa_pendiente, placa_actual());
    close();
}
