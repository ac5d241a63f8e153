// Receivable and payable documents against a demo company: the search and its refusals, the
// sign of advances, balances and the branch or supplier number of a document.
#include "entornodemo.h"

#include "services/dmcar.h"
#include "services/dmcxp.h"

using db::Money;

namespace {
// Parses the text into Money and dereferences the result without a check, so every literal passed
// here must be valid money text; for example, m("400") is the balance left when 600 of the
// invoice's 1000 is paid.
Money m(const QString &text) { return *Money::parse(text); }
} // namespace

// Each test works against the demo company in e. init builds both data modules on *e.dm and
// cleanup destroys them before the environment, so every test starts with modules that hold no
// results from an earlier search.
class tst_dmcar : public QObject {
    Q_OBJECT

    EntornoDemo e;
    // Created in init and reset in cleanup; the data members it exposes, saldo_doc and rtfte_doc,
    // keep the results of its last id_doc call.
    std::unique_ptr<Tfdmcar> car;
    std::unique_ptr<Tfdmcxp> cxp;

    // The fields of a validation, in the order the operations take them.
    struct Campos {
        // Every amount starts as "x" so a refusal can be seen to overwrite it with zero. ultimo
        // starts as "previo" so refusals() can check that the receivable search leaves it alone,
        // while payables() checks that the payable search empties it.
        db::Value id{QStringLiteral("x")}, rtfte{QStringLiteral("x")}, rtiva{QStringLiteral("x")},
            rtica{QStringLiteral("x")}, rcree{QStringLiteral("x")}, dto{QStringLiteral("x")},
            saldo{QStringLiteral("x")}, ultimo{QStringLiteral("previo")};
        // The order is saldo, dto, rtfte, rtiva, rtica, rcree, so a refusal compares equal to six
        // "0" strings.
        QStringList amounts() const
        {
            return {saldo.toString(), dto.toString(), rtfte.toString(), rtiva.toString(), rtica.toString(),
                    rcree.toString()};
        }
    };

    // Passes the fields of c in the order valide_doc_cartera takes them; the boolean result is
    // whether the document was accepted.
    bool cartera(const QString &nit, int tipo, const QString &pref, const QString &num, const QDate &fecha, Campos &c)
    {
        return car->valide_doc_cartera(nit, tipo, pref, num, fecha, c.id, c.rtfte, c.rtiva, c.rtica, c.rcree, c.dto,
                                       c.saldo, c.ultimo);
    }

    bool cxpagar(const QString &nit, int tipo, const QString &pref, const QString &num, const QDate &fecha, Campos &c)
    {
        // Same field order as cartera, but it goes to the payables module.
        return cxp->valide_doc_cxpagar(nit, tipo, pref, num, fecha, c.id, c.rtfte, c.rtiva, c.rtica, c.rcree, c.dto,
                                       c.saldo, c.ultimo);
    }

    // Invoice ZZ-000101 of customer C-CAR dated 2026/11/01 for 1000, withholdings 25, 15, 5, paid `paid`.
    void factura(const QString &paid, const QString &anulado = QStringLiteral("N"))
    {
        // Invoice 910101 has a total of 1000, withholdings of 25, 15 and 5, and a prompt-payment
        // discount of 30 that lasts until 2026/11/10. Each run gets the insert together with the
        // DELETE that removes its row.
        e.run(QStringLiteral("INSERT INTO FACTURAS (FACT_ID, PTVT_ID, VEND_COD, TERC_NIT, FACT_NUMERO, FACT_FECHA, "
                             "FACT_IVAINC, PREF_PRE, FACT_TOTAL, FACT_RTFTEMONTO, FACT_RTIVAMONTO, FACT_RTICAMONTO, "
                             "FACT_DTOFMONTO, FACT_DTOFFECHA, FACT_ANULADO, NUMOK) VALUES (910101, 1, 1, 'C-CAR', "
                             "'000101', '2026/11/01', 'S', 'ZZ', 1000, 25, 15, 5, 30, '2026/11/10', %1, 'S')")
                  .arg(sqltext::text(anulado)),
              QStringLiteral("DELETE FROM FACTURAS WHERE FACT_ID = 910101"));
        // The receipt is dated 2026/11/05, so a balance asked for on 11/04 still shows 1000, and
        // one asked for on 11/05 shows 1000 minus paid.
        e.run(QStringLiteral("INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, "
                             "NUMOK) VALUES (710101, 1, 61, 'RC', '910101', '2026/11/05', 'S')"),
              QStringLiteral("DELETE FROM RECIBOS_CAJA WHERE RECA_ID = 710101"));
        // The detail line applies paid to document type 31, id 910101, with branch '01'. It is
        // given no DELETE of its own.
        e.run(QStringLiteral("INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, "
                             "RCDE_PREFIJO, RCDE_NUMERO, RCDE_ABONO, RCDE_SUCURSAL) VALUES (710101, 1, 31, 910101, 'ZZ', "
                             "'000101', %1, '01')")
                  .arg(paid));
    }

