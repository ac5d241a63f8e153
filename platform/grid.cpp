/*
 * Shows a source model through a sorting and filtering proxy, with an optional row of per-column
 * filter edits above the rows and a footer of column sums below them. Grid owns a GridProxy that
 * it sets as its view model, and the caller's model becomes the proxy's source. Rows are read from
 * the source in packets. Sorting, filtering, searching and exporting first read more packets, so
 * they cover the whole result. Copy, print and save collect the visible columns into an
 * exports::Table. Printing goes through a shared print handler when one is set, otherwise through
 * paintPages, which uses GridPrintLayout to fit the columns onto the page.
 */
#include "platform/grid.h"

#include "core/dialogs.h"
#include "core/guard.h"
#include "data/db/value.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>

// ---- GridProxy

GridProxy::GridProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setDynamicSortFilter(false);  // rows keep their place while they are typed into
}

// Makes the column a check column, whose yes/no text shows as a check box. Calling this again with
// editable false keeps it a check column but makes it read-only.
void GridProxy::setCheckColumn(int column, bool editable)
{
    m_checkColumns.insert(column);
    if (editable)
        m_editableChecks.insert(column);
    else
        m_editableChecks.remove(column);
}

// An empty text removes the column's filter. Passing the same text again returns early, so
// identical edits cause no new filtering pass over every source row.
void GridProxy::setColumnFilter(int column, const QString &text)
{
    if (m_filters.value(column) == text)
        return;
    if (text.isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, text);
    invalidateFilter();
}

void GridProxy::clearFilters()
{
    // Nothing to clear means no filtering pass.
    if (m_filters.isEmpty())
        return;
    m_filters.clear();
    invalidateFilter();
}

// In check columns the box state comes from the cell's yes/no text. The display text is blanked so
// that only the box shows. Every other column and role passes through unchanged.
QVariant GridProxy::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && m_checkColumns.contains(index.column())) {
        if (role == Qt::CheckStateRole) {
            // Reads the base class's DisplayRole, because this override returns nothing for
            // DisplayRole in these columns.
            const QString flag = QSortFilterProxyModel::data(index, Qt::DisplayRole).toString();
            return int(db::isYes(flag) ? Qt::Checked : Qt::Unchecked);
        }
        if (role == Qt::DisplayRole)
            return {};
    }
    return QSortFilterProxyModel::data(index, role);
}

// Ticking a box in an editable check column writes db::yesNo text into the source as EditRole, so
// the source keeps storing text. Any other role or column goes to the base class unchanged.
bool GridProxy::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.isValid() && role == Qt::CheckStateRole && m_editableChecks.contains(index.column())) {
        const bool on = value.toInt() == Qt::Checked;
        return QSortFilterProxyModel::setData(index, db::yesNo(on), Qt::EditRole);
    }
    return QSortFilterProxyModel::setData(index, value, role);
}

