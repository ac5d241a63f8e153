// Client data sets: packets, in-memory edits, nested details applied in one transaction, refusals.
#include "fixtures.h"

#include "data/dataset/clientdataset.h"
#include "data/dataset/tablemodel.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QTest>

using namespace dataset;

// Tests ClientDataSet and TableModel against an embedded database with three tables: veh, fac and
// its detail det. Each test gets empty tables and empty error lists from init.
class tst_dataset : public QObject {
    Q_OBJECT

    fixtures::SharedTempDir m_dir;
    // Reassigned in reconnectUnderHalfFetchedSet. The provider reads it through a lambda, so it
    // sees the new connection.
    db::Connection m_db;
    std::unique_ptr<Provider> m_provider;
    // Refusals the data set reports through onClientError, collected for checks.
    QList<Error> m_clientErrors;
    // Database failures reported through the provider's onUpdateError during applyUpdates.
    QList<Error> m_updateErrors;

    // Replaces m_provider on each call, so the provider must outlive the set that holds its raw
    // pointer. Within each test only the set made here uses it.
    std::unique_ptr<ClientDataSet> makeSet(const QString &sql)
    {
        m_provider = std::make_unique<Provider>(QStringLiteral("PVehiculo"), QStringLiteral("TVehiculo"),
                                                [this]() -> db::Connection & { return m_db; });
        m_provider->onUpdateError = [this](Provider &, ClientDataSet &, const Error &e) { m_updateErrors << e; };
        auto set = std::make_unique<ClientDataSet>(QStringLiteral("CVehiculo"));
        set->setProvider(m_provider.get());
        set->setCommandText(sql);
        set->onClientError = [this](ClientDataSet &, const Error &e) { m_clientErrors << e; };
        return set;
    }

    // The argument is appended after "from", so callers can pass a where clause, as in "veh where
    // placa = 'NEW1'".
    int count(const QString &table) { return int(m_db.queryFirst("select count(*) from " + table).at(0).toInt()); }

private slots:
    // Runs once: the locale and schema are shared by every test.
    void initTestCase()
    {
        // The program's locale: a cell reads an amount as a Colombian types it.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
        m_db = db::Connection::create(fixtures::embedded(m_dir.file(QStringLiteral("ds.fdb"))));
        m_db.execute(QStringLiteral("create table veh (placa varchar(8) not null primary key, "
                                    "nit varchar(20) not null, valor numeric(15,2), nota varchar(40))"));
        m_db.execute(QStringLiteral("create table fac (fact_id integer not null primary key, total numeric(15,2))"));
        m_db.execute(QStringLiteral("create table det (fact_id integer not null references fac, "
                                    "linea integer not null, valor numeric(15,2), primary key (fact_id, linea))"));
    }

    // Rows in det reference fac, so det is emptied first.
    void init()
    {
        m_db.execute(QStringLiteral("delete from det"));
        m_db.execute(QStringLiteral("delete from fac"));
        m_db.execute(QStringLiteral("delete from veh"));
        m_clientErrors.clear();
        m_updateErrors.clear();
    }

