/*
 * Wraps the Firebird C client API: attaching, creating and detaching databases, read-committed
 * transactions, and prepared statements that bind Value parameters and read rows back as Values. A
 * Connection keeps a list of its live Transaction objects so that closing it can roll them back
 * first. Each Statement runs inside one Transaction: it allocates XSQLDA buffers when prepared,
 * binds on execute, then fetches rows through next. Every API status passes through check, which
 * turns an error vector into a DbError carrying the messages, the error codes and the SQL code.
 * While a SharedReads guard is alive, query and queryFirst run plain selects in one shared
 * read-only transaction instead of one transaction each.
 */
#include "data/db/connection.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// SQL dialect passed to every attach, create, prepare, describe, execute and fetch call, so that
// all of them interpret SQL the same way.
constexpr unsigned short kDialect = 3;
constexpr short kCharsetNone = 0;
// Size of the buffer used for each blob segment read or written; writeBlob splits larger values
// into pieces of this size.
constexpr int kBlobSegment = 32768;

// Builds the message (every line of the status vector) and the list of its error codes.
[[noreturn]] void throwStatus(const ISC_STATUS *status)
{
    // First pass walks the status vector only to gather the isc_arg_gds codes: a cstring argument
    // occupies two slots (length and pointer), and every other argument kind occupies one slot
    // after its tag.
    std::vector<long> codes;
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS arg = *p++;
        switch (arg) {
        case isc_arg_gds: codes.push_back(long(*p++)); break;
        case isc_arg_cstring: p += 2; break;
        case isc_arg_warning: p++; break;
        default: p++; break;
        }
    }
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    // fb_interpret advances the vector past each message it formats, so the loop yields one line
    // per message until it returns zero.
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        lines << QString::fromLatin1(buffer);
    const int sqlCode = int(isc_sqlcode(status));
    throw DbError(lines.join(u'\n'), std::move(codes), sqlCode);
}

void check(const ISC_STATUS *status)
{
    // An error is signalled by a first slot of 1 followed by a non-zero code; a status of 1, 0
    // means success and does not throw.
    if (status[0] == 1 && status[1] != 0)
        throwStatus(status);
}

// Builds a database parameter block: a version byte followed by entries of tag, one length byte
// and then the value bytes.
class ParamBlock {
public:
    explicit ParamBlock(char version) { m_bytes.append(version); }
    void add(char tag, const QByteArray &value)
    {
        m_bytes.append(tag);
        m_bytes.append(char(value.size()));
        m_bytes.append(value);
    }
    void addInt(char tag, int value)
    {
        // Integers are written as four little-endian bytes after a length of 4; for example
        // addInt(tag, 3) appends tag, 4, 3, 0, 0, 0.
        m_bytes.append(tag);
        m_bytes.append(char(4));
        for (int i = 0; i < 4; ++i)
            m_bytes.append(char((value >> (8 * i)) & 0xff));
    }
    void addTag(char tag) { m_bytes.append(tag); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

ParamBlock attachBlock(const ConnectParams &params)
{
    // Empty passwords and roles are left out of the block entirely rather than being sent as
    // zero-length values.
    ParamBlock dpb(isc_dpb_version1);
    dpb.add(isc_dpb_user_name, params.user.toLatin1());
    if (!params.password.isEmpty())
        dpb.add(isc_dpb_password, params.password.toLatin1());
    if (!params.role.isEmpty())
        dpb.add(isc_dpb_sql_role_name, params.role.toLatin1());
    // The connection character set matches the latin1 conversion that Statement applies to SQL
    // text and parameters.
    dpb.add(isc_dpb_lc_ctype, "ISO8859_1");
    dpb.addInt(isc_dpb_sql_dialect, kDialect);
    return dpb;
}

void prepareFor(const QString &database)
{
    // Only local files use the embedded engine, so only they need the lock directory and the
    // private engine root.
    if (!isRemotePath(database))
        prepareEmbeddedEnvironment();
}

// Declared here and defined further down alongside setTrace; it returns null unless a trace has
// been installed.
Trace *trace();

constexpr qint64 kFirebirdEpochJulian = 2400001; // 1858-11-17

// Firebird counts days from its epoch, so adding the offset gives the Julian day; a stored 0
// becomes Julian day 2400001.
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kFirebirdEpochJulian); }
// ISC_TIME counts ten-thousandths of a second; dividing by 10 gives milliseconds, so 36000000
// becomes 3600000 ms, which is 01:00:00. Any sub-millisecond part is dropped.
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
ISC_DATE encodeDate(QDate d) { return ISC_DATE(d.toJulianDay() - kFirebirdEpochJulian); }
ISC_TIME encodeTime(QTime t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

} // namespace

