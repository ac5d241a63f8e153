// Cash services against a demo company: documents held in a box, cash balance, gift vouchers,
// and the receipt components.
#include "entornodemo.h"

#include "services/dmcja.h"

using db::Money;

namespace {
// Turns a literal amount into Money by dereferencing the parse result, so every text passed here
// must be a well-formed amount such as "15000.01".
Money m(const QString &text) { return *Money::parse(text); }
// The message efectivo_caja is expected to log when the amount asked for exceeds the box's cash
// balance.
const QString kShort = QStringLiteral("El saldo de efectivo es insuficiente.");
} // namespace

class tst_dmcja : public QObject {
    Q_OBJECT

    EntornoDemo e;
    // Built over e.dm in init and released in cleanup before the environment's own cleanup.
    std::unique_ptr<Tfdmcja> cja;

    void documento(int id, int fopa, const QString &numero, int tiposal, int idsal, int tipoent = 61, int ident = 0)
    {
        // Every document sits in box 1 with bank '07', account '123', date 2026/11/30 and amount
        // 350000; lookups go by form of payment, bank, account and number, and the paired DELETE
        // keyed on the id removes the row.
        e.run(QStringLiteral("INSERT INTO DOCUMENTOS_PAGO_CAJA (DPCA_ID, FOPA_ID, CAJA_ID, DPCA_BANCO, DPCA_CUENTA, "
                             "DPCA_NUMERO, DPCA_FECHA, DPCA_MONTO, DPCA_TIPOENT, DPCA_IDENT, DPCA_TIPOSAL, DPCA_IDSAL) "
                             "VALUES (%1, %2, 1, '07', '123', %3, '2026/11/30', 350000, %4, %5, %6, %7)")
                  .arg(id)
                  .arg(fopa)
                  .arg(sqltext::text(numero))
                  .arg(tipoent)
                  .arg(ident)
                  .arg(tiposal)
                  .arg(idsal),
              QStringLiteral("DELETE FROM DOCUMENTOS_PAGO_CAJA WHERE DPCA_ID = %1").arg(id));
    }

    // A cash receipt of box `caja` dated `fecha` with one payment line.
    void recibo(int id, int caja, const QDate &fecha, int fopa, const QString &monto, const QString &anulado = "N")
    {
        // The receipt number is '9' plus the id modulo 100000 padded to five digits, so id 700011
        // gives 11, then "00011", then "900011".
        e.run(QStringLiteral("INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, "
                             "RECA_MONTO, RECA_ANULADO, NUMOK) VALUES (%1, %2, 61, 'RC', %3, %4, %5, %6, 'S')")
                  .arg(id)
                  .arg(caja)
                  .arg(sqltext::text(u'9' + QString::number(id % 100000).rightJustified(5, u'0')), sqltext::date(fecha), monto,
                       sqltext::text(anulado)),
              QStringLiteral("DELETE FROM RECIBOS_CAJA WHERE RECA_ID = %1").arg(id));
        // The single payment line reuses the receipt's form of payment and amount, with number
        // 'CH-IVA' and VAT 19, the line vatOfADocument expects to read; no DELETE is paired with
        // it.
        e.run(QStringLiteral("INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA, "
                             "RCPA_NUMERO, RCPA_MONTO, RCPA_IVAMONTO) VALUES (%1, 1, %2, '07', '123', 'CH-IVA', %3, 19)")
                  .arg(id)
                  .arg(fopa)
                  .arg(monto));
    }

private slots:
    void initTestCase() { e.initTestCase(QStringLiteral("tst_dmcja")); }
    void init()
    {
        e.init();
        cja = std::make_unique<Tfdmcja>(*e.dm);
    }
    void cleanup()
    {
        cja.reset();
        e.cleanup();
    }
    void cleanupTestCase() { e.cleanupTestCase(); }

