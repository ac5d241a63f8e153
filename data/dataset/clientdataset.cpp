/*
 * Holds the rows of a SQL statement in memory. Rows arrive in packets through a read-only
 * transaction and are shown through a view: a vector of indexes into the record list, filtered and
 * optionally sorted. Edits go through edit() or insert() and end with post() or cancel(); posting
 * only marks the record, and nothing reaches the database until applyUpdates() writes every change
 * in one transaction. A detail set uses its master's connection and keeps its rows inside the
 * master's current record, so m_records and m_deleted point at whichever lists belong to that
 * record.
 */
#include "data/dataset/clientdataset.h"

#include <QRegularExpression>
#include <algorithm>

namespace dataset {

struct ClientDataSet::Record {
    enum class Status { Unchanged, Inserted, Modified, Deleted };
    std::vector<db::Value> values;    // stored fields, then calculated fields
    std::vector<db::Value> original;  // as read from the database
    // An Inserted record never becomes Deleted: remove() drops it outright.
    Status status = Status::Unchanged;
    // Keyed by detail set; an entry appears once the lines are loaded, or as soon as a new record
    // is attached to.
    std::map<const ClientDataSet *, Records> details;
    std::map<const ClientDataSet *, Records> deletedDetails;  // a detail's entry exists once its rows are read
};

namespace {

FieldType fieldType(const db::Column &c)
{
    switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
    // A negative scale marks a scaled integer column, read as Money; a scale of zero makes a plain
    // integer. A text blob (subtype 1) is Text, other blobs are Blob, and any type not listed
    // becomes Text.
    case SQL_INT64: return c.scale < 0 ? FieldType::Money : FieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Float;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_BLOB: return c.subType == 1 ? FieldType::Text : FieldType::Blob;
    case SQL_BOOLEAN: return FieldType::Integer;
    default: return FieldType::Text;
    }
}

bool isBlank(const db::Value &v)
{
    // An empty string counts as missing for a required field, just like NULL.
    return v.isNull() || (v.is<QString>() && v.toString().isEmpty());
}

int compareValues(const db::Value &a, const db::Value &b)
{
    // Nulls sort first: a null against a value gives -1, and two nulls compare equal.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    // A string on either side makes both compare as text.
    if (a.is<QString>() || b.is<QString>())
        return QString::compare(a.toString(), b.toString());
    if (a.is<db::Money>() || b.is<db::Money>())
        return a.toMoney() < b.toMoney() ? -1 : (b.toMoney() < a.toMoney() ? 1 : 0);
    if (a.is<QDate>() || a.is<QDateTime>() || a.is<QTime>())
        return a.toString() < b.toString() ? -1 : (b.toString() < a.toString() ? 1 : 0);
    // Everything else, integers and floats alike, compares as double.
    return a.toDouble() < b.toDouble() ? -1 : (b.toDouble() < a.toDouble() ? 1 : 0);
}

// ":NAME" parameters outside quotes become "?" and their names are returned in order.
QString positionalParams(const QString &sql, QStringList &names)
{
    // A quoted literal matches the first branch, which captures nothing, so a colon inside quotes
    // is copied unchanged; a doubled quote stays inside the literal.
    static const QRegularExpression re(QStringLiteral("'(?:[^']|'')*'|:([A-Za-z_][A-Za-z0-9_$]*)"));
    QString out;
    int last = 0;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).isEmpty())
            continue;
        out += sql.mid(last, m.capturedStart() - last) + u'?';
        // Example: "where A = :id and B = ':x'" becomes "where A = ? and B = ':x'", with names
        // {"ID"}.
        names << m.captured(1).toUpper();
        last = int(m.capturedEnd());
    }
    return out + sql.mid(last);
}

} // namespace

Provider::Provider(const QString &name, const QString &sourceName, std::function<db::Connection &()> connection,
                   QObject *parent)
    : QObject(parent), m_sourceName(sourceName), m_connection(std::move(connection))
{
    setObjectName(name);
}

ClientDataSet::ClientDataSet(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
    setObjectName(name);
}

ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::setCommandText(const QString &sql)
{
    // With a provider the statement text is kept on the provider; without one, on the set itself.
    if (m_provider)
        m_provider->commandText = sql;
    else
        m_ownCommandText = sql;
}

QString ClientDataSet::commandText() const { return m_provider ? m_provider->commandText : m_ownCommandText; }

