#include "platform/masterwindow.h"

#include "data/dataset/tablemodel.h"
#include "data/dm.h"
#include "platform/grid.h"
#include "platform/impresiongrid.h"
#include "services/dmter.h"

#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

// The grids of these windows export the typed values of their data sets.
static_assert(dataset::TableModel::ExportRole == Grid::ExportRole);

MasterWindow::MasterWindow(Modulos &modulos, QWidget *parent)
    : ChildWindow(parent), m_modulos(modulos), m_dm(modulos.dm)
{
    setAttribute(Qt::WA_DeleteOnClose);
    instale_impresion_grid();
}

QMdiSubWindow *MasterWindow::openIn(QMdiArea *workspace)
{
    if (m_refused) {
        deleteLater();
        return nullptr;
    }
    QMdiSubWindow *frame = ChildWindow::openIn(workspace);
    if (frame) {
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { guarded([this] { onActivated(); }); });
        // Opening activates the frame before this connection exists.
        if (workspace->activeSubWindow() == frame)
            guarded([this] { onActivated(); });
    }
    return frame;
}

void MasterWindow::openOther(MasterWindow *window)
{
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (frame && frame->mdiArea()) {
        // Closing it comes back here: the workspace alone would activate the window made before
        // this one (the point of sale), and this one would not reload what the other stored.
        if (window->openIn(frame->mdiArea()))
            connect(window, &QObject::destroyed, frame, [frame] {
                if (frame->mdiArea())
                    frame->mdiArea()->setActiveSubWindow(frame);
            });
    } else if (window->refused()) {
        window->deleteLater();
    } else {
        window->show();
        window->activateWindow();
    }
}

void MasterWindow::configure()
{
    m_dm.ConfigurarProviders(this);
    m_dm.ConfigurarProviders(&ter());
}

bool MasterWindow::event(QEvent *e)
{
    // Inside the workspace the frame's activation calls onActivated(); alone, the window's own does.
    if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow *>(parentWidget()))
        guarded([this] { onActivated(); });
    return ChildWindow::event(e);
}

void MasterWindow::searchOnEnter(QLineEdit *field, std::function<void()> search)
{
    m_searchField = field;
    m_search = std::move(search);
}

bool MasterWindow::takeKey(QKeyCombination key)
{
    if (m_searchField && m_searchField->hasFocus() && key.keyboardModifiers() == Qt::NoModifier &&
        (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
        guarded(m_search);
        return true;
    }
    return ChildWindow::takeKey(key);
}

void MasterWindow::selectWith(Grid *grid, std::function<void()> select)
{
    connect(grid, &Grid::returnPressed, this, [grid, select] {
        if (!grid->filterRowVisible())
            select();
    });
    connect(grid, &QAbstractItemView::doubleClicked, this, [select] { select(); });
}

QString MasterWindow::currentValue(const Grid *grid, const dataset::ClientDataSet &data, const QString &fieldName)
{
    const int row = grid->currentSourceRow();
    if (row < 0 || !data.isOpen())
        return {};
    return data.valueAt(row, data.fieldIndex(fieldName)).toString().trimmed();
}

void placeLargeWindow(ChildWindow *window, int heightMargin, int widthMargin)
{
    const int n = window->otherChildWindowCount();
    const QMainWindow *mainWindow = ChildWindow::mainWindowOf(window);
    if (mainWindow) {
        const QSize area = ChildWindow::mainClientSize(mainWindow);
        window->resize(std::max(300, area.width() - 6 * n - widthMargin), std::max(200, area.height() - 8 * n - heightMargin));
    } else {
        window->resize(760, 560);
    }
    window->placeCascaded();
}

// The row of `data` whose `fieldName` is `value`, reading further packets only as far as needed;
// -1 when there is none.
static int findRow(dataset::ClientDataSet &data, const QString &fieldName, const QString &value)
{
    const int f = data.fieldIndex(fieldName);
    if (value.isEmpty() || f < 0)
        return -1;
    // Packets are read only until the row turns up, not the whole table.
    int row = 0;
    for (;;) {
        for (; row < data.rowCount(); ++row)
            if (data.valueAt(row, f).toString().trimmed() == value)
                return row;
        if (!data.fetchMore())
            return -1;
    }
}

void MasterWindow::moveTo(Grid *grid, dataset::ClientDataSet &data, const QString &fieldName, const QString &value,
                          int column)
{
    const int row = findRow(data, fieldName, value);
    if (row >= 0)
        data.setCurrentRow(row);
    if (grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(std::max(0, grid->gridRow(std::max(0, row))), column));
}

void MasterWindow::reopen(Grid *grid, dataset::ClientDataSet &data, const QString &sql, const QString &fieldName,
                          const QString &value, int column)
{
    data.close();
    data.setCommandText(sql);
    data.open();
    moveTo(grid, data, fieldName, value, column);
}