// Check columns are never text-editable. The user can tick them only when they were registered as
// editable.
Qt::ItemFlags GridProxy::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    if (index.isValid() && m_checkColumns.contains(index.column())) {
        f &= ~Qt::ItemIsEditable;
        if (m_editableChecks.contains(index.column()))
            f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

// A row is kept only when every filtered column's display text contains its filter,
// case-insensitively. With no filters every row is kept. Example: the filter "ana" on column 1
// keeps "Mariana" and drops "Marta".
bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        const QModelIndex i = sourceModel()->index(sourceRow, it.key(), sourceParent);
        if (!sourceModel()->data(i, Qt::DisplayRole).toString().contains(it.value(), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

// ---- GridPrintLayout

GridPrintLayout::GridPrintLayout(const GridPrintJob &job, Measure measure, double gap, double uprightWidth,
                                 double sidewaysWidth)
    : m_measure(std::move(measure)), m_gap(gap)
{
    // Each column's natural width is the widest of its header and its cells. A row with fewer
    // cells than there are headers adds nothing to the columns it lacks.
    for (int c = 0; c < job.headers.size(); ++c) {
        double w = m_measure(job.headers[c]);
        for (const QStringList &r : job.rows)
            if (c < r.size())
                w = std::max(w, m_measure(r[c]));
        m_widths << w;
    }
    // One gap is counted after every column, the last one included.
    double total = 0;
    for (double w : m_widths)
        total += w + gap;
    // Fits upright: natural widths, portrait.
    if (total <= uprightWidth)
        return;
    // Wider than upright but within the sideways width: natural widths, landscape.
    m_sideways = true;
    if (total <= sidewaysWidth)
        return;
    // The narrow columns keep their width; the others share the rest in equal parts.
    QList<int> order;
    for (int c = 0; c < m_widths.size(); ++c)
        order << c;
    // Ascending by width, so the narrow columns get first claim on the room.
    std::sort(order.begin(), order.end(), [this](int a, int b) { return m_widths[a] < m_widths[b]; });
    // No column is made narrower than one "M", even when its share is smaller. The total can then
    // exceed the page.
    const double letter = m_measure(QStringLiteral("M"));
    double left = sidewaysWidth;
    for (int i = 0; i < order.size(); ++i) {
        // Example with sidewaysWidth 100, gap 0 and widths 10, 50, 60. First share 33.3 keeps 10,
        // leaving 90. Next share 45 cuts 50 to 45, leaving 45. Last share 45 cuts 60 to 45.
        const double share = left / double(order.size() - i) - gap;
        double &w = m_widths[order[i]];
        w = std::max(letter, std::min(w, share));
        left -= w + gap;
    }
}

// Each start is the sum of the earlier widths and gaps. Widths 10 and 20 with gap 2 give starts 0
// and 12.
QList<double> GridPrintLayout::starts() const
{
    QList<double> out;
    double x = 0;
    for (double w : m_widths) {
        out << x;
        x += w + m_gap;
    }
    return out;
}

// Wraps a cell into lines that fit its column. A column outside the layout has room 0, which
// yields one character per line.
QStringList GridPrintLayout::lines(int column, const QString &text) const
{
    const double room = m_widths.value(column);
    QStringList out;
    QString rest = text;
    while (m_measure(rest) > room) {
        // The longest head that fits, broken after a blank where there is one.
        int n = 1;
        while (n < rest.size() && m_measure(rest.left(n + 1)) <= room)
            ++n;
        // The blank is searched in n+1 characters, so a blank just after the fitting head also
        // counts. Example: for "ab cd" with "ab c" fitting (n=4), the blank at index 2 gives n=3,
        // then the line "ab" and the rest "cd". A blank at index 0 is ignored.
        const int blank = int(rest.left(n + 1).lastIndexOf(u' '));
        if (blank > 0 && blank <= n)
            n = blank + 1;
        out << rest.left(n).trimmed();
        rest = rest.mid(n);
    }
    // The remainder is always appended, so an empty cell still yields one (empty) line.
    out << rest;
    return out;
}

QList<QStringList> GridPrintLayout::rowLines(const QStringList &cells) const
{
    QList<QStringList> out;
    // Cells beyond the layout's columns are dropped.
    for (int c = 0; c < cells.size() && c < m_widths.size(); ++c)
        out << lines(c, cells[c]);
    return out;
}

// ---- Grid

namespace {

// A function-local static shared by every Grid. While it is empty, printGrid falls back to
// paintPages.
std::function<bool(const GridPrintJob &)> &printHandler()
{
    static std::function<bool(const GridPrintJob &)> handler;
    return handler;
}

// pageHeaderText replaces "&[Page]" with the page number.
const QString kPageHeader = QStringLiteral("Page. &[Page]");
// Exports and printouts of more rows than this show their progress and can be stopped.
constexpr qint64 kProgressRows = 2000;

// The grid's own printout: page header and title, then the rows in columns that fit the page.
bool paintPages(const GridPrintJob &job)
{
    QPrinter printer;
    printer.setDocName(job.title);
    // Cancelling the printer dialog prints nothing and returns false.
    if (!Dialogs::current().choosePrinter(printer, QStringLiteral("Imprimir")))
        return false;
    QFont font = QApplication::font();
    // Measures in the printer's resolution, so widths match what the painter draws on paper.
    const QFontMetricsF fm(font, &printer);
    const QSizeF paper = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    const double gap = fm.horizontalAdvance(QStringLiteral("  "));
    // The shorter paper side is the upright width and the longer the sideways width, so the layout
    // alone decides the orientation.
    const GridPrintLayout layout(job, [&fm](const QString &t) { return fm.horizontalAdvance(t); }, gap,
                                 std::min(paper.width(), paper.height()), std::max(paper.width(), paper.height()));
    printer.setPageOrientation(layout.sideways() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(font);
    const QRect page = painter.viewport();
    // Line height is the font height plus 2 device pixels of spacing.
    const int line = int(fm.height()) + 2;
    const QList<double> starts = layout.starts();
    int pageNumber = 1;
    int y = 0;
    // Each cell's wrapped lines are stacked down from its column's start. y then moves by the
    // tallest cell's line count, at least one line.
    auto drawRow = [&](const QStringList &cells) {
        const QList<QStringList> lines = layout.rowLines(cells);
        int height = 1;
        for (const QStringList &l : lines)
            height = std::max(height, int(l.size()));
        for (int c = 0; c < lines.size(); ++c)
            for (int i = 0; i < lines[c].size(); ++i)
                painter.drawText(QPointF(page.left() + starts[c], y + i * line), lines[c][i]);
        y += height * line;
    };
    // Every page repeats the page header with its number and today's date, the title, a blank line
    // and the column headers.
    auto startPage = [&] {
        y = page.top() + line;
        painter.drawText(page.left(), y, Grid::pageHeaderText(job.pageHeader, pageNumber, QDate::currentDate()));
        y += line;
        painter.drawText(page.left(), y, job.title);
        y += 2 * line;
        drawRow(job.headers);
    };
    startPage();
    for (const QStringList &r : job.rows) {
        // The row's height is measured before drawing, so a row that does not fit below the
        // current y starts a new page instead of being split.
        int height = 1;
        for (const QStringList &l : layout.rowLines(r))
            height = std::max(height, int(l.size()));
        if (y + height * line > page.bottom()) {
            printer.newPage();
            ++pageNumber;
            startPage();
        }
        drawRow(r);
    }
    // The result is painter.end()'s success.
    return painter.end();
}

} // namespace

// The proxy is a Qt child of the grid and is deleted with it.
Grid::Grid(QWidget *parent) : QTableView(parent), m_proxy(new GridProxy(this))
{
    // Uses the base setModel directly, because Grid::setModel takes the source model for the proxy
    // instead.
    QTableView::setModel(m_proxy);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Not editable by default. In this state, Enter emits returnPressed.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_titleClick == TitleClick::Signal) {
            emit titleClicked(column);
        } else if (m_titleClick == TitleClick::Sort) {
            // In Sort mode, clicking the column already sorted ascending sorts it descending. Any
            // other click sorts ascending.
            const bool same = horizontalHeader()->sortIndicatorSection() == column;
            const Qt::SortOrder order = same && horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder
                                            ? Qt::DescendingOrder
                                            : Qt::AscendingOrder;
            // Reads every packet first, because the proxy does not re-sort dynamically and rows
            // read later would otherwise land unsorted.
            fetchAll();
            horizontalHeader()->setSortIndicatorShown(true);
            horizontalHeader()->setSortIndicator(column, order);
            m_proxy->sort(column, order);
        }
    });
    // The filter and footer bands follow column widths and horizontal scrolling.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeBands(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeBands(); });
    // The footer sums are recomputed after any change to the proxy's rows or data.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, signal, this, [this] { refreshFooter(); });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { refreshFooter(); });
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, [this] { refreshFooter(); });
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, [this] { refreshFooter(); });
}