bool isRemotePath(const QString &database)
{
    // "host:path"; a single letter before the colon is a Windows drive, not a host.
    const int colon = database.indexOf(u':');
    // Examples: "C:\db.fdb" has its colon at index 1 and is local; "server:/data/db.fdb" has it at
    // index 6 and is remote; "/data/db.fdb" has no colon and is local.
    return colon > 1 || database.startsWith(QLatin1String("inet://")) || database.startsWith(QLatin1String("\\\\"));
}

namespace {

// The engine's root for this process: the system's installation seen through links, with a
// firebird.conf of our own that runs the embedded engine in Classic mode, so that several
// processes of the user (a second window, the administration tool, a backup) share a database
// file. The system's Firebird configuration is left alone.
void prepareEngineRoot(const QString &lockDir)
{
    // When FIREBIRD is already set, nothing below runs: no links, no copies and no configuration
    // file are written.
    if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
        return;  // a site that names its own root keeps it
    const QString system = QStringLiteral(PQ_FIREBIRD_ROOT);
    const QString root = lockDir + QStringLiteral("/motor");
    QDir().mkpath(root);
    // Existing links are kept as they are, so after the first run this loop only fills in entries
    // that are missing.
    for (const char *entry : {"firebird.msg", "plugins", "plugins.conf", "databases.conf", "UDF", "lib"}) {
        const QString link = root + u'/' + QLatin1String(entry);
        if (!QFileInfo(link).isSymLink())
            QFile::link(system + u'/' + QLatin1String(entry), link);
    }
    // The character sets module is refused through a link: it must lie below the root itself.
    QDir().mkpath(root + QStringLiteral("/intl"));
    for (const char *entry : {"intl/fbintl.conf", "intl/libfbintl.so"}) {
        const QString copy = root + u'/' + QLatin1String(entry);
        const QFileInfo original(system + u'/' + QLatin1String(entry));
        // A copy is refreshed whenever its size differs from the system file, which also covers
        // the first run, when the copy does not yet exist.
        if (QFileInfo(copy).size() != original.size()) {
            QFile::remove(copy);
            QFile::copy(original.absoluteFilePath(), copy);
        }
    }
    QFile conf(root + QStringLiteral("/firebird.conf"));
    const QByteArray content = "# Written by the program: the embedded engine shares database files between processes.\n"
                               "ServerMode = Classic\n";
    // The file is rewritten only when it is missing or its content differs; QSaveFile replaces it
    // in one step, so another process never reads a half-written file.
    if (!conf.open(QIODevice::ReadOnly) || conf.readAll() != content) {
        conf.close();
        QSaveFile out(conf.fileName());
        if (out.open(QIODevice::WriteOnly)) {
            out.write(content);
            out.commit();
        }
    }
    // The engine reads its root from this variable, so it must be set before the first attach or
    // create in the process.
    qputenv("FIREBIRD", root.toLocal8Bit());
}

} // namespace

void prepareEmbeddedEnvironment()
{
    // call_once ensures the directory checks and environment changes happen once per process, even
    // when several threads attach at the same time.
    static std::once_flag once;
    std::call_once(once, [] {
        // A lock directory chosen by the environment is used as it stands, and the engine root is
        // still placed beneath it.
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            prepareEngineRoot(qEnvironmentVariable("FIREBIRD_LOCK"));
            return;
        }
        const uid_t uid = getuid();
        QString dir = QDir::tempPath() + QStringLiteral("/firebird-%1").arg(uid);
        struct stat st {};
        const QByteArray path = dir.toLocal8Bit();
        // The directory is created with mode 0700 only if it does not exist; the second stat then
        // checks that the path really belongs to this user.
        if (::stat(path.constData(), &st) != 0)
            ::mkdir(path.constData(), 0700);
        if (::stat(path.constData(), &st) != 0 || st.st_uid != uid) {
            // Someone else holds the name: fall back to the user's cache directory.
            dir = QDir::homePath() + QStringLiteral("/.cache/firebird-lock");
            QDir().mkpath(dir);
        }
        qputenv("FIREBIRD_LOCK", dir.toLocal8Bit());
        prepareEngineRoot(dir);
    });
}

// ---- Row

const Value &Row::value(const QString &name) const
{
    // Unknown column names return this shared null Value by reference instead of throwing.
    static const Value null;
    const int i = indexOf(name);
    return i < 0 ? null : m_values[std::size_t(i)];
}