db::Connection &ClientDataSet::connection() const
{
    // A detail always uses its master's connection, following the chain up to the top set's
    // provider.
    if (m_master)
        return m_master->connection();
    if (!m_provider)
        throw db::DbError(QStringLiteral("%1: no tiene proveedor de datos.").arg(m_name));
    return m_provider->connection();
}

QString ClientDataSet::targetTable() const
{
    // A detail writes to the table named in addDetail(). A top set writes to its provider's update
    // table, or else to the table of the statement's first column.
    if (m_master)
        return m_detailTable;
    if (m_provider && !m_provider->updateTable.isEmpty())
        return m_provider->updateTable;
    return m_tableFromStatement;
}

void ClientDataSet::readFields(const db::Columns &columns, db::Connection &connection, const QString &table)
{
    m_fields.clear();
    QStringList keys;
    if (!table.isEmpty()) {
        // trim() strips the padding of the system tables' fixed-width names, so they compare equal
        // to the column names.
        const QList<db::Row> rows = connection.query(QStringLiteral(
            "select trim(s.rdb$field_name) from rdb$relation_constraints c join rdb$index_segments s "
            "on s.rdb$index_name = c.rdb$index_name where c.rdb$constraint_type = 'PRIMARY KEY' "
            "and c.rdb$relation_name = ?"), {table.toUpper()});
        for (const db::Row &r : rows)
            keys << r.at(0).toString();
    }
    for (const db::Column &c : columns) {
        Field f;
        f.name = c.name.toUpper();
        f.type = fieldType(c);
        f.size = c.length;
        // Only NOT NULL columns of the target table itself are required, so a column from a joined
        // table never blocks post().
        f.required = !c.nullable && c.relation.compare(table, Qt::CaseInsensitive) == 0;
        f.key = keys.contains(f.name);
        m_fields.push_back(f);
    }
    // Calculated fields always come after the stored ones, matching the layout of each record's
    // values.
    for (const Field &f : m_calculated)
        m_fields.push_back(f);
}

void ClientDataSet::addCalculatedField(const QString &name, FieldType type)
{
    Field f;
    f.name = name.toUpper();
    f.type = type;
    f.calculated = true;
    m_calculated.push_back(f);
}

