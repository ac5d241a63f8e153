// Third-party rules against a demo company: check digits, names, customer and supplier rules.
#include "entornodemo.h"

#include "services/dmter.h"
#include "services/traspaso.h"

using db::Money;

namespace {

// Latin-1 variant of the amount helper; the text must parse, since the result is dereferenced
// without a check.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

} // namespace

class tst_dmter : public QObject {
    Q_OBJECT

    EntornoDemo e;
    // Fresh for each test: built in init over e.dm and released in cleanup.
    std::unique_ptr<Tfdmter> ter;

    // A third party; customer and supplier rows as asked.
    void tercero(const QString &nit, const QString &name, const QString &estado = QStringLiteral("S"),
                 const QString &clie = QStringLiteral("N"), const QString &prov = QStringLiteral("N"))
    {
        // Inserts a third party active ('S') by default and flagged neither customer nor supplier
        // unless asked; the paired DELETE removes it by NIT, while the CLIENTES and PROVEEDORES
        // rows the tests add have no DELETE of their own.
        e.run(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_ESTADO, TERC_CLIE, TERC_PROV) VALUES "
                             "(%1, %2, %3, %4, %5)")
                  .arg(sqltext::text(nit), sqltext::text(name), sqltext::text(estado), sqltext::text(clie),
                       sqltext::text(prov)),
              QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = ") + sqltext::text(nit));
    }