int Row::indexOf(const QString &name) const
{
    if (!m_columns)
        return -1;
    // Matching is case-insensitive, and when names repeat the first column wins.
    for (std::size_t i = 0; i < m_columns->size(); ++i)
        if ((*m_columns)[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const Columns &Row::columns() const
{
    static const Columns none;
    // A default-constructed Row has no column list and reports an empty one.
    return m_columns ? *m_columns : none;
}

// ---- Connection

Connection::~Connection()
{
    // The shared read-only transaction is destroyed first: its destructor rolls it back and
    // removes it from m_transactions before close walks that list.
    m_reads.reset();
    closeQuietly();
}

// Shared reads belong to the connection object they were opened on: a moved attachment starts
// without them.
Connection::Connection(Connection &&other) noexcept
{
    // The other object's shared transaction is ended while it still points at other, so it is
    // never carried over to the new object.
    other.m_reads.reset();
    m_handle = std::exchange(other.m_handle, 0);
    m_params = std::move(other.m_params);
    m_transactions = std::move(other.m_transactions);
    // Moved transactions are repointed at the new object, which is what keeps forget and close
    // working on the right list.
    for (Transaction *t : m_transactions)
        t->m_connection = this;
}

Connection &Connection::operator=(Connection &&other) noexcept
{
    if (this != &other) {
        m_reads.reset();
        other.m_reads.reset();
        // Any attachment this object already holds is detached before it takes over the other's
        // handle.
        closeQuietly();
        m_handle = std::exchange(other.m_handle, 0);
        m_params = std::move(other.m_params);
        m_transactions = std::move(other.m_transactions);
        for (Transaction *t : m_transactions)
            t->m_connection = this;
    }
    return *this;
}

Connection Connection::attach(const ConnectParams &params)
{
    prepareFor(params.database);
    // On failure check throws and c is destroyed with a zero handle, so there is nothing to
    // detach.
    Connection c;
    c.m_params = params;
    ISC_STATUS_ARRAY status;
    const ParamBlock dpb = attachBlock(params);
    const QByteArray path = params.database.toLocal8Bit();
    isc_attach_database(status, 0, path.constData(), &c.m_handle, short(dpb.bytes().size()), dpb.bytes().constData());
    check(status);
    return c;
}

Connection Connection::create(const ConnectParams &params, int pageSize)
{
    prepareFor(params.database);
    Connection c;
    c.m_params = params;
    ParamBlock dpb = attachBlock(params);
    dpb.add(isc_dpb_set_db_charset, "ISO8859_1");
    dpb.addInt(isc_dpb_set_db_sql_dialect, kDialect);
    dpb.addInt(isc_dpb_page_size, pageSize);
    // New databases start with forced writes off; setForcedWrites can change this later.
    dpb.addInt(isc_dpb_force_write, 0);
    ISC_STATUS_ARRAY status;
    const QByteArray path = params.database.toLocal8Bit();
    isc_create_database(status, 0, path.constData(), &c.m_handle, short(dpb.bytes().size()), dpb.bytes().constData(), 0);
    check(status);
    return c;
}

void Connection::setForcedWrites(const ConnectParams &params, bool on)
{
    prepareFor(params.database);
    ParamBlock dpb = attachBlock(params);
    dpb.addInt(isc_dpb_force_write, on ? 1 : 0);
    // A short-lived attachment exists only to carry the flag; its destructor detaches it quietly
    // when the function returns.
    Connection c;
    ISC_STATUS_ARRAY status;
    const QByteArray path = params.database.toLocal8Bit();
    isc_attach_database(status, 0, path.constData(), &c.m_handle, short(dpb.bytes().size()), dpb.bytes().constData());
    check(status);
}

void Connection::close()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    // Open transactions would make the server refuse the detach and leave the attachment behind.
    for (Transaction *tr : std::exchange(m_transactions, {})) {
        isc_rollback_transaction(status, &tr->m_handle);
        tr->m_handle = 0;
        tr->m_registered = false;
    }
    // The same status array is reused: only the result of the detach is checked, and rollback
    // failures are ignored.
    isc_detach_database(status, &m_handle);
    try {
        check(status);
    } catch (const DbError &e) {
        // A lost or shut-down attachment has nothing left to keep; anything else stays attached.
        const bool gone = e.hasCode(isc_network_error) || e.hasCode(isc_net_read_err) || e.hasCode(isc_net_write_err)
                          || e.hasCode(isc_shutdown) || e.hasCode(isc_att_shutdown) || e.hasCode(isc_bad_db_handle);
        if (!gone)
            throw;
    }
    // Reached on success or on a lost attachment; when any other error is rethrown, the handle
    // stays set and the object still counts as attached.
    m_handle = 0;
}

void Connection::closeQuietly() noexcept
{
    try {
        close();
    } catch (const DbError &e) {
        // Used by the destructor and the move assignment, which must not throw; a refused detach
        // is logged and the handle is kept.
        qWarning().noquote() << "detach refused:" << e.message();
    }
}

void Connection::dropDatabase()
{
    ISC_STATUS_ARRAY status;
    // On failure the handle is kept and the DbError propagates.
    isc_drop_database(status, &m_handle);
    check(status);
    m_handle = 0;
}

// Guards nest: only the guard that switched sharing on becomes the outermost one and later ends
// the shared transaction.
Connection::SharedReads::SharedReads(Connection &connection)
    : m_connection(connection), m_outermost(!std::exchange(connection.m_sharingReads, true))
{
}

Connection::SharedReads::~SharedReads()
{
    if (!m_outermost)
        return;
    m_connection.m_sharingReads = false;
    // A read-only transaction has nothing to keep: its end cannot lose anything.
    if (std::unique_ptr<Transaction> reads = std::move(m_connection.m_reads); reads && reads->isActive()) {
        try {
            reads->commit();
        } catch (const DbError &e) {
            qWarning().noquote() << "shared reads:" << e.message();
        }
    }
}

bool Connection::readShared(const QString &sql, const QList<Value> &params, int maxRows, QList<Row> &rows)
{
    static const QRegularExpression plainSelect(QStringLiteral("^\\s*select\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression locks(QStringLiteral("\\bwith\\s+lock\\b"), QRegularExpression::CaseInsensitiveOption);
    // Only statements that start with select and have no "with lock" qualify; in every other case
    // the caller runs its own transaction.
    if (!m_sharingReads || !plainSelect.match(sql).hasMatch() || locks.match(sql).hasMatch())
        return false;
    // The shared transaction is created lazily on the first qualifying read and recreated if an
    // earlier one has already ended.
    if (!m_reads || !m_reads->isActive())
        m_reads = std::make_unique<Transaction>(*this, Transaction::Access::ReadOnly);
    try {
        Statement st(*m_reads, sql);
        st.execute(params);
        Row row;
        // A negative maxRows reads every row; queryFirst passes 1 so that only the first row is
        // fetched.
        while ((maxRows < 0 || rows.size() < maxRows) && st.next(row))
            rows.append(row);
    } catch (const DbError &e) {
        // A selectable procedure that writes: it runs again in a transaction of its own.
        if (!e.hasCode(isc_read_only_trans))
            throw;
        // Rows collected before the error are dropped so that the caller starts again from an
        // empty list.
        rows.clear();
        return false;
    }
    return true;
}

QList<Row> Connection::query(const QString &sql, const QList<Value> &params)
{
    QList<Row> shared;
    if (readShared(sql, params, -1, shared))
        return shared;
    Transaction tr(*this);
    QList<Row> rows;
    {
        Statement st(tr, sql);
        st.execute(params);
        // A non-select statement can still return a single output row, for example from an
        // executed procedure, and that row becomes the whole result.
        if (st.kind() == Statement::Kind::Select) {
            Row row;
            while (st.next(row))
                rows.append(row);
        } else if (!st.outputRow().isEmpty()) {
            rows.append(st.outputRow());
        }
    }
    tr.commit();
    return rows;
}

Row Connection::queryFirst(const QString &sql, const QList<Value> &params)
{
    QList<Row> shared;
    if (readShared(sql, params, 1, shared))
        return shared.isEmpty() ? Row() : shared.first();
    Transaction tr(*this);
    Row row;
    {
        Statement st(tr, sql);
        st.execute(params);
        // When a select returns no rows, next leaves row as it was, so the result is an empty Row.
        if (st.kind() == Statement::Kind::Select)
            st.next(row);
        else
            row = st.outputRow();
    }
    tr.commit();
    return row;
}

int Connection::execute(const QString &sql, const QList<Value> &params)
{
    Transaction tr(*this);
    int affected = 0;
    {
        Statement st(tr, sql);
        st.execute(params);
        // Counts only inserted, updated and deleted rows; DDL and other statements give 0.
        affected = st.rowsAffected();
    }
    tr.commit();
    return affected;
}

// ---- Transaction

Transaction::Transaction(Connection &connection, Access access) : m_connection(&connection)
{
    // Read committed with record versions and wait: readers see committed rows without blocking,
    // and conflicting writes wait for locks instead of failing at once.
    const char tpb[] = {isc_tpb_version3, access == Access::ReadOnly ? char(isc_tpb_read) : char(isc_tpb_write),
                        isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    if (!connection.isOpen())
        throw DbError(QStringLiteral("La conexión con la base de datos no está abierta."));
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &m_handle, 1, connection.handle(), short(sizeof tpb), tpb);
    check(status);
    // Registration happens only after a successful start, so a transaction that failed to start
    // never appears in the connection's list.
    m_connection->m_transactions.push_back(this);
    m_registered = true;
    if (trace())
        trace()->started(*this, access);
}

Transaction::~Transaction()
{
    // A transaction that was neither committed nor rolled back is rolled back here, and errors
    // from that rollback are ignored.
    if (m_handle) {
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &m_handle);
        if (trace())
            trace()->ended(*this, false);
    }
    forget();
}

void Transaction::forget() noexcept
{
    m_handle = 0;
    // Each transaction leaves the list at most once, whether through commit, rollback, the
    // destructor or its connection's close.
    if (!std::exchange(m_registered, false))
        return;  // its connection already ended it, and may be gone
    auto &list = m_connection->m_transactions;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Transaction::commit()
{
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &m_handle);
    // A failed commit throws before forget, so the handle stays set and the destructor later rolls
    // the transaction back.
    check(status);
    if (trace())
        trace()->ended(*this, true);
    forget();
}

void Transaction::rollback()
{
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &m_handle);
    if (trace())
        trace()->ended(*this, false);
    // Unlike commit, the transaction is forgotten before the status is checked, so it is
    // unregistered even when the rollback fails.
    forget();
    check(status);
}

// ---- Statement

// An XSQLDA with its own buffers for every variable.
struct Statement::Sqlda {
    // XSQLDA_LENGTH is never given fewer than one variable, so a statement with no columns still
    // gets a valid descriptor.
    explicit Sqlda(int n) : raw(static_cast<XSQLDA *>(::operator new(XSQLDA_LENGTH(n < 1 ? 1 : n))))
    {
        std::memset(raw, 0, XSQLDA_LENGTH(n < 1 ? 1 : n));
        raw->version = SQLDA_VERSION1;
        raw->sqln = short(n < 1 ? 1 : n);
    }
    ~Sqlda() { ::operator delete(raw); }
    Sqlda(const Sqlda &) = delete;
    Sqlda &operator=(const Sqlda &) = delete;

    void allocate()
    {
        buffers.assign(std::size_t(raw->sqld), {});
        indicators.assign(std::size_t(raw->sqld), 0);
        for (int i = 0; i < raw->sqld; ++i) {
            XSQLVAR &v = raw->sqlvar[i];
            auto &buffer = buffers[std::size_t(i)];
            // Each buffer holds sqllen bytes, plus two for a VARYING length prefix, plus one spare
            // byte.
            buffer.resize(std::size_t(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0) + 1);
            v.sqldata = buffer.data();
            v.sqlind = &indicators[std::size_t(i)];
        }
    }

    XSQLDA *raw;
    std::vector<std::vector<char>> buffers;
    std::vector<short> indicators;
};

namespace {
StatementHook &statementHook()
{
    static StatementHook hook;
    return hook;
}
} // namespace

void setStatementHook(StatementHook hook) { statementHook() = std::move(hook); }

namespace {
// One trace per process, shared by every connection and statement; setTrace replaces it and a null
// value turns tracing off.
Trace *s_trace = nullptr;
Trace *trace() { return s_trace; }
} // namespace

void setTrace(Trace *t) { s_trace = t; }

Statement::Statement(Transaction &transaction, const QString &sql) : m_transaction(transaction)
{
    // The hook receives each SQL text before it is prepared, including text that later fails to
    // prepare.
    if (statementHook())
        statementHook()(sql);
    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, transaction.connection().handle(), &m_handle);
    check(status);
    try {
        prepare(sql);
    } catch (...) {
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);  // a failed prepare leaks no handle
        throw;
    }
    if (trace())
        trace()->prepared(*this, transaction, sql);
}

