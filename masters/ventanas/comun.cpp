#include "masters/ventanas/comun.h"

#include "data/dm.h"
#include "masters/ventanas/impresiongrid.h"
#include "platform/grid.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>

// The grids of these windows export the typed values of their data sets.
static_assert(dataset::TableModel::ExportRole == Grid::ExportRole);

// ---- VentanaMaestra

VentanaMaestra::VentanaMaestra(Tfdm &dm, QWidget *parent) : ChildWindow(parent), m_dm(dm)
{
    setAttribute(Qt::WA_DeleteOnClose);
    instale_impresion_grid();
}

Tfdmter &VentanaMaestra::ter() { return Tfdmter::instance(); }

QMdiSubWindow *VentanaMaestra::abra(QMdiArea *workspace)
{
    if (m_rechazada) {
        deleteLater();
        return nullptr;
    }
    QMdiSubWindow *frame = openIn(workspace);
    if (frame) {
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { guarded([this] { activar(); }); });
        // Opening activates the frame before this connection exists.
        if (workspace->activeSubWindow() == frame)
            guarded([this] { activar(); });
    }
    return frame;
}

void VentanaMaestra::abra_otra(VentanaMaestra *ventana)
{
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (frame && frame->mdiArea()) {
        ventana->abra(frame->mdiArea());
    } else if (ventana->rechazada()) {
        ventana->deleteLater();
    } else {
        ventana->show();
        ventana->activateWindow();
    }
}

void VentanaMaestra::configure()
{
    m_dm.ConfigurarProviders(this);
    m_dm.ConfigurarProviders(&ter());
}

bool VentanaMaestra::event(QEvent *e)
{
    // Inside the workspace the frame's activation calls activar(); alone, the window's own does.
    if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow *>(parentWidget()))
        guarded([this] { activar(); });
    return ChildWindow::event(e);
}

QPushButton *VentanaMaestra::boton(QBoxLayout *layout, const QString &caption, const char *name, int key,
                                  std::function<void()> action)
{
    QPushButton *b = button(caption, name, Qt::Key(key), std::move(action));
    layout->addWidget(b);
    return b;
}

void VentanaMaestra::busque_con_enter(QLineEdit *campo, std::function<void()> busqueda)
{
    m_campoBusqueda = campo;
    m_busqueda = std::move(busqueda);
}

