#pragma once

#include "data/dataset/clientdataset.h"

#include <QAbstractTableModel>

#include <optional>

namespace dataset {

// Shows the visible rows of a data set in a QTableView; scrolling to the end fetches the next packet.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        bool editable = false;
    };

    // The cell's typed value, as exports want it: qlonglong, double (amounts too), QDate,
    // QDateTime, or text. The grid (Grid::ExportRole) asks for it by this number.
    static constexpr int ExportRole = Qt::UserRole + 64;

    TableModel(ClientDataSet *data, QList<Column> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    ClientDataSet *dataSet() const { return m_data; }

private:
    ClientDataSet *m_data;
    QList<Column> m_columns;
};

// A grid cell's text as a value of the field's type; nothing when the text does not parse.
// Blank text is NULL. Amounts are read as a person types them (db::Money::parseTyped): "2.500"
// is two thousand five hundred.
std::optional<db::Value> parseCell(FieldType type, const QString &text);
// parseCell, telling the user why a text that does not parse is refused.
std::optional<db::Value> readCell(FieldType type, const QString &text);

// Text of a value as grids and exports show it: money with two decimals, dates yyyy/mm/dd.
QString displayText(const db::Value &value);
// A value as exports take it (see TableModel::ExportRole); null is an invalid QVariant.
QVariant exportValue(const db::Value &value);

} // namespace dataset