int ClientDataSet::fieldIndex(const QString &name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const Field *ClientDataSet::field(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &m_fields[std::size_t(i)];
}

void ClientDataSet::setIndexFields(const QStringList &fields, bool unique)
{
    // On an open set, a new order rebuilds the whole view, which a grid sees as a reset.
    m_indexFields = fields;
    m_uniqueIndex = unique;
    if (isOpen()) {
        emit aboutToReset();
        rebuildView();
        emit reset();
    }
}

std::shared_ptr<ClientDataSet::Record> ClientDataSet::makeRecord(std::vector<db::Value> values) const
{
    auto r = std::make_shared<Record>();
    // Padding to the full field count gives calculated fields their slots. original keeps the
    // values as read, for matching the row and for detecting a change.
    values.resize(m_fields.size());
    r->original = values;
    r->values = std::move(values);
    return r;
}

void ClientDataSet::calculate(Record &record)
{
    if (!onCalcFields || m_calculated.empty())
        return;
    // The handler reads and writes the current row: point it at this record for the call.
    std::shared_ptr<Record> saved = m_editing;
    // The no-op deleter means this temporary pointer never frees the record, which its owner still
    // holds.
    m_editing = std::shared_ptr<Record>(&record, [](Record *) {});
    onCalcFields(*this);
    // Restoring keeps an edit in progress when a fetch or a post calculates another record.
    m_editing = saved;
}

void ClientDataSet::open()
{
    // Reopening closes first, which drops every pending change.
    if (isOpen())
        close();
    if (m_master) {
        // A detail has no cursor of its own: opening it only attaches it to the master's current
        // record.
        m_state = State::Browse;
        attachToMasterRecord();
        return;
    }
    db::Connection &c = connection();
    // Read-only: a half-scrolled grid may keep its cursor open for hours.
    m_fetchTransaction = std::make_unique<db::Transaction>(c, db::Transaction::Access::ReadOnly);
    m_cursor = std::make_unique<db::Statement>(*m_fetchTransaction, commandText());
    const db::Columns &columns = m_cursor->columns();
    m_tableFromStatement = columns.empty() ? QString() : columns.front().relation;
    readFields(columns, c, targetTable());
    // Details read their field layout before the cursor runs. Their rows come only when each one
    // attaches to the master's current record, after the first packet.
    for (ClientDataSet *detail : m_details)
        detail->prepareDetailFields();
    m_cursor->execute();
    m_state = State::Browse;
    m_current = 0;
    fetchMore();
    for (ClientDataSet *detail : m_details)
        detail->open();
}

void ClientDataSet::close()
{
    emit aboutToReset();
    // The cursor is released before the transaction it was opened in.
    m_cursor.reset();
    m_fetchTransaction.reset();
    m_editing.reset();
    // A detail's lists belong to master records, so only the top set owns and clears its rows.
    if (!m_master) {
        m_ownRecords.clear();
        m_ownDeleted.clear();
    }
    m_view.clear();
    m_current = 0;
    m_state = State::Inactive;
    for (ClientDataSet *detail : m_details)
        detail->close();
    emit reset();
}

int ClientDataSet::execute()
{
    // Returns the connection's result for the statement; the set's rows and state stay as they
    // are.
    return connection().execute(commandText());
}

// Every row is in once the cursor has been released, either at its end or because its connection
// was lost.
bool ClientDataSet::allFetched() const { return !m_cursor; }

bool ClientDataSet::fetchMore()
{
    if (!m_cursor)
        return false;
    if (!m_fetchTransaction->isActive()) {
        // Its connection was closed or replaced: the rows read so far stay, the rest is gone.
        m_cursor.reset();
        m_fetchTransaction.reset();
        return false;
    }
    if (beforeFetch)
        beforeFetch(*this);
    QList<db::Row> rows;
    try {
        rows = m_cursor->fetch(packetRecords);
    } catch (...) {
        // afterFetch also runs when the fetch throws, so it always pairs with beforeFetch.
        if (afterFetch)
            afterFetch(*this);
        throw;
    }
    for (const db::Row &row : rows) {
        // An empty row yields an empty vector instead of taking the address of a first element
        // that does not exist.
        auto r = makeRecord(std::vector<db::Value>(row.size() ? &row.at(0) : nullptr,
                                                   row.size() ? &row.at(0) + row.size() : nullptr));
        calculate(*r);
        m_records->push_back(r);
    }
    // The read-only transaction is committed as soon as the last row is read, and allFetched()
    // turns true.
    if (m_cursor->atEnd()) {
        m_cursor.reset();
        m_fetchTransaction->commit();
        m_fetchTransaction.reset();
    }
    if (afterFetch)
        afterFetch(*this);
    // Unsorted, a packet only appends rows, and a grid keeps its place; sorted, they land anywhere.
    if (!m_indexFields.isEmpty()) {
        emit aboutToReset();
        rebuildView();
        emit reset();
        return !rows.isEmpty();
    }
    std::vector<int> added;
    // Only this packet's records are tested, and they sit at the end of m_records: with 50 records
    // after a packet of 20, indexes 30 to 49 are tested.
    for (int i = int(m_records->size() - std::size_t(rows.size())); i < int(m_records->size()); ++i)
        if (passesFilter(i))
            added.push_back(i);
    if (!added.empty()) {
        const int before = rowCount();
        // The new rows always go at the end of the view, after the rows a grid already shows.
        emit rowsAboutToBeInserted(before, before + int(added.size()) - 1);
        m_view.insert(m_view.end(), added.begin(), added.end());
        emit rowsInserted(before, rowCount() - 1);
    }
    return !rows.isEmpty();
}

void ClientDataSet::fetchAll()
{
    // Stops when a packet brings no rows or the cursor is gone. After the last full packet, one
    // more call returns false.
    while (fetchMore()) {
    }
}

void ClientDataSet::rebuildView()
{
    m_view = computeView();
    // m_current may equal rowCount(), a place just past the last row.
    m_current = std::clamp(m_current, 0, std::max(0, rowCount()));
}

std::vector<int> ClientDataSet::computeView()
{
    std::vector<int> view;
    for (std::size_t i = 0; i < m_records->size(); ++i)
        if (passesFilter(int(i)))
            view.push_back(int(i));
    if (!m_indexFields.isEmpty()) {
        std::vector<int> idx;
        for (const QString &f : m_indexFields)
            idx.push_back(fieldIndex(f));
        // stable_sort keeps fetch order among equal keys. Index fields that are not found (index
        // -1) are skipped.
        std::stable_sort(view.begin(), view.end(), [&](int a, int b) {
            for (int i : idx) {
                if (i < 0)
                    continue;
                const int c = compareValues((*m_records)[std::size_t(a)]->values[std::size_t(i)],
                                            (*m_records)[std::size_t(b)]->values[std::size_t(i)]);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    }
    return view;
}

void ClientDataSet::changeView(std::vector<int> next, int changedRow)
{
    const std::size_t oldSize = m_view.size();
    // The first place where the two views part; an insert or a removal there is all that changed
    // when the rest matches.
    std::size_t p = 0;
    while (p < oldSize && p < next.size() && m_view[p] == next[p])
        ++p;
    const auto rest = [](const std::vector<int> &a, std::size_t from, const std::vector<int> &b, std::size_t bFrom) {
        return std::equal(a.begin() + std::ptrdiff_t(from), a.end(), b.begin() + std::ptrdiff_t(bFrom), b.end());
    };
    // Same rows in the same order: only the changed row's contents can differ, so just that row is
    // repainted.
    if (next == m_view) {
        if (changedRow >= 0 && changedRow < rowCount())
            emit rowChanged(changedRow);
    } else if (next.size() == oldSize + 1 && rest(m_view, p, next, p + 1)) {
        // Example: old [3,5,7] and next [3,9,5,7] part at p = 1, and old [5,7] matches next from
        // 2, so one row is inserted at row 1.
        emit rowsAboutToBeInserted(int(p), int(p));
        m_view = std::move(next);
        emit rowsInserted(int(p), int(p));
    } else {
        // Anything else, such as a posted row moving to a new place in the sort, resets the grid.
        emit aboutToReset();
        m_view = std::move(next);
        emit reset();
    }
    m_current = std::clamp(m_current, 0, std::max(0, rowCount()));
}

bool ClientDataSet::passesFilter(int record)
{
    if (!m_filter)
        return true;
    // The filter reads fields through value(), so currentRecord() points at the tested record
    // while the filter runs.
    m_filterRow = record;
    const bool keep = m_filter(*this);
    m_filterRow = -1;
    return keep;
}

void ClientDataSet::setFilter(std::function<bool(const ClientDataSet &)> filter)
{
    m_filter = std::move(filter);
    if (isOpen()) {
        emit aboutToReset();
        rebuildView();
        // A new filter sends the cursor back to the first row.
        m_current = 0;
        emit reset();
    }
}

ClientDataSet::Record *ClientDataSet::currentRecord() const
{
    // Order of priority: the record under a filter test, then the record being edited or inserted,
    // then the view's current row. It is nullptr past the end.
    if (m_filterRow >= 0)
        return (*m_records)[std::size_t(m_filterRow)].get();
    if (m_editing)
        return m_editing.get();
    if (m_current < 0 || m_current >= rowCount())
        return nullptr;
    return (*m_records)[std::size_t(m_view[std::size_t(m_current)])].get();
}

void ClientDataSet::setCurrentRow(int row)
{
    // A row that cannot be posted keeps the cursor on it, so the user can correct it.
    if ((m_state == State::Edit || m_state == State::Insert) && !post())
        return;
    // A row past the loaded rows fetches one more packet and clamps again: with 100 rows loaded,
    // asking for 120 fetches 50 more and lands on 120.
    m_current = std::clamp(row, 0, rowCount());
    if (m_current >= rowCount() && !allFetched()) {
        fetchMore();
        m_current = std::clamp(row, 0, rowCount());
    }
    // Details reattach to the new master row, reading its lines the first time.
    for (ClientDataSet *detail : m_details)
        detail->attachToMasterRecord();
    emit currentChanged(m_current);
}

void ClientDataSet::last()
{
    fetchAll();
    setCurrentRow(std::max(0, rowCount() - 1));
}

bool ClientDataSet::locate(const QString &field, const db::Value &value)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return false;
    // Every row is read before the search. The search walks the view in its current order, so a
    // filtered-out row is never found, and the first match wins.
    fetchAll();
    for (int row = 0; row < rowCount(); ++row) {
        if (compareValues(valueAt(row, f), value) == 0) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

db::Value ClientDataSet::value(const QString &field) const
{
    const int f = fieldIndex(field);
    const Record *r = currentRecord();
    if (f < 0 || !r)
        return {};
    return r->values[std::size_t(f)];
}

db::Value ClientDataSet::valueAt(int row, int fieldIndex) const
{
    // Out of range on either axis gives a null value.
    if (row < 0 || row >= rowCount() || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    return (*m_records)[std::size_t(m_view[std::size_t(row)])]->values[std::size_t(fieldIndex)];
}

void ClientDataSet::setValue(const QString &field, const db::Value &value)
{
    const int f = fieldIndex(field);
    if (f < 0)
        throw db::DbError(QStringLiteral("%1: Field '%2' not found").arg(m_name, field));
    // Writing a stored field in browse mode starts an edit of the current row; a calculated field
    // is written in place without one.
    if (m_state == State::Browse && !m_fields[std::size_t(f)].calculated)
        edit();
    Record *r = currentRecord();
    if (!r)
        throw db::DbError(QStringLiteral("%1: no hay un registro actual").arg(m_name));
    r->values[std::size_t(f)] = value;
    // onFieldChange runs only for stored fields, after the value is already set.
    if (onFieldChange && !m_fields[std::size_t(f)].calculated)
        onFieldChange(*this, m_fields[std::size_t(f)].name);
    // An edited row is the view's own record: the grid shows the new value at once.
    if (m_state == State::Edit && m_current < rowCount())
        emit rowChanged(m_current);
}

bool ClientDataSet::fail(Error::Kind kind, const QString &message, const QStringList &fields)
{
    // Without a handler the caller sees only false.
    if (onClientError)
        onClientError(*this, Error{kind, message, db::ErrorKind::Other, fields});
    return false;
}

bool ClientDataSet::insert()
{
    if (!isOpen())
        return fail(Error::Kind::Other, QStringLiteral("Cannot perform this operation on a closed dataset"));
    // A pending edit or insert is posted first; if that fails, the new insert does not start.
    if (m_state == State::Edit || m_state == State::Insert)
        if (!post())
            return false;
    if (m_master && !m_master->currentRecord())
        return fail(Error::Kind::Other, QStringLiteral("Master has no current record"));
    // The new record is in neither m_records nor the view until post().
    m_editing = makeRecord({});
    m_editing->status = Record::Status::Inserted;
    m_state = State::Insert;
    // Link fields are copied from the master's current row, matched by name.
    if (m_master)
        for (const QString &link : m_linkFields) {
            const int to = fieldIndex(link);
            if (to >= 0)
                m_editing->values[std::size_t(to)] = m_master->value(link);
        }
    // Details attach to the new master record. An Inserted record never loads lines from the
    // database, so it starts with none.
    for (ClientDataSet *detail : m_details)
        detail->attachToMasterRecord();
    if (afterInsert)
        afterInsert(*this);
    return true;
}

bool ClientDataSet::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    if (!isOpen() || currentRecord() == nullptr)
        return fail(Error::Kind::Other, QStringLiteral("Cannot perform this operation on an empty dataset"));
    // m_editing shares the record in m_records, so edits change it in place. m_before keeps the
    // old values for cancel() and for detecting a real change.
    m_editing = (*m_records)[std::size_t(m_view[std::size_t(m_current)])];
    m_before = m_editing->values;
    m_state = State::Edit;
    return true;
}

bool ClientDataSet::hasDuplicateKey(const Record &record) const
{
    if (!m_uniqueIndex || m_indexFields.isEmpty())
        return false;
    std::vector<int> idx;
    for (const QString &f : m_indexFields)
        idx.push_back(fieldIndex(f));
    // Checks every record in the current list, including those hidden by the filter. An index
    // field that is not found makes records never match.
    for (const auto &other : *m_records) {
        if (other.get() == &record)
            continue;
        bool same = true;
        for (int i : idx)
            same = same && i >= 0 && compareValues(other->values[std::size_t(i)], record.values[std::size_t(i)]) == 0;
        if (same)
            return true;
    }
    return false;
}

bool ClientDataSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return true;
    // beforePost runs before the checks below, so values it sets count for them.
    if (beforePost)
        beforePost(*this);
    Record &r = *m_editing;
    QStringList missing;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // A line's link to its header is filled from the header when they are stored.
        if (m_fields[i].required && isBlank(r.values[i]) && !m_linkFields.contains(m_fields[i].name))
            missing << m_fields[i].name;
    }
    if (!missing.isEmpty())
        return fail(Error::Kind::RequiredField, QStringLiteral("Field '%1' must have a value").arg(missing.first()),
                    missing);
    // The key check uses the unique index fields set through setIndexFields().
    if (hasDuplicateKey(r))
        return fail(Error::Kind::KeyViolation, QStringLiteral("key violation."), m_indexFields);
    if (m_state == State::Insert) {
        // An inserted record joins the list only now, at its end; the view then places it by
        // filter and order.
        m_records->push_back(m_editing);
    } else if (r.status == Record::Status::Unchanged && r.values != m_before) {
        // Only an Unchanged record whose values really differ becomes Modified. An Inserted or
        // Modified record keeps its status.
        r.status = Record::Status::Modified;
    }
    calculate(r);
    const auto posted = m_editing;
    m_editing.reset();
    m_state = State::Browse;
    // m_current is passed as the row to repaint in case the view keeps its shape.
    changeView(computeView(), m_current);
    // The cursor follows the posted record to its new place. If the filter hides it, the cursor
    // stays where it was clamped.
    for (int row = 0; row < rowCount(); ++row)
        if ((*m_records)[std::size_t(m_view[std::size_t(row)])] == posted)
            m_current = row;
    return true;
}

void ClientDataSet::cancel()
{
    const bool edited = m_state == State::Edit;
    if (edited)
        m_editing->values = m_before;
    if (m_state == State::Edit || m_state == State::Insert) {
        m_editing.reset();
        m_state = State::Browse;
        // Details reattach: after a cancelled insert, the master's current record is the view row
        // again.
        for (ClientDataSet *detail : m_details)
            detail->attachToMasterRecord();
        // An insert was never in the view; an edit shows its old values again.
        if (edited && m_current < rowCount())
            emit rowChanged(m_current);
    }
}

bool ClientDataSet::remove()
{
    // Removing a row that is still being inserted only discards it.
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    // A pending edit is cancelled, not posted, before the delete.
    cancel();
    Record *r = currentRecord();
    if (!r)
        return fail(Error::Kind::Other, QStringLiteral("Cannot perform this operation on an empty dataset"));
    // Only loaded lines count. A header whose lines were never read, or whose lines were all
    // removed, can be deleted.
    for (const auto &[detail, rows] : r->details)
        if (!rows.empty())
            return fail(Error::Kind::MasterHasDetails,
                        QStringLiteral("Cannot delete master record with details"));
    const int row = m_current;
    const std::size_t index = std::size_t(m_view[std::size_t(row)]);
    emit rowsAboutToBeRemoved(row, row);
    // A record that was never stored is simply dropped; a stored one is kept in m_deleted, so
    // applyUpdates() can delete it.
    if ((*m_records)[index]->status != Record::Status::Inserted) {
        (*m_records)[index]->status = Record::Status::Deleted;
        m_deleted->push_back((*m_records)[index]);
    }
    m_records->erase(m_records->begin() + std::ptrdiff_t(index));
    // Filter and order are stable, so the view loses exactly that row.
    rebuildView();
    emit rowsRemoved(row, row);
    return true;
}

int ClientDataSet::changeCount() const
{
    // Counts this set's deleted and changed records, plus, under each record, the changed and
    // deleted lines of each direct detail.
    int n = int(m_deleted->size());
    for (const auto &r : *m_records) {
        if (r->status != Record::Status::Unchanged)
            ++n;
        for (const ClientDataSet *detail : m_details) {
            auto it = r->details.find(detail);
            if (it != r->details.end())
                for (const auto &d : it->second)
                    n += d->status != Record::Status::Unchanged;
            auto del = r->deletedDetails.find(detail);
            if (del != r->deletedDetails.end())
                n += int(del->second.size());
        }
    }
    return n;
}

void ClientDataSet::writeRecord(db::Transaction &tr, const Record &r)
{
    const QString table = targetTable();
    QStringList columns;
    QList<db::Value> params;
    QString sql;
    if (r.status == Record::Status::Inserted) {
        QStringList marks;
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            // Unset columns are left to the database's defaults and triggers.
            if (m_fields[i].calculated || r.values[i].isNull())
                continue;
            columns << m_fields[i].name;
            marks << QStringLiteral("?");
            params << r.values[i];
        }
        // Example: fields A = 1, B = null and C calculated give INSERT INTO T (A) VALUES (?).
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));
    } else {
        if (r.status == Record::Status::Modified) {
            for (std::size_t i = 0; i < m_fields.size(); ++i) {
                // Only columns whose value differs from the one read are set; a Modified record
                // with no such column writes nothing.
                if (m_fields[i].calculated || r.values[i] == r.original[i])
                    continue;
                columns << m_fields[i].name + QStringLiteral(" = ?");
                params << r.values[i];
            }
            if (columns.isEmpty())
                return;
            sql = QStringLiteral("UPDATE %1 SET %2").arg(table, columns.join(u','));
        } else {
            sql = QStringLiteral("DELETE FROM %1").arg(table);
        }
        // The row is found by its primary key as read; without one, by every comparable column.
        const bool anyKey = std::any_of(m_fields.begin(), m_fields.end(), [](const Field &f) { return f.key; });
        QStringList where;
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            const Field &f = m_fields[i];
            if (f.calculated || (anyKey && !f.key) || (!anyKey && (f.type == FieldType::Blob || f.type == FieldType::Float)))
                continue;
            // A null original is matched with IS NULL, since "= ?" never matches NULL in SQL.
            if (r.original[i].isNull()) {
                where << f.name + QStringLiteral(" IS NULL");
            } else {
                where << f.name + QStringLiteral(" = ?");
                params << r.original[i];
            }
        }
        // Parameters stay in the order of their marks: the SET values first, then the WHERE
        // values.
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    db::Statement st(tr, sql);
    st.execute(params);
    // An update or delete that touches no row throws. Because the WHERE clause matches the values
    // as read, a row changed or deleted by someone else since then stops the whole apply.
    if (r.status != Record::Status::Inserted && st.rowsAffected() == 0)
        throw db::DbError(QStringLiteral("Record not found or changed by another user"));
}

