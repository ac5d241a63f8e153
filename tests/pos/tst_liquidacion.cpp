// The liquidation of a stay in the database, and the queries of the exit around it.
#include "fixtures.h"
#include "pos/liquidacion.h"

#include <QTest>

using db::Money;

class tst_liquidacion : public QObject {
    Q_OBJECT

    fixtures::SharedTempDir m_dir;
    db::Connection m_db;
    int m_numero = 0;

    // A stay of type `tipo` that started `segundos` seconds before now.
    void estadia(const QString &placa, int tipo, int segundos)
    {
        m_db.execute(QStringLiteral("insert into parqueadero (parq_pref, parq_vehiculo, tivh_cod, parq_fecini, "
                                    "parq_horaini) select 'PQ', ?, ?, cast(t as date), cast(t as time) from "
                                    "(select dateadd(%1 second to cast(current_timestamp(0) as timestamp)) t "
                                    "from rdb$database)")
                         .arg(-segundos),
                     {placa, tipo});
    }

private slots:
    void initTestCase()
    {
        m_db = db::Connection::attach(
            fixtures::embedded(fixtures::createCompanyDatabase(m_dir.file(QStringLiteral("liq.fdb")))));
        m_db.execute(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo) values (1, 'SIN MAXIMO', 1000, 0, 0, 'A')"));
        m_db.execute(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo) values (2, 'MAXIMO 10', 1000, 10, 0, 'A')"));
        m_db.execute(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo) values (3, 'MAXIMO 30', 1000, 30, 0, 'A')"));
        m_db.execute(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo) values (4, 'FIJO', 1234.56, 0, 500, 'A')"));
        m_db.execute(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo) values (5, 'SIN TARIFA', null, null, null, 'A')"));
    }