private slots:
    void initTestCase() { e.initTestCase(QStringLiteral("tst_dmter")); }
    void init()
    {
        e.init();
        ter = std::make_unique<Tfdmter>(*e.dm);
    }
    void cleanup()
    {
        ter.reset();
        e.cleanup();
    }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // Expected digits are fixed values, covering zero, a one-digit NIT and an empty NIT, which
    // must give 0 without being reported as invalid.
    void checkDigit_data()
    {
        QTest::addColumn<QString>("nit");
        QTest::addColumn<int>("digit");
        QTest::newRow("900123456") << "900123456" << 8;
        QTest::newRow("1") << "1" << 8;
        // Named for the remainder each NIT reaches; both end at digit 1.
        QTest::newRow("4, remainder 1") << "4" << 1;
        QTest::newRow("11, remainder 10") << "11" << 1;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("empty") << "" << 0;
        // The longest case compares against digito_verificacion itself, so it checks only that ok
        // is set and that dv agrees.
        QTest::newRow("fifteen digits") << "123456789012345" << digito_verificacion(QStringLiteral("123456789012345"));
    }

    void checkDigit()
    {
        QFETCH(QString, nit);
        QFETCH(int, digit);
        bool ok = false;
        // The free function and the service method must agree, and a valid NIT shows no message.
        QCOMPARE(digito_verificacion(nit, &ok), digit);
        QVERIFY(ok);
        QCOMPARE(ter->dv(nit), digit);
        QVERIFY(e.messages().isEmpty());
    }

    void checkDigitOfALetterIsReported()
    {
        bool ok = true;
        // A letter gives digit 0 with ok cleared; through dv the same input also raises exactly
        // one error dialog naming the NIT.
        QCOMPARE(digito_verificacion(QStringLiteral("90012A456"), &ok), 0);
        QVERIFY(!ok);
        QCOMPARE(ter->dv(QStringLiteral("90012A456")), 0);
        QCOMPARE(e.dialogs->texts(DialogKind::Error).size(), 1);
        QVERIFY(e.dialogs->texts(DialogKind::Error).first().contains(QStringLiteral("'90012A456' no es un NIT válido")));
    }

    void inactiveThirdPartyExistsWithoutName()
    {
        tercero(QStringLiteral("T-INACT"), QStringLiteral("Inactivo SA"), QStringLiteral("N"));
        // An inactive third party still exists, but both forms of nom_tercero give an empty name
        // and valide_tercero refuses it with a message.
        QVERIFY(ter->existe_nit(QStringLiteral("T-INACT")));
        QCOMPARE(ter->nom_tercero(QStringLiteral("T-INACT")), QString());
        QString name = QStringLiteral("previo");
        // The out-parameter form clears a preset name rather than leaving it.
        ter->nom_tercero(QStringLiteral("T-INACT"), name);
        QCOMPARE(name, QString());
        QVERIFY(!ter->valide_tercero(QStringLiteral("T-INACT")));
        QCOMPARE(e.messages(), QStringList{QStringLiteral("Tercero Inactivo o no encontrado.")});
    }

    void quoteInNitFindsNothing()
    {
        // A real row is present so that the empty results below come from the quoted inputs and
        // not from an empty table.
        tercero(QStringLiteral("Q1"), QStringLiteral("Uno"));
        QVERIFY(!ter->existe_nit(QStringLiteral("Q1' OR '1'='1")));
        QCOMPARE(ter->nom_tercero(QStringLiteral("x' OR terc_nit <> '")), QString());
        QVERIFY(ter->existe_nit(QStringLiteral("Q1")));
    }

    void customerName_data()
    {
        QTest::addColumn<QString>("clie");      // TERC_CLIE
        QTest::addColumn<QString>("estado");    // CLIE_ESTADO, empty: no CLIENTES row
        QTest::addColumn<QString>("expected");
        // The name depends on TERC_CLIE being 'S' and a CLIENTES row existing, not on CLIE_ESTADO;
        // the third party itself is inserted inactive, so its own state does not matter either.
        QTest::newRow("inactive customer still named") << "S" << "I" << "Cliente Uno";
        QTest::newRow("not flagged as customer") << "N" << "A" << "";
        QTest::newRow("flagged without customer row") << "S" << "" << "";
    }

    void customerName()
    {
        QFETCH(QString, clie);
        QFETCH(QString, estado);
        QFETCH(QString, expected);
        tercero(QStringLiteral("C-NOM"), QStringLiteral("Cliente Uno"), QStringLiteral("N"), clie);
        // No CLIENTES row is written when the estado column is empty.
        if (!estado.isEmpty())
            e.run(QStringLiteral("INSERT INTO CLIENTES (TERC_NIT, CLIE_ESTADO) VALUES ('C-NOM', %1)").arg(sqltext::text(estado)));
        QCOMPARE(ter->nombre_cliente(QStringLiteral("C-NOM")), expected);
    }

    void validCustomer_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("refused");
        QTest::newRow("B refused when invoicing") << "FACTURACION" << "B" << true;
        QTest::newRow("B accepted elsewhere") << "CARTERA" << "B" << false;
        QTest::newRow("I refused elsewhere") << "CARTERA" << "I" << true;
        QTest::newRow("A accepted when invoicing") << "FACTURACION" << "A" << false;
    }

    void validCustomer()
    {
        QFETCH(QString, modulo);
        QFETCH(QString, estado);
        QFETCH(bool, refused);
        tercero(QStringLiteral("C-VAL"), QStringLiteral("Cliente Val"), QStringLiteral("S"), QStringLiteral("S"));
        e.run(QStringLiteral("INSERT INTO CLIENTES (TERC_NIT, VEND_COD, CLIE_ESTADO, CLIE_RTEFTE, CLIE_RTEIVA, "
                             "CLIE_RTEICA, CLIE_RTCREE) VALUES ('C-VAL', 7, %1, 2.5, 15, 0.96, 0.4)")
                  .arg(sqltext::text(estado)));
        // The module set in the session is what decides whether state B is refused.
        e.sesion.modulo = modulo;
        // rtefte starts as "x" and vendedor as null so a refusal can be seen to leave them
        // unchanged.
        db::Value rtefte(QStringLiteral("x")), rteiva, rteica, rtcree, vendedor;
        QString name;
        ter->valide_cliente(QStringLiteral("C-VAL"), rtefte, rteiva, rteica, rtcree, vendedor, name);
        if (refused) {
            // A refused customer's name becomes the Tfdmter::inactivo marker, whose text is
            // "**__INACTIVO__**", and the message is logged.
            QCOMPARE(name, Tfdmter::inactivo);
            QCOMPARE(name, QStringLiteral("**__INACTIVO__**"));
            QCOMPARE(e.messages(),
                     QStringList{QStringLiteral("Cliente inactivo o bloqueado. consulte el estado del cliente.")});
            QCOMPARE(rtefte.toString(), QStringLiteral("x"));
            QVERIFY(vendedor.isNull());
        } else {
            QCOMPARE(name, QStringLiteral("Cliente Val"));
            QVERIFY(e.messages().isEmpty());
            // An accepted customer returns the CLIENTES rates as Money and the seller code 7.
            QCOMPARE(rtefte.toMoney(), m("2.5"));
            QCOMPARE(rteiva.toMoney(), m("15"));
            QCOMPARE(rteica.toMoney(), m("0.96"));
            QCOMPARE(rtcree.toMoney(), m("0.4"));
            QCOMPARE(vendedor.toInt(), 7);
        }
    }

    void unknownCustomerLeavesFields()
    {
        db::Value rtefte(QStringLiteral("1")), rteiva, rteica, rtcree, vendedor;
        QString name = QStringLiteral("previo");
        // An unknown NIT clears the name but leaves the rate fields as they were and logs nothing.
        ter->valide_cliente(QStringLiteral("NO-EXISTE"), rtefte, rteiva, rteica, rtcree, vendedor, name);
        QCOMPARE(name, QString());
        QCOMPARE(rtefte.toString(), QStringLiteral("1"));
        QVERIFY(e.messages().isEmpty());
    }

    void supplierRates_data()
    {
        QTest::addColumn<QString>("simplificado");
        QTest::addColumn<QString>("callerRtefte");   // what the caller already holds
        QTest::addColumn<QString>("callerRteiva");
        QTest::addColumn<QString>("rtefte");
        QTest::addColumn<QString>("rteiva");
        // Empty or zero caller rates, "0.00" included, are replaced by the supplier's 3.5 and 10;
        // non-zero ones are kept.
        QTest::newRow("empty fields filled") << "N" << "" << "" << "3.5" << "10";
        QTest::newRow("zero fields filled") << "N" << "0" << "0.00" << "3.5" << "10";
        QTest::newRow("caller's rates kept") << "N" << "1.5" << "7" << "1.5" << "7";
        // With regime 'S' the IVA rate becomes 15 whatever the caller held, while the first rate
        // follows the usual rule: 1.5 kept, empty replaced by 3.5.
        QTest::newRow("simplified regime overwrites IVA") << "S" << "1.5" << "7" << "1.5" << "15";
        QTest::newRow("simplified regime, empty") << "S" << "" << "" << "3.5" << "15";
    }

    void supplierRates()
    {
        QFETCH(QString, simplificado);
        QFETCH(QString, callerRtefte);
        QFETCH(QString, callerRteiva);
        QFETCH(QString, rtefte);
        QFETCH(QString, rteiva);
        tercero(QStringLiteral("P-RET"), QStringLiteral("Proveedor Ret"), QStringLiteral("S"), QStringLiteral("N"),
                QStringLiteral("S"));
        e.run(QStringLiteral("INSERT INTO PROVEEDORES (TERC_NIT, PROV_RETEFTE, PROV_RTEIVA, PROV_RTEICA, PROV_RTCREE, "
                             "PROV_SIMPLIFICADO) VALUES ('P-RET', 3.5, 10, 0.7, 0.3, %1)")
                  .arg(sqltext::text(simplificado)));
        // The first two fields carry the caller's values; the last two start empty and are
        // expected to receive the supplier's 0.7 and 0.3.
        db::Value f1(callerRtefte), f2(callerRteiva), f3, f4, regimen;
        QString name;
        ter->valide_proveedor_ret(QStringLiteral("P-RET"), f1, f2, f3, f4, regimen, name);
        QCOMPARE(name, QStringLiteral("Proveedor Ret"));
        QCOMPARE(f1.toMoney(), m(rtefte.toLatin1().constData()));
        QCOMPARE(f2.toMoney(), m(rteiva.toLatin1().constData()));
        QCOMPARE(f3.toMoney(), m("0.7"));
        QCOMPARE(f4.toMoney(), m("0.3"));
        // The regime field receives PROV_SIMPLIFICADO as stored.
        QCOMPARE(regimen.toString(), simplificado);
    }

    void collector_data()
    {
        QTest::addColumn<QString>("cobrEstado");  // empty: the collector row does not exist
        QTest::addColumn<QString>("collector");
        // The collector code comes back only for an active collector row; an inactive or missing
        // one gives an empty value.
        QTest::newRow("active collector") << "S" << "31";
        QTest::newRow("inactive collector") << "N" << "";
        QTest::newRow("unknown collector") << "" << "";
    }

    void collector()
    {
        QFETCH(QString, cobrEstado);
        QFETCH(QString, collector);
        tercero(QStringLiteral("C-COB"), QStringLiteral("Cliente Cobro"), QStringLiteral("S"), QStringLiteral("S"));
        e.run(QStringLiteral("INSERT INTO CLIENTES (TERC_NIT, CLIE_ESTADO, COBR_COD, CLIE_RTEFTE, CLIE_RTCREE) VALUES "
                             "('C-COB', 'A', 31, 2.5, 0.8)"));
        if (!cobrEstado.isEmpty())
            e.run(QStringLiteral("INSERT INTO COBRADORES (COBR_COD, COBR_NOMBRE, COBR_ESTADO) VALUES (31, 'Cobrador', %1)")
                      .arg(sqltext::text(cobrEstado)),
                  QStringLiteral("DELETE FROM COBRADORES WHERE COBR_COD = 31"));
        // cobrador is preset so an empty result shows a cleared value, not an untouched one.
        db::Value cobrador(QStringLiteral("previo")), rtefte, rtcree, rteiva, rteica;
        QString name;
        ter->valide_clientCartera(QStringLiteral("C-COB"), cobrador, name);
        QCOMPARE(name, QStringLiteral("Cliente Cobro"));
        QCOMPARE(cobrador.toString(), collector);
        // Reset so the second call's result is checked on its own.
        cobrador = QStringLiteral("previo");
        // The rates come in the order rtefte, rtcree, rteiva, rteica, unlike valide_cliente.
        ter->valide_retenCartera(QStringLiteral("C-COB"), rtefte, rtcree, rteiva, rteica, cobrador, name);
        QCOMPARE(cobrador.toString(), collector);
        QCOMPARE(rtefte.toMoney(), m("2.5"));
        QCOMPARE(rtcree.toMoney(), m("0.8"));
        // cobrador_cliente returns the customer's COBR_COD 31 whether the collector is active,
        // inactive or missing.
        QCOMPARE(ter->cobrador_cliente(QStringLiteral("C-COB")), 31);
    }

    void supplierBasesAndPrice()
    {
        tercero(QStringLiteral("P-BAS"), QStringLiteral("Proveedor Bases"), QStringLiteral("S"), QStringLiteral("N"),
                QStringLiteral("S"));
        e.run(QStringLiteral("INSERT INTO PROVEEDORES (TERC_NIT, PROV_RTFTEBASE, PROV_RTICABASE) VALUES "
                             "('P-BAS', 1000000, 250000)"));
        // Bases come from the PROVEEDORES row; an unknown supplier gives an empty Money.
        QCOMPARE(ter->base_rtfte(QStringLiteral("P-BAS")), m("1000000"));
        QCOMPARE(ter->base_rtica(QStringLiteral("P-BAS")), m("250000"));
        QCOMPARE(ter->base_rtfte(QStringLiteral("NO-EXISTE")), Money());
        // The DELETE is keyed on the NIT, so it also removes the second cost row.
        e.run(QStringLiteral("INSERT INTO COSTOS_PROVEEDOR (TERC_NIT, ARTI_COD, COPR_FECHA, COPR_COSTO) VALUES "
                             "('P-BAS', 'PARQ-AUTO', '2026/10/01', 1800)"),
              QStringLiteral("DELETE FROM COSTOS_PROVEEDOR WHERE TERC_NIT = 'P-BAS'"));
        e.run(QStringLiteral("INSERT INTO COSTOS_PROVEEDOR (TERC_NIT, ARTI_COD, COPR_FECHA, COPR_COSTO) VALUES "
                             "('P-BAS', 'PARQ-AUTO', '2026/11/15', 1950)"));
        // The price is the latest cost dated on or before the given day: before 2026/10/01
        // nothing, on 11/14 the October cost 1800, on 11/15 the new 1950; an empty NIT gives
        // nothing.
        QCOMPARE(ter->precio_proveedor(QStringLiteral("P-BAS"), QStringLiteral("PARQ-AUTO"), QDate(2026, 9, 30)), Money());
        QCOMPARE(ter->precio_proveedor(QStringLiteral("P-BAS"), QStringLiteral("PARQ-AUTO"), QDate(2026, 11, 14)), m("1800"));
        QCOMPARE(ter->precio_proveedor(QStringLiteral("P-BAS"), QStringLiteral("PARQ-AUTO"), QDate(2026, 11, 15)), m("1950"));
        QCOMPARE(ter->precio_proveedor(QString(), QStringLiteral("PARQ-AUTO"), QDate(2026, 11, 15)), Money());
        QString flag;
        ter->valide_proveedor(QStringLiteral("P-BAS"), flag);
        QCOMPARE(flag, QStringLiteral("S"));
        QString name;
        ter->nombre_proveedor(QStringLiteral("P-BAS"), name);
        QCOMPARE(name, QStringLiteral("Proveedor Bases"));
    }

    void overdueBalance()
    {
        tercero(QStringLiteral("C-VEN"), QStringLiteral("Cliente Vencido"), QStringLiteral("S"), QStringLiteral("S"));
        // Dates are relative to today so the cases keep their meaning whatever day the test runs.
        const QDate today = QDate::currentDate();
        // Without invoices, or with an empty NIT, the overdue balance is an empty Money.
        QCOMPARE(ter->cartera_vencida_cliente(QStringLiteral("C-VEN"), today), Money());
        QCOMPARE(ter->cartera_vencida_cliente(QString(), today), Money());
        // One invoice past its due date, one not yet due.
        const QString insert = QStringLiteral(
            "INSERT INTO FACTURAS (FACT_ID, PTVT_ID, VEND_COD, TERC_NIT, FACT_NUMERO, FACT_FECHA, FACT_VENCE, "
            "FACT_IVAINC, PREF_PRE, FACT_TOTAL, NUMOK) VALUES (%1, 1, 1, 'C-VEN', %2, %3, %4, 'S', 'ZZ', %5, 'S')");
        e.run(insert.arg(QStringLiteral("900001"), QStringLiteral("'000501'"), sqltext::date(today.addDays(-40)),
                         sqltext::date(today.addDays(-10)), QStringLiteral("1200.50")),
              QStringLiteral("DELETE FROM FACTURAS WHERE FACT_ID = 900001"));
        e.run(insert.arg(QStringLiteral("900002"), QStringLiteral("'000502'"), sqltext::date(today.addDays(-1)),
                         sqltext::date(today.addDays(20)), QStringLiteral("999")),
              QStringLiteral("DELETE FROM FACTURAS WHERE FACT_ID = 900002"));
        // Only invoice 900001, due ten days ago, counts; 900002 is due in twenty days.
        QCOMPARE(ter->cartera_vencida_cliente(QStringLiteral("C-VEN"), today), m("1200.50"));
    }

    void thirdPartyWithItsDetails()
    {
        tercero(QStringLiteral("T-DET"), QStringLiteral("Con Detalles"), QStringLiteral("S"), QStringLiteral("S"));
        e.run(QStringLiteral("INSERT INTO CLIENTES (TERC_NIT, CLIE_ESTADO) VALUES ('T-DET', 'A')"));
        dataset::ClientDataSet tercero(QStringLiteral("CTercero"));
        // Held through unique_ptr so each bound detail set keeps its address while the vector
        // grows.
        std::vector<std::unique_ptr<dataset::ClientDataSet>> details;
        // The master query selects the third party by the NIT parameter, passed as quoted SQL
        // text.
        fuentes::enlace(tercero, ter->TTercero,
                        fuentes::con_parametro(QStringLiteral("SELECT * FROM TERCEROS WHERE TERC_NIT = :NIT"),
                                               QStringLiteral("NIT"), sqltext::text(QStringLiteral("T-DET"))));
        // Each detail definition gets its own data set, named after its table and bound to the
        // master.
        for (const fuentes::Detalle &d : Tfdmter::detalles_tercero()) {
            details.push_back(std::make_unique<dataset::ClientDataSet>(d.tabla));
            fuentes::enlace_detalle(tercero, *details.back(), d);
        }
        // Eight detail definitions are expected, the first for CLIENTES and the second for
        // PROVEEDORES.
        QCOMPARE(int(details.size()), 8);
        // Opening the master alone fills the details: one CLIENTES row, no PROVEEDORES row.
        tercero.open();
        QCOMPARE(tercero.rowCount(), 1);
        QCOMPARE(details.front()->rowCount(), 1);   // CLIENTES
        QCOMPARE(details.at(1)->rowCount(), 0);     // PROVEEDORES
        QCOMPARE(ter->TTercero.sourceName(), QStringLiteral("TTercero"));
        // The table keeps source name TTercero while its object name is PTercero.
        QCOMPARE(ter->TTercero.objectName(), QStringLiteral("PTercero"));
    }

    // A value handed over is there until the window it is meant for takes it; the slots are apart.
    void traspasoSeTomaUnaVez()
    {
        using R = Traspaso::Ranura;
        Traspaso t;
        for (R r : {R::nit_pendiente, R::nit_actual, R::placa_pendiente})
            QVERIFY(t.valor(r).isEmpty());
        t.ponga(R::nit_pendiente, QStringLiteral("800197268"));
        t.ponga(R::placa_pendiente, QStringLiteral("ABC123"));
        QCOMPARE(t.valor(R::nit_pendiente), QStringLiteral("800197268"));
        // tome returns the value and empties the slot, so a second tome gives an empty string,
        // while valor only reads.
        QCOMPARE(t.tome(R::nit_pendiente), QStringLiteral("800197268"));
        QVERIFY(t.valor(R::nit_pendiente).isEmpty());
        QCOMPARE(t.tome(R::nit_pendiente), QString());
        QVERIFY(t.valor(R::nit_actual).isEmpty());
        // Taking one slot leaves the others: the plate put earlier is still there and nit_actual
        // stays empty.
        QCOMPARE(t.valor(R::placa_pendiente), QStringLiteral("ABC123"));
    }
};

// Runs the test class with a core application only, without a GUI.
QTEST_GUILESS_MAIN(tst_dmter)
#include "tst_dmter.moc"