void ClientDataSet::applyRecords(db::Transaction &tr, ClientDataSet &owner, Records &records, Records &deleted)
{
    // owner is the top set; its provider's onUpdateError hears failures at every level before the
    // error is rethrown.
    auto write = [&](ClientDataSet &set, const Record &r) {
        try {
            set.writeRecord(tr, r);
        } catch (const db::DbError &e) {
            Provider *provider = owner.m_provider;
            if (provider && provider->onUpdateError)
                provider->onUpdateError(*provider, set, Error{Error::Kind::Database, e.message(), e.kind()});
            throw;
        }
    };
    // Deleted headers are written first; remove() refuses a header that still has lines.
    for (const auto &r : deleted)
        write(*this, *r);  // remove() refuses headers that still have lines
    for (const auto &r : records) {
        // Deleted lines go first, then the header, then its remaining lines.
        for (ClientDataSet *detail : m_details)
            for (const auto &d : r->deletedDetails[detail])
                write(*detail, *d);
        // An Unchanged header is not written, but its lines still are.
        if (r->status != Record::Status::Unchanged)
            write(*this, *r);
        for (ClientDataSet *detail : m_details) {
            Records &rows = r->details[detail];
            // The link columns follow the header, whose key may have been set after the lines.
            for (const QString &link : detail->m_linkFields) {
                const int from = fieldIndex(link);
                const int to = detail->fieldIndex(link);
                if (from < 0 || to < 0)
                    continue;
                for (const auto &d : rows)
                    if (d->values[std::size_t(to)] != r->values[std::size_t(from)]) {
                        d->values[std::size_t(to)] = r->values[std::size_t(from)];
                        if (d->status == Record::Status::Unchanged)
                            d->status = Record::Status::Modified;
                    }
            }
            Records none;
            // Lines pass no deleted list of their own: theirs sit in the header's deletedDetails
            // and were written above.
            detail->applyRecords(tr, owner, rows, none);
        }
    }
}