bool VentanaMaestra::takeKey(QKeyCombination key)
{
    if (m_campoBusqueda && m_campoBusqueda->hasFocus() && key.keyboardModifiers() == Qt::NoModifier &&
        (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
        guarded(m_busqueda);
        return true;
    }
    return ChildWindow::takeKey(key);
}

void VentanaMaestra::seleccione_con(Grid *grid, std::function<void()> seleccion)
{
    connect(grid, &Grid::returnPressed, this, [grid, seleccion] {
        if (!grid->filterRowVisible())
            seleccion();
    });
    connect(grid, &QAbstractItemView::doubleClicked, this, [seleccion] { seleccion(); });
}

QString VentanaMaestra::valor_actual(const Grid *grid, const dataset::ClientDataSet &datos, const QString &campo)
{
    const int fila = grid->currentSourceRow();
    if (fila < 0 || !datos.isOpen())
        return {};
    return datos.valueAt(fila, datos.fieldIndex(campo)).toString().trimmed();
}

void coloque_ventana_grande(ChildWindow *ventana, int margenAlto, int margenAncho)
{
    const int n = ventana->otherChildWindowCount();
    const QMainWindow *principal = ChildWindow::mainWindowOf(ventana);
    if (principal) {
        const QSize area = ChildWindow::mainClientSize(principal);
        ventana->resize(std::max(300, area.width() - 6 * n - margenAncho), std::max(200, area.height() - 8 * n - margenAlto));
    } else {
        ventana->resize(760, 560);
    }
    ventana->placeCascaded();
}

int VentanaMaestra::busque_fila(dataset::ClientDataSet &datos, const QString &campo, const QString &valor)
{
    const int f = datos.fieldIndex(campo);
    if (valor.isEmpty() || f < 0)
        return -1;
    // Packets are read only until the row turns up, not the whole table.
    int fila = 0;
    for (;;) {
        for (; fila < datos.rowCount(); ++fila)
            if (datos.valueAt(fila, f).toString().trimmed() == valor)
                return fila;
        if (!datos.fetchMore())
            return -1;
    }
}

void VentanaMaestra::ponga_en(Grid *grid, dataset::ClientDataSet &datos, const QString &campo, const QString &valor,
                              int columna)
{
    const int fila = busque_fila(datos, campo, valor);
    if (fila >= 0)
        datos.setCurrentRow(fila);
    if (grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(std::max(0, grid->gridRow(std::max(0, fila))), columna));
}

void VentanaMaestra::reabra(Grid *grid, dataset::ClientDataSet &datos, const QString &sql, const QString &campo,
                            const QString &valor, int columna)
{
    datos.close();
    datos.setCommandText(sql);
    datos.open();
    ponga_en(grid, datos, campo, valor, columna);
}

// ---- Navegador

Navegador::Navegador(Grid *grid, int botones, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto mover = [this](int fila) {
        QAbstractItemModel *m = m_grid->model();
        if (!m || m->rowCount() == 0)
            return;
        fila = std::clamp(fila, 0, m->rowCount() - 1);
        const int col = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
        m_grid->setCurrentIndex(m->index(fila, col));
    };
    auto actual = [this] { return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0; };
    const QList<std::tuple<Boton, QString, QString, std::function<void()>>> lista = {
        {Primero, QStringLiteral("|<"), QStringLiteral("Primero"), [mover] { mover(0); }},
        {Anterior, QStringLiteral("<"), QStringLiteral("Anterior"), [mover, actual] { mover(actual() - 1); }},
        {Siguiente, QStringLiteral(">"), QStringLiteral("Siguiente"), [this, mover, actual] {
             // Past the rows read so far comes the next packet.
             if (m_grid->model() && actual() + 1 >= m_grid->model()->rowCount())
                 m_grid->fetchMoreRows();
             mover(actual() + 1);
         }},
        {Ultimo, QStringLiteral(">|"), QStringLiteral("Último"), [this] { m_grid->goToLast(); }},
        {Insertar, QStringLiteral("+"), QStringLiteral("Insertar"), [this] { emit insertar(); }},
        {Borrar, QStringLiteral("-"), QStringLiteral("Borrar"), [this] { emit borrar(); }},
        {Refrescar, QStringLiteral("↻"), QStringLiteral("Refrescar"), [this] { emit refrescar(); }},
    };
    for (const auto &[b, texto, ayuda, accion] : lista) {
        if (!(botones & b))
            continue;
        auto *t = new QToolButton(this);
        t->setText(texto);
        t->setToolTip(ayuda);
        t->setObjectName(QStringLiteral("nav") + ayuda);
        t->setFocusPolicy(Qt::NoFocus);
        connect(t, &QToolButton::clicked, this, accion);
        layout->addWidget(t);
        m_botones.insert(b, t);
    }
    layout->addStretch();
}

QToolButton *Navegador::boton(Boton b) const { return m_botones.value(b); }

// ---- ModeloTabla

ModeloTabla::ModeloTabla(dataset::ClientDataSet *data, QList<Column> columns, QObject *parent)
    : dataset::TableModel(data, columns, parent), m_cols(columns)
{
    connect(data, &dataset::ClientDataSet::aboutToReset, this, [this] { m_pendiente = false; });
}

void ModeloTabla::muestrePendiente(bool show)
{
    if (show == m_pendiente)
        return;
    const int row = dataSet()->rowCount();
    // Views move their current row while the row goes; that must not post it a second time.
    const QScopedValueRollback<bool> ocupado(m_ocupado, true);
    if (show) {
        beginInsertRows({}, row, row);
        m_pendiente = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_pendiente = false;
        endRemoveRows();
    }
}

bool ModeloTabla::nueva_fila()
{
    if (m_pendiente && !confirme())
        return false;
    if (dataSet()->state() == dataset::ClientDataSet::State::Edit && !dataSet()->post())
        return false;
    if (!dataSet()->insert())
        return false;
    muestrePendiente(true);
    return true;
}

bool ModeloTabla::confirme()
{
    if (!m_pendiente)
        return dataSet()->post();
    if (!descartarSinValor.isEmpty() && dataSet()->value(descartarSinValor).toString().trimmed().isEmpty()) {
        descarte();
        return true;
    }
    // The data set announces the posted row where its order puts it; the pending row leaves first.
    muestrePendiente(false);
    if (dataSet()->post())
        return true;
    muestrePendiente(true);
    return false;
}

void ModeloTabla::descarte()
{
    muestrePendiente(false);
    dataSet()->cancel();
}

int ModeloTabla::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : dataSet()->rowCount() + (m_pendiente ? 1 : 0);
}

QVariant ModeloTabla::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() != filaPendiente())
        return dataset::TableModel::data(index, role);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return dataset::displayText(dataSet()->value(m_cols[index.column()].field));
}

bool ModeloTabla::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_cols[index.column()].editable)
        return false;
    if (index.row() != filaPendiente()) {
        if (m_pendiente && !confirme())
            return false;
        return dataset::TableModel::setData(index, value, role);
    }
    const QString field = m_cols[index.column()].field;
    const dataset::Field *f = dataSet()->field(field);
    const std::optional<db::Value> v = f ? dataset::parseCell(f->type, value.toString()) : std::nullopt;
    if (!v)
        return false;
    dataSet()->setValue(field, *v);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ModeloTabla::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = dataset::TableModel::flags(index);
    if (index.isValid() && index.row() == filaPendiente()) {
        f |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_cols[index.column()].editable)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool ModeloTabla::canFetchMore(const QModelIndex &parent) const
{
    return !m_pendiente && dataset::TableModel::canFetchMore(parent);
}