// Both bands are rebuilt, because the new model may have a different column count.
void Grid::setModel(QAbstractItemModel *model)
{
    m_proxy->setSourceModel(model);
    rebuildFilterRow();
    rebuildFooter();
}

QAbstractItemModel *Grid::sourceModel() const { return m_proxy->sourceModel(); }

int Grid::sourceRow(int row) const
{
    if (row < 0 || row >= m_proxy->rowCount())
        return -1;
    // Returns -1 for a row outside the grid.
    return m_proxy->mapToSource(m_proxy->index(row, 0)).row();
}

int Grid::gridRow(int sourceRow) const
{
    if (!sourceModel() || sourceRow < 0 || sourceRow >= sourceModel()->rowCount())
        return -1;
    // An invalid mapped index gives -1, so a source row that the filters hide returns -1.
    return m_proxy->mapFromSource(sourceModel()->index(sourceRow, 0)).row();
}

int Grid::currentSourceRow() const { return sourceRow(currentIndex().row()); }

void Grid::fetchAll() const
{
    // Repeats until fetchMoreRows reports nothing more to read or a read fails.
    while (fetchMoreRows()) {
    }
}

// Returns true when another call may add rows.
bool Grid::fetchMoreRows() const
{
    QAbstractItemModel *source = sourceModel();
    if (!source || !source->canFetchMore({}))
        return false;
    const int before = source->rowCount();
    // Reading may fail in the database; the error goes to the central handler and reading stops,
    // whichever click or key asked for it.
    if (!guarded([source] { source->fetchMore({}); }))
        return false;
    // A packet may add no row the grid shows (a local filter hides them all); reading goes on
    // while the source has more.
    return source->rowCount() > before || source->canFetchMore({});
}