    void anticipo(int id, const QString &numero, int reca)
    {
        // Every advance is for 400. reca is the receipt id, and advanceSign shows that 0 gives a
        // negative balance and any other value a positive one.
        e.run(QStringLiteral("INSERT INTO ANTICIPOS_CLIENTE (ANCL_ID, TERC_NIT, PREF_PRE, ANCL_NUMERO, ANCL_FECHA, "
                             "ANCL_MONTO, RECA_ID) VALUES (%1, 'C-CAR', 'AN', %2, '2026/11/01', 400, %3)")
                  .arg(id)
                  .arg(sqltext::text(numero))
                  .arg(reca),
              QStringLiteral("DELETE FROM ANTICIPOS_CLIENTE WHERE ANCL_ID = %1").arg(id));
    }

private slots:
    void initTestCase() { e.initTestCase(QStringLiteral("tst_dmcar")); }
    void init()
    {
        // The environment comes up first because both modules are built on *e.dm.
        e.init();
        cxp = std::make_unique<Tfdmcxp>(*e.dm);
        car = std::make_unique<Tfdmcar>(*e.dm);
    }
    void cleanup()
    {
        // The modules are released before e.cleanup, in the reverse of the order init used.
        car.reset();
        cxp.reset();
        e.cleanup();
    }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // Each row's messages is the exact list the refusal must show. An empty list means the
    // document is refused without any message.
    void refusals_data()
    {
        QTest::addColumn<QString>("nit");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("anulado");
        QTest::addColumn<QStringList>("messages");
        const QDate day(2026, 11, 20);
        // No invoice 000999 exists, so the search finds nothing.
        QTest::newRow("1 not found") << "C-CAR" << "000999" << 31 << day << "0" << "N"
                                     << QStringList{QStringLiteral("No se encontró el documento indicado.")};
        QTest::newRow("2 another customer") << "OTRO" << "000101" << 31 << day << "0" << "N"
                                            << QStringList{QStringLiteral("El documento indicado pertenece a otro Cliente.")};
        // The date is one day before the invoice date of 2026/11/01.
        QTest::newRow("3 payment before the document") << "C-CAR" << "000101" << 31 << QDate(2026, 10, 31) << "0" << "N"
                                                       << QStringList{QStringLiteral("La fecha del abono es anterior al documento.")};
        // The paid amount of 1000 equals the total of 1000, which leaves a zero balance.
        QTest::newRow("4 fully paid") << "C-CAR" << "000101" << 31 << day << "1000" << "N"
                                      << QStringList{QStringLiteral("Documento totalmente cancelado.")};
        QTest::newRow("5 annulled: refused silently") << "C-CAR" << "000101" << 31 << day << "0" << "S" << QStringList{};
        // 99 is not one of the document types used here (31, 45, 21, 55).
        QTest::newRow("7 unknown type: refused silently") << "C-CAR" << "000101" << 99 << day << "0" << "N" << QStringList{};
    }

