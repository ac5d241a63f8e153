/*
 * Holds the shared machinery of the master windows. MasterWindow handles activation inside or
 * outside the workspace, the Enter search, grid selection, and finding a row by field value.
 * Navigator is a row of tool buttons that moves the grid's current row or emits insert, delete and
 * refresh requests. EditableTableModel shows a new row as an extra last row while the data set is
 * inserting it. It posts or drops that row when the user leaves it, saves, deletes or cancels.
 * TableWindow joins these into an editable grid with a navigator and save and cancel buttons, and
 * CodeNameWindow is a TableWindow with code and name columns.
 */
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

// ---- MasterWindow

MasterWindow::MasterWindow(Modulos &modulos, QWidget *parent)
    : ChildWindow(parent), m_modulos(modulos), m_dm(modulos.dm)
{
    // Closing the window deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    instale_impresion_grid();
}

QMdiSubWindow *MasterWindow::abra(QMdiArea *workspace)
{
    // A refused window is never shown. It is scheduled for deletion and gives no frame, so callers
    // must check for null.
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

// Opens another window next to this one: in the same workspace when this window sits in a frame,
// otherwise as a standalone window. A refused window is deleted in either case, by abra or here.
void MasterWindow::abra_otra(MasterWindow *ventana)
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

void MasterWindow::configure()
{
    // The providers of this window and of ter() are both configured.
    m_dm.ConfigurarProviders(this);
    m_dm.ConfigurarProviders(&ter());
}

bool MasterWindow::event(QEvent *e)
{
    // Inside the workspace the frame's activation calls activar(); alone, the window's own does.
    if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow *>(parentWidget()))
        guarded([this] { activar(); });
    return ChildWindow::event(e);
}

QPushButton *MasterWindow::boton(QBoxLayout *layout, const QString &caption, const char *name, int key,
                                  std::function<void()> action)
{
    // The int key is cast to Qt::Key, so callers can pass Qt::Key_unknown for a click-only button.
    QPushButton *b = button(caption, name, Qt::Key(key), std::move(action));
    layout->addWidget(b);
    return b;
}

void MasterWindow::busque_con_enter(QLineEdit *campo, std::function<void()> busqueda)
{
    // A window has one search field. A second call replaces the field and the search.
    m_campoBusqueda = campo;
    m_busqueda = std::move(busqueda);
}