namespace {

// The connection's character set is ISO8859_1: a character beyond it would reach the database as
// '?', storing something nobody typed. Such text is refused instead.
QByteArray latin1(const QString &text)
{
    QString ajenos;
    // Surrogate pairs are combined into a single code point, and the index skips the low half
    // afterwards; each offending character is listed only once.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                               : char32_t(text.at(i).unicode());
        if (c > 0xFF && !ajenos.contains(QString::fromUcs4(&c, 1)))
            ajenos += QString::fromUcs4(&c, 1);
        if (c > 0xFFFF)
            ++i;
    }
    if (!ajenos.isEmpty())
        throw DbError(QStringLiteral("El texto tiene caracteres que la base de datos no puede guardar: ") + ajenos);
    return text.toLatin1();
}

} // namespace

void Statement::prepare(const QString &sql)
{
    ISC_STATUS_ARRAY status;
    Transaction &transaction = m_transaction;

    // The first prepare describes up to 20 output columns; when sqld reports more, the descriptor
    // is rebuilt at full size and described again.
    m_out = std::make_unique<Sqlda>(20);
    const QByteArray text = latin1(sql);
    isc_dsql_prepare(status, transaction.handle(), &m_handle, 0, text.constData(), kDialect, m_out->raw);
    check(status);
    if (m_out->raw->sqld > m_out->raw->sqln) {
        m_out = std::make_unique<Sqlda>(m_out->raw->sqld);
        isc_dsql_describe(status, &m_handle, kDialect, m_out->raw);
        check(status);
    }
    // Output buffers must exist before execute or fetch writes into them; input buffers are set up
    // later by bind.
    m_out->allocate();

    // Input parameters follow the same pattern, starting with a descriptor sized for ten.
    m_in = std::make_unique<Sqlda>(10);
    isc_dsql_describe_bind(status, &m_handle, kDialect, m_in->raw);
    check(status);
    if (m_in->raw->sqld > m_in->raw->sqln) {
        m_in = std::make_unique<Sqlda>(m_in->raw->sqld);
        isc_dsql_describe_bind(status, &m_handle, kDialect, m_in->raw);
        check(status);
    }

    static const char typeItem[] = {isc_info_sql_stmt_type};
    char info[16] = {};
    isc_dsql_sql_info(status, &m_handle, sizeof typeItem, typeItem, sizeof info, info);
    check(status);
    // The reply holds the item tag, a two-byte length and then the statement type in that many
    // bytes; a select yields isc_info_sql_stmt_select.
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = short(isc_vax_integer(info + 1, 2));
        switch (isc_vax_integer(info + 3, len)) {
        case isc_info_sql_stmt_select:
        case isc_info_sql_stmt_select_for_upd: m_kind = Kind::Select; break;
        case isc_info_sql_stmt_insert: m_kind = Kind::Insert; break;
        case isc_info_sql_stmt_update: m_kind = Kind::Update; break;
        case isc_info_sql_stmt_delete: m_kind = Kind::Delete; break;
        case isc_info_sql_stmt_exec_procedure: m_kind = Kind::ExecProcedure; break;
        case isc_info_sql_stmt_ddl: m_kind = Kind::Ddl; break;
        default: m_kind = Kind::Other; break;
        }
    }

    // The column list is shared by every Row read from this statement instead of being copied into
    // each one.
    m_columns = std::make_shared<Columns>();
    for (int i = 0; i < m_out->raw->sqld; ++i) {
        const XSQLVAR &v = m_out->raw->sqlvar[i];
        Column c;
        c.name = QString::fromLatin1(v.aliasname, v.aliasname_length);
        c.field = QString::fromLatin1(v.sqlname, v.sqlname_length);
        c.relation = QString::fromLatin1(v.relname, v.relname_length);
        // The low bit of sqltype is the nullable flag, so it is stripped from the type and kept
        // separately in nullable.
        c.type = short(v.sqltype & ~1);
        c.subType = v.sqlsubtype;
        c.scale = v.sqlscale;
        c.length = v.sqllen;
        c.nullable = v.sqltype & 1;
        m_columns->push_back(c);
    }
}