void ClientDataSet::commitRecords(Records &records, Records &deleted)
{
    deleted.clear();
    for (const auto &r : records) {
        r->status = Record::Status::Unchanged;
        // The stored values become the new originals, so later updates match on what is now in the
        // database.
        r->original = r->values;
        for (ClientDataSet *detail : m_details) {
            r->deletedDetails[detail].clear();
            Records none;
            detail->commitRecords(r->details[detail], none);
        }
    }
}

bool ClientDataSet::applyUpdates() { return applyUpdates({}); }

bool ClientDataSet::applyUpdates(const std::function<void(db::Transaction &)> &also)
{
    // A detail's changes are applied from the top set, together with its master's.
    if (m_master)
        return m_master->applyUpdates(also);
    if (m_state == State::Edit || m_state == State::Insert)
        if (!post())
            return false;
    // Pending detail edits are posted first, which puts them into the header's lists before the
    // count.
    for (ClientDataSet *detail : m_details)
        if (!detail->post())
            return false;
    // With nothing to write and no extra work, no transaction is opened.
    if (changeCount() == 0 && !also)
        return true;
    db::Transaction tr(connection());
    try {
        // Only database errors are caught and turned into false; any other error propagates.
        applyRecords(tr, *this, *m_records, *m_deleted);
    } catch (const db::DbError &) {
        tr.rollback();
        // Links copied from the header stay; every change is still pending.
        return false;
    }
    // Its error leaves the transaction uncommitted: rolled back when it goes, the changes pending.
    if (also)
        also(tr);
    tr.commit();
    // The rows stay as they are; only their pending marks go.
    commitRecords(*m_records, *m_deleted);
    return true;
}