void Grid::goToLast()
{
    fetchAll();
    const int rows = m_proxy->rowCount();
    if (rows == 0)
        return;
    // Keeps the current column, or column 0 when there is no current cell.
    const QModelIndex last = m_proxy->index(rows - 1, currentIndex().isValid() ? currentIndex().column() : 0);
    setCurrentIndex(last);
    scrollTo(last);
}

int Grid::findRow(int from, int to, int column, const std::function<bool(const QString &)> &matches) const
{
    // Searches the half-open range [from, to), capped at the row count. Returns -1 when no row
    // matches.
    for (int r = from; r < to && r < m_proxy->rowCount(); ++r)
        if (matches(m_proxy->data(m_proxy->index(r, column), Qt::DisplayRole).toString()))
            return r;
    return -1;
}

int Grid::findRowReading(int from, int column, const std::function<bool(const QString &)> &matches) const
{
    // Packets not read yet are read one by one until a row matches.
    int row = findRow(from, m_proxy->rowCount(), column, matches);
    while (row < 0) {
        const int before = m_proxy->rowCount();
        if (!fetchMoreRows())
            break;
        // Resumes at the first row of the new packet, or at from if that is later, so rows already
        // tested are not tested again.
        row = findRow(std::max(from, before), m_proxy->rowCount(), column, matches);
    }
    return row;
}

// Keys typed within m_searchTimeout milliseconds of the last one extend the prefix. A longer pause
// starts a new prefix. The prefix is matched from the top row in the current column, reading
// packets as needed.
void Grid::keyboardSearch(const QString &search)
{
    if (!m_incremental || search.isEmpty())
        return;
    if (!m_lastKey.isValid() || m_lastKey.elapsed() > m_searchTimeout)
        m_search.clear();
    m_lastKey.restart();
    m_search += search;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const int row = findRowReading(0, column, [this](const QString &text) {
        return text.startsWith(m_search, Qt::CaseInsensitive);
    });
    if (row >= 0) {
        const QModelIndex i = m_proxy->index(row, column);
        setCurrentIndex(i);
        scrollTo(i);
    }
}

bool Grid::findNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const int start = currentIndex().isValid() ? currentIndex().row() + 1 : 0;
    const auto contains = [&text](const QString &cell) { return cell.contains(text, Qt::CaseInsensitive); };
    // From the next row to the end of the whole result, then from the top.
    int row = findRowReading(start, column, contains);
    if (row < 0)
        row = findRow(0, start, column, contains);
    if (row < 0)
        return false;
    const QModelIndex index = m_proxy->index(row, column);
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

