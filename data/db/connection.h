#pragma once

#include "data/db/error.h"
#include "data/db/value.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include <ibase.h>

namespace db {

// A database path with "host:" goes to a Firebird server; a plain local path opens through the embedded engine.
struct ConnectParams {
    QString database;
    QString user;
    QString password;
    // An SQL role to connect with; RDB$ADMIN lets an administrator of the server's security
    // database manage its accounts.
    QString role = {};
};

bool isRemotePath(const QString &database);

struct Column {
    QString name;       // alias as the statement names it
    QString field;      // underlying column name
    QString relation;   // table, when the column comes from one
    short type = 0;     // SQL_* without the nullable bit
    short subType = 0;
    short scale = 0;
    short length = 0;
    bool nullable = false;
};
using Columns = std::vector<Column>;

class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const Columns> columns, std::vector<Value> values)
        : m_columns(std::move(columns)), m_values(std::move(values)) {}

    bool isEmpty() const { return m_values.empty(); }
    int size() const { return int(m_values.size()); }
    const Value &at(int i) const { return m_values.at(std::size_t(i)); }
    const Value &operator[](int i) const { return at(i); }
    // By column name, case-insensitive; a missing column reads as null.
    const Value &value(const QString &name) const;
    int indexOf(const QString &name) const;
    const Columns &columns() const;

private:
    std::shared_ptr<const Columns> m_columns;
    std::vector<Value> m_values;
};

class Transaction;

// One attachment. Move-only (its open transactions go with it); detaches when destroyed.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Attach with user, password, character set ISO8859_1 and dialect 3.
    static Connection attach(const ConnectParams &params);
    // Create a dialect 3 database whose default character set is ISO8859_1, and attach to it.
    // It starts without forced writes, so that loading a schema is fast; see setForcedWrites.
    static Connection create(const ConnectParams &params, int pageSize = 8192);
    // Switches synchronous writes of a database on or off (owner or administrator only).
    static void setForcedWrites(const ConnectParams &params, bool on);

    bool isOpen() const { return m_handle != 0; }
    const ConnectParams &params() const { return m_params; }
    isc_db_handle *handle() { return &m_handle; }
    // Ends the transactions still open on this attachment (an unfinished data set's cursor among
    // them) and detaches. A detach the server refuses throws and keeps the attachment; a lost
    // connection leaves nothing to keep.
    void close();
    void dropDatabase();

    // Each of these runs in a transaction of its own, committed on success; query() and
    // queryFirst() of a plain select run in the shared reads' transaction while one is open.
    QList<Row> query(const QString &sql, const QList<Value> &params = {});
    Row queryFirst(const QString &sql, const QList<Value> &params = {});
    int execute(const QString &sql, const QList<Value> &params = {});

    // The reads of one operation in one read-only read-committed transaction: each statement sees
    // what was committed when it runs, as in a transaction of its own, but the operation starts
    // one transaction instead of one per read (each start is a disk write with forced writes).
    // Writes, and selects that lock or that turn out to write, keep their own transaction.
    class SharedReads {
    public:
        explicit SharedReads(Connection &connection);
        ~SharedReads();
        SharedReads(const SharedReads &) = delete;
        SharedReads &operator=(const SharedReads &) = delete;

    private:
        Connection &m_connection;
        bool m_outermost;
    };
    // True while a SharedReads of this connection is open; no dialog may show then, or the
    // read-only transaction would stay open as long as the user looks at it.
    bool sharingReads() const { return m_sharingReads; }

private:
    friend class Transaction;
    void closeQuietly() noexcept;
    // Runs a plain select in the shared reads' transaction; false when it must run on its own.
    bool readShared(const QString &sql, const QList<Value> &params, int maxRows, QList<Row> &rows);

    isc_db_handle m_handle = 0;
    ConnectParams m_params;
    std::vector<Transaction *> m_transactions;  // open on this attachment
    bool m_sharingReads = false;
    std::unique_ptr<Transaction> m_reads;  // started by the first read, ended with the scope
};

// Read committed, record version, wait on locks; read-write unless asked for read-only (cursors
// that may stay open a long time use read-only, which holds back no garbage collection).
// Rolls back when destroyed uncommitted.
class Transaction {
public:
    enum class Access { ReadWrite, ReadOnly };
    explicit Transaction(Connection &connection, Access access = Access::ReadWrite);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    // False once committed, rolled back, or ended by its connection's close.
    bool isActive() const { return m_handle != 0; }
    isc_tr_handle *handle() { return &m_handle; }
    Connection &connection() { return *m_connection; }

private:
    friend class Connection;
    void forget() noexcept;

    Connection *m_connection;  // re-pointed when its connection is moved
    isc_tr_handle m_handle = 0;
    bool m_registered = false;  // listed by its connection
};

// A prepared statement. Selects are read row by row or in packets; executable procedures
// and INSERT ... RETURNING give their output row.
class Statement {
public:
    enum class Kind { Select, Insert, Update, Delete, ExecProcedure, Ddl, Other };

    Statement(Transaction &transaction, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Kind kind() const { return m_kind; }
    const Columns &columns() const { return *m_columns; }
    int paramCount() const;

    void execute(const QList<Value> &params = {});
    bool next(Row &row);
    QList<Row> fetch(int maxRows);
    bool atEnd() const { return m_atEnd; }
    Row outputRow() const { return m_output; }
    int rowsAffected();

private:
    struct Sqlda;
    void prepare(const QString &sql);
    void bind(const QList<Value> &params);
    Row readRow();
    Value readValue(int index);
    QByteArray readBlob(ISC_QUAD id);
    ISC_QUAD writeBlob(const QByteArray &bytes);

    Transaction &m_transaction;
    isc_stmt_handle m_handle = 0;
    Kind m_kind = Kind::Other;
    std::unique_ptr<Sqlda> m_in;
    std::unique_ptr<Sqlda> m_out;
    std::shared_ptr<Columns> m_columns;
    bool m_cursorOpen = false;
    bool m_atEnd = true;
    Row m_output;
};

// Tests only: called with the text of every statement before it is prepared; it may throw a
// DbError to break the work at that point, as a lost connection would. Empty in the program.
using StatementHook = std::function<void(const QString &sql)>;
void setStatementHook(StatementHook hook);

// The benchmark's record of what the program sends, in order: transactions started and ended,
// statements prepared, executed with their values and read row by row. It must not throw.
// None in the program.
class Trace {
public:
    virtual ~Trace() = default;
    virtual void started(Transaction &transaction, Transaction::Access access) = 0;
    virtual void prepared(const Statement &statement, Transaction &transaction, const QString &sql) = 0;
    // output: the row of an executable procedure or of INSERT ... RETURNING, else empty.
    virtual void executed(const Statement &statement, const QList<Value> &params, const Row &output) = 0;
    // row: the row read, or null at the end of the cursor.
    virtual void fetched(const Statement &statement, const Row *row) = 0;
    virtual void ended(Transaction &transaction, bool committed) = 0;
};
void setTrace(Trace *trace);

// Points the embedded engine's lock directory at a directory of the current user unless
// FIREBIRD_LOCK is set: the server package keeps /tmp/firebird for its own group. Unless FIREBIRD
// names a root already, the embedded engine runs in Classic mode from a root of our own beside
// the locks, so that several processes can open one database file.
void prepareEmbeddedEnvironment();

} // namespace db