bool MasterWindow::takeKey(QKeyCombination key)
{
    // Only a plain Return or Enter in the search field runs the search. Other keys, modifiers or
    // focus fall through to ChildWindow::takeKey.
    if (m_campoBusqueda && m_campoBusqueda->hasFocus() && key.keyboardModifiers() == Qt::NoModifier &&
        (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
        guarded(m_busqueda);
        return true;
    }
    return ChildWindow::takeKey(key);
}

void MasterWindow::seleccione_con(Grid *grid, std::function<void()> seleccion)
{
    // Enter selects only while the filter row is hidden, so Enter typed into a filter does not
    // choose a row. A double-click always selects.
    connect(grid, &Grid::returnPressed, this, [grid, seleccion] {
        if (!grid->filterRowVisible())
            seleccion();
    });
    connect(grid, &QAbstractItemView::doubleClicked, this, [seleccion] { seleccion(); });
}

QString MasterWindow::valor_actual(const Grid *grid, const dataset::ClientDataSet &datos, const QString &campo)
{
    // Gives an empty text when there is no current row or the data set is closed. Otherwise it
    // gives the field's value, trimmed.
    const int fila = grid->currentSourceRow();
    if (fila < 0 || !datos.isOpen())
        return {};
    return datos.valueAt(fila, datos.fieldIndex(campo)).toString().trimmed();
}

void coloque_ventana_grande(ChildWindow *ventana, int margenAlto, int margenAncho)
{
    // Each other child window shrinks the size to cascade it. For example, with 2 others, a client
    // area of 1000×700 and margins of 120 high and 130 wide, the size is 858×564. The floors are
    // 300×200. Without a main window the size is 760×560.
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

// Gives -1 for an empty value or an unknown field. Values are compared trimmed, and the search may
// end up reading the whole table when the value is absent.
int MasterWindow::busque_fila(dataset::ClientDataSet &datos, const QString &campo, const QString &valor)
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

void MasterWindow::ponga_en(Grid *grid, dataset::ClientDataSet &datos, const QString &campo, const QString &valor,
                              int columna)
{
    // When the value is not found, the data set's row stays as it was. The grid still goes to the
    // first row, or to the found row mapped through gridRow, in the given column.
    const int fila = busque_fila(datos, campo, valor);
    if (fila >= 0)
        datos.setCurrentRow(fila);
    if (grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(std::max(0, grid->gridRow(std::max(0, fila))), columna));
}

void MasterWindow::reabra(Grid *grid, dataset::ClientDataSet &datos, const QString &sql, const QString &campo,
                            const QString &valor, int columna)
{
    // The data set is closed before its statement is changed, reopened, and then placed on the
    // wanted row.
    datos.close();
    datos.setCommandText(sql);
    datos.open();
    ponga_en(grid, datos, campo, valor, columna);
}

// ---- Navigator

Navigator::Navigator(Grid *grid, int botones, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // The target row is clamped to the rows read so far, the current column is kept, and an empty
    // model does nothing.
    auto mover = [this](int fila) {
        QAbstractItemModel *m = m_grid->model();
        if (!m || m->rowCount() == 0)
            return;
        fila = std::clamp(fila, 0, m->rowCount() - 1);
        const int col = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
        m_grid->setCurrentIndex(m->index(fila, col));
    };
    // With no current row, "Previous" asks for -1, which is clamped to 0.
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
        // Only the buttons whose flags are in `botones` are made, and only they are in m_botones
        // for boton() to find.
        if (!(botones & b))
            continue;
        auto *t = new QToolButton(this);
        t->setText(texto);
        t->setToolTip(ayuda);
        // Each object name is "nav" plus the tooltip, for example "navPrimero".
        t->setObjectName(QStringLiteral("nav") + ayuda);
        // Clicks leave the keyboard focus where it was, typically the grid.
        t->setFocusPolicy(Qt::NoFocus);
        connect(t, &QToolButton::clicked, this, accion);
        layout->addWidget(t);
        m_botones.insert(b, t);
    }
    layout->addStretch();
}

QToolButton *Navigator::boton(Boton b) const { return m_botones.value(b); }

// ---- EditableTableModel

EditableTableModel::EditableTableModel(dataset::ClientDataSet *data, QList<Column> columns, QObject *parent)
    : dataset::TableModel(data, columns, parent), m_cols(columns)
{
    // A reset of the data set rebuilds the whole model, so the pending flag is cleared without row
    // signals.
    connect(data, &dataset::ClientDataSet::aboutToReset, this, [this] { m_pendiente = false; });
}

void EditableTableModel::showPending(bool show)
{
    if (show == m_pendiente)
        return;
    // The pending row sits just after the stored rows. With 5 rows it is row 5 and the model has
    // 6. m_ocupado is set only while the row is inserted or removed, and is restored afterwards.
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

bool EditableTableModel::startRow()
{
    // Any pending row is posted first, and any edit in progress too. If either fails, no new row
    // is started.
    if (m_pendiente && !postPending())
        return false;
    if (dataSet()->state() == dataset::ClientDataSet::State::Edit && !dataSet()->post())
        return false;
    if (!dataSet()->insert())
        return false;
    showPending(true);
    return true;
}

bool EditableTableModel::postPending()
{
    // Without a pending row, this only posts whatever edit the data set holds.
    if (!m_pendiente)
        return dataSet()->post();
    // A pending row whose dropWhenEmpty field is blank is discarded, and that counts as success.
    if (!dropWhenEmpty.isEmpty() && dataSet()->value(dropWhenEmpty).toString().trimmed().isEmpty()) {
        discardPending();
        return true;
    }
    // The data set announces the posted row where its order puts it; the pending row leaves first.
    showPending(false);
    if (dataSet()->post())
        return true;
    // If the post fails, the row is shown again so its values can be fixed.
    showPending(true);
    return false;
}

void EditableTableModel::discardPending()
{
    // The row leaves the view before the data set forgets the insert, so the model's count never
    // runs ahead of what it shows.
    showPending(false);
    dataSet()->cancel();
}

int EditableTableModel::rowCount(const QModelIndex &parent) const
{
    // The pending row adds one to the stored rows, and a valid parent has none.
    return parent.isValid() ? 0 : dataSet()->rowCount() + (m_pendiente ? 1 : 0);
}

QVariant EditableTableModel::data(const QModelIndex &index, int role) const
{
    // The pending row shows the values being inserted in the data set, for display and editing
    // only. Stored rows go to the base model.
    if (!index.isValid() || index.row() != pendingRow())
        return dataset::TableModel::data(index, role);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return dataset::displayText(dataSet()->value(m_cols[index.column()].field));
}

bool EditableTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_cols[index.column()].editable)
        return false;
    // An edit on a stored row first posts any pending row. If that post fails, the edit is
    // refused.
    if (index.row() != pendingRow()) {
        if (m_pendiente && !postPending())
            return false;
        return dataset::TableModel::setData(index, value, role);
    }
    const QString field = m_cols[index.column()].field;
    const dataset::Field *f = dataSet()->field(field);
    // The text is parsed into the field's type. An unknown field or a text that does not parse
    // writes nothing and returns false.
    const std::optional<db::Value> v = f ? dataset::parseCell(f->type, value.toString()) : std::nullopt;
    if (!v)
        return false;
    dataSet()->setValue(field, *v);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags EditableTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = dataset::TableModel::flags(index);
    // The pending row is always enabled and selectable, and it is editable in the editable
    // columns.
    if (index.isValid() && index.row() == pendingRow()) {
        f |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_cols[index.column()].editable)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool EditableTableModel::canFetchMore(const QModelIndex &parent) const
{
    // Reading more rows while a pending row shows would push new rows in ahead of it, so fetching
    // waits until the row is posted or dropped.
    return !m_pendiente && dataset::TableModel::canFetchMore(parent);
}

// ---- TableWindow

TableWindow::TableWindow(Modulos &modulos, QWidget *parent, const QString &nombre, dataset::Provider &provider,
                         QList<dataset::TableModel::Column> columnas)
    : MasterWindow(modulos, parent), m_datos(QStringLiteral("C") + nombre, this)
{
    m_datos.setObjectName(QStringLiteral("C") + nombre);
    // The statement is the provider's own.
    m_datos.setProvider(&provider);
    configure();

    auto *layout = new QVBoxLayout(this);
    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_modelo = new EditableTableModel(&m_datos, columnas, this);
    m_grid->setModel(m_modelo);
    // Typing any key in a cell starts editing it, which is why incremental search is turned off
    // below.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setIncrementalSearch(false);
    layout->addWidget(m_grid, 1);
    m_navegador = new Navigator(m_grid, Navigator::Primero | Navigator::Anterior | Navigator::Siguiente |
                                            Navigator::Ultimo | Navigator::Insertar | Navigator::Borrar,
                                this);
    connect(m_navegador, &Navigator::insertar, this, [this] { guarded([this] { inserte(); }); });
    connect(m_navegador, &Navigator::borrar, this, [this] { guarded([this] { borre(); }); });
    layout->addWidget(m_navegador);
    m_botones = new QHBoxLayout;
    m_botones->addStretch();
    layout->addLayout(m_botones);

    // Leaving the row being inserted posts it, as moving off a new row in a grid does.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Nothing happens unless the current row moves off the pending row to another row,
                // outside showPending's own moves.
                const int pendiente = m_modelo->pendingRow();
                if (pendiente < 0 || m_modelo->busy() || !previous.isValid() || previous.row() != pendiente ||
                    current.row() == pendiente)
                    return;
                guarded([this, previous] {
                    if (!m_modelo->postPending()) {
                        const QModelIndex back = m_modelo->index(m_modelo->pendingRow(), previous.column());
                        // When the post fails, the move back to the pending row is queued, so it
                        // runs after the current change has finished.
                        QMetaObject::invokeMethod(this, [this, back] { m_grid->setCurrentIndex(back); },
                                                  Qt::QueuedConnection);
                    }
                });
            });
}