    void refusals()
    {
        QFETCH(QString, nit);
        QFETCH(QString, numero);
        QFETCH(int, tipo);
        QFETCH(QDate, fecha);
        QFETCH(QString, paid);
        QFETCH(QString, anulado);
        QFETCH(QStringList, messages);
        factura(paid, anulado);
        Campos c;
        // After any refusal, the id and all six amounts are zero, and id_doc also returns 0 and
        // clears the module's stored amounts.
        QVERIFY(!cartera(nit, tipo, QStringLiteral("ZZ"), numero, fecha, c));
        QCOMPARE(e.messages(), messages);
        QCOMPARE(c.id.toInt(), 0);
        QCOMPARE(c.amounts(), QStringList(6, QStringLiteral("0")));
        QCOMPARE(c.ultimo.toString(), QStringLiteral("previo"));  // the branch stays
        QCOMPARE(car->id_doc(tipo, QStringLiteral("ZZ"), numero, nit, fecha), 0);
        QCOMPARE(car->saldo_doc, Money());
        QCOMPARE(car->rtfte_doc, Money());
    }

    void invoiceAccepted()
    {
        factura(QStringLiteral("600"));
        // This movement row carries branch '03', and that is what ultimo reports, not the '01' on
        // the receipt detail.
        e.run(QStringLiteral("INSERT INTO MOVIMIENTO_CLIENTES (MVCL_ID, TERC_NIT, MVCL_TIPOREF, MVCL_IDREF, MVCL_SUCURSAL) "
                             "VALUES (920001, 'C-CAR', 31, 910101, '03')"),
              QStringLiteral("DELETE FROM MOVIMIENTO_CLIENTES WHERE MVCL_ID = 920001"));
        Campos c;
        // On 2026/11/08 the balance is 1000 - 600 = 400, and the discount of 30 applies because
        // the date is before its limit of 11/10.
        QVERIFY(cartera(QStringLiteral("C-CAR"), 31, QStringLiteral("ZZ"), QStringLiteral("000101"), QDate(2026, 11, 8), c));
        QVERIFY(e.messages().isEmpty());
        QCOMPARE(c.id.toInt(), 910101);
        QCOMPARE(c.saldo.toMoney(), m("400"));
        QCOMPARE(c.dto.toMoney(), m("30"));  // within the prompt-payment date
        QCOMPARE(c.rtfte.toMoney(), m("25"));
        QCOMPARE(c.ultimo.toString(), QStringLiteral("03"));
        // The receipt dated later does not count yet.
        QCOMPARE(car->saldo_doc_cartera(31, 910101, QDate(2026, 11, 4)), m("1000"));
        QCOMPARE(car->saldo_doc_cartera(31, 910101, QDate(2026, 11, 5)), m("400"));
        // id_doc copies the found document's balance and withholdings into saldo_doc, rtiva_doc
        // and the other members.
        QCOMPARE(car->id_doc(31, QStringLiteral("ZZ"), QStringLiteral("000101"), QStringLiteral("C-CAR"), QDate(2026, 11, 20)),
                 910101);
        QCOMPARE(car->saldo_doc, m("400"));
        QCOMPARE(car->rtiva_doc, m("15"));
        // A failed search afterwards leaves nothing of the last document.
        QCOMPARE(car->id_doc(31, QStringLiteral("ZZ"), QStringLiteral("000999"), QStringLiteral("C-CAR"), QDate(2026, 11, 20)),
                 0);
        // All five stored amounts return to an empty Money after the failed search, not to the
        // values of invoice 910101.
        QCOMPARE((QList<Money>{car->saldo_doc, car->rtfte_doc, car->rtiva_doc, car->rtica_doc, car->rcree_doc}),
                 QList<Money>(5, Money()));
        QVERIFY(e.messages().isEmpty());
    }

    void advanceSign_data()
    {
        QTest::addColumn<int>("reca");
        QTest::addColumn<QString>("saldo");
        // With reca = 0 the advance of 400 counts as -400, and with a receipt id it counts as
        // +400.
        QTest::newRow("without receipt: negative") << 0 << "-400";
        QTest::newRow("with receipt: positive") << 55 << "400";
    }

    void advanceSign()
    {
        QFETCH(int, reca);
        QFETCH(QString, saldo);
        anticipo(930001, QStringLiteral("000001"), reca);
        Campos c;
        // Type 45 looks up advances by prefix AN and number, not the invoice table.
        QVERIFY(cartera(QStringLiteral("C-CAR"), 45, QStringLiteral("AN"), QStringLiteral("000001"), QDate(2026, 11, 20), c));
        QCOMPARE(c.id.toInt(), 930001);
        QCOMPARE(c.saldo.toMoney(), m(saldo));
        // An advance never gets a prompt-payment discount.
        QCOMPARE(c.dto.toMoney(), Money());
        QCOMPARE(car->saldo_doc_cartera(45, 930001, QDate(2026, 11, 20)), m(saldo));
        // An advance whose row is gone has no balance.
        QCOMPARE(car->saldo_doc_cartera(45, 939999, QDate(2026, 11, 20)), Money());
    }

