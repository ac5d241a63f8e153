// The Firebird access layer against the embedded engine and the local server.
#include "fixtures.h"

#include "data/db/connection.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace db;

namespace {

// Counts the transactions of one connection, as the access layer reports them.
struct TransactionCounter : Trace {
    // Registers this counter with setTrace for as long as it lives; the destructor passes nullptr
    // so that no trace call arrives after the counter is gone.
    explicit TransactionCounter(Connection &c) : connection(c) { setTrace(this); }
    ~TransactionCounter() override { setTrace(nullptr); }
    // Adds one only when the transaction belongs to the watched connection, since the bool
    // converts to 0 or 1; transactions of other connections, such as the second attachment in
    // sharedReads, are not counted.
    void started(Transaction &t, Transaction::Access) override { starts += &t.connection() == &connection; }
    void prepared(const Statement &, Transaction &, const QString &) override {}
    void executed(const Statement &, const QList<Value> &, const Row &) override {}
    void fetched(const Statement &, const Row *) override {}
    // Counts ends the same way, whether or not the transaction committed; the bool argument is
    // ignored.
    void ended(Transaction &t, bool) override { ends += &t.connection() == &connection; }

    // Held by reference, so the counter must not outlive the connection it watches.
    Connection &connection;
    int starts = 0;
    int ends = 0;
};

} // namespace

class tst_db : public QObject {
    Q_OBJECT

    fixtures::SharedTempDir m_dir;
    // Path of the database file, created in initTestCase and handed to the second process on its
    // command line.
    QString m_path;
    // One connection for the whole run; every test function uses it, and cleanup empties table t
    // through it after each one.
    Connection m_db;

private slots:
    void initTestCase()
    {
        m_path = m_dir.file(QStringLiteral("access.fdb"));
        m_db = Connection::create(fixtures::embedded(m_path));
        // Table t has one column per type the tests round-trip: two money scales, variable and
        // fixed Latin-1 text, date, time, timestamp, a binary blob (sub_type 0) and a text blob
        // (sub_type 1).
        m_db.execute(QStringLiteral("create table t (id integer not null primary key, m2 numeric(15,2), "
                                    "m4 numeric(15,4), txt varchar(40), fix char(10), d date, tm time, ts timestamp, "
                                    "b blob sub_type 0, bt blob sub_type 1)"));
        // An executable procedure returning base + 1 and a fixed label with an accented letter,
        // read by executableProcedure.
        m_db.execute(QStringLiteral("create procedure next_id (base integer) returns (id integer, label varchar(20)) "
                                    "as begin id = base + 1; label = 'Vehículo'; end"));
    }

    // Runs after every test function, so each one starts with t empty; counts such as the 0 in
    // readCommittedSeesOtherCommits rely on it.
    void cleanup() { m_db.execute(QStringLiteral("delete from t")); }

    // Starts this same test binary with the "--otro-proceso" switch and the database path, which
    // main hands to otro_proceso, and returns that process's single line of output.
    QByteArray runOtherProcess(const QStringList &environment)
    {
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each entry is "NAME=value" split at its first '=': section 0 is the name and everything
        // from section 1 on is the value, so a value may itself contain '='.
        for (const QString &entry : environment)
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--otro-proceso"), m_path});
        // After 30 seconds the returned text cannot equal any expected output, so the caller's
        // comparison fails and shows it.
        if (!other.waitForFinished(30000))
            return "no terminó";
        // trimmed drops the newline printf wrote, leaving for example "vistas 1".
        return other.readAllStandardOutput().trimmed();
    }