    // 2500 rows in packets of 1000: open loads one packet, the model's fetchMore a second, and
    // fetchAll the last 500. The hooks run in pairs, at least once per packet.
    void fetchesInPacketsWithBusyHooks()
    {
        m_db.execute(QStringLiteral("execute block as declare i integer = 0; begin while (i < 2500) do begin "
                                    "insert into veh (placa, nit) values (lpad(:i, 6, '0'), 'X'); i = i + 1; end end"));
        auto set = makeSet(QStringLiteral("select * from veh order by placa"));
        int before = 0, after = 0;
        set->beforeFetch = [&](ClientDataSet &) { ++before; };
        set->afterFetch = [&](ClientDataSet &) { ++after; };
        set->open();
        QCOMPARE(set->rowCount(), 1000);
        QVERIFY(!set->allFetched());
        TableModel model(set.get(), {{QStringLiteral("PLACA"), QStringLiteral("Placa")}});
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 2000);
        set->fetchAll();
        QCOMPARE(set->rowCount(), 2500);
        QVERIFY(set->allFetched());
        QCOMPARE(before, after);
        QVERIFY(before >= 3);
        // lpad of 2499 to six places gives "002499", so the last row is in place.
        QCOMPARE(model.data(model.index(2499, 0)).toString(), QStringLiteral("002499"));
        // Built after all the fetching, so it checks only the final model.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // A grid scrolling on gets each packet as appended rows, so it keeps its place.
    void gridReceivesPacketsAsAppendedRows()
    {
        m_db.execute(QStringLiteral("execute block as declare i integer = 0; begin while (i < 2500) do begin "
                                    "insert into veh (placa, nit) values (lpad(:i, 6, '0'), 'X'); i = i + 1; end end"));
        auto set = makeSet(QStringLiteral("select * from veh order by placa"));
        set->open();
        TableModel model(set.get(), {{QStringLiteral("PLACA"), QStringLiteral("Placa")}});
        int resets = 0;
        QList<int> inserted;
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int last) { inserted << first << last; });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Each fetchMore must arrive as rowsInserted at the end, never a reset. Otherwise a
        // scrolled view would jump back to the top.
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), 2500);
        QCOMPARE(resets, 0);
        QCOMPARE(inserted.size(), 4); // two packets after the first, both appended at the end
        // Rows 1000 to 1999 and 2000 to 2499, the second and third packets.
        QCOMPARE(inserted, (QList<int>{1000, 1999, 2000, 2499}));
    }

    // Posts, removals, cancels and cell edits reach the grid as what they are, announced before
    // the change; the tester watches every step.
    void gridSeesEachChangeAsItHappens()
    {
        m_db.execute(QStringLiteral("insert into veh values ('AAA111', '1', 100, 'uno')"));
        m_db.execute(QStringLiteral("insert into veh values ('CCC333', '3', 300, 'tres')"));
        auto set = makeSet(QStringLiteral("select * from veh order by placa"));
        set->open();
        // With true, a second row with the same PLACA is refused at post, as
        // refusalsGoToTheClientErrorPath shows. Here it also keeps the rows sorted by PLACA.
        set->setIndexFields({QStringLiteral("PLACA")}, true);
        TableModel model(set.get(), {{QStringLiteral("PLACA"), QStringLiteral("Placa"), true},
                                     {QStringLiteral("VALOR"), QStringLiteral("Valor"), true}});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList events;
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { events << "reset"; });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int) { events << QStringLiteral("insert %1").arg(first); });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex &, int first, int) { events << QStringLiteral("remove %1").arg(first); });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &from, const QModelIndex &) { events << QStringLiteral("change %1").arg(from.row()); });

        // An insert lands in its sorted place.
        QVERIFY(set->insert());
        set->setValue(QStringLiteral("PLACA"), QStringLiteral("BBB222"));
        set->setValue(QStringLiteral("NIT"), QStringLiteral("2"));
        QVERIFY(set->post());
        QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("BBB222"));
        // A cell edit, its cancel, and a removal.
        QVERIFY(model.setData(model.index(0, 1), QStringLiteral("150,5")));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("150.50"));
        set->setCurrentRow(2);
        set->setValue(QStringLiteral("VALOR"), db::Money::fromInteger(1));
        // Cancel restores 300. The setValue and the cancel each emit a change for row 2.
        set->cancel();
        QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("300.00"));
        set->setCurrentRow(1);
        QVERIFY(set->remove());
        QCOMPARE(model.rowCount(), 2);
        // The cell edit on row 0 also produces two change events, and removing BBB222 removes row
        // 1.
        QCOMPARE(events, (QStringList{"insert 1", "change 0", "change 0", "change 2", "change 2", "remove 1"}));

        // Text that does not parse is refused and leaves the cell as it was.
        for (const QString &bad : {QStringLiteral("12,34,5"), QStringLiteral("abc")}) {
            QVERIFY2(!model.setData(model.index(0, 1), bad), qPrintable(bad));
            QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("150.50"));
        }
        // A point groups thousands: "2.500" is two thousand five hundred, never 2.50; the editor
        // starts from the amount as it is typed.
        QCOMPARE(model.data(model.index(0, 1), Qt::EditRole).toString(), QStringLiteral("150,50"));
        QVERIFY(model.setData(model.index(0, 1), QStringLiteral("2.500")));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("2500.00"));
        // setData posts its own edit, so the set is back in Browse.
        QCOMPARE(set->state(), ClientDataSet::State::Browse);
    }

    // A reconnect under a half-read data set leaves no attachment behind; the data set keeps the
    // rows it has and opens again on the new connection. Its cursor never held a write transaction.
    void reconnectUnderHalfFetchedSet()
    {
        m_db.execute(QStringLiteral("execute block as declare i integer = 0; begin while (i < 2500) do begin "
                                    "insert into veh (placa, nit) values (lpad(:i, 6, '0'), 'X'); i = i + 1; end end"));
        const auto attachments = [this] {
            return m_db.queryFirst(QStringLiteral("select count(*) from mon$attachments where mon$system_flag = 0"))
                .at(0).toInt();
        };
        const int before = attachments();
        auto set = makeSet(QStringLiteral("select * from veh order by placa"));
        set->open();
        QCOMPARE(set->rowCount(), 1000);
        // The open cursor runs in a read-only transaction on the current attachment.
        QCOMPARE(m_db.queryFirst(QStringLiteral("select count(*) from mon$transactions where mon$read_only = 1 "
                                                "and mon$attachment_id = current_connection")).at(0).toInt(), 1);

        // Attaching anew in place of m_db must release the old attachment, so the attachment count
        // returns to what it was.
        m_db = db::Connection::attach(m_db.params());
        QCOMPARE(attachments(), before);
        // The old cursor is gone: fetchMore gives up, keeps the 1000 rows it has and marks the set
        // as fully fetched.
        QVERIFY(!set->fetchMore());
        QCOMPARE(set->rowCount(), 1000);
        QVERIFY(set->allFetched());
        // Reopening goes through the provider's getter, now the new connection, and reads all 2500
        // rows again.
        set->open();
        set->fetchAll();
        QCOMPARE(set->rowCount(), 2500);
    }

    void editsStayInMemoryUntilApplied()
    {
        m_db.execute(QStringLiteral("insert into veh values ('AAA111', '1', 100, 'uno')"));
        m_db.execute(QStringLiteral("insert into veh values ('BBB222', '2', 200, 'dos')"));
        auto set = makeSet(QStringLiteral("select * from veh order by placa"));
        set->open();
        QVERIFY(set->field(QStringLiteral("PLACA"))->key);
        QVERIFY(set->field(QStringLiteral("NIT"))->required);
        set->first();
        set->setValue(QStringLiteral("VALOR"), *db::Money::parse("150.25"));
        QVERIFY(set->post());
        set->next();
        QVERIFY(set->remove());
        QVERIFY(set->insert());
        set->setValue(QStringLiteral("PLACA"), QStringLiteral("CCC333"));
        set->setValue(QStringLiteral("NIT"), QStringLiteral("3"));
        QVERIFY(set->post());
        // One modify, one delete and one insert are pending, none of them sent.
        QCOMPARE(set->changeCount(), 3);
        QCOMPARE(count(QStringLiteral("veh where placa = 'CCC333'")), 0); // nothing sent yet
        QVERIFY(set->applyUpdates());
        QCOMPARE(set->changeCount(), 0);
        const QList<db::Row> rows = m_db.query(QStringLiteral("select placa, valor, nota from veh order by placa"));
        QCOMPARE(rows.size(), 2);
        // Only VALOR changed on AAA111, so its NOTA keeps "uno". BBB222 was deleted, leaving two
        // rows.
        QCOMPARE(rows[0].at(1).toMoney().toString(2), QStringLiteral("150.25"));
        QCOMPARE(rows[0].at(2).toString(), QStringLiteral("uno"));
        QCOMPARE(rows[1].at(0).toString(), QStringLiteral("CCC333"));
        // VALOR was never set on the inserted row, so it is stored as null.
        QVERIFY(rows[1].at(1).isNull());
    }

    void refusalsGoToTheClientErrorPath()
    {
        auto set = makeSet(QStringLiteral("select * from veh"));
        set->open();
        set->setIndexFields({QStringLiteral("PLACA")}, true);
        QVERIFY(set->insert());
        set->setValue(QStringLiteral("PLACA"), QStringLiteral("AAA111"));
        // NIT is marked required by the database, so a post without it is refused on the client.
        QVERIFY(!set->post()); // NIT is required
        QCOMPARE(m_clientErrors.size(), 1);
        QCOMPARE(m_clientErrors[0].kind, Error::Kind::RequiredField);
        QVERIFY(m_clientErrors[0].message.startsWith(QLatin1String("Fie")));
        QCOMPARE(set->state(), ClientDataSet::State::Insert); // the user can correct and post again
        // Navigating tries the pending insert again, records a second refusal and stays in Insert.
        set->first();                                          // moving away does not lose the row
        QCOMPARE(set->state(), ClientDataSet::State::Insert);
        QCOMPARE(m_clientErrors.size(), 2);
        set->setValue(QStringLiteral("NIT"), QStringLiteral("1"));
        QVERIFY(set->post());
        QVERIFY(set->insert());
        set->setValue(QStringLiteral("PLACA"), QStringLiteral("AAA111"));
        set->setValue(QStringLiteral("NIT"), QStringLiteral("2"));
        // The unique index on PLACA refuses the duplicate before anything reaches the database.
        QVERIFY(!set->post());
        QCOMPARE(m_clientErrors.last().kind, Error::Kind::KeyViolation);
        QVERIFY(m_clientErrors.last().message.startsWith(QLatin1String("key")));
    }

    // A refused change rolls back the whole apply and keeps every pending change.
    void failedApplyKeepsChanges()
    {
        m_db.execute(QStringLiteral("insert into veh values ('DUP', '1', 1, null)"));
        // DUP exists in the table but the where clause hides it, so only the database can refuse
        // the second insert.
        auto set = makeSet(QStringLiteral("select * from veh where placa <> 'DUP'"));
        set->open();
        for (const char *placa : {"NEW1", "DUP"}) {
            set->insert();
            set->setValue(QStringLiteral("PLACA"), QString::fromLatin1(placa));
            set->setValue(QStringLiteral("NIT"), QStringLiteral("9"));
            set->post();
        }
        // NEW1 is valid but is rolled back with DUP, and both inserts stay pending.
        QVERIFY(!set->applyUpdates());
        QCOMPARE(m_updateErrors.size(), 1);
        QCOMPARE(m_updateErrors[0].dbKind, db::ErrorKind::PrimaryOrUniqueKey);
        QCOMPARE(count(QStringLiteral("veh where placa = 'NEW1'")), 0);
        QCOMPARE(set->changeCount(), 2);
        QVERIFY(set->locate(QStringLiteral("PLACA"), QStringLiteral("DUP")));
        // Renaming the refused row still counts as one pending insert, so both now apply.
        set->setValue(QStringLiteral("PLACA"), QStringLiteral("NEW2"));
        set->post();
        QVERIFY(set->applyUpdates());
        QCOMPARE(count(QStringLiteral("veh where placa in ('NEW1', 'NEW2')")), 2);
    }

    // The row is deleted behind the open set, so updating it affects no row and is reported as an
    // update error.
    void rowChangedByAnotherWorkstationIsReported()
    {
        m_db.execute(QStringLiteral("insert into veh values ('AAA111', '1', 1, null)"));
        auto set = makeSet(QStringLiteral("select * from veh"));
        set->open();
        m_db.execute(QStringLiteral("delete from veh"));
        // The edit is left unposted. applyUpdates posts it, and the change stays pending after the
        // failure.
        set->setValue(QStringLiteral("NOTA"), QStringLiteral("x"));
        QVERIFY(!set->applyUpdates());
        QCOMPARE(m_updateErrors.size(), 1);
        QCOMPARE(set->changeCount(), 1);
    }

    // Local filter and order, calculated fields, and discarding what was not sent.
    void filterCalculationAndCancel()
    {
        m_db.execute(QStringLiteral("insert into veh values ('AAA111', '1', 100, null)"));
        m_db.execute(QStringLiteral("insert into veh values ('BBB222', '2', 250, null)"));
        m_db.execute(QStringLiteral("insert into veh values ('CCC333', '1', 300, null)"));
        auto set = makeSet(QStringLiteral("select * from veh"));
        set->addCalculatedField(QStringLiteral("CONIVA"), FieldType::Money);
        set->onCalcFields = [](ClientDataSet &d) {
            // With VALOR at 300, CONIVA is 300 times 1.19, giving 357.00. After the edit to 10 it
            // is 11.90.
            d.setValue(QStringLiteral("CONIVA"), d.value(QStringLiteral("VALOR")).toMoney() * *db::Money::parse("1.19"));
        };
        set->open();
        set->setIndexFields({QStringLiteral("VALOR")}, false);
        // Only NIT "1" passes the filter, which leaves AAA111 at 100 and CCC333 at 300, in
        // ascending VALOR order.
        set->setFilter([](const ClientDataSet &d) { return d.value(QStringLiteral("NIT")).toString() == QLatin1String("1"); });
        QCOMPARE(set->rowCount(), 2);
        set->last();
        QCOMPARE(set->value(QStringLiteral("PLACA")).toString(), QStringLiteral("CCC333"));
        QCOMPARE(set->value(QStringLiteral("CONIVA")).toMoney().toString(2), QStringLiteral("357.00"));
        set->setValue(QStringLiteral("VALOR"), db::Money::fromInteger(10));
        QVERIFY(set->post());
        QCOMPARE(set->value(QStringLiteral("CONIVA")).toMoney().toString(2), QStringLiteral("11.90")); // recalculated
        set->first();
        // CCC333 at 10 now sorts ahead of AAA111 at 100.
        QCOMPARE(set->value(QStringLiteral("PLACA")).toString(), QStringLiteral("CCC333")); // new order
        QVERIFY(set->remove());
        // Drops both the modify and the remove, restoring VALOR 300 and its calculated 357.00.
        set->cancelUpdates();
        QCOMPARE(set->changeCount(), 0);
        QCOMPARE(set->rowCount(), 2);
        QVERIFY(set->locate(QStringLiteral("PLACA"), QStringLiteral("CCC333")));
        QCOMPARE(set->value(QStringLiteral("VALOR")).toMoney(), db::Money::fromInteger(300));
        QCOMPARE(set->value(QStringLiteral("CONIVA")).toMoney().toString(2), QStringLiteral("357.00"));
        // Nothing is pending, so the apply succeeds and the table keeps its three rows.
        QVERIFY(set->applyUpdates());
        QCOMPARE(count(QStringLiteral("veh")), 3);
    }

    void nestedDetailsStoredWithTheirHeader()
    {
        // fact_id = -1 matches nothing, so the header opens empty and ready for a new invoice.
        auto header = makeSet(QStringLiteral("select * from fac where fact_id = -1"));
        ClientDataSet lines(QStringLiteral("CFacturadetalle"));
        // Lines load with the query, whose :FACT_ID parameter is bound from the current header
        // row.
        header->addDetail(&lines, QStringLiteral("SELECT * FROM DET WHERE FACT_ID = :FACT_ID"), QStringLiteral("DET"));
        header->open();
        QVERIFY(header->insert());
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(lines.insert());
            lines.setValue(QStringLiteral("LINEA"), i);
            lines.setValue(QStringLiteral("FACT_ID"), 0); // the header's key is known only later
            lines.setValue(QStringLiteral("VALOR"), db::Money::fromInteger(i * 10));
            QVERIFY(lines.post());
        }
        header->setValue(QStringLiteral("FACT_ID"), 77);
        header->setValue(QStringLiteral("TOTAL"), db::Money::fromInteger(30));
        QVERIFY(header->post());
        // The header insert and its two lines count together as three changes on the header.
        QCOMPARE(header->changeCount(), 3);
        QVERIFY(lines.applyUpdates()); // a detail applies through its header
        // Both lines are stored under 77, not the 0 they were posted with, so they take the
        // header's key when applied.
        QCOMPARE(count(QStringLiteral("det where fact_id = 77")), 2);

        header->setCommandText(QStringLiteral("select * from fac"));
        header->open();
        QCOMPARE(lines.rowCount(), 2);
        // A header that still has lines cannot be removed.
        QVERIFY(!header->remove());
        QCOMPARE(m_clientErrors.last().kind, Error::Kind::MasterHasDetails);
        lines.first();
        QVERIFY(lines.remove());
        lines.first();
        lines.setValue(QStringLiteral("VALOR"), db::Money::fromInteger(5));
        // Applying the header sends the removed line and the edited one in the same transaction,
        // leaving a single row at 5.
        QVERIFY(header->applyUpdates());
        const QList<db::Row> rows = m_db.query(QStringLiteral("select linea, valor from det"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].at(1).toMoney(), db::Money::fromInteger(5));
    }

    void failedDetailRollsBackHeader()
    {
        auto header = makeSet(QStringLiteral("select * from fac where fact_id = -1"));
        ClientDataSet lines(QStringLiteral("CFacturadetalle"));
        header->addDetail(&lines, QStringLiteral("SELECT * FROM DET WHERE FACT_ID = :FACT_ID"), QStringLiteral("DET"));
        header->open();
        header->insert();
        header->setValue(QStringLiteral("FACT_ID"), 5);
        // Both lines get LINEA 1 under the same header, so the second breaks det's primary key
        // when applied.
        for (int i = 0; i < 2; ++i) { // two lines with the same key
            lines.insert();
            lines.setValue(QStringLiteral("LINEA"), 1);
            lines.post();
        }
        QVERIFY(!header->applyUpdates());
        // The failed detail undoes the header insert as well, and all three changes stay pending.
        QCOMPARE(count(QStringLiteral("fac")), 0);
        QCOMPARE(header->changeCount(), 3);
    }
};

// Runs the tests under a core application, with no GUI.
QTEST_GUILESS_MAIN(tst_dataset)
#include "tst_dataset.moc"
