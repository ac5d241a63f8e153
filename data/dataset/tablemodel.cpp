/*
 * Presents a ClientDataSet as a flat Qt table model in which each column shows one named field of
 * the data set's visible rows. The constructor relays the data set's announce and confirm signals
 * to the model's begin and end calls, so views follow packets, posts, deletes and in-place
 * changes. Cell text is formatted for display, export and editing, and typed text is parsed back
 * by field type and posted at once. Lazy loading pulls the next packet through canFetchMore and
 * fetchMore, and both edits and fetches run inside guarded.
 */
#include "data/dataset/tablemodel.h"

#include "core/dialogs.h"
#include "core/guard.h"

namespace dataset {

// Money is shown with two decimals, and every other type uses the value's own text.
QString displayText(const db::Value &value)
{
    if (value.is<db::Money>())
        return value.toMoney().toString(2);
    return value.toString();
}

// Null becomes an empty QVariant, integers stay integral, money and floats become doubles, dates
// and datetimes keep their type, and anything else falls back to its display text.
QVariant exportValue(const db::Value &value)
{
    if (value.isNull())
        return {};
    if (value.is<qint64>())
        return qlonglong(value.toInt());
    if (value.is<db::Money>() || value.is<double>())
        return value.toDouble();
    if (value.is<QDate>())
        return value.toDate();
    if (value.is<QDateTime>())
        return value.toDateTime();
    return displayText(value);
}

// Blank text yields a null Value, which clears the cell, while unparsable text yields nullopt.
// Time, DateTime, Text and Blob all take the default branch and store the untrimmed text, so they
// never fail. For example, "abc" for an Integer field makes toLongLong clear ok, and the result is
// nullopt.
std::optional<db::Value> parseCell(FieldType type, const QString &text)
{
    if (text.trimmed().isEmpty())
        return db::Value();
    bool ok = true;
    db::Value v;
    switch (type) {
    case FieldType::Money: {
        const auto m = db::Money::parseTyped(text);
        if (!m)
            return std::nullopt;
        v = *m;
        break;
    }
    case FieldType::Integer: v = text.trimmed().toLongLong(&ok); break;
    case FieldType::Float: v = text.trimmed().toDouble(&ok); break;
    case FieldType::Date: {
        const QDate d = QDate::fromString(text.trimmed(), u"yyyy/MM/dd");
        ok = d.isValid();
        v = d;
        break;
    }
    default: v = text; break;
    }
    if (!ok)
        return std::nullopt;
    return v;
}

// On a parse failure the user is told the trimmed text and the expected format. Float is the only
// other type that can fail, so it is the one that reaches the default message.
std::optional<db::Value> readCell(FieldType type, const QString &text)
{
    std::optional<db::Value> v = parseCell(type, text);
    if (v)
        return v;
    const QString t = text.trimmed();
    switch (type) {
    case FieldType::Money:
        Dialogs::current().information(QStringLiteral("\"") + t +
                                       QStringLiteral("\" no es un valor. Escriba los miles con punto y los decimales "
                                                      "con coma: 2.500 o 2.500,50."));
        break;
    case FieldType::Integer:
        Dialogs::current().information(QStringLiteral("\"") + t + QStringLiteral("\" no es un número entero."));
        break;
    case FieldType::Date:
        Dialogs::current().information(QStringLiteral("\"") + t + QStringLiteral("\" no es una fecha (aaaa/mm/dd)."));
        break;
    default:
        Dialogs::current().information(QStringLiteral("\"") + t + QStringLiteral("\" no es un número."));
        break;
    }
    return std::nullopt;
}

TableModel::TableModel(ClientDataSet *data, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_data(data), m_columns(std::move(columns))
{
    // Qt requires the begin call before the view's rows change and the end call after, which is
    // the order in which the data set emits these signals.
    connect(m_data, &ClientDataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_data, &ClientDataSet::reset, this, [this] { endResetModel(); });
    connect(m_data, &ClientDataSet::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(m_data, &ClientDataSet::rowsInserted, this, [this](int, int) { endInsertRows(); });
    connect(m_data, &ClientDataSet::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(m_data, &ClientDataSet::rowsRemoved, this, [this](int, int) { endRemoveRows(); });
    // A row edited in place refreshes every column of that row.
    connect(m_data, &ClientDataSet::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
}

int TableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_data->rowCount(); }

int TableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() ||
        (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole && role != ExportRole))
        return {};
    // The column's field is looked up by name on each call, so the column list and the data set's
    // fields are matched by name rather than by position.
    const db::Value v = m_data->valueAt(index.row(), m_data->fieldIndex(m_columns[index.column()].field));
    if (role == ExportRole)
        return exportValue(v);
    if (role == Qt::TextAlignmentRole)
        return v.is<db::Money>() || v.is<qint64>() || v.is<double>() ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                       : QVariant();
    // The editor starts from the amount as it is typed, so that it reads back unchanged.
    if (role == Qt::EditRole && v.is<db::Money>())
        return v.toMoney().toTypedString(2);
    return displayText(v);
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_columns[index.column()].editable)
        return false;
    // The edited row is made current first, because setValue and post act on the current row.
    m_data->setCurrentRow(index.row());
    const QString field = m_columns[index.column()].field;
    const Field *f = m_data->field(field);
    // A column whose field the data set does not have is refused, just like text that does not
    // parse.
    const std::optional<db::Value> v = f ? readCell(f->type, value.toString()) : std::nullopt;
    if (!v)
        return false;  // text that does not parse leaves the value as it was
    // The view calls here from its event handling: a refused post stops at the central handler.
    bool posted = false;
    guarded([&] {
        m_data->setValue(field, *v);
        posted = m_data->post();
    });
    return posted;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_columns[index.column()].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TableModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the top level has rows, and more can come while the data set is open and its cursor is
    // not exhausted.
    return !parent.isValid() && m_data->isOpen() && !m_data->allFetched();
}

void TableModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        guarded([this] { m_data->fetchMore(); });
}

} // namespace dataset