Statement::~Statement()
{
    if (m_handle) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
    }
}

int Statement::paramCount() const { return m_in->raw->sqld; }

void Statement::bind(const QList<Value> &params)
{
    XSQLDA *da = m_in->raw;
    // The number of parameters must equal the number of placeholders; a mismatch throws before any
    // buffer is touched.
    if (params.size() != da->sqld)
        throw DbError(QStringLiteral("La sentencia espera %1 parámetros y recibió %2.").arg(da->sqld).arg(params.size()));
    m_in->buffers.assign(std::size_t(da->sqld), {});
    m_in->indicators.assign(std::size_t(da->sqld), 0);
    for (int i = 0; i < da->sqld; ++i) {
        XSQLVAR &v = da->sqlvar[i];
        const Value &value = params[i];
        auto &buffer = m_in->buffers[std::size_t(i)];
        short &indicator = m_in->indicators[std::size_t(i)];
        const short described = short(v.sqltype & ~1);
        v.sqlind = &indicator;
        // The value is copied into the parameter's own buffer, and the described type is
        // overridden with the value's own type, with the nullable bit set so the indicator is
        // read.
        auto put = [&](short type, const void *data, int size, short scale = 0) {
            buffer.assign(static_cast<const char *>(data), static_cast<const char *>(data) + size);
            buffer.push_back(0); // an empty text still needs a data pointer
            v.sqltype = short(type | 1);
            v.sqllen = short(size);
            v.sqlscale = scale;
            v.sqldata = buffer.data();
        };
        if (value.isNull()) {
            // A negative indicator sends NULL; the zeroed buffer still gives the descriptor a data
            // pointer of the described size.
            indicator = -1;
            buffer.assign(std::size_t(v.sqllen) + 2, 0);
            v.sqltype = short(described | 1);
            v.sqldata = buffer.data();
            continue;
        }
        const auto &s = value.storage();
        // Text or bytes bound to a blob column are first written as a new blob in this
        // transaction, and only its id is bound.
        if (described == SQL_BLOB && (value.is<QString>() || value.is<QByteArray>())) {
            const ISC_QUAD id = writeBlob(value.is<QString>() ? latin1(value.toString()) : value.toBytes());
            put(SQL_BLOB, &id, sizeof id);
        } else if (const auto *n = std::get_if<qint64>(&s)) {
            put(SQL_INT64, n, 8);
        } else if (const auto *m = std::get_if<Money>(&s)) {
            const qint64 raw = m->raw();
            // Money travels as a scaled integer: the raw value with a scale of minus
            // Money::kScale.
            put(SQL_INT64, &raw, 8, -Money::kScale);
        } else if (const auto *d = std::get_if<double>(&s)) {
            put(SQL_DOUBLE, d, 8);
        } else if (const auto *date = std::get_if<QDate>(&s)) {
            const ISC_DATE x = encodeDate(*date);
            put(SQL_TYPE_DATE, &x, sizeof x);
        } else if (const auto *time = std::get_if<QTime>(&s)) {
            const ISC_TIME x = encodeTime(*time);
            put(SQL_TYPE_TIME, &x, sizeof x);
        } else if (const auto *ts = std::get_if<QDateTime>(&s)) {
            ISC_TIMESTAMP x{encodeDate(ts->date()), encodeTime(ts->time())};
            put(SQL_TIMESTAMP, &x, sizeof x);
        } else {
            // Everything else, including strings bound to numeric or date columns, is sent as
            // fixed text.
            const QByteArray bytes = value.is<QString>() ? latin1(value.toString()) : value.toBytes();
            if (bytes.size() > 32765)
                throw DbError(QStringLiteral("El texto es demasiado largo para el parámetro %1.").arg(i + 1));
            const bool textual = described == SQL_TEXT || described == SQL_VARYING;
            put(SQL_TEXT, bytes.constData(), int(bytes.size()));
            // Columns that are not text get charset NONE as their subtype, while text columns keep
            // the character set they were described with.
            v.sqlsubtype = textual ? v.sqlsubtype : kCharsetNone;
        }
    }
}