    void documentsInTheBox_data()
    {
        QTest::addColumn<int>("fopa");
        QTest::addColumn<int>("tiposal");
        QTest::addColumn<int>("idsal");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("amount");
        QTest::newRow("cheque in the box") << 4 << 0 << 0 << true << "350000";
        // Form 1 is refused as a document, yet the expected amount is still 350000, so the amount
        // lookup does not apply this validity rule.
        QTest::newRow("cash form is never a document") << 1 << 0 << 0 << false << "350000";
        // A non-zero exit type or exit voucher means the document has left the box: refused, and
        // amount 0.
        QTest::newRow("left by type") << 4 << 62 << 0 << false << "0";
        QTest::newRow("left by voucher") << 4 << 0 << 15 << false << "0";
    }

    void documentsInTheBox()
    {
        QFETCH(int, fopa);
        QFETCH(int, tiposal);
        QFETCH(int, idsal);
        QFETCH(bool, valid);
        QFETCH(QString, amount);
        documento(1, fopa, QStringLiteral("CH-1"), tiposal, idsal);
        QCOMPARE(cja->valide_doc_en_caja(1, fopa, QStringLiteral("07"), QStringLiteral("123"), QStringLiteral("CH-1")), valid);
        // Preset to "antes" so the test can tell whether monto_doc_en_caja wrote the document date
        // through the FieldRef; it is expected to be written only when an amount is found.
        db::Value fecha(QStringLiteral("antes"));
        QCOMPARE(cja->monto_doc_en_caja(1, fopa, QStringLiteral("07"), QStringLiteral("123"), QStringLiteral("CH-1"),
                                        FieldRef(fecha)),
                 m(amount));
        QCOMPARE(fecha.toString(), amount == QLatin1String("0") ? QStringLiteral("antes") : QStringLiteral("2026/11/30"));
        QVERIFY(!cja->valide_doc_en_caja(1, fopa, QStringLiteral("07"), QStringLiteral("123"), QString()));
        // A number carrying a quote and an always-true condition must find no document.
        QVERIFY(!cja->valide_doc_en_caja(1, fopa, QStringLiteral("07"), QStringLiteral("123' OR '1'='1"), QStringLiteral("CH-1")));
    }

    // The VAT is expected to come from the entering receipt: only entry type 61 with a non-zero
    // identifier leads to the receipt's payment line, whose VAT is 19.
    void vatOfADocument_data()
    {
        QTest::addColumn<int>("tipoent");
        QTest::addColumn<int>("ident");
        QTest::addColumn<QString>("iva");
        QTest::newRow("entered by a receipt") << 61 << 700001 << "19";
        QTest::newRow("entered by another voucher") << 45 << 700001 << "0";
        QTest::newRow("receipt without identifier") << 61 << 0 << "0";
    }

    void vatOfADocument()
    {
        QFETCH(int, tipoent);
        QFETCH(int, ident);
        QFETCH(QString, iva);
        // The receipt's payment line matches document 2 on form 4, bank, account and number
        // 'CH-IVA', so only entry type and identifier vary between rows.
        recibo(700001, 1, QDate(2026, 11, 30), 4, QStringLiteral("350000"));
        documento(2, 4, QStringLiteral("CH-IVA"), 0, 0, tipoent, ident);
        QCOMPARE(cja->iva_doc_en_caja(1, 4, QStringLiteral("07"), QStringLiteral("123"), QStringLiteral("CH-IVA")), m(iva));
    }