bool TableWindow::cargue()
{
    // Every row is read, so navigation covers the whole table and the pending row stays last. The
    // first row becomes current.
    return guarded([this] {
        m_datos.close();
        m_datos.open();
        m_datos.fetchAll();
        if (m_modelo->rowCount() > 0)
            m_grid->setCurrentIndex(m_modelo->index(0, 0));
    });
}

void TableWindow::inserte()
{
    m_grid->setFocus();  // commits an open editor
    if (!m_modelo->startRow())
        return;
    // The new row is the model's last one.
    const QModelIndex nueva = m_grid->model()->index(m_grid->model()->rowCount() - 1, 0);
    m_grid->setCurrentIndex(nueva);
    m_grid->scrollTo(nueva);
}

void TableWindow::borre()
{
    // Delete drops a pending row instead of removing a stored one. With no current row it does
    // nothing.
    if (m_modelo->hasPending()) {
        m_modelo->discardPending();
        return;
    }
    const int fila = m_grid->currentSourceRow();
    if (fila < 0)
        return;
    m_datos.setCurrentRow(fila);
    m_datos.remove();
}

void TableWindow::grabe()
{
    // The cell being typed is committed as leaving it would.
    m_grid->setFocus();
    bool incompleta = false;
    guarded([this, &incompleta] {
        // Updates are applied only after the pending row has been posted or dropped.
        incompleta = !m_modelo->postPending();
        if (!incompleta)
            m_datos.applyUpdates();
    });
    // A row the window itself refused (a required field left empty) stays on screen to be
    // completed or cancelled, with every other edit; only what the database refused is lost.
    if (incompleta) {
        // The grid returns to the refused row, mapped to its grid row, in its first column.
        const int fila = m_grid->gridRow(m_modelo->pendingRow());
        if (fila >= 0)
            m_grid->setCurrentIndex(m_grid->model()->index(fila, 0));
        return;
    }
    close();
}

