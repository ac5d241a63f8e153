/*
 * Edits a whole table held in a client data set through a grid, and shows a row being inserted as
 * one extra row after the data set's rows until it is posted, dropped or discarded.
 * EditableTableModel tracks that row with m_pending and announces its arrival and departure to
 * views itself. TableWindow wires the grid, the navigator and the buttons to the model: it posts
 * the pending row when the cursor leaves it and on save, and applies the data set's updates only
 * once that post succeeded.
 */
#include "platform/tablewindow.h"

#include "platform/grid.h"
#include "platform/navigator.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>

// ---- EditableTableModel

EditableTableModel::EditableTableModel(dataset::ClientDataSet *data, QList<Column> columns, QObject *parent)
    : dataset::TableModel(data, columns, parent), m_cols(columns)
{
    // A reset announces every row anew, so the pending flag is cleared without remove
    // notifications; otherwise the row would still be counted after the reset.
    connect(data, &dataset::ClientDataSet::aboutToReset, this, [this] { m_pending = false; });
}

void EditableTableModel::showPending(bool show)
{
    // An unchanged state announces nothing, so calls that repeat the current state are harmless;
    // cancel() relies on this when no row is pending.
    if (show == m_pending)
        return;
    // The pending row always sits right after the data set's rows: with 10 rows it is row 10.
    const int row = dataSet()->rowCount();
    // Views move their current row while the row goes; that must not post it a second time.
    const QScopedValueRollback<bool> busy(m_busy, true);
    if (show) {
        beginInsertRows({}, row, row);
        m_pending = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_pending = false;
        endRemoveRows();
    }
}

bool EditableTableModel::startRow()
{
    // Any earlier pending row, and then a row in Edit state, are posted before insert(). Either
    // refusal leaves the rows as they were and starts nothing.
    if (m_pending && !postPending())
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
    // With no pending row this posts whatever edit the data set holds open, for example a change
    // to an existing row.
    if (!m_pending)
        return dataSet()->post();
    // Blank or whitespace-only text in the dropWhenEmpty field marks an abandoned row. It is
    // cancelled and reported as posted, so callers go on as after a success.
    if (!dropWhenEmpty.isEmpty() && dataSet()->value(dropWhenEmpty).toString().trimmed().isEmpty()) {
        discardPending();
        return true;
    }
    // The data set announces the posted row where its order puts it; the pending row leaves first.
    showPending(false);
    if (dataSet()->post())
        return true;
    // On refusal the row comes back at the same index so the user can complete it.
    showPending(true);
    return false;
}

void EditableTableModel::discardPending()
{
    showPending(false);
    dataSet()->cancel();
}

int EditableTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : dataSet()->rowCount() + (m_pending ? 1 : 0);
}

QVariant EditableTableModel::data(const QModelIndex &index, int role) const
{
    // Rows other than the pending one come from the base model; the pending row's cells are read
    // from the data set's current values.
    if (!index.isValid() || index.row() != pendingRow())
        return dataset::TableModel::data(index, role);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const db::Value v = dataSet()->value(m_cols[index.column()].field);
    // Money is edited as a typed string with two decimals, while its display goes through
    // displayText like every other type.
    if (role == Qt::EditRole && v.is<db::Money>())
        return v.toMoney().toTypedString(2);
    return dataset::displayText(v);
}

bool EditableTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_cols[index.column()].editable)
        return false;
    // Editing an existing row first posts the pending one. If that post fails, the edit is refused
    // so that the pending row is not lost.
    if (index.row() != pendingRow()) {
        if (m_pending && !postPending())
            return false;
        return dataset::TableModel::setData(index, value, role);
    }
    const QString field = m_cols[index.column()].field;
    const dataset::Field *f = dataSet()->field(field);
    // The text is parsed by the field's type. An unknown field or unparsable text rejects the edit
    // and leaves the value unchanged.
    const std::optional<db::Value> v = f ? dataset::readCell(f->type, value.toString()) : std::nullopt;
    if (!v)
        return false;
    dataSet()->setValue(field, *v);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags EditableTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = dataset::TableModel::flags(index);
    if (index.isValid() && index.row() == pendingRow()) {
        // The base model knows nothing of the pending row, so its flags are built here, editable
        // per column.
        f |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_cols[index.column()].editable)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool EditableTableModel::canFetchMore(const QModelIndex &parent) const
{
    // No more rows are fetched while a row is pending, because new rows would shift its index
    // (pendingRow() follows the data set's row count).
    return !m_pending && dataset::TableModel::canFetchMore(parent);
}

// ---- TableWindow