void ClientDataSet::cancelUpdates()
{
    cancel();
    emit aboutToReset();
    Records kept;
    // Deleted records come back first, ahead of those still listed, so restored rows move to the
    // front of the fetch order. Inserted records are dropped.
    for (const auto &r : *m_deleted)
        kept.push_back(r);
    for (const auto &r : *m_records)
        if (r->status != Record::Status::Inserted)
            kept.push_back(r);
    for (const auto &r : kept) {
        // Values go back to the originals and calculated fields are recomputed. Each detail's
        // lines are dropped, to be read again at the next attach.
        r->values = r->original;
        calculate(*r);
        r->status = Record::Status::Unchanged;
        for (ClientDataSet *detail : m_details) {
            r->details.erase(detail);
            r->deletedDetails.erase(detail);
        }
    }
    m_deleted->clear();
    *m_records = kept;
    rebuildView();
    for (ClientDataSet *detail : m_details)
        detail->attachToMasterRecord();
    emit reset();
}

void ClientDataSet::addDetail(ClientDataSet *detail, const QString &sql, const QString &updateTable)
{
    detail->m_master = this;
    detail->m_detailTable = updateTable;
    detail->m_linkFields.clear();
    // The link fields are the :NAME parameters of the detail statement, in order. Example: "where
    // FACT_ID = :fact_id" links on FACT_ID, and the statement gets "?".
    detail->m_detailSql = positionalParams(sql, detail->m_linkFields);
    m_details.push_back(detail);
}

