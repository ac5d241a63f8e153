#pragma once

#include "data/dataset/tablemodel.h"
#include "platform/masterwindow.h"

class QHBoxLayout;

// An editable table model that also shows the row being inserted, at the end, until it is posted.
class EditableTableModel : public dataset::TableModel {
    Q_OBJECT
public:
    EditableTableModel(dataset::ClientDataSet *data, QList<Column> columns, QObject *parent = nullptr);

    // Starts a new row (posting the one pending first); false when the pending one was refused.
    bool startRow();
    // Posts the pending row. A row whose `dropWhenEmpty` field is empty is dropped silently.
    bool postPending();
    void discardPending();
    bool hasPending() const { return m_pending; }
    // True while the pending row is being shown or taken away.
    bool busy() const { return m_busy; }
    int pendingRow() const { return m_pending ? dataSet()->rowCount() : -1; }
    QString dropWhenEmpty;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;

private:
    void showPending(bool show);
    QList<Column> m_cols;
    bool m_pending = false;
    bool m_busy = false;
};

// A whole table in an editable grid with its navigator, saved at once with F2 and discarded with
// Esc: the windows of vehicle types, brands, lines, cities and countries.
class TableWindow : public MasterWindow {
    Q_OBJECT
public:
    // The grid shows what the provider's statement selects.
    TableWindow(Modulos &modulos, QWidget *parent, const QString &name, dataset::Provider &provider,
                QList<dataset::TableModel::Column> columns);

    Grid *grid() const { return m_grid; }
    EditableTableModel *model() const { return m_model; }
    dataset::ClientDataSet &dataSet() { return m_data; }

    // Loads the rows; false when the database refused.
    bool load();
    // Sends every change and closes, whatever the database answered; a row that lacks a required
    // field keeps the window open on it instead.
    void save();
    // Discards every change and closes.
    void cancel();
    void insertRow();
    void deleteRow();

    void done(int result) override;

protected:
    // Where the window's buttons go, right-aligned below the grid.
    QHBoxLayout *buttonRow() const { return m_buttonRow; }

private:
    dataset::ClientDataSet m_data;
    Grid *m_grid;
    EditableTableModel *m_model;
    QHBoxLayout *m_buttonRow;
};

// A code-and-name table of the vehicle catalogue (brands, lines): sorted by a click on a column
// title, searched with Ctrl+F, saved with F2 and discarded with Esc.
class CodeNameWindow : public TableWindow {
    Q_OBJECT
public:
    // `prefix` names the columns: prefix_COD and prefix_NOM.
    CodeNameWindow(Modulos &modulos, QWidget *parent, const QString &name, dataset::Provider &provider,
                   const QString &prefix, const QString &title);
};