void Statement::execute(const QList<Value> &params)
{
    ISC_STATUS_ARRAY status;
    // Executing again closes the previous cursor first, so the same prepared statement can be
    // reused for several executions.
    if (m_cursorOpen) {
        isc_dsql_free_statement(status, &m_handle, DSQL_close);
        m_cursorOpen = false;
    }
    bind(params);
    // A statement without parameters passes a null input descriptor.
    XSQLDA *in = m_in->raw->sqld ? m_in->raw : nullptr;
    m_output = Row();
    if (m_kind == Kind::Select) {
        isc_dsql_execute(status, m_transaction.handle(), &m_handle, kDialect, in);
        check(status);
        m_cursorOpen = true;
        m_atEnd = false;
    } else {
        // Non-selects use execute2 so that a singleton result, for example from a procedure or a
        // RETURNING clause, arrives in the output descriptor.
        XSQLDA *out = m_out->raw->sqld ? m_out->raw : nullptr;
        isc_dsql_execute2(status, m_transaction.handle(), &m_handle, kDialect, in, out);
        check(status);
        if (out)
            m_output = readRow();
        // Non-selects have no cursor, so next returns false straight away.
        m_atEnd = true;
    }
    if (trace())
        trace()->executed(*this, params, m_output);
}

bool Statement::next(Row &row)
{
    if (!m_cursorOpen || m_atEnd)
        return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS rc = isc_dsql_fetch(status, &m_handle, kDialect, m_out->raw);
    // A return of 100 means the cursor is exhausted; it is closed at once, so later calls to next
    // return false without calling the server.
    if (rc == 100) {
        m_atEnd = true;
        isc_dsql_free_statement(status, &m_handle, DSQL_close);
        m_cursorOpen = false;
        if (trace())
            trace()->fetched(*this, nullptr);
        return false;
    }
    check(status);
    row = readRow();
    if (trace())
        trace()->fetched(*this, &row);
    return true;
}