    // The balance returned is 15000 in both rows whatever is asked; exactly 15000 logs nothing and
    // one cent more logs kShort, so only a strictly larger amount is short.
    void cashBalance_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("exactly covered") << "15000" << QStringList{};
        QTest::newRow("one cent more") << "15000.01" << QStringList{kShort};
    }

    void cashBalance()
    {
        QFETCH(QString, amount);
        QFETCH(QStringList, messages);
        const QDate day(2026, 11, 20);
        // Only form 1, non-annulled receipts of box 3 dated up to the day add up: 10000 + 5000 =
        // 15000; each later receipt is excluded by one rule.
        recibo(700010, 3, day.addDays(-1), 1, QStringLiteral("10000"));
        recibo(700011, 3, day, 1, QStringLiteral("5000"));             // the day itself counts
        recibo(700012, 3, day.addDays(1), 1, QStringLiteral("7000"));  // the day after does not
        recibo(700013, 3, day, 4, QStringLiteral("9000"));             // not cash
        recibo(700014, 3, day, 1, QStringLiteral("8000"), QStringLiteral("S"));  // annulled
        recibo(700015, 4, day, 1, QStringLiteral("6000"));             // another box
        QCOMPARE(cja->efectivo_caja(3, m(amount), day), m("15000"));
        QCOMPARE(e.messages(), messages);
    }

    void giftVoucher()
    {
        e.run(QStringLiteral("INSERT INTO BONOS (BONO_ID, BONO_BANCO, BONO_CUENTA, BONO_NUMERO, BONO_FECHA, BONO_VENCE, "
                             "BONO_MONTO) VALUES (1, 'BN', 'CTA-1', '000777', '2026/11/01', '2026/12/31', 50000)"),
              QStringLiteral("DELETE FROM BONOS WHERE BONO_ID = 1"));
        db::Value banco(QStringLiteral("b")), cuenta(QStringLiteral("c")), numero(QStringLiteral("n")),
            fecha(QStringLiteral("f"));
        // The out values hold placeholders; a wrong amount is refused within the validity period,
        // a correct one after the due date, and both refusals leave the placeholders.
        QVERIFY(!cja->valide_bono(banco, cuenta, QDate(2026, 11, 15), m("40000"), numero, fecha));
        QVERIFY(!cja->valide_bono(banco, cuenta, QDate(2027, 1, 2), m("50000"), numero, fecha));
        QCOMPARE((QStringList{banco.toString(), cuenta.toString(), numero.toString(), fecha.toString()}),
                 (QStringList{"b", "c", "n", "f"}));
        // Accepted although bank, account and number still hold placeholders, so the expected
        // match rests on date and amount; the out values are then filled from the voucher row.
        QVERIFY(cja->valide_bono(banco, cuenta, QDate(2026, 11, 15), m("50000"), numero, fecha));
        QCOMPARE((QStringList{banco.toString(), cuenta.toString(), numero.toString(), fecha.toString()}),
                 (QStringList{"BN", "CTA-1", "000777", "2026/11/01"}));
    }

    void receiptComponents()
    {
        const int first = cja->Sidrecicaja();
        const int second = cja->Sidrecicaja();
        QVERIFY(first != second);
        recibo(700020, 1, QDate(2026, 11, 30), 1, QStringLiteral("1200"));
        dataset::ClientDataSet recibo(QStringLiteral("CRecicja")), pago(QStringLiteral("CRecipago")),
            detalle(QStringLiteral("CRecidetalle")), crucec(QStringLiteral("CRecicrucec"));
        cja->enlace_recibo(recibo, pago, detalle, crucec, 700020);
        cja->enlace_recibo(recibo, pago, detalle, crucec, 700020);  // binding twice nests once
        // Only the master is opened; the payment set is expected to hold the receipt's one line
        // afterwards, so the details follow the master.
        recibo.open();
        QCOMPARE(recibo.rowCount(), 1);
        QCOMPARE(pago.rowCount(), 1);
        QCOMPARE(pago.value(QStringLiteral("RCPA_MONTO")).toMoney(), m("1200"));
        QCOMPARE(detalle.rowCount(), 0);
        QCOMPARE(TRecicjaName(), QStringLiteral("TRecicja"));
    }

private:
    QString TRecicjaName() const { return cja->TRecicja.sourceName(); }
};

QTEST_GUILESS_MAIN(tst_dmcja)
#include "tst_dmcja.moc"