void TableWindow::cancele()
{
    // The pending row is dropped before every unsaved edit is cancelled, and then the window
    // closes.
    m_modelo->discardPending();
    m_datos.cancelUpdates();
    close();
}

void TableWindow::done(int result)
{
    // Whatever was not sent is discarded with the window.
    if (m_modelo->hasPending())
        m_modelo->discardPending();
    // The data set is closed whatever the result of the dialog.
    m_datos.close();
    MasterWindow::done(result);
}

// ---- CodeNameWindow

CodeNameWindow::CodeNameWindow(Modulos &modulos, QWidget *parent, const QString &nombre,
                               dataset::Provider &provider, const QString &prefijo, const QString &titulo)
    : TableWindow(modulos, parent, nombre, provider,
                  {{prefijo + QStringLiteral("_COD"), QStringLiteral("Código"), true},
                    {prefijo + QStringLiteral("_NOM"), QStringLiteral("Nombre"), true}})
{
    // The columns come from the prefix. For example, "VHLI" gives VHLI_COD and VHLI_NOM, both
    // editable. The rows are loaded before the window is sized and placed.
    setWindowTitle(titulo);
    boton(botones(), QStringLiteral("F2: Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); });
    boton(botones(), QStringLiteral("ESC:Cancelar"), "cancelar", Qt::Key_Escape, [this] { cancele(); });
    grid()->setTitleClick(Grid::TitleClick::Sort);
    grid()->setFindEnabled(true);
    cargue();
    resize(655, 206);
    placeAsSecondary();
}
