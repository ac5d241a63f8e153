/*
 * The occupancy board. A grid over the COcupacion dataset shows ServicioOcupacion::sentencia, and
 * a navigator reloads it. F5 reprints the selected plate's ticket, and F3 deletes the selected
 * stay. Deletion checks the user's right, then either goes straight to the confirmation or, when
 * the RazonAlAnular option is on, first shows a reason panel whose Continuar button carries it on.
 * Both paths confirm, call ServicioOcupacion::borre and reload. The plate and stay id are read
 * from the grid's current row each time they are needed.
 */
#include "reports/ventanas/ocupacion.h"

#include "core/dialogs.h"
#include "data/dataset/tablemodel.h"
#include "data/dm.h"
#include "platform/grid.h"
#include "platform/navigator.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>

namespace {
// Shown when Continuar is pressed with an empty reason.
const QString kRazonVacia =
    QStringLiteral("Debera ingresar una razon por la cual esta anulando/eliminando el documento. Intentelo de nuevo.");
// %1 takes the plate.
const QString kYaNoEsta =
    QStringLiteral("El ingreso del vehículo %1 que muestra la lista ya no está abierto; no se borró nada.");
}

Tfocupacion::Tfocupacion(Modulos &modulos, const QString &prefijo, QWidget *parent)
    : MasterWindow(modulos, parent), m_servicio(modulos.dm, prefijo), m_datos(QStringLiteral("COcupacion"), this)
{
    setWindowTitle(QStringLiteral("Ocupación paqueadero"));
    m_datos.setObjectName(QStringLiteral("COcupacion"));
    m_datos.setProvider(&ter().QOcupacion);
    configure();

    auto *layout = new QVBoxLayout(this);
    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    // Five visible columns with their titles. PARQ_ID is not among them, yet estadia_actual reads
    // it from the current row.
    m_grid->setModel(new dataset::TableModel(&m_datos,
                                             {{QStringLiteral("TICH_NOM"), QStringLiteral("Tipo")},
                                              {QStringLiteral("PARQ_VEHICULO"), QStringLiteral("Placa")},
                                              {QStringLiteral("PARQ_FECINI"), QStringLiteral("Fecha")},
                                              {QStringLiteral("PARQ_HORAINI"), QStringLiteral("Hora")},
                                              {QStringLiteral("PARQ_CLIENTE"), QStringLiteral("Cliente")}},
                                             this));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTitleClick(Grid::TitleClick::Sort);
    // The incremental search waits as long as the session's espera_busqueda setting says.
    m_grid->setSearchTimeout(modulos.dm.sesion().espera_busqueda);
    layout->addWidget(m_grid, 1);
    auto *nav = new Navigator(m_grid, Navigator::First | Navigator::Prior | Navigator::Next |
                                          Navigator::Last | Navigator::Refresh, this);
    // The navigator's refresh reloads the board and keeps the current plate selected.
    connect(nav, &Navigator::refreshRequested, this, [this] { guarded([this] { recargue(); }); });
    layout->addWidget(nav);

    m_panelRazon = new QWidget(this);
    m_panelRazon->setObjectName(QStringLiteral("panelRazon"));
    auto *panel = new QHBoxLayout(m_panelRazon);
    panel->addWidget(new QLabel(QStringLiteral("Indique la razon por la cual está anulando este documento :"), m_panelRazon));
    m_razon = new QLineEdit(m_panelRazon);
    m_razon->setObjectName(QStringLiteral("razon"));
    // The reason is capped at 255 characters.
    m_razon->setMaxLength(255);
    panel->addWidget(m_razon, 1);
    m_continuar = new QPushButton(QStringLiteral("F5:Continuar"), m_panelRazon);
    m_continuar->setObjectName(QStringLiteral("continuar"));
    connect(m_continuar, &QPushButton::clicked, this, [this] { guarded([this] { continue_eliminacion(); }); });
    panel->addWidget(m_continuar);
    m_panelRazon->hide();
    layout->addWidget(m_panelRazon);

    auto *botones = new QHBoxLayout;
    botones->addWidget(button(QStringLiteral("F5:&Tiquete"), "tiquete", Qt::Key_F5, [this] { tiquete(); }));
    botones->addWidget(button(QStringLiteral("F3:&Eliminar"), "eliminar", Qt::Key_F3, [this] { elimine(); }));
    botones->addWidget(button(QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    botones->addStretch();
    layout->addLayout(botones);

    // A missing entry-ticket format is only reported; the board still loads its list afterwards.
    guarded([this] {
        if (!m_servicio.cargue_formato())
            Dialogs::current().information(QStringLiteral("No se encontró el formato de impresión del ingreso."));
    });
    guarded([this] { recargue(); });
    resize(640, 420);
}

QMdiSubWindow *Tfocupacion::openIn(QMdiArea *workspace)
{
    // Each window already open moves the board 6 pixels right and 8 down, and takes as much again
    // off the space it may fill.
    const int abiertas = int(workspace->subWindowList().size());
    QSize cliente = workspace->size();
    if (const QMainWindow *principal = mainWindowOf(workspace))
        cliente = mainClientSize(principal);
    // The header and the status line take part of the main window: the board never grows past
    // the workspace it opens in.
    const QSize espacio = workspace->viewport()->size() - QSize(6 * abiertas, 8 * abiertas);
    QMdiSubWindow *frame = MasterWindow::openIn(workspace);
    if (frame) {
        // With 2 windows open, a 1000x700 viewport and a 1024x768 client area, the space is
        // 988x684. The width is min(1024-2-80, 988) = 942 and the height min(768-2-120, 684) =
        // 646, with at least 300x200, and the board is placed at 12,16.
        frame->resize(std::max(300, std::min(cliente.width() - abiertas - 80, espacio.width())),
                      std::max(200, std::min(cliente.height() - abiertas - 120, espacio.height())));
        frame->move(6 * abiertas, 8 * abiertas);
    }
    return frame;
}

QString Tfocupacion::placa_actual() const { return currentValue(m_grid, m_datos, QStringLiteral("PARQ_VEHICULO")); }

qint64 Tfocupacion::estadia_actual() const { return currentValue(m_grid, m_datos, QStringLiteral("PARQ_ID")).toLongLong(); }

void Tfocupacion::recargue()
{
    // placa_actual is evaluated before the reopen, so the reloaded list comes back positioned on
    // the plate that was current.
    reopen(m_grid, m_datos, ServicioOcupacion::sentencia(), QStringLiteral("PARQ_VEHICULO"), placa_actual());
}

void Tfocupacion::tiquete()
{
    const QString placa = placa_actual();
    if (placa.isEmpty())
        return;
    m_servicio.imprima_tiquete(placa, this);
}

void Tfocupacion::elimine()
{
    // Without the BorrarOcupacion right, the board closes.
    if (!m_dm.exija_acceso(Derecho::BorrarOcupacion)) {
        close();
        return;
    }
    const QString placa = placa_actual();
    if (placa.isEmpty())
        return;
    // With the option off, deletion goes straight to the confirmation with an empty reason, and no
    // reason is written to the audit row.
    if (!m_dm.opcion(llaves::RazonAlAnular)) {
        borre(estadia_actual(), placa, QString());
        return;
    }
    // The deletion finishes in continue_eliminacion, when Continuar is pressed.
    m_razon->clear();
    m_panelRazon->show();
    m_razon->setFocus();
}

void Tfocupacion::continue_eliminacion()
{
    // The panel goes away whatever happens, a refused statement included.
    const auto oculte = qScopeGuard([this] { m_panelRazon->hide(); });
    // An empty reason only shows the message and hides the panel, so F3 has to be pressed again.
    const QString razon = m_razon->text();
    if (razon.isEmpty()) {
        Dialogs::current().information(kRazonVacia);
    } else if (const QString placa = placa_actual(); !placa.isEmpty()) {
        borre(estadia_actual(), placa, razon);
        m_razon->clear();
    }
}

void Tfocupacion::borre(qint64 estadia, const QString &placa, const QString &razon)
{
    // Answering no deletes nothing and does not reload.
    if (!Dialogs::current().askYesNo(QStringLiteral("Desea borrar definitivamente el tiquete del vehículo ") + placa +
                                     QStringLiteral(" ?")))
        return;
    // The row shown is the stay deleted; one that left meanwhile is not, nor a later stay of the plate.
    if (!m_servicio.borre(estadia, razon))
        Dialogs::current().information(kYaNoEsta.arg(placa));
    // The board reloads after a refused deletion too, so a stay that is no longer open drops off
    // the list.
    recargue();
}