    void regla_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("minutos");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<int>("unidades");
        QTest::addColumn<QString>("total");
        const int dia = 24 * 60;
        QTest::newRow("0 minutes") << 1 << 0 << 0 << 1 << "1000.00";
        QTest::newRow("under a minute") << 1 << 0 << 40 << 1 << "1000.00";
        QTest::newRow("1 minute") << 1 << 1 << 0 << 1 << "1000.00";
        QTest::newRow("60 minutes") << 1 << 60 << 0 << 1 << "1000.00";
        QTest::newRow("60 minutes and seconds") << 1 << 60 << 30 << 1 << "1000.00";
        QTest::newRow("61 minutes") << 1 << 61 << 0 << 2 << "2000.00";
        QTest::newRow("121 minutes") << 1 << 121 << 0 << 3 << "3000.00";
        QTest::newRow("a whole day") << 1 << dia << 0 << 24 << "24000.00";
        QTest::newRow("a day and a minute") << 1 << dia + 1 << 0 << 25 << "25000.00";
        QTest::newRow("two days and 61 minutes") << 1 << 2 * dia + 61 << 0 << 50 << "50000.00";
        QTest::newRow("max: 61 minutes") << 2 << 61 << 0 << 2 << "2000.00";
        QTest::newRow("max: 11 hours") << 2 << 11 * 60 << 0 << 10 << "10000.00";
        QTest::newRow("max: a whole day") << 2 << dia << 0 << 10 << "10000.00";
        QTest::newRow("max: a day and 61 minutes") << 2 << dia + 61 << 0 << 12 << "12000.00";
        QTest::newRow("max: two days and 13 hours") << 2 << 2 * dia + 13 * 60 << 0 << 30 << "30000.00";
        QTest::newRow("max above a day: a day") << 3 << dia << 0 << 24 << "24000.00";
        QTest::newRow("max above a day: 23 hours 1 minute") << 3 << 23 * 60 + 1 << 0 << 24 << "24000.00";
        QTest::newRow("fixed charge and cents") << 4 << 61 << 0 << 2 << "2969.12";
        QTest::newRow("type without tariff") << 5 << 61 << 0 << 2 << "0.00";
    }
    void regla()
    {
        QFETCH(int, tipo);
        QFETCH(int, minutos);
        QFETCH(int, segundos);
        QFETCH(int, unidades);
        QFETCH(QString, total);
        const QString placa = QStringLiteral("T%1").arg(++m_numero);
        estadia(placa, tipo, minutos * 60 + segundos);
        fixtures::ClockSpan reloj;
        const std::optional<Liquidacion> l = liquide(m_db, placa);
        reloj.end();
        QVERIFY(l);
        QCOMPARE(l->cant, qint64(unidades));
        QCOMPARE(l->total.toString(2), total);
        const db::Row stay = m_db.queryFirst(
            QStringLiteral("select parq_id, tivh_cod, parq_fecini, parq_horaini from parqueadero where parq_vehiculo = ?"),
            {placa});
        QCOMPARE(l->id, stay.at(0).toInt());
        QCOMPARE(l->fecini, stay.at(2).toDate());
        QCOMPARE(l->horaini, stay.at(3).toTime());
        const QDateTime salida(l->fecfin, l->horafin);
        QVERIFY(reloj.contains(salida)); // the exit is the moment of the liquidation
        QCOMPARE(l->prunit, tipo == 4 ? *Money::parse(QStringLiteral("1234.56")) : Money::fromInteger(tipo == 5 ? 0 : 1000));
        m_db.execute(QStringLiteral("delete from parqueadero where parq_vehiculo = ?"), {placa});
    }

    void solo_la_estadia_abierta()
    {
        estadia(QStringLiteral("CERR01"), 1, 3 * 3600);
        m_db.execute(QStringLiteral("update parqueadero set parq_factura = 99 where parq_vehiculo = 'CERR01'"));
        QVERIFY(!liquide(m_db, QStringLiteral("CERR01")));
        QVERIFY(!busque_estadia_abierta(m_db, QStringLiteral("CERR01")));
        estadia(QStringLiteral("CERR01"), 1, 61 * 60);
        const auto abierta = busque_estadia_abierta(m_db, QStringLiteral("CERR01"));
        QVERIFY(abierta);
        QCOMPARE(liquide(m_db, QStringLiteral("CERR01"))->cant, qint64(2));
        // An annulled stay is not open either.
        m_db.execute(QStringLiteral("update parqueadero set parq_anulado = 'S' where parq_vehiculo = 'CERR01' and parq_factura = 0"));
        QVERIFY(!liquide(m_db, QStringLiteral("CERR01")));
    }

    // A first day to charge: counted from its start when the stay entered before it, ignored
    // otherwise; the liquidation keeps the entry's date and time.
    void desde_un_dia_data()
    {
        QTest::addColumn<int>("horas");       // entered this many hours before now
        QTest::addColumn<int>("dia");         // the first day charged, in days from the server's today
        QTest::addColumn<bool>("desde_hoy");  // charged as a stay entered today at 00:00
        QTest::addColumn<int>("unidades");    // when not
        QTest::newRow("entered days before") << 75 << 0 << true << 0;
        QTest::newRow("entered after that day") << 1 << -5 << false << 1;
        QTest::newRow("a day still to come") << 75 << 1 << false << 1;
    }
    void desde_un_dia()
    {
        QFETCH(int, horas);
        QFETCH(int, dia);
        QFETCH(bool, desde_hoy);
        QFETCH(int, unidades);
        const QDate hoy = m_db.queryFirst(QStringLiteral("select current_date from rdb$database")).at(0).toDate();
        const QString placa = QStringLiteral("D%1").arg(++m_numero);
        estadia(placa, 1, horas * 3600);
        const db::Row entrada = m_db.queryFirst(
            QStringLiteral("select parq_fecini, parq_horaini from parqueadero where parq_vehiculo = ?"), {placa});
        std::optional<Liquidacion> l = liquide(m_db, placa, hoy.addDays(dia));
        QVERIFY(l);
        if (desde_hoy) {
            m_db.execute(QStringLiteral("insert into parqueadero (parq_pref, parq_vehiculo, tivh_cod, parq_fecini, "
                                        "parq_horaini) values ('PQ', 'HOY0', 1, ?, '00:00:00')"),
                         {hoy});
            // Both liquidated within one minute of the clock, so that they count the same minutes.
            std::optional<Liquidacion> h = liquide(m_db, QStringLiteral("HOY0"));
            for (int i = 0; i < 3 && QTime(h->horafin.hour(), h->horafin.minute()) !=
                                         QTime(l->horafin.hour(), l->horafin.minute()); ++i) {
                l = liquide(m_db, placa, hoy.addDays(dia));
                h = liquide(m_db, QStringLiteral("HOY0"));
            }
            unidades = int(h->cant);
        }
        QCOMPARE(l->cant, qint64(unidades));
        QCOMPARE(l->fecini, entrada.at(0).toDate());
        QCOMPARE(l->horaini, entrada.at(1).toTime());
        m_db.execute(QStringLiteral("delete from parqueadero where parq_vehiculo in (?, 'HOY0')"), {placa});
    }

    void placa_citada()
    {
        // A quote in a plate is a text, never a statement.
        QVERIFY(!busque_estadia_abierta(m_db, QStringLiteral("A'B")));
        QVERIFY(!liquide(m_db, QStringLiteral("A' or 1")));
    }
};

QTEST_GUILESS_MAIN(tst_liquidacion)
#include "tst_liquidacion.moc"