    void payables()
    {
        // Document 940001 is for 800 with a withholding of 20. Its payment of 300 on 11/03 leaves
        // 500 by 11/20, but on 11/02 the balance is still 800.
        e.run(QStringLiteral("INSERT INTO DOCUMENTOS_CXPAGAR (DCXP_ID, TIDO_COD, PREF_PRE, DCXP_NUMERO, DCXP_NUMPROV, "
                             "TERC_NIT, DCXP_FECHA, DCXP_TOTAL, DCXP_RTFTE) VALUES (940001, 21, 'CP', '000007', 'FV-889', "
                             "'P-CXP', '2026/11/01', 800, 20)"),
              QStringLiteral("DELETE FROM DOCUMENTOS_CXPAGAR WHERE DCXP_ID = 940001"));
        e.run(QStringLiteral("INSERT INTO ABONOS_CXPAGAR (ABCP_ID, TIDO_COD, ABCP_IDDOC, ABCP_FECHA, ABCP_MONTO) VALUES "
                             "(1, 21, 940001, '2026/11/03', 300)"),
              QStringLiteral("DELETE FROM ABONOS_CXPAGAR WHERE ABCP_ID = 1"));
        Campos c;
        QVERIFY(cxpagar(QStringLiteral("P-CXP"), 21, QStringLiteral("CP"), QStringLiteral("000007"), QDate(2026, 11, 20), c));
        QCOMPARE(c.id.toInt(), 940001);
        QCOMPARE(c.saldo.toMoney(), m("500"));
        QCOMPARE(c.rtfte.toMoney(), m("20"));
        // For payables, ultimo returns the supplier's own number, DCXP_NUMPROV.
        QCOMPARE(c.ultimo.toString(), QStringLiteral("FV-889"));
        QCOMPARE(cxp->saldo_doc_cxpagar(21, 940001, QDate(2026, 11, 2)), m("800"));

        // Refusal empties the supplier number.
        Campos r;
        // Payables refuse another party with the same message text as receivables, which names
        // Cliente.
        QVERIFY(!cxpagar(QStringLiteral("OTRO"), 21, QStringLiteral("CP"), QStringLiteral("000007"), QDate(2026, 11, 20), r));
        QCOMPARE(e.messages(), QStringList{QStringLiteral("El documento indicado pertenece a otro Cliente.")});
        // Unlike the receivable search, this refusal clears ultimo rather than leaving "previo".
        QCOMPARE(r.ultimo.toString(), QString());
        QCOMPARE(r.amounts(), QStringList(6, QStringLiteral("0")));
    }

    void supplierAdvanceSign()
    {
        // With EGRE_ID 0 the supplier advance of 250 gets a negative sign, just as a customer
        // advance with no receipt does.
        e.run(QStringLiteral("INSERT INTO ANTICIPOS_PROVEEDOR (ANPR_ID, TERC_NIT, PREF_PRE, ANPR_NUMERO, ANPR_FECHA, "
                             "ANPR_MONTO, EGRE_ID) VALUES (950001, 'P-CXP', 'AP', '000003', '2026/11/01', 250, 0)"),
              QStringLiteral("DELETE FROM ANTICIPOS_PROVEEDOR WHERE ANPR_ID = 950001"));
        Campos c;
        QVERIFY(cxpagar(QStringLiteral("P-CXP"), 55, QStringLiteral("AP"), QStringLiteral("000003"), QDate(2026, 11, 20), c));
        QCOMPARE(c.saldo.toMoney(), m("-250"));
        QCOMPARE(cxp->saldo_doc_cxpagar(55, 950001, QDate(2026, 11, 20)), m("-250"));
    }
};

// The tests run without a GUI. The .moc include is needed because a Q_OBJECT class is declared
// inside this .cpp.
QTEST_GUILESS_MAIN(tst_dmcar)
#include "tst_dmcar.moc"
