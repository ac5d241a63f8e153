#pragma once

#include "core/exports.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <functional>
#include <memory>
#include <optional>

class Progress;
class QLabel;
class QLineEdit;
class QMenu;

// Between a source model and the grid: "S"/"N" flag columns as check boxes, the filter row's
// texts (a row passes when each filtered column contains its text, case ignored) and local sorting.
class GridProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridProxy(QObject *parent = nullptr);

    void setCheckColumn(int column, bool editable);
    bool isCheckColumn(int column) const { return m_checkColumns.contains(column); }
    void setColumnFilter(int column, const QString &text);
    QString columnFilter(int column) const { return m_filters.value(column); }
    void clearFilters();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QSet<int> m_checkColumns;
    QSet<int> m_editableChecks;
    QHash<int, QString> m_filters;
};

// What the grid hands to a printer: the page header (with "&[Page]" left for the page number),
// the titles and the rows, as the grid shows them.
struct GridPrintJob {
    QString title;
    QString pageHeader;
    QStringList headers;
    QList<QStringList> rows;
};

// How a printout puts the grid's columns across the page, in the unit of its measure: each
// column as wide as its widest text when they all fit the sheet upright; turned sideways when
// they fit only so; otherwise sideways with the widest columns narrowed to share what is left.
// A text wider than its column goes on in further lines of the same row: nothing is cut off.
class GridPrintLayout {
public:
    using Measure = std::function<double(const QString &)>;

    // gap: the blank after each column; uprightWidth and sidewaysWidth: the printable widths.
    GridPrintLayout(const GridPrintJob &job, Measure measure, double gap, double uprightWidth, double sidewaysWidth);

    bool sideways() const { return m_sideways; }
    // Where each column starts, from the printable area's left edge.
    QList<double> starts() const;
    // The lines of a cell's text in its column.
    QStringList lines(int column, const QString &text) const;
    // The cells of a row, each cut into its lines.
    QList<QStringList> rowLines(const QStringList &cells) const;

private:
    Measure m_measure;
    double m_gap;
    QList<double> m_widths;  // the text's room in each column, gap not included
    bool m_sideways = false;
};

// The list control of every window: a table view over a GridProxy with incremental search in
// the current column, title clicks (local sort or a signal), an optional filter row above the
// titles, footer sums below the rows, check-box columns, multi-row selection and a context menu
// with copy, select all, print and export of the selected rows.
class Grid : public QTableView {
    Q_OBJECT
public:
    // Typed cell values for exports (numbers, QDate); without it the grid exports the shown
    // value as it is (a shown text stays a text).
    static constexpr int ExportRole = Qt::UserRole + 64;

    enum class TitleClick { None, Sort, Signal };

    explicit Grid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QAbstractItemModel *sourceModel() const;
    GridProxy *proxy() const { return m_proxy; }
    // The source row of a grid row, and back; -1 when there is none.
    int sourceRow(int row) const;
    int gridRow(int sourceRow) const;
    int currentSourceRow() const;

    // A source that reads its rows in packets (a data set's grid) holds only part of its result.
    // Sorting, the filter row, searching, the last row, select all, print and export read the
    // rest first, so that they act on the whole result.
    void fetchAll() const;
    // Reads the next packet; false when there was none.
    bool fetchMoreRows() const;
    // The last row of the whole result becomes the current one.
    void goToLast();

    // Incremental search: keys typed within `ms` of each other add to the searched prefix.
    void setSearchTimeout(int ms) { m_searchTimeout = ms; }
    int searchTimeout() const { return m_searchTimeout; }
    void setIncrementalSearch(bool on) { m_incremental = on; }
    QString searchText() const { return m_search; }
    void keyboardSearch(const QString &search) override;

    // Ctrl+F asks for a text and moves to the next row whose current column contains it.
    void setFindEnabled(bool on) { m_findEnabled = on; }
    bool findNext(const QString &text);
    void findDialog();

    void setTitleClick(TitleClick mode);
    void setCheckColumn(int column, bool editable = false) { m_proxy->setCheckColumn(column, editable); }

    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const { return m_filterVisible; }
    QLineEdit *filterEdit(int column) const;

    void setFooterSum(int column, bool on = true);
    // Sum of a footer column over the rows the grid shows, in the column's own text form.
    QString footerText(int column) const;

    void setMultiSelect(bool on);
    // Yellow on blue for the selected cell while the grid has the focus, white on grey otherwise.
    void useSelectionColours();

    // Proposed file name of "&Guardar selección" and title of the printout.
    void setExportName(const QString &name) { m_exportName = name; }
    QString exportName() const { return m_exportName; }
    void setContextMenuEnabled(bool on);
    QMenu *contextMenu() const { return m_menu; }

    // The selected rows (all rows when nothing is selected), with typed cells.
    exports::Table selectedTable() const;
    exports::Table table(bool selectedOnly) const;
    QString selectionAsText() const;
    GridPrintJob printJob() const;

    // "&Copiar", "Se&lecccionar todo", "&Imprimir", "&Guardar selección". An export or printout
    // of more than a couple of thousand rows shows its progress and can be stopped there.
    void copySelection();
    void selectEverything();
    // Every row of the whole result (Ctrl+A as well).
    void selectAll() override;
    bool printGrid();
    bool saveSelection();

    // The program's print engine prints the grid when installed; otherwise the grid paints its own pages.
    static void setPrintHandler(std::function<bool(const GridPrintJob &)> handler);
    // "&[Page]" becomes the page number and "%[Today]" today's date.
    static QString pageHeaderText(const QString &pattern, int page, const QDate &today);

signals:
    void titleClicked(int column);
    // Enter on the grid (not while editing a cell).
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void rebuildFilterRow();
    void rebuildFooter();
    void refreshFooter();
    void placeBands();
    QVariant exportValue(const QModelIndex &index) const;
    // The cells of the given grid rows under the grid's titles; nothing when `advance` (told the
    // rows done) asks to stop.
    std::optional<exports::Table> collect(const QList<int> &rows, const std::function<bool(qint64)> &advance) const;
    GridPrintJob printJobOf(const exports::Table &table) const;
    // A progress window in `window` for a task over many rows, made of `phases` passes over them,
    // and the function that tells it the rows done; no window and no function for a few rows.
    static std::function<bool(qint64)> progressFor(std::unique_ptr<Progress> &window, qint64 rows, int phases,
                                                   const QString &text, const QString &caption);
    // The grid rows an export or printout takes: the selected ones, or all of the whole result.
    QList<int> exportRows(bool selectedOnly) const;
    // The first grid row in [from, to) whose text in `column` matches; -1 when none.
    int findRow(int from, int to, int column, const std::function<bool(const QString &)> &matches) const;
    // The same from `from` to the end of the whole result, reading packets only as far as needed.
    int findRowReading(int from, int column, const std::function<bool(const QString &)> &matches) const;

    GridProxy *m_proxy;
    TitleClick m_titleClick = TitleClick::None;
    int m_searchTimeout = 1500;
    bool m_incremental = true;
    QString m_search;
    QElapsedTimer m_lastKey;
    bool m_filterVisible = false;
    QWidget *m_filterBand = nullptr;
    QList<QLineEdit *> m_filterEdits;
    QWidget *m_footerBand = nullptr;
    QList<QLabel *> m_footerLabels;
    QSet<int> m_footerColumns;
    QString m_exportName;
    QMenu *m_menu = nullptr;
    bool m_placing = false;
    bool m_findEnabled = false;
};