QList<Row> Statement::fetch(int maxRows)
{
    QList<Row> rows;
    Row row;
    // Stops at maxRows or at the end of the cursor, whichever comes first; a maxRows of zero
    // returns an empty list without fetching anything.
    while (rows.size() < maxRows && next(row))
        rows.append(row);
    return rows;
}

int Statement::rowsAffected()
{
    static const char item[] = {isc_info_sql_records};
    char info[64] = {};
    ISC_STATUS_ARRAY status;
    isc_dsql_sql_info(status, &m_handle, sizeof item, item, sizeof info, info);
    check(status);
    if (info[0] != isc_info_sql_records)
        return 0;
    int total = 0;
    // Sub-items start after the tag and its two-byte length; each is a tag, a two-byte length and
    // a value. Select counts are skipped, so an update of three rows gives 3.
    for (const char *p = info + 3; *p != isc_info_end && p < info + sizeof info;) {
        const char tag = *p++;
        const short len = short(isc_vax_integer(p, 2));
        p += 2;
        const int count = int(isc_vax_integer(p, len));
        p += len;
        if (tag == isc_info_req_insert_count || tag == isc_info_req_update_count || tag == isc_info_req_delete_count)
            total += count;
    }
    return total;
}

Row Statement::readRow()
{
    std::vector<Value> values;
    values.reserve(std::size_t(m_out->raw->sqld));
    for (int i = 0; i < m_out->raw->sqld; ++i)
        values.push_back(readValue(i));
    return Row(m_columns, std::move(values));
}