TableWindow::TableWindow(Modulos &modulos, QWidget *parent, const QString &name, dataset::Provider &provider,
                         QList<dataset::TableModel::Column> columns)
    : MasterWindow(modulos, parent), m_data(QStringLiteral("C") + name, this)
{
    m_data.setObjectName(QStringLiteral("C") + name);
    // The statement is the provider's own.
    m_data.setProvider(&provider);
    configure();

    auto *layout = new QVBoxLayout(this);
    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_model = new EditableTableModel(&m_data, columns, this);
    m_grid->setModel(m_model);
    // With AnyKeyPressed, typing on a cell starts editing it directly.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setIncrementalSearch(false);
    layout->addWidget(m_grid, 1);
    auto *navigator = new Navigator(m_grid, Navigator::First | Navigator::Prior | Navigator::Next | Navigator::Last |
                                                Navigator::Insert | Navigator::Delete,
                                    this);
    connect(navigator, &Navigator::insertRequested, this, [this] { guarded([this] { insertRow(); }); });
    connect(navigator, &Navigator::deleteRequested, this, [this] { guarded([this] { deleteRow(); }); });
    layout->addWidget(navigator);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addStretch();
    layout->addLayout(m_buttonRow);

    // Leaving the row being inserted posts it, as moving off a new row in a grid does.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Ignored while the model itself adds or removes the pending row, when the move
                // does not start on the pending row, and when it stays within it.
                const int pending = m_model->pendingRow();
                if (pending < 0 || m_model->busy() || !previous.isValid() || previous.row() != pending ||
                    current.row() == pending)
                    return;
                guarded([this, previous] {
                    if (!m_model->postPending()) {
                        // On refusal the cursor goes back to the pending row once the current
                        // change has finished; setting it inside this signal would start a nested
                        // currentRowChanged.
                        const QModelIndex back = m_model->index(m_model->pendingRow(), previous.column());
                        QMetaObject::invokeMethod(this, [this, back] { m_grid->setCurrentIndex(back); },
                                                  Qt::QueuedConnection);
                    }
                });
            });
}

bool TableWindow::load()
{
    return guarded([this] {
        m_data.close();
        m_data.open();
        m_data.fetchAll();
        if (m_model->rowCount() > 0)
            m_grid->setCurrentIndex(m_model->index(0, 0));
    });
}

void TableWindow::insertRow()
{
    m_grid->setFocus();  // commits an open editor
    if (!m_model->startRow())
        return;
    // The grid's model may map rows differently from m_model (see currentSourceRow and gridRow),
    // so the new row is looked up there, as its last row.
    const QModelIndex added = m_grid->model()->index(m_grid->model()->rowCount() - 1, 0);
    m_grid->setCurrentIndex(added);
    m_grid->scrollTo(added);
}

void TableWindow::deleteRow()
{
    if (m_model->hasPending()) {
        m_model->discardPending();
        return;
    }
    // Maps the grid's current row to a data set row; -1 when nothing is current.
    const int row = m_grid->currentSourceRow();
    if (row < 0)
        return;
    m_data.setCurrentRow(row);
    m_data.remove();
}

void TableWindow::save()
{
    // The cell being typed is committed as leaving it would.
    m_grid->setFocus();
    bool incomplete = false;
    guarded([this, &incomplete] {
        // If guarded() stops before this assignment, incomplete stays false and the window closes
        // anyway.
        incomplete = !m_model->postPending();
        if (!incomplete)
            m_data.applyUpdates();
    });
    // A row the window itself refused (a required field left empty) stays on screen to be
    // completed or cancelled, with every other edit; only what the database refused is lost.
    if (incomplete) {
        // Maps the pending row into the grid's order; -1 when the grid does not show it.
        const int row = m_grid->gridRow(m_model->pendingRow());
        if (row >= 0)
            m_grid->setCurrentIndex(m_grid->model()->index(row, 0));
        return;
    }
    close();
}

void TableWindow::cancel()
{
    m_model->discardPending();
    m_data.cancelUpdates();
    close();
}

void TableWindow::done(int result)
{
    // Whatever was not sent is discarded with the window.
    if (m_model->hasPending())
        m_model->discardPending();
    m_data.close();
    MasterWindow::done(result);
}

// ---- CodeNameWindow

CodeNameWindow::CodeNameWindow(Modulos &modulos, QWidget *parent, const QString &name,
                               dataset::Provider &provider, const QString &prefix, const QString &title)
    : TableWindow(modulos, parent, name, provider,
                  {{prefix + QStringLiteral("_COD"), QStringLiteral("Código"), true},
                    {prefix + QStringLiteral("_NOM"), QStringLiteral("Nombre"), true}})
{
    setWindowTitle(title);
    buttonRow()->addWidget(button(QStringLiteral("F2: Grabar"), "grabar", Qt::Key_F2, [this] { save(); }));
    buttonRow()->addWidget(button(QStringLiteral("ESC:Cancelar"), "cancelar", Qt::Key_Escape, [this] { cancel(); }));
    grid()->setTitleClick(Grid::TitleClick::Sort);
    grid()->setFindEnabled(true);
    // The result of load() is ignored: a refused load still leaves the window built and placed,
    // just without rows.
    load();
    resize(655, 206);
    placeAsSecondary();
}