void Grid::findDialog()
{
    const std::optional<QString> text = Dialogs::current().askText(QStringLiteral("Texto a buscar:"), QStringLiteral("Buscar"));
    // Cancelling the question does nothing. Text that is not found beeps.
    if (text && !findNext(*text))
        Dialogs::current().beep();
}

void Grid::setTitleClick(TitleClick mode)
{
    m_titleClick = mode;
    // Only the indicator is hidden. Rows keep the order of the last sort.
    horizontalHeader()->setSortIndicatorShown(false);
}

void Grid::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void Grid::useSelectionColours()
{
    QPalette p = palette();
    // Fixed selection colours for active and inactive states, applied to this grid only.
    p.setColor(QPalette::Active, QPalette::Highlight, Qt::blue);
    p.setColor(QPalette::Active, QPalette::HighlightedText, Qt::yellow);
    p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    setPalette(p);
}

void Grid::setContextMenuEnabled(bool on)
{
    // Disabling deletes the menu. Enabling creates it once and keeps it.
    if (!on) {
        delete m_menu;
        m_menu = nullptr;
        return;
    }
    if (m_menu)
        return;
    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("&Copiar"), this, &Grid::copySelection);
    m_menu->addAction(QStringLiteral("Se&lecccionar todo"), this, &Grid::selectEverything);
    m_menu->addAction(QStringLiteral("&Imprimir"), this, &Grid::printGrid);
    m_menu->addAction(QStringLiteral("&Guardar selección"), this, &Grid::saveSelection);
}