    void connectionFailures_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("wrongPassword");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("messagePart");
        // Each database is a pattern whose %1 becomes m_path; the kind is stored as an int because
        // the column is int, and the test compares it as one.
        QTest::newRow("wrong password") << QStringLiteral("localhost:%1") << true << int(ErrorKind::WrongCredentials)
                                        << QStringLiteral("Your user name and password are not defined");
        QTest::newRow("missing file, server") << QStringLiteral("localhost:%1.missing") << false
                                              << int(ErrorKind::FileNotFound) << QStringLiteral("I/O error");
        QTest::newRow("unknown host") << QStringLiteral("nohost.invalid:%1") << false << int(ErrorKind::HostNotFound)
                                      << QStringLiteral("Unable to complete network request");
        // Port 3999 in Firebird's host/port:path form, where no server is expected to listen.
        QTest::newRow("server not running") << QStringLiteral("localhost/3999:%1") << false
                                            << int(ErrorKind::ServerNotReachable)
                                            << QStringLiteral("Unable to complete network request");
    }

    void connectionFailures()
    {
        REQUIRE_SERVER();
        QFETCH(QString, database);
        QFETCH(bool, wrongPassword);
        QFETCH(int, kind);
        QFETCH(QString, messagePart);
        // The server admin parameters; only the wrong-password row changes the password.
        ConnectParams params = fixtures::serverAdmin(database.arg(m_path));
        if (wrongPassword)
            params.password = QStringLiteral("wrong-password");
        try {
            Connection::attach(params);
            // Reached only if attach returns; every row expects it to throw DbError.
            QFAIL("attach should have failed");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
            QCOMPARE(int(e.kind()), kind);
            // Each failure is expected to carry a nonzero Firebird status code besides its kind
            // and message.
            QVERIFY(e.gdsCode() != 0);
        }
    }

    void missingFileEmbedded()
    {
        try {
            // The embedded engine must report a missing file with the same kind as the server, and
            // name the file in quotedName.
            Connection::attach(fixtures::embedded(m_dir.file(QStringLiteral("none.fdb"))));
            QFAIL("attach should have failed");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), ErrorKind::FileNotFound);
            QVERIFY2(e.quotedName().endsWith(QLatin1String("none.fdb")), qPrintable(e.message()));
        }
    }

    // The one-workstation installation: while this process holds the database, another process
    // writes to it and reads what this one committed.
    void twoProcessesShareTheEmbeddedDatabase()
    {
        // Committed by execute before the other process starts; the child counts id 9000 and
        // prints "vistas 1" only if it sees this row.
        m_db.execute(QStringLiteral("insert into t (id) values (9000)"));
        QCOMPARE(runOtherProcess({}), QByteArray("vistas 1"));
        // The child's own insert of 9001 must be visible here once it has exited.
        QCOMPARE(m_db.queryFirst(QStringLiteral("select count(*) from t where id = 9001")).at(0).toInt(), 1);
    }

    // An engine in another mode holding the file is reported as a database in use, not a missing file.
    void databaseHeldByAnotherEngineIsInUse()
    {
        // The child runs with FIREBIRD pointing at PQ_TEST_FIREBIRD_ROOT while this process holds
        // the file, and prints "error <kind> <message>" when its attach fails.
        const QByteArray out = runOtherProcess({QStringLiteral("FIREBIRD=") + QStringLiteral(PQ_TEST_FIREBIRD_ROOT)});
        QVERIFY2(out.startsWith("error " + QByteArray::number(int(ErrorKind::DatabaseInUse))), out.constData());
    }

    void moneyRoundTrips_data()
    {
        QTest::addColumn<QString>("m2");
        QTest::addColumn<QString>("m4");
        // numeric(15,2) holds 13 digits before the point, so 9999999999999.99 is its largest
        // value; 12345678901.2345 uses all 15 digits of numeric(15,4).
        QTest::newRow("largest") << QStringLiteral("9999999999999.99") << QStringLiteral("12345678901.2345");
        QTest::newRow("negative") << QStringLiteral("-9999999999999.99") << QStringLiteral("-12345678901.2345");
        QTest::newRow("small") << QStringLiteral("0.01") << QStringLiteral("-0.0001");
        // Null strings stand for SQL null in both columns.
        QTest::newRow("null") << QString() << QString();
    }

    void moneyRoundTrips()
    {
        QFETCH(QString, m2);
        QFETCH(QString, m4);
        // A null string becomes the SQL keyword null; any other text is pasted into the statement
        // as a numeric literal.
        auto literal = [](const QString &s) { return s.isNull() ? QStringLiteral("null") : s; };
        // The parse result is dereferenced unchecked; every non-null row holds valid money text.
        auto param = [](const QString &s) { return s.isNull() ? Value() : Value(*Money::parse(s)); };
        m_db.execute(QStringLiteral("insert into t (id, m2, m4) values (1, %1, %2)").arg(literal(m2), literal(m4)));
        // Row 1 goes through literals and row 2 through parameters, so both paths must read back
        // the same values.
        m_db.execute(QStringLiteral("insert into t (id, m2, m4) values (2, ?, ?)"), {param(m2), param(m4)});
        const QList<Row> rows = m_db.query(QStringLiteral("select m2, m4 from t order by id"));
        QCOMPARE(rows.size(), 2);
        for (const Row &row : rows) {
            // Unquoted column names are stored in upper case, hence the lookup by "M2".
            QCOMPARE(row.value(QStringLiteral("M2")).isNull(), m2.isNull());
            if (m2.isNull())
                continue;
            QVERIFY(row.at(0).is<Money>());
            // toString with the column's scale must give back the exact text, e.g. "0.01" with 2
            // places and "-0.0001" with 4.
            QCOMPARE(row.at(0).toMoney().toString(2), m2);
            QCOMPARE(row.at(1).toMoney().toString(4), m4);
            QCOMPARE(row.at(0).toMoney(), *Money::parse(m2));
        }
    }

    void latin1Text()
    {
        m_db.execute(QStringLiteral("insert into t (id, txt, fix) values (1, 'COMPAÑÍA', 'Vehículo')"));
        // The same texts bound as parameters, so the parameter path must encode them as the
        // literal path does.
        m_db.execute(QStringLiteral("insert into t (id, txt, fix) values (2, ?, ?)"),
                     {QStringLiteral("COMPAÑÍA"), QStringLiteral("Vehículo")});
        const QList<Row> rows = m_db.query(QStringLiteral("select txt, fix, char_length(txt) from t order by id"));
        for (const Row &row : rows) {
            QCOMPARE(row.at(0).toString(), QStringLiteral("COMPAÑÍA"));
            // The second column is CHAR(10), so the 8-character value is stored with two trailing
            // blanks; the comparison expects them gone on read.
            QCOMPARE(row.at(1).toString(), QStringLiteral("Vehículo"));
            QCOMPARE(row.at(2).toInt(), 8); // one byte per character in ISO8859_1
        }
        // Matching both rows shows that literal and parameter stored identical bytes.
        QCOMPARE(m_db.queryFirst(QStringLiteral("select count(*) from t where txt = 'COMPAÑÍA'")).at(0).toInt(), 2);
    }

    // A yes/no column read back from a CHAR(1), null included: isYes for the columns whose
    // default is no, isNo for those whose default is yes; only the two letters decide.
    void flags_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("no");
        QTest::newRow("S") << Value(yesNo(true)) << true << false;
        QTest::newRow("N") << Value(yesNo(false)) << false << true;
        QTest::newRow("null") << Value() << false << false;
        QTest::newRow("lower case") << Value("s") << false << false;
        QTest::newRow("other") << Value("X") << false << false;
    }
    void flags()
    {
        QFETCH(Value, stored);
        QFETCH(bool, yes);
        QFETCH(bool, no);
        // Bound as a parameter into the CHAR(10) column; the null row binds a null value.
        m_db.execute(QStringLiteral("insert into t (id, fix) values (1, ?)"), {stored});
        const Value read = m_db.queryFirst(QStringLiteral("select fix from t")).at(0);
        QCOMPARE(read.isYes(), yes);
        // Null reads false for both, so a null flag is never taken as set either way.
        QCOMPARE(read.isNo(), no);
    }

    // Text beyond ISO8859_1 is refused with a clear message instead of being stored as '?'.
    void textBeyondLatin1IsRefused_data()
    {
        QTest::addColumn<bool>("parameter");
        QTest::addColumn<QString>("column");
        QTest::newRow("literal") << false << "txt";
        QTest::newRow("parameter") << true << "txt";
        QTest::newRow("text blob parameter") << true << "bt";
    }
    void textBeyondLatin1IsRefused()
    {
        QFETCH(bool, parameter);
        QFETCH(QString, column);
        // Only the last two characters fall outside ISO8859_1; "AB" alone could be stored.
        const QString plate = QStringLiteral("AB\U0001F600\u20AC");  // an emoji and the euro sign
        try {
            if (parameter)
                m_db.execute(QStringLiteral("insert into t (id, %1) values (3, ?)").arg(column), {plate});
            else
                m_db.execute(QStringLiteral("insert into t (id, %1) values (3, '%2')").arg(column, plate));
            QFAIL("stored");
        } catch (const DbError &e) {
            // The message lists only the characters that cannot be stored, in their order, not the
            // whole text.
            QCOMPARE(e.message(), QStringLiteral("El texto tiene caracteres que la base de datos no puede guardar: "
                                                 "\U0001F600\u20AC"));
        }
        // Nothing was stored in any of the three paths: literal, parameter and text blob
        // parameter.
        QCOMPARE(m_db.queryFirst(QStringLiteral("select count(*) from t")).at(0).toInt(), 0);
    }

    void dateAndTime()
    {
        // The 120 ms part must survive, as a Firebird timestamp keeps fractions of a second.
        const QDateTime ts(QDate(2014, 5, 31), QTime(13, 4, 5, 120));
        m_db.execute(QStringLiteral("insert into t (id, d, tm, ts) values (1, '2014/05/31', '13:04:05', ?)"), {ts});
        const Row row = m_db.queryFirst(QStringLiteral("select d, tm, ts from t"));
        QCOMPARE(row.at(0).toDate(), QDate(2014, 5, 31));
        // The time literal has no fraction, so the time read back has none.
        QCOMPARE(row.at(1).toTime(), QTime(13, 4, 5));
        QCOMPARE(row.at(2).toDateTime(), ts);
        // A DATE read as text is expected as year/month/day separated by slashes.
        QCOMPARE(row.at(0).toString(), QStringLiteral("2014/05/31"));
    }

    void blobs()
    {
        // One MiB of bytes from a fixed seed (42), so every run writes the same content, zero
        // bytes included.
        QByteArray bytes(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator rng(42);
        for (auto &b : bytes)
            b = char(rng.bounded(256));
        // 70000 characters of one byte each in ISO8859_1, so both values are larger than one blob
        // segment can hold (65535 bytes).
        const QString text = QString(70000, u'ñ');
        m_db.execute(QStringLiteral("insert into t (id, b, bt) values (1, ?, ?)"), {bytes, text});
        const Row row = m_db.queryFirst(QStringLiteral("select b, bt from t"));
        QCOMPARE(row.at(0).toBytes(), bytes);
        QCOMPARE(row.at(1).toString(), text);
    }

    void fetchInPackets()
    {
        // Inserts ids 0 through 2499 in one server-side block.
        m_db.execute(QStringLiteral("execute block as declare i integer = 0; begin "
                                    "while (i < 2500) do begin insert into t (id) values (:i); i = i + 1; end end"));
        // An explicit transaction and statement, so the rows can be fetched in packets instead of
        // all at once.
        Transaction tr(m_db);
        Statement st(tr, QStringLiteral("select id from t order by id"));
        st.execute();
        QList<int> packets;
        // Starts at -1 so the first packet must begin with id 0; each later packet must continue
        // right after the last id of the packet before.
        qint64 last = -1;
        // fetch returns at most the given count and an empty list once the rows are exhausted,
        // which ends the loop: 2500 rows give 1000, 1000 and 500.
        for (QList<Row> rows = st.fetch(1000); !rows.isEmpty(); rows = st.fetch(1000)) {
            packets << int(rows.size());
            QCOMPARE(rows.first().at(0).toInt(), last + 1);
            last = rows.last().at(0).toInt();
        }
        QCOMPARE(packets, (QList<int>{1000, 1000, 500}));
        // atEnd holds after the empty fetch.
        QVERIFY(st.atEnd());
    }

    void executableProcedure()
    {
        // 41 goes in as base, so ID must be 42; output columns are looked up by their upper-case
        // names.
        const Row row = m_db.queryFirst(QStringLiteral("execute procedure next_id 41"));
        QCOMPARE(row.value(QStringLiteral("ID")).toInt(), 42);
        QCOMPARE(row.value(QStringLiteral("LABEL")).toString(), QStringLiteral("Vehículo"));
    }

    void wideRowsAndManyParameters()
    {
        QStringList columns, marks;
        QList<Value> params;
        // Builds 30 select columns, each an integer parameter cast under the alias c0 to c29,
        // bound to i * 7.
        for (int i = 0; i < 30; ++i) {
            columns << QStringLiteral("cast(? as integer) as c%1").arg(i);
            params << Value(i * 7);
        }
        // rdb$database has exactly one row, so the select returns one row of 30 columns.
        const Row row = m_db.queryFirst(QStringLiteral("select ") + columns.join(u',') +
                                        QStringLiteral(" from rdb$database"), params);
        QCOMPARE(row.size(), 30);
        // 29 * 7 = 203 in the last column shows the 30th parameter reached the 30th column.
        QCOMPARE(row.value(QStringLiteral("C29")).toInt(), 29 * 7);
        // A null QString bound to a varchar parameter must come back equal to QString(); QString
        // compares null and empty as equal.
        QCOMPARE(m_db.queryFirst(QStringLiteral("select cast(? as varchar(10)) from rdb$database"), {QString()}).at(0).toString(), QString());
    }

    void readCommittedSeesOtherCommits()
    {
        // A second attachment, so its commits come from outside the transaction held here.
        Connection other = Connection::attach(fixtures::embedded(m_path));
        // Kept open across both counts; each count prepares a fresh statement inside it.
        Transaction mine(m_db);
        auto count = [&] {
            Statement st(mine, QStringLiteral("select count(*) from t"));
            st.execute();
            // Filled by next with the single count row.
            Row row;
            st.next(row);
            return row.at(0).toInt();
        };
        QCOMPARE(count(), 0);
        other.execute(QStringLiteral("insert into t (id) values (7)"));
        // Same transaction, yet the count now includes the other connection's committed row, as
        // read committed isolation gives.
        QCOMPARE(count(), 1);
    }

    // A moved connection takes its open transactions along: they commit through it, and closing
    // it ends the ones still open instead of reaching the moved-from object.
    void movedConnectionKeepsItsTransactions()
    {
        Connection first = Connection::attach(fixtures::embedded(m_path));
        Transaction committed(first);
        Transaction pending(first);
        // The insert runs in committed; pending stays open with no work done.
        Statement(committed, QStringLiteral("insert into t (id) values (11)")).execute();
        Connection moved = std::move(first);
        Connection assigned;
        // Both a move construction and a move assignment, so each must hand the transactions over.
        assigned = std::move(moved);
        // The transaction now refers to the final owner, not to first or moved.
        QCOMPARE(&committed.connection(), &assigned);
        committed.commit();
        QCOMPARE(m_db.queryFirst(QStringLiteral("select count(*) from t where id = 11")).at(0).toInt(), 1);
        assigned.close();
        // Closing the connection ended the transaction that was still open.
        QVERIFY(!pending.isActive());
    }

    // The reads of one operation share one read-only transaction; each still sees what others
    // committed before it ran, and writes keep a transaction of their own, committed at once.
    void sharedReads()
    {
        // A selectable procedure that writes a row with id 55 and returns one row.
        m_db.execute(QStringLiteral("create or alter procedure writes_one returns (n integer) as begin "
                                    "insert into t (id) values (55); n = 1; suspend; end"));
        Connection other = Connection::attach(fixtures::embedded(m_path));
        // Installed after other is attached and before the scope, so every transaction m_db starts
        // from here on is counted.
        TransactionCounter counter(m_db);
        auto count = [this](const QString &where) {
            return m_db.queryFirst(QStringLiteral("select count(*) from t where ") + where).at(0).toInt();
        };
        {
            const Connection::SharedReads reads(m_db);
            // A nested scope on the same connection starts no second transaction; starts stays at
            // 1 below.
            const Connection::SharedReads nested(m_db);
            QCOMPARE(count(QStringLiteral("id = 7")), 0);
            other.execute(QStringLiteral("insert into t (id) values (7)"));
            // Still inside the shared transaction, yet the other connection's commit of id 7 is
            // seen.
            QCOMPARE(count(QStringLiteral("id = 7")), 1);
            QCOMPARE(m_db.query(QStringLiteral("select id from t")).size(), 1);
            // Three reads so far, all in the one shared transaction.
            QCOMPARE(counter.starts, 1);
            // A write through queryFirst is committed before the scope ends.
            QCOMPARE(m_db.queryFirst(QStringLiteral("insert into t (id) values (8) returning id")).at(0).toInt(), 8);
            QCOMPARE(other.queryFirst(QStringLiteral("select count(*) from t where id = 8")).at(0).toInt(), 1);
            // A selectable procedure that writes runs again on its own.
            QCOMPARE(m_db.queryFirst(QStringLiteral("select n from writes_one")).at(0).toInt(), 1);
            QCOMPARE(other.queryFirst(QStringLiteral("select count(*) from t where id = 55")).at(0).toInt(), 1);
            // The shared reads, the insert, and the procedure's own run make 3 starts.
            QCOMPARE(counter.starts, 3);
            QCOMPARE(counter.ends, 2);  // the write and the procedure's own run
        }
        // Leaving the outer scope ends the shared transaction, the third end.
        QCOMPARE(counter.ends, 3);  // and the shared reads
        QCOMPARE(count(QStringLiteral("id in (7, 8, 55)")), 3);  // without a scope, a transaction of its own
        // The fourth start is that last read's own transaction.
        QCOMPARE(counter.starts, 4);
    }

    void statementErrorsCarryCodes()
    {
        m_db.execute(QStringLiteral("insert into t (id) values (1)"));
        try {
            m_db.execute(QStringLiteral("insert into t (id) values (1)"));
            QFAIL("duplicate key accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), ErrorKind::PrimaryOrUniqueKey);
            QVERIFY(e.message().contains(QLatin1String("violation of PRIMARY or UNIQUE KEY")));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, m_db.execute(QStringLiteral("select nonsense from nowhere")));
    }
};

// The other process of the sharing tests: attaches the database, writes a row, and prints the rows
// of the first process it sees, or the kind of error it got.
int otro_proceso(const QString &path)
{
    // Any DbError is printed instead of escaping, and 0 is returned either way; the parent judges
    // by the output alone.
    try {
        Connection c = Connection::attach(fixtures::embedded(path));
        // Committed by execute, so the parent can count id 9001 once this process ends.
        c.execute(QStringLiteral("insert into t (id) values (9001)"));
        const int seen = c.queryFirst(QStringLiteral("select count(*) from t where id = 9000")).at(0).toInt();
        // Prints "vistas" with the count of the parent's row 9000: 1 when the parent's commit is
        // visible here.
        printf("vistas %d\n", seen);
    } catch (const DbError &e) {
        // simplified folds any line breaks in the message, keeping the output on one line; the
        // kind comes first so the parent can match "error <kind>".
        printf("error %d %s\n", int(e.kind()), qPrintable(e.message().simplified()));
    }
    return 0;
}

int main(int argc, char **argv)
{
    // Checked before QCoreApplication and QTest see the arguments, for exactly the switch plus a
    // path, which is read in the local 8-bit encoding.
    if (argc == 3 && qstrcmp(argv[1], "--otro-proceso") == 0)
        return otro_proceso(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    tst_db test;
    // Any other arguments run the test functions; main is written out instead of using QTEST_MAIN
    // so the switch can be handled first.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_db.moc"