Value Statement::readValue(int index)
{
    const XSQLVAR &v = m_out->raw->sqlvar[index];
    // A column is NULL only when it is nullable and its indicator is negative.
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return {};
    const char *data = v.sqldata;
    auto scaled = [&](qint64 n) -> Value {
        // Negative scales become Money; for example a NUMERIC(15,2) holding 12345 with scale -2
        // becomes Money::fromScaled(12345, 2).
        return v.sqlscale < 0 ? Value(Money::fromScaled(n, -v.sqlscale)) : Value(n);
    };
    switch (v.sqltype & ~1) {
    case SQL_TEXT: {
        QString s = QString::fromLatin1(data, v.sqllen);
        // Fixed-width columns come padded; the program compares them trimmed.
        while (s.endsWith(u' '))
            s.chop(1);
        return s;
    }
    case SQL_VARYING: {
        short len;
        std::memcpy(&len, data, 2);
        // VARYING data begins with a two-byte length, and only that many bytes after it are read.
        return QString::fromLatin1(data + 2, len);
    }
    case SQL_SHORT: { short n; std::memcpy(&n, data, 2); return scaled(n); }
    case SQL_LONG: { ISC_LONG n; std::memcpy(&n, data, 4); return scaled(n); }
    case SQL_INT64: { ISC_INT64 n; std::memcpy(&n, data, 8); return scaled(n); }
    case SQL_FLOAT: { float f; std::memcpy(&f, data, 4); return double(f); }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: { double d; std::memcpy(&d, data, 8); return d; }
    case SQL_TYPE_DATE: { ISC_DATE d; std::memcpy(&d, data, 4); return decodeDate(d); }
    case SQL_TYPE_TIME: { ISC_TIME t; std::memcpy(&t, data, 4); return decodeTime(t); }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, data, sizeof ts);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    // Booleans are returned as the integers 1 and 0.
    case SQL_BOOLEAN: return qint64(*reinterpret_cast<const unsigned char *>(data) ? 1 : 0);
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, data, sizeof id);
        const QByteArray bytes = readBlob(id);
        // Subtype 1 blobs are text and are decoded as Latin-1; every other subtype is returned as
        // raw bytes.
        return v.sqlsubtype == 1 ? Value(QString::fromLatin1(bytes)) : Value(bytes);
    }
    default:
        throw DbError(QStringLiteral("Tipo de columna no soportado (%1) en %2.")
                          .arg(v.sqltype & ~1).arg(QString::fromLatin1(v.aliasname, v.aliasname_length)));
    }
}

QByteArray Statement::readBlob(ISC_QUAD id)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    isc_open_blob2(status, m_transaction.connection().handle(), m_transaction.handle(), &blob, &id, 0, nullptr);
    check(status);
    QByteArray bytes;
    std::vector<char> segment(kBlobSegment);
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &length, (unsigned short)segment.size(), segment.data());
        // isc_segment reports a segment longer than the buffer; its first part is still appended,
        // and the rest arrives on the next call.
        if (rc != 0 && rc != isc_segment)
            break;
        bytes.append(segment.data(), length);
    }
    // Reaching the end of the blob or stopping on a partial segment is not a failure; any other
    // code is.
    const bool failed = status[1] != 0 && status[1] != isc_segstr_eof && status[1] != isc_segment;
    ISC_STATUS_ARRAY closeStatus;
    if (failed) {
        ISC_STATUS_ARRAY copy;
        std::memcpy(copy, status, sizeof copy);
        isc_close_blob(closeStatus, &blob);
        // The blob is closed before throwing, so an error never leaves it open.
        throwStatus(copy);
    }
    isc_close_blob(closeStatus, &blob);
    return bytes;
}

ISC_QUAD Statement::writeBlob(const QByteArray &bytes)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    isc_create_blob2(status, m_transaction.connection().handle(), m_transaction.handle(), &blob, &id, 0, nullptr);
    check(status);
    // Values are sent in segments of kBlobSegment bytes; for example 70000 bytes go out as 32768,
    // 32768 and then 4464 bytes.
    for (qsizetype offset = 0; offset < bytes.size(); offset += kBlobSegment) {
        const auto length = (unsigned short)std::min<qsizetype>(kBlobSegment, bytes.size() - offset);
        isc_put_segment(status, &blob, length, bytes.constData() + offset);
        if (status[0] == 1 && status[1]) {
            ISC_STATUS_ARRAY copy;
            std::memcpy(copy, status, sizeof copy);
            // The status is copied first because cancelling the blob reuses the same array;
            // cancelling discards the partly written blob.
            isc_cancel_blob(status, &blob);
            throwStatus(copy);
        }
    }
    // An empty value writes no segments at all and still yields the id of an empty blob.
    isc_close_blob(status, &blob);
    check(status);
    return id;
}

} // namespace db