void Grid::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a menu the base class handles the event.
    if (!m_menu) {
        QTableView::contextMenuEvent(event);
        return;
    }
    m_menu->popup(event->globalPos());
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+F counts only when Control is the sole modifier.
    if (m_findEnabled && event->key() == Qt::Key_F && event->modifiers() == Qt::ControlModifier) {
        findDialog();
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // While an editor is open, Enter goes to the base class so the editor can handle it.
    if (enter && event->modifiers() == Qt::NoModifier && state() != QAbstractItemView::EditingState) {
        if (editTriggers() == QAbstractItemView::NoEditTriggers) {
            emit returnPressed();
        } else if (currentIndex().isValid()) {
            // Editable grids move to the next cell, wrapping to the next row.
            const QModelIndex cur = currentIndex();
            // Past the last column the move wraps to column 0 of the next row. On the last cell
            // nothing moves.
            QModelIndex next = m_proxy->index(cur.row(), cur.column() + 1);
            if (!next.isValid())
                next = m_proxy->index(cur.row() + 1, 0);
            if (next.isValid())
                setCurrentIndex(next);
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- filter row and footer

void Grid::setFilterRowVisible(bool visible)
{
    // Hiding the row also clears the filters, so invisible edits never keep rows hidden.
    m_filterVisible = visible;
    if (!visible)
        m_proxy->clearFilters();
    rebuildFilterRow();
}

QLineEdit *Grid::filterEdit(int column) const { return m_filterEdits.value(column); }

void Grid::rebuildFilterRow()
{
    // Every edit is deleted and recreated, one per proxy column. Each is filled with its stored
    // filter, so a rebuild keeps the filters shown.
    qDeleteAll(m_filterEdits);
    m_filterEdits.clear();
    delete m_filterBand;
    m_filterBand = nullptr;
    if (m_filterVisible && sourceModel()) {
        m_filterBand = new QWidget(this);
        for (int c = 0; c < m_proxy->columnCount(); ++c) {
            auto *edit = new QLineEdit(m_filterBand);
            edit->setObjectName(QStringLiteral("filtro%1").arg(c));
            edit->setText(m_proxy->columnFilter(c));
            connect(edit, &QLineEdit::textChanged, this, [this, c](const QString &text) {
                // Reads every packet before filtering, so the filter covers the whole result and
                // not only the rows read so far.
                fetchAll();
                m_proxy->setColumnFilter(c, text);
            });
            m_filterEdits << edit;
        }
        m_filterBand->show();
    }
    // Recomputes the viewport margins, so space for the band appears or disappears.
    updateGeometries();
}

void Grid::setFooterSum(int column, bool on)
{
    if (on)
        m_footerColumns.insert(column);
    else
        m_footerColumns.remove(column);
    rebuildFooter();
}

void Grid::rebuildFooter()
{
    qDeleteAll(m_footerLabels);
    m_footerLabels.clear();
    delete m_footerBand;
    m_footerBand = nullptr;
    // One label per proxy column. Only columns marked for a sum get text.
    if (!m_footerColumns.isEmpty() && sourceModel()) {
        m_footerBand = new QWidget(this);
        for (int c = 0; c < m_proxy->columnCount(); ++c) {
            auto *label = new QLabel(m_footerBand);
            label->setObjectName(QStringLiteral("pie%1").arg(c));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_footerLabels << label;
        }
        m_footerBand->show();
    }
    refreshFooter();
    updateGeometries();
}

QString Grid::footerText(int column) const
{
    if (!m_footerColumns.contains(column))
        return {};
    // Sums in hundredths so that amounts add exactly.
    qint64 cents = 0;
    int decimals = 0;
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        // Thousands commas are stripped. Text that is not a number converts to 0.
        const QString text = m_proxy->data(m_proxy->index(r, column)).toString().remove(u',').trimmed();
        if (text.isEmpty())
            continue;
        const int dot = int(text.indexOf(u'.'));
        if (dot >= 0)
            decimals = std::max(decimals, std::min(2, int(text.size()) - dot - 1));
        cents += qRound64(text.toDouble() * 100);
    }
    // Example: "1,234.5" and "10.25" give 123450 + 1025 = 124475 cents, shown with 2 decimals as
    // "1244.75", without grouping.
    return QString::number(double(cents) / 100.0, 'f', decimals);
}

void Grid::refreshFooter()
{
    for (int c = 0; c < m_footerLabels.size(); ++c)
        m_footerLabels[c]->setText(footerText(c));
}

void Grid::updateGeometries()
{
    // The base class resets the viewport margins; the bands' extra margins are set again here.
    if (m_placing)
        return;
    // setViewportMargins triggers updateGeometries again. This flag stops that recursion.
    m_placing = true;
    QTableView::updateGeometries();
    const int headerHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    const int filterHeight = m_filterBand ? fontMetrics().height() + 8 : 0;
    const int footerHeight = m_footerBand ? fontMetrics().height() + 6 : 0;
    if (filterHeight || footerHeight) {
        setViewportMargins(0, headerHeight + filterHeight, 0, footerHeight);
        const QRect vg = viewport()->geometry();
        // The header is moved above the filter band, so the order from top to bottom is header,
        // filters, rows, footer.
        horizontalHeader()->setGeometry(vg.left(), vg.top() - filterHeight - headerHeight, vg.width(), headerHeight);
    }
    m_placing = false;
    placeBands();
}

void Grid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeBands();
}

void Grid::placeBands()
{
    // The filter band sits just above the viewport and the footer just below it. Each cell is
    // aligned with its column's viewport position, so it follows horizontal scrolling. Cells of
    // hidden columns are hidden too.
    const QRect vg = viewport()->geometry();
    auto place = [this](QWidget *band, const QList<QWidget *> &cells, int top, int height) {
        band->setGeometry(viewport()->geometry().left(), top, viewport()->width(), height);
        for (int c = 0; c < cells.size(); ++c) {
            cells[c]->setGeometry(columnViewportPosition(c), 0, columnWidth(c), height);
            cells[c]->setVisible(!isColumnHidden(c));
        }
    };
    if (m_filterBand) {
        const int h = fontMetrics().height() + 8;
        place(m_filterBand, QList<QWidget *>(m_filterEdits.cbegin(), m_filterEdits.cend()), vg.top() - h, h);
    }
    if (m_footerBand) {
        const int h = fontMetrics().height() + 6;
        place(m_footerBand, QList<QWidget *>(m_footerLabels.cbegin(), m_footerLabels.cend()), vg.bottom() + 1, h);
    }
}

// ---- copy, print, export

QVariant Grid::exportValue(const QModelIndex &index) const
{
    // The cell's own value: the model's typed one, or what it shows as it is. A shown text is
    // never read back as a number or a date (a code "00123" stays a text).
    const QModelIndex s = m_proxy->mapToSource(index);
    // ExportRole takes precedence whenever the source gives a valid value for it.
    const QVariant typed = sourceModel()->data(s, ExportRole);
    if (typed.isValid())
        return typed;
    const QVariant shown = sourceModel()->data(s, Qt::DisplayRole);
    // An empty shown text becomes an invalid QVariant, so the exports write an empty cell.
    if (shown.typeId() == QMetaType::QString && shown.toString().isEmpty())
        return {};
    return shown;
}

// With no advance callback, collect never stops early, so dereferencing its result is always
// valid.
exports::Table Grid::table(bool selectedOnly) const { return *collect(exportRows(selectedOnly), {}); }

// Hidden columns are left out of both headers and cells. Every 256 rows, advance gets the count so
// far. When it returns false, collecting stops and nullopt is returned.
std::optional<exports::Table> Grid::collect(const QList<int> &rows, const std::function<bool(qint64)> &advance) const
{
    exports::Table t;
    QList<int> columns;
    for (int c = 0; c < m_proxy->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        columns << c;
        t.headers << m_proxy->headerData(c, Qt::Horizontal).toString();
    }
    t.rows.reserve(rows.size());
    for (int r : rows) {
        QVariantList cells;
        cells.reserve(columns.size());
        for (int c : columns)
            cells << exportValue(m_proxy->index(r, c));
        t.rows << cells;
        if (advance && t.rows.size() % 256 == 0 && !advance(t.rows.size()))
            return std::nullopt;
    }
    return t;
}

QList<int> Grid::exportRows(bool selectedOnly) const
{
    QList<int> rows;
    if (selectedOnly && selectionModel()) {
        // By the selection's ranges, in grid order: a selected row is taken once however many
        // of its cells or ranges are selected.
        std::vector<bool> marked(std::size_t(m_proxy->rowCount()), false);
        for (const QItemSelectionRange &range : selectionModel()->selection())
            for (int r = std::max(0, range.top()); r <= range.bottom() && r < int(marked.size()); ++r)
                marked[std::size_t(r)] = true;
        for (int r = 0; r < int(marked.size()); ++r)
            if (marked[std::size_t(r)])
                rows << r;
    }
    // With no selection, or when all rows were asked for, every row is taken after all packets are
    // read. A selection exports only what has been read.
    if (rows.isEmpty()) {
        fetchAll();
        rows.reserve(m_proxy->rowCount());
        for (int r = 0; r < m_proxy->rowCount(); ++r)
            rows << r;
    }
    return rows;
}

exports::Table Grid::selectedTable() const { return table(true); }

// Cells are joined with tabs within a row and newlines between rows. Example: selected cells
// (0,0), (0,1) and (2,0) give "a\tb\nc". When nothing is selected, the current cell is used.
// Hidden columns are skipped.
QString Grid::selectionAsText() const
{
    if (!selectionModel())
        return {};
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells << currentIndex();
    std::sort(cells.begin(), cells.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QString out;
    int row = -1;
    for (const QModelIndex &i : cells) {
        if (isColumnHidden(i.column()))
            continue;
        if (row != -1)
            out += i.row() != row ? u'\n' : u'\t';
        row = i.row();
        out += exports::cellText(exportValue(i));
    }
    return out;
}

void Grid::copySelection() { QApplication::clipboard()->setText(selectionAsText()); }

void Grid::selectEverything()
{
    // Qt's selectAll does nothing in single selection, so extended selection is switched on first.
    if (selectionMode() == QAbstractItemView::SingleSelection)
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    selectAll();
}

void Grid::selectAll()
{
    // Reads every packet so that "all" covers the whole result.
    fetchAll();
    QTableView::selectAll();
}

GridPrintJob Grid::printJob() const { return printJobOf(table(false)); }

GridPrintJob Grid::printJobOf(const exports::Table &t) const
{
    GridPrintJob job;
    job.title = m_exportName;
    job.pageHeader = kPageHeader;
    job.headers = t.headers;
    // Cells become text through exports::cellText, so dates and numbers print as the text exports
    // write them.
    for (const QVariantList &r : t.rows) {
        QStringList cells;
        for (const QVariant &c : r)
            cells << exports::cellText(c);
        job.rows << cells;
    }
    return job;
}

std::function<bool(qint64)> Grid::progressFor(std::unique_ptr<Progress> &window, qint64 rows, int phases,
                                              const QString &text, const QString &caption)
{
    // Up to kProgressRows rows there is no window, and the empty function never stops the work.
    if (rows <= kProgressRows)
        return {};
    window = Dialogs::current().progress(text, caption);
    // The total is rows times phases, so a two-phase job reaches half when reading ends. The
    // lambda holds window by reference, so window must outlive it.
    return [&window, total = rows * phases](qint64 done) { return window->advance(done, total); };
}

bool Grid::printGrid()
{
    const QList<int> rows = exportRows(false);
    std::unique_ptr<Progress> window;
    const auto advance = progressFor(window, rows.size(), 1, QStringLiteral("Preparando la impresión..."),
                                     QStringLiteral("Imprimir"));
    const std::optional<exports::Table> t = collect(rows, advance);
    // The progress window is closed before any printer dialog opens.
    window.reset();
    if (!t)
        return false;
    const GridPrintJob job = printJobOf(*t);
    // A set handler replaces the grid's own printout.
    if (printHandler())
        return printHandler()(job);
    return paintPages(job);
}

void Grid::setPrintHandler(std::function<bool(const GridPrintJob &)> handler) { printHandler() = std::move(handler); }

QString Grid::pageHeaderText(const QString &pattern, int page, const QDate &today)
{
    QString text = pattern;
    text.replace(QStringLiteral("&[Page]"), QString::number(page));
    // Example: "Page. &[Page]" on page 3 gives "Page. 3". "%[Today]" becomes the date as
    // yyyy/MM/dd.
    text.replace(QStringLiteral("%[Today]"), today.toString(u"yyyy/MM/dd"));
    return text;
}

bool Grid::saveSelection()
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Guardar selección");
    request.fileName = m_exportName;
    request.filters = exports::filters();
    request.selectedFilter = 0;
    const FileChoice choice = Dialogs::current().saveFile(request);
    if (!choice.accepted())
        return false;
    const exports::Format format = exports::formatOfFilter(choice.filterIndex);
    // Appends the format's extension unless the name already ends in it.
    const QString path = exports::fileNameFor(choice.path, format);
    // Reading the rows is the first half of the work, writing the file the second.
    const QList<int> rows = exportRows(true);
    std::unique_ptr<Progress> window;
    const auto advance = progressFor(window, rows.size(), 2, QStringLiteral("Guardando la selección..."),
                                     request.caption);
    const std::optional<exports::Table> t = collect(rows, advance);
    // Stopped while reading rows: nothing is written and no message is shown.
    if (!t)
        return false;
    QString error;
    const exports::Advance writing = [&](qint64 done, qint64 total) {
        // Maps writing progress into the second half of the total. With 5000 rows, done 50 of
        // total 100 reports 5000 + 2500 of 10000. Without a window, writing is never stopped.
        return !advance || advance(rows.size() + (total > 0 ? done * rows.size() / total : 0));
    };
    if (!exports::write(path, format, *t, &error, m_exportName, writing)) {
        // The window is closed before the error message appears.
        window.reset();
        // Stopped by the user: nothing to tell.
        if (!error.isEmpty())
            Dialogs::current().error(QStringLiteral("No se pudo grabar el archivo ") + path + QStringLiteral(": ") + error);
        return false;
    }
    return true;
}