// ---- VentanaTabla

VentanaTabla::VentanaTabla(Tfdm &dm, QWidget *parent, const QString &nombre, dataset::Provider &provider,
                           const QString &sql, QList<dataset::TableModel::Column> columnas)
    : VentanaMaestra(dm, parent), m_datos(QStringLiteral("C") + nombre, this)
{
    m_datos.setObjectName(QStringLiteral("C") + nombre);
    m_datos.setProvider(&provider);
    m_datos.setCommandText(sql);
    configure();

    auto *layout = new QVBoxLayout(this);
    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_modelo = new ModeloTabla(&m_datos, columnas, this);
    m_grid->setModel(m_modelo);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setIncrementalSearch(false);
    layout->addWidget(m_grid, 1);
    m_navegador = new Navegador(m_grid, Navegador::Primero | Navegador::Anterior | Navegador::Siguiente |
                                            Navegador::Ultimo | Navegador::Insertar | Navegador::Borrar,
                                this);
    connect(m_navegador, &Navegador::insertar, this, [this] { guarded([this] { inserte(); }); });
    connect(m_navegador, &Navegador::borrar, this, [this] { guarded([this] { borre(); }); });
    layout->addWidget(m_navegador);
    m_botones = new QHBoxLayout;
    m_botones->addStretch();
    layout->addLayout(m_botones);

    // Leaving the row being inserted posts it, as moving off a new row in a grid does.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                const int pendiente = m_modelo->filaPendiente();
                if (pendiente < 0 || m_modelo->ocupado() || !previous.isValid() || previous.row() != pendiente ||
                    current.row() == pendiente)
                    return;
                guarded([this, previous] {
                    if (!m_modelo->confirme()) {
                        const QModelIndex back = m_modelo->index(m_modelo->filaPendiente(), previous.column());
                        QMetaObject::invokeMethod(this, [this, back] { m_grid->setCurrentIndex(back); },
                                                  Qt::QueuedConnection);
                    }
                });
            });
}

bool VentanaTabla::cargue()
{
    return guarded([this] {
        m_datos.close();
        m_datos.open();
        m_datos.fetchAll();
        if (m_modelo->rowCount() > 0)
            m_grid->setCurrentIndex(m_modelo->index(0, 0));
    });
}

void VentanaTabla::inserte()
{
    m_grid->setFocus();  // commits an open editor
    if (!m_modelo->nueva_fila())
        return;
    const QModelIndex nueva = m_grid->model()->index(m_grid->model()->rowCount() - 1, 0);
    m_grid->setCurrentIndex(nueva);
    m_grid->scrollTo(nueva);
}

void VentanaTabla::borre()
{
    if (m_modelo->hayPendiente()) {
        m_modelo->descarte();
        return;
    }
    const int fila = m_grid->currentSourceRow();
    if (fila < 0)
        return;
    m_datos.setCurrentRow(fila);
    m_datos.remove();
}

void VentanaTabla::grabe()
{
    // The cell being typed is committed as leaving it would.
    m_grid->setFocus();
    bool incompleta = false;
    guarded([this, &incompleta] {
        incompleta = !m_modelo->confirme();
        if (!incompleta)
            m_datos.applyUpdates();
    });
    // A row the window itself refused (a required field left empty) stays on screen to be
    // completed or cancelled, with every other edit; only what the database refused is lost.
    if (incompleta) {
        const int fila = m_grid->gridRow(m_modelo->filaPendiente());
        if (fila >= 0)
            m_grid->setCurrentIndex(m_grid->model()->index(fila, 0));
        return;
    }
    close();
}

void VentanaTabla::cancele()
{
    m_modelo->descarte();
    m_datos.cancelUpdates();
    close();
}

void VentanaTabla::done(int result)
{
    // Whatever was not sent is discarded with the window.
    if (m_modelo->hayPendiente())
        m_modelo->descarte();
    m_datos.close();
    VentanaMaestra::done(result);
}

// ---- VentanaCodigoNombre

VentanaCodigoNombre::VentanaCodigoNombre(Tfdm &dm, QWidget *parent, const QString &nombre,
                                         dataset::Provider &provider, const QString &tabla, const QString &prefijo,
                                         const QString &titulo)
    : VentanaTabla(dm, parent, nombre, provider, QStringLiteral("SELECT * FROM ") + tabla,
                   {{prefijo + QStringLiteral("_COD"), QStringLiteral("Código"), true},
                    {prefijo + QStringLiteral("_NOM"), QStringLiteral("Nombre"), true}})
{
    setWindowTitle(titulo);
    boton(botones(), QStringLiteral("F2: Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); });
    boton(botones(), QStringLiteral("ESC:Cancelar"), "cancelar", Qt::Key_Escape, [this] { cancele(); });
    grid()->setTitleClick(Grid::TitleClick::Sort);
    grid()->setFindEnabled(true);
    cargue();
    resize(655, 206);
    placeAsSecondary();
}