void ClientDataSet::prepareDetailFields()
{
    // The structure comes from the statement itself; no rows are read here.
    db::Connection &c = connection();
    db::Transaction tr(c);
    // Only the statement's columns are read here; its transaction is never committed.
    db::Statement st(tr, m_detailSql);
    readFields(st.columns(), c, m_detailTable);
}

void ClientDataSet::attachToMasterRecord()
{
    if (!m_master || !isOpen())
        return;
    emit aboutToReset();
    m_editing.reset();
    m_state = State::Browse;
    Record *owner = m_master->currentRecord();
    // These static empty lists are shared by every detail without a master row and cleared on each
    // use.
    static Records noRecords;
    static Records noDeleted;
    if (!owner) {
        noRecords.clear();
        noDeleted.clear();
        m_records = &noRecords;
        m_deleted = &noDeleted;
    } else {
        // Lines are read once per master record and kept there, so returning to a record shows its
        // pending edits.
        if (!owner->details.count(this) && owner->status != Record::Status::Inserted)
            loadDetailRows(*owner);
        m_records = &owner->details[this];
        m_deleted = &owner->deletedDetails[this];
    }
    m_current = 0;
    rebuildView();
    emit reset();
}

void ClientDataSet::loadDetailRows(Record &owner)
{
    QList<db::Value> params;
    for (const QString &link : m_linkFields) {
        const int i = m_master->fieldIndex(link);
        // A link field missing from the master passes NULL.
        params << (i < 0 ? db::Value() : owner.values[std::size_t(i)]);
    }
    Records rows;
    db::Transaction tr(connection());
    {
        db::Statement st(tr, m_detailSql);
        st.execute(params);
        db::Row row;
        while (st.next(row)) {
            auto r = makeRecord(std::vector<db::Value>(&row.at(0), &row.at(0) + row.size()));
            calculate(*r);
            rows.push_back(r);
        }
    }
    // The statement's scope ends before the commit, so it is closed first.
    tr.commit();
    owner.details[this] = std::move(rows);
}

} // namespace dataset
