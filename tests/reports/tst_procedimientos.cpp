// The two procedures the owner reads at night, against the hand-computed day of diafijo.h.
#include "diafijo.h"
#include "fixtures.h"

#include <QTest>

namespace {

// A column as text: amounts with two decimals, times hh:mm:ss, null as "<null>".
QString texto(const db::Value &v)
{
    // Nulls are tested first so that a null money or time column still prints <null>. Money and
    // times are normalised so that expected values can be written as plain text such as 1190.00 or
    // 00:30:00.
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.is<db::Money>())
        return v.toMoney().toString(2);
    if (v.is<QTime>())
        return v.toTime().toString(u"HH:mm:ss");
    return v.toString();
}

// The days of the closing table below, each on its own dates at point of sale 1, prefix PQ.
void diasDelCierre(db::Connection &c)
{
    using diafijo::factura;
    // Each block below uses its own days, so the closing of one day sees none of the other blocks'
    // documents. Receipts reuse the invoice id as their own id.
    const QString pq = QStringLiteral("PQ");
    // A night shift signed in on 2014/09/30: 000502 at 23:30 and 000503 at 00:30 of the 1st are
    // its own; 000504 is the day shift of the 1st.
    const QString d30 = QStringLiteral("2014/09/30"), d01 = QStringLiteral("2014/10/01");
    // Expected night shift: three invoices, 1190 + 2380 + 1000 = 4570, with VAT 190 + 380 = 570.
    // Cash is 1190 + 2380 = 3570 and debit is 1000, and cashier 2 sold 2380 + 1000 = 3380.
    factura(c, 501, 1, pq, QStringLiteral("000501"), d30, 1, false, QStringLiteral("14:00:00"), {{"1190", "190", "19"}});
    diafijo::recibo(c, 501, 501, {{1, "1190"}});
    factura(c, 502, 1, pq, QStringLiteral("000502"), d30, 2, false, QStringLiteral("23:30:00"), {{"2380", "380", "19"}});
    diafijo::recibo(c, 502, 502, {{1, "2380"}});
    factura(c, 503, 1, pq, QStringLiteral("000503"), d01, 2, false, QStringLiteral("00:30:00"), {{"1000", "0", "0"}});
    // Its receipt copies the calendar date, yet the expected figures put its debit 1000 in the
    // night shift and 0 in the day shift. The expected HORAFIN of 00:30 is not the latest clock
    // time of that shift.
    diafijo::jornada(c, 503, d30);
    diafijo::recibo(c, 503, 503, {{2, "1000"}});
    factura(c, 504, 1, pq, QStringLiteral("000504"), d01, 1, false, QStringLiteral("06:30:00"), {{"500", "0", "0"}});
    diafijo::recibo(c, 504, 504, {{1, "500"}});

    // Part payments on 2014/10/02: 000511 as an older point of sale stored it (abono the whole
    // 10,000, 6,000 paid), 000512 as it is stored now (abono 3,000 of 5,000, 3,000 paid).
    const QString d02 = QStringLiteral("2014/10/02");
    // The first receipt credits 10000 but pays only 6000; the second credits 3000 and pays 3000.
    // The expected receivable is 15000 − 6000 − 3000 = 6000, which follows what was paid; the
    // credits alone would leave only 2000.
    factura(c, 511, 1, pq, QStringLiteral("000511"), d02, 1, false, QStringLiteral("08:00:00"), {{"10000", "0", "0"}});
    diafijo::recibo(c, 511, d02, {{511, "10000"}}, {{1, "6000"}});
    factura(c, 512, 1, pq, QStringLiteral("000512"), d02, 1, false, QStringLiteral("09:00:00"), {{"5000", "0", "0"}});
    diafijo::recibo(c, 512, d02, {{512, "3000"}}, {{2, "3000"}});

    // One receipt of 2014/10/04 pays 000521 of the 3rd and 000522 of the 4th (cash 1,000, debit
    // 4,000); another pays 000523 with two lines of the same invoice.
    const QString d03 = QStringLiteral("2014/10/03"), d04 = QStringLiteral("2014/10/04");
    factura(c, 521, 1, pq, QStringLiteral("000521"), d03, 1, false, QStringLiteral("08:00:00"), {{"2000", "0", "0"}});
    factura(c, 522, 1, pq, QStringLiteral("000522"), d04, 1, false, QStringLiteral("08:00:00"), {{"3000", "0", "0"}});
    // One receipt of 5000 (cash 1000, debit 4000) covers 2000 of an invoice of the previous day
    // and 3000 of this day. The expected figures split each payment by the credits. The earlier
    // day gets 2/5, that is cash 400 and debit 1600. This day gets 3/5, cash 600 and debit 2400,
    // and 000523 adds cash 1000, bringing cash to 1600.
    diafijo::recibo(c, 521, d04, {{521, "2000"}, {522, "3000"}}, {{1, "1000"}, {2, "4000"}});
    factura(c, 523, 1, pq, QStringLiteral("000523"), d04, 1, false, QStringLiteral("09:00:00"), {{"1000", "0", "0"}});
    // Two detail lines for the same invoice; the expected cash for the day counts its 1000 payment
    // once, not once per line.
    diafijo::recibo(c, 523, d04, {{523, "600"}, {523, "400"}}, {{1, "1000"}});

    // 2014/10/05: a sixth payment form.
    c.execute(QStringLiteral("INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM) VALUES (6, 'BONO')"));
    const QString d05 = QStringLiteral("2014/10/05");
    factura(c, 531, 1, pq, QStringLiteral("000531"), d05, 1, false, QStringLiteral("08:00:00"), {{"3000", "0", "0"}});
    // Form 6 has no column of its own. The expected figures put its 1500 into FORMAP5 together
    // with the transfer's 500, giving 2000, and again on its own in FORMAPOTRAS.
    diafijo::recibo(c, 531, 531, {{1, "1000"}, {5, "500"}, {6, "1500"}});

    // 2014/10/06: a line at 8 %, a rate no code carries, beside one at 19 %.
    const QString d06 = QStringLiteral("2014/10/06");
    // The 8 % line's base 1000 and VAT 80 are expected in bracket 4 and in the FOTRAS columns, and
    // the 19 % line in bracket 1. Bracket 2 stays at 0.
    factura(c, 541, 1, pq, QStringLiteral("000541"), d06, 1, false, QStringLiteral("08:00:00"),
            {{"1080", "80", "8"}, {"1190", "190", "19"}});
    diafijo::recibo(c, 541, 541, {{1, "2270"}});

    // 2014/10/07: a total rounded to 1,800 over a line of 1,790 (VAT 285.80), and an invoice in
    // force whose only line was annulled.
    const QString d07 = QStringLiteral("2014/10/07");
    factura(c, 551, 1, pq, QStringLiteral("000551"), d07, 1, false, QStringLiteral("08:00:00"), {{"1790", "285.80", "19"}});
    // Overwritten after factura so the header differs from its line: 1800 against 1790, and 287
    // against 285.80. The expected bracket 1 follows the header, with base 1800 − 287 = 1513 and
    // VAT 287.
    c.execute(QStringLiteral("UPDATE FACTURAS SET FACT_TOTAL = 1800, FACT_IVAMONTO = 287 WHERE FACT_ID = 551"));
    diafijo::recibo(c, 551, 551, {{1, "1800"}});
    factura(c, 552, 1, pq, QStringLiteral("000552"), d07, 1, false, QStringLiteral("09:00:00"), {{"105", "5", "5"}});
    // With its only line annulled, the invoice stays in force. The expected total still adds its
    // 105 (1800 + 105 = 1905) and bracket 2 keeps its base 100 and VAT 5. NROITE counts only the
    // one live line of 000551.
    c.execute(QStringLiteral("UPDATE FACTURAS_DETALLE SET FADE_ANULADO = 'S' WHERE FACT_ID = 552"));
    diafijo::recibo(c, 552, 552, {{1, "105"}});
}

// November 2014 for the voucher report, one invoice a day: 000601 in force with its only line
// annulled, 000602 without lines, 000603 without a prefix, Ñ1 000604 (a prefix that sorts after
// 'zz'), and 000605 with its second line annulled.
void noviembre(db::Connection &c)
{
    using diafijo::factura;
    const QString pq = QStringLiteral("PQ");
    factura(c, 601, 1, pq, QStringLiteral("000601"), QStringLiteral("2014/11/01"), 1, false, QStringLiteral("08:00:00"),
            {{"500", "0", "0"}});
    c.execute(QStringLiteral("UPDATE FACTURAS_DETALLE SET FADE_ANULADO = 'S' WHERE FACT_ID = 601"));
    factura(c, 602, 1, pq, QStringLiteral("000602"), QStringLiteral("2014/11/02"), 1, false, QStringLiteral("08:00:00"), {});
    // factura stores a total of 0 when there are no lines, so the total is set by hand to give the
    // line-less invoice a value of its own in the report.
    c.execute(QStringLiteral("UPDATE FACTURAS SET FACT_TOTAL = 300 WHERE FACT_ID = 602"));
    factura(c, 603, 1, pq, QStringLiteral("000603"), QStringLiteral("2014/11/03"), 1, false, QStringLiteral("08:00:00"),
            {{"700", "0", "0"}});
    // Cleared after insertion because factura always writes a prefix; the report rows then show
    // the number alone.
    c.execute(QStringLiteral("UPDATE FACTURAS SET PREF_PRE = NULL WHERE FACT_ID = 603"));
    factura(c, 604, 1, QStringLiteral("Ñ1"), QStringLiteral("000604"), QStringLiteral("2014/11/04"), 1, false,
            QStringLiteral("08:00:00"), {{"800", "0", "0"}});
    factura(c, 605, 1, pq, QStringLiteral("000605"), QStringLiteral("2014/11/05"), 1, false, QStringLiteral("08:00:00"),
            {{"900", "0", "0"}, {"100", "0", "0"}});
    // Only the second line is annulled, so 000605 keeps one live line of 900 and a header total of
    // 1000.
    c.execute(QStringLiteral("UPDATE FACTURAS_DETALLE SET FADE_ANULADO = 'S' WHERE FACT_ID = 605 AND FADE_ITEM = 2"));
}

// Collects one column of every row as texto prints it, in the order the rows came back.
QStringList columna(const QList<db::Row> &rows, const char *name)
{
    QStringList out;
    for (const db::Row &r : rows)
        out << texto(r.value(QLatin1String(name)));
    return out;
}

} // namespace

// Runs the closing procedure and the voucher report against one database filled once in
// initTestCase. Each data-driven slot pairs a _data method listing expected values with a test
// that checks them row by row.
class tst_procedimientos : public QObject {
    Q_OBJECT

    fixtures::SharedTempDir m_dir;
    // Shared by every slot. The slots that add documents of their own use days, points of sale and
    // prefixes that no other slot reads.
    db::Connection m_db;

    // Runs the closing for one day, point of sale and prefix, and returns its row. When the result
    // is not exactly one row it returns an empty Row, which callers detect with isEmpty. The
    // arguments are spliced into the SQL text.
    db::Row cierre(const QString &fecha, int ptvt, const QString &pref)
    {
        const QList<db::Row> rows = m_db.query(
            QStringLiteral("select * from cierre_facturacion('%1',%2,'%3')").arg(fecha).arg(ptvt).arg(pref));
        return rows.size() == 1 ? rows.first() : db::Row();
    }

    // Calls the voucher report with a raw argument list. The rows below pass, in order: two
    // leading values, the date range, the prefix range, the point-of-sale range, the S/N annulled
    // flag and a last value.
    QList<db::Row> reporte(const QString &args) { return m_db.query(QStringLiteral("select * from rep_comprobantes_fac(") + args + u')'); }

private slots:
    void initTestCase()
    {
        // A new company database file is created in the temporary directory. The master data goes
        // in first because every document below uses its codes; then come the hand-computed day
        // and the other fixtures.
        m_db = db::Connection::attach(
            fixtures::embedded(fixtures::createCompanyDatabase(m_dir.file(QStringLiteral("informes.fdb")))));
        diafijo::maestros(m_db);
        diafijo::dia(m_db);
        diasDelCierre(m_db);
        noviembre(m_db);
    }

    // The closing of each day as the paper prints it. Every row adds up: forms and receivables
    // make the total, the brackets make the base and the VAT, and nothing is reported amiss.
    void cierreCuadraCadaDia_data()
    {
        // Each expected entry is one column of that day's closing at point of sale 1, prefix PQ.
        // Columns not listed are checked only through the sums in cierreCuadraCadaDia.
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QStringList>("esperado");  // COLUMN=value
        QTest::newRow("night shift across midnight")
            << "2014/09/30"
            << QStringList{"NROFAC=3", "NUMINI=000501", "NUMFIN=000503", "HORAINI=14:00:00", "HORAFIN=00:30:00",
                           "TOTALFAC=4570.00", "BASEFAC=4000.00", "IVAFAC=570.00", "BASEF0=1000.00", "BASEF1=3000.00",
                           "IVAF1=570.00", "FORMAP1=3570.00", "FORMAP2=1000.00", "CARTERA=0.00",
                           "VENDEDOR1=Ana María Rodríguez", "VTAVEND1=1190.00", "VENDEDOR2=Carlos Andrés Gómez",
                           "VTAVEND2=3380.00"};
        QTest::newRow("the day shift after it")
            << "2014/10/01"
            << QStringList{"NROFAC=1", "NUMINI=000504", "NUMFIN=000504", "HORAINI=06:30:00", "HORAFIN=06:30:00",
                           "TOTALFAC=500.00", "FORMAP1=500.00", "FORMAP2=0.00", "CARTERA=0.00"};
        QTest::newRow("partial payments")
            << "2014/10/02"
            << QStringList{"NROFAC=2", "TOTALFAC=15000.00", "FORMAP1=6000.00", "FORMAP2=3000.00", "CARTERA=6000.00",
                           "BASEF0=15000.00"};
        QTest::newRow("receipt over two days, first day")
            << "2014/10/03" << QStringList{"NROFAC=1", "TOTALFAC=2000.00", "FORMAP1=400.00", "FORMAP2=1600.00", "CARTERA=0.00"};
        QTest::newRow("receipt over two days, second day")
            << "2014/10/04" << QStringList{"NROFAC=2", "TOTALFAC=4000.00", "FORMAP1=1600.00", "FORMAP2=2400.00", "CARTERA=0.00"};
        QTest::newRow("sixth payment form")
            << "2014/10/05"
            << QStringList{"TOTALFAC=3000.00", "FORMAP1=1000.00", "FORMAP5=2000.00", "FORMAPOTRAS=1500.00", "CARTERA=0.00"};
        QTest::newRow("unknown VAT rate")
            << "2014/10/06"
            << QStringList{"TOTALFAC=2270.00", "BASEFAC=2000.00", "IVAFAC=270.00", "BASEF1=1000.00", "IVAF1=190.00",
                           "BASEF2=0.00", "BASEF4=1000.00", "IVAF4=80.00", "TOTALF4=1080.00", "BASEFOTRAS=1000.00",
                           "IVAFOTRAS=80.00", "FORMAP1=2270.00"};
        QTest::newRow("rounded total and an invoice without lines")
            << "2014/10/07"
            << QStringList{"NROFAC=2", "NROITE=1", "TOTALFAC=1905.00", "BASEFAC=1613.00", "IVAFAC=292.00",
                           "BASEF1=1513.00", "IVAF1=287.00", "BASEF2=100.00", "IVAF2=5.00", "BASEFOTRAS=0.00",
                           "FORMAP1=1905.00"};
        // Only the two headline figures are listed here; cierreDelDia checks the rest of this day
        // column by column.
        QTest::newRow("the hand-computed day") << "2014/05/31" << QStringList{"TOTALFAC=23140.00", "CARTERA=1190.00"};
    }
    void cierreCuadraCadaDia()
    {
        QFETCH(QString, fecha);
        QFETCH(QStringList, esperado);
        const db::Row r = cierre(fecha, 1, QStringLiteral("PQ"));
        QVERIFY(!r.isEmpty());
        // Compared as COL=value so that a failure names the column. The VERIFY before it reports a
        // missing column by name.
        for (const QString &par : esperado) {
            const QString col = par.section(u'=', 0, 0);
            QVERIFY2(r.indexOf(col) >= 0, qPrintable(col));
            QCOMPARE(col + u'=' + texto(r.value(col)), par);
        }
        // Adds only slots FORMAP1 to FORMAP5 and brackets 0 to 4. The sixth payment form and the 8
        // % rate still add up only because the expected closing folds them into slot 5 and bracket
        // 4.
        auto m = [&r](const QString &col) { return r.value(col).toMoney(); };
        db::Money formas, bases, ivas;
        for (int k = 0; k < 5; ++k) {
            formas += m(QStringLiteral("FORMAP%1").arg(k + 1));
            bases += m(QStringLiteral("BASEF%1").arg(k));
            ivas += m(QStringLiteral("IVAF%1").arg(k));
        }
        QCOMPARE(formas + m(QStringLiteral("CARTERA")), m(QStringLiteral("TOTALFAC")));
        QCOMPARE(bases, m(QStringLiteral("BASEFAC")));
        QCOMPARE(ivas, m(QStringLiteral("IVAFAC")));
        // A closing that adds up leaves DESCUADRE null.
        QCOMPARE(texto(r.value(QStringLiteral("DESCUADRE"))), QStringLiteral("<null>"));
    }

    // A receipt that paid an invoice more than its total: the procedure says what does not add up.
    void cierreQueNoCuadra()
    {
        const QString d = QStringLiteral("2014/10/08");
        diafijo::factura(m_db, 561, 1, QStringLiteral("PQ"), QStringLiteral("000561"), d, 1, false,
                         QStringLiteral("08:00:00"), {{"1000", "0", "0"}});
        // An invoice of 1000 is credited and paid 1500 in cash. Forms of 1500 plus any receivable
        // cannot make 1000, so DESCUADRE is expected to carry the procedure's message.
        diafijo::recibo(m_db, 561, d, {{561, "1500"}}, {{1, "1500"}});
        const db::Row r = cierre(d, 1, QStringLiteral("PQ"));
        QCOMPARE(texto(r.value(QStringLiteral("FORMAP1"))), QStringLiteral("1500.00"));
        QCOMPARE(texto(r.value(QStringLiteral("DESCUADRE"))),
                 QStringLiteral("Las formas de pago y la cartera no suman el total de las facturas."));
    }

    void cierreDelDia_data()
    {
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("valor");
        // The one returned unit of 000104 is 1000, so TOTALNETO is 23140 − 1000 = 22140 and
        // BASENETO is 20000 − 1000 = 19000. Cashier 1 sold 11900 + 2000 − 1000 = 12900 and cashier
        // 2 sold 8050 + 1190 = 9240. NROFAC counts the annulled 000103, and HORAFIN is its 13:10.
        // NROITE leaves out that invoice's line. Bracket 1 is 10000 + 5000 + 1000 = 16000, with
        // VAT 1900 + 950 + 190 = 3040. Only two cashiers sold, so slots 3 and 5 are null with zero
        // sales.
        const QList<std::pair<const char *, const char *>> esperado = {
            {"PREF", "PQ"}, {"PUNTOVTA", "Caja principal"}, {"AUTORIZA", "18764000012345"},
            {"NUMINI", "000101"}, {"NUMFIN", "000105"}, {"NROFAC", "5"},
            {"HORAINI", "08:05:00"}, {"HORAFIN", "13:10:00"},
            {"NROFACTANUL", "1"}, {"TOTALFACANUL", "3570.00"}, {"IVANUL", "570.00"},
            {"TOTALFAC", "23140.00"}, {"IVAFAC", "3140.00"}, {"BASEFAC", "20000.00"},
            {"NROITE", "5"}, {"NRODEV", "1"},
            {"BASEDEV", "1000.00"}, {"IVADEV", "0.00"}, {"TOTALDEV", "1000.00"},
            {"BASENETO", "19000.00"}, {"IVANETO", "3140.00"}, {"TOTALNETO", "22140.00"},
            {"BASEF0", "2000.00"}, {"IVAF0", "0.00"}, {"TOTALF0", "2000.00"},
            {"BASEF1", "16000.00"}, {"IVAF1", "3040.00"}, {"TOTALF1", "19040.00"},
            {"BASEF2", "2000.00"}, {"IVAF2", "100.00"}, {"TOTALF2", "2100.00"},
            {"BASEF3", "0.00"}, {"IVAF3", "0.00"}, {"TOTALF4", "0.00"},
            {"BASED0", "1000.00"}, {"IVAD0", "0.00"}, {"TOTALD0", "1000.00"},
            {"BASED1", "0.00"}, {"TOTALD2", "0.00"},
            {"FORMAP1", "16900.00"}, {"FORMAP2", "4000.00"}, {"FORMAP3", "0.00"}, {"FORMAP4", "0.00"},
            {"FORMAP5", "1050.00"},
            {"CARTERA", "1190.00"},
            {"VENDEDOR1", "Ana María Rodríguez"}, {"VTAVEND1", "12900.00"},
            {"VENDEDOR2", "Carlos Andrés Gómez"}, {"VTAVEND2", "9240.00"},
            {"VENDEDOR3", "<null>"}, {"VTAVEND3", "0.00"}, {"VENDEDOR5", "<null>"},
        };
        // Each row is named after its column, so a failure names the column.
        for (const auto &[c, v] : esperado)
            QTest::newRow(c) << QString::fromLatin1(c) << QString::fromUtf8(v);
    }
    void cierreDelDia()
    {
        QFETCH(QString, columna);
        QFETCH(QString, valor);
        const db::Row row = cierre(QStringLiteral("2014/05/31"), 1, QStringLiteral("PQ"));
        QVERIFY(!row.isEmpty());
        // Presence is checked first, so a missing column fails by name.
        QVERIFY2(row.indexOf(columna) >= 0, qPrintable(columna));
        QCOMPARE(texto(row.value(columna)), valor);
    }

    // What the owner checks: the cash forms and the receivables make up the net, and so do the cashiers.
    void cierreCuadra()
    {
        const db::Row r = cierre(QStringLiteral("2014/05/31"), 1, QStringLiteral("PQ"));
        db::Money formas, vendedores;
        // Forms plus receivable match the gross TOTALFAC, 16900 + 4000 + 1050 + 1190 = 23140. The
        // cashiers' sales match the net of returns, 12900 + 9240 = 22140. The 1000 returned is
        // what separates the two.
        for (int k = 1; k <= 5; ++k) {
            formas += r.value(QStringLiteral("FORMAP%1").arg(k)).toMoney();
            vendedores += r.value(QStringLiteral("VTAVEND%1").arg(k)).toMoney();
        }
        QCOMPARE(formas + r.value(QStringLiteral("CARTERA")).toMoney(), r.value(QStringLiteral("TOTALFAC")).toMoney());
        QCOMPARE(vendedores, r.value(QStringLiteral("TOTALNETO")).toMoney());
    }

    // Each point of sale and prefix closes its own documents.
    void cierreDeOtrosDocumentos_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<int>("ptvt");
        QTest::addColumn<QString>("pref");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("formas");
        QTest::addColumn<QString>("vendedor");
        QTest::newRow("another point of sale") << "2014/05/31" << 2 << "PQ" << "50000.00" << "50000.00"
                                               << QStringLiteral("Beatriz Helena Ruiz");
        QTest::newRow("another prefix") << "2014/05/31" << 1 << "PX" << "7000.00" << "7000.00"
                                        << QStringLiteral("Ana María Rodríguez");
        QTest::newRow("the day before") << "2014/05/30" << 1 << "PQ" << "9999.00" << "9999.00"
                                        << QStringLiteral("Ana María Rodríguez");
    }
    void cierreDeOtrosDocumentos()
    {
        QFETCH(QString, fecha);
        QFETCH(int, ptvt);
        QFETCH(QString, pref);
        QFETCH(QString, total);
        QFETCH(QString, formas);
        QFETCH(QString, vendedor);
        // Each neighbour of the day is alone in its own closing: one invoice paid in full by a
        // single form, and one cashier, so the second cashier slot is null.
        const db::Row r = cierre(fecha, ptvt, pref);
        QCOMPARE(texto(r.value(QStringLiteral("NROFAC"))), QStringLiteral("1"));
        QCOMPARE(texto(r.value(QStringLiteral("TOTALFAC"))), total);
        db::Money suma;
        for (int k = 1; k <= 5; ++k)
            suma += r.value(QStringLiteral("FORMAP%1").arg(k)).toMoney();
        QCOMPARE(suma.toString(2), formas);
        QCOMPARE(texto(r.value(QStringLiteral("VENDEDOR1"))), vendedor);
        QCOMPARE(texto(r.value(QStringLiteral("VENDEDOR2"))), QStringLiteral("<null>"));
    }

    void cierreSinFacturas()
    {
        // No PQ invoice exists on this day at point of sale 1. The row still comes back, with zero
        // counts and amounts and null numbers, times and cashiers. The authorisation and the
        // point-of-sale name are still filled in.
        const db::Row r = cierre(QStringLiteral("2014/06/01"), 1, QStringLiteral("PQ"));
        QVERIFY(!r.isEmpty());
        QCOMPARE(texto(r.value(QStringLiteral("NROFAC"))), QStringLiteral("0"));
        QCOMPARE(texto(r.value(QStringLiteral("TOTALNETO"))), QStringLiteral("0.00"));
        QCOMPARE(texto(r.value(QStringLiteral("FORMAP1"))), QStringLiteral("0.00"));
        for (const char *vacia : {"NUMINI", "NUMFIN", "HORAINI", "HORAFIN", "VENDEDOR1"})
            QCOMPARE(texto(r.value(QLatin1String(vacia))), QStringLiteral("<null>"));
        QCOMPARE(texto(r.value(QStringLiteral("AUTORIZA"))), QStringLiteral("18764000012345"));
        QCOMPARE(texto(r.value(QStringLiteral("PUNTOVTA"))), QStringLiteral("Caja principal"));
    }

    // A receipt that pays two invoices of the day counts its payment once.
    void reciboDeDosFacturas()
    {
        const QString d = QStringLiteral("2014/07/01");
        diafijo::factura(m_db, 301, 1, QStringLiteral("PQ"), QStringLiteral("000301"), d, 1, false,
                         QStringLiteral("08:00:00"), {{"1000", "0", "0"}});
        diafijo::factura(m_db, 302, 1, QStringLiteral("PQ"), QStringLiteral("000302"), d, 1, false,
                         QStringLiteral("08:10:00"), {{"500", "0", "0"}});
        // The receipt's own detail credits 301's 1000, and the payment is 1500 in cash. A second
        // detail line for 302's 500 is added by hand, and the expected cash stays 1500 rather than
        // 1500 per detail line.
        diafijo::recibo(m_db, 30, 301, {{1, "1500"}});
        m_db.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, "
                                    "RCDE_ABONO, RCDE_ANULADO, RCDE_SUCURSAL) VALUES (30, 2, 31, 302, 500, 'N', '01')"));
        const db::Row r = cierre(d, 1, QStringLiteral("PQ"));
        QCOMPARE(texto(r.value(QStringLiteral("FORMAP1"))), QStringLiteral("1500.00"));
        QCOMPARE(texto(r.value(QStringLiteral("CARTERA"))), QStringLiteral("0.00"));
    }

    // More than five cashiers: the first five by their first invoice.
    void seisCajeros()
    {
        const QString d = QStringLiteral("2014/08/01");
        // Cashiers 4 to 6 are created without a point of sale. Cashier v gets invoice 0004
        // followed by 7 − v in two digits, so cashier 1 has 000406 and cashier 6 has 000401. All
        // share the same time, so the first five are cashiers 6 down to 2 by number, and cashier 1
        // falls out.
        for (int v = 1; v <= 6; ++v) {
            if (v > 3)
                m_db.execute(QStringLiteral("INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE) VALUES (%1, 'Cajero %1')").arg(v));
            diafijo::factura(m_db, 400 + v, 1, QStringLiteral("PQ"), QStringLiteral("0004%1").arg(7 - v, 2, 10, QChar(u'0')),
                             d, v, false, QStringLiteral("08:00:00"), {{"100", "0", "0"}});
        }
        const db::Row r = cierre(d, 1, QStringLiteral("PQ"));
        // Numbers run backwards: cashier 6 has the first invoice.
        QCOMPARE(texto(r.value(QStringLiteral("VENDEDOR1"))), QStringLiteral("Cajero 6"));
        QCOMPARE(texto(r.value(QStringLiteral("VENDEDOR5"))), QStringLiteral("Carlos Andrés Gómez"));
        QCOMPARE(texto(r.value(QStringLiteral("VTAVEND5"))), QStringLiteral("100.00"));
        QCOMPARE(texto(r.value(QStringLiteral("NROFAC"))), QStringLiteral("6"));
    }

    void reporteConFiltros_data()
    {
        QTest::addColumn<QString>("argumentos");
        QTest::addColumn<QStringList>("facturas");
        // Shared head of the argument list; each row appends the prefix range, the point-of-sale
        // range, the annulled flag and a last value.
        const QString mayo = QStringLiteral("1,'N','2014/05/01','2014/05/31', ");
        // One row per live line, ordered by prefix and number. 000102 appears twice for its two
        // lines, the annulled 000103 is left out, and the open prefix range keeps PX and the
        // invoice of point of sale 2.
        QTest::newRow("defaults") << mayo + "'0','zz',0,99999,'N',0"
                                  << QStringList{"PQ000090", "PQ000100", "PQ000101", "PQ000102", "PQ000102",
                                                 "PQ000104", "PQ000105", "PQ000106", "PX000001"};
        QTest::newRow("annulled included") << mayo + "'0','zz',0,99999,'S',0"
                                           << QStringList{"PQ000090", "PQ000100", "PQ000101", "PQ000102", "PQ000102",
                                                          "PQ000103", "PQ000104", "PQ000105", "PQ000106", "PX000001"};
        QTest::newRow("one point of sale") << mayo + "'0','zz',2,2,'N',0" << QStringList{"PQ000106"};
        QTest::newRow("prefix from only") << mayo + "'PX','',0,99999,'N',0" << QStringList{"PX000001"};
        // An empty lower bound with PQ as the upper bound keeps the PQ invoices of point of sale
        // 1, dropping 000106 and the PX invoice.
        QTest::newRow("prefix to only") << mayo + "'','PQ',1,1,'N',0"
                                        << QStringList{"PQ000090", "PQ000100", "PQ000101", "PQ000102", "PQ000102",
                                                       "PQ000104", "PQ000105"};
        QTest::newRow("one day") << "1,'N','2014/05/30','2014/05/30', '0','zz',0,99999,'N',0"
                                 << QStringList{"PQ000100"};
        QTest::newRow("nothing") << "1,'N','2014/04/01','2014/04/30', '0','zz',0,99999,'N',0" << QStringList{};
        const QString noviembre = QStringLiteral("1,'N','2014/11/01','2014/11/30', ");
        // With the default range 0 to zz, the invoice without a prefix and the Ñ1 invoice, which
        // sorts after zz, are still listed.
        QTest::newRow("no lines, no prefix, a prefix after zz")
            << noviembre + "'0','zz',0,99999,'N',0"
            << QStringList{"PQ000601", "PQ000602", "000603", QStringLiteral("Ñ1000604"), "PQ000605"};
        QTest::newRow("the same with annulled lines")
            << noviembre + "'0','zz',0,99999,'S',0"
            << QStringList{"PQ000601", "PQ000602", "000603", QStringLiteral("Ñ1000604"), "PQ000605", "PQ000605"};
        // Once a range is typed, both of those are left out, along with anything outside PQ.
        QTest::newRow("a typed range still limits") << noviembre + "'PQ','PQ',0,99999,'N',0"
                                                    << QStringList{"PQ000601", "PQ000602", "PQ000605"};
    }
    void reporteConFiltros()
    {
        QFETCH(QString, argumentos);
        QFETCH(QStringList, facturas);
        QStringList vistas;
        for (const db::Row &r : reporte(argumentos))
            vistas << r.value(QStringLiteral("PREF")).toString() + r.value(QStringLiteral("NUMERO")).toString();
        QCOMPARE(vistas, facturas);
    }

    // An invoice whose lines are not listed still gives its row, and a line annulled in an invoice
    // in force says so.
    void reporteSinLineasYLineasAnuladas_data()
    {
        QTest::addColumn<QString>("anulados");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("marcas");
        QTest::addColumn<QStringList>("totales");
        // Without annulled lines, 000601 and 000602 still give one row each with a null ITEM: the
        // first because its only line is hidden, the second because it has none. TOTAL is the
        // header's, so 000605 shows 1000 over its one live line of 900. With annulled lines,
        // 000601's line returns as item 1 marked S, and 000605 gains its item 2 marked S.
        QTest::newRow("without annulled") << "N" << QStringList{"<null>", "<null>", "1", "1", "1"}
                                          << QStringList{"N", "N", "N", "N", "N"}
                                          << QStringList{"500.00", "300.00", "700.00", "800.00", "1000.00"};
        QTest::newRow("with annulled") << "S" << QStringList{"1", "<null>", "1", "1", "1", "2"}
                                       << QStringList{"S", "N", "N", "N", "N", "S"}
                                       << QStringList{"500.00", "300.00", "700.00", "800.00", "1000.00", "1000.00"};
    }
    void reporteSinLineasYLineasAnuladas()
    {
        QFETCH(QString, anulados);
        QFETCH(QStringList, items);
        QFETCH(QStringList, marcas);
        QFETCH(QStringList, totales);
        const QList<db::Row> rows =
            reporte(QStringLiteral("1,'N','2014/11/01','2014/11/30', '0','zz',0,99999,'%1',0").arg(anulados));
        QCOMPARE(columna(rows, "ITEM"), items);
        QCOMPARE(columna(rows, "ANULADO"), marcas);
        QCOMPARE(columna(rows, "TOTAL"), totales);
    }

    void reporteColumnas()
    {
        // The closing day with annulled lines, PQ to PQ and point of sale 1 gives six rows: one
        // each for 000101, 000103, 000104 and 000105, and two for 000102.
        const QList<db::Row> rows = reporte(QStringLiteral("1,'N','2014/05/31','2014/05/31', 'PQ','PQ',1,1,'S',0"));
        QCOMPARE(rows.first().size(), 53);
        QCOMPARE(columna(rows, "ITEM"), (QStringList{"1", "1", "2", "1", "1", "1"}));
        QCOMPARE(columna(rows, "ANULADO"), (QStringList{"N", "N", "N", "S", "N", "N"}));
        // SUBTOTALIT is the line total less its VAT, for example 11900 − 1900 = 10000 and 2100 −
        // 100 = 2000. TOTAL repeats the invoice total, which is why 8050 appears on both lines of
        // 000102.
        QCOMPARE(columna(rows, "SUBTOTALIT"),
                 (QStringList{"10000.00", "5000.00", "2000.00", "3000.00", "2000.00", "1000.00"}));
        QCOMPARE(columna(rows, "TOTAL"), (QStringList{"11900.00", "8050.00", "8050.00", "3570.00", "2000.00", "1190.00"}));
        // Rows 2 and 3 are the two lines of 000102, at 19 and 5 percent.
        QCOMPARE(columna(rows, "IVAPORCIT").mid(1, 2), (QStringList{"19.00", "5.00"}));
        const db::Row r = rows.first();
        // First row, 000101. The description comes from the line, not from the article's name.
        // PRECIO is the stored unit price, 11900 / 1. VENCE equals FECHA because factura writes
        // the date to both. AUTORIZA is the authorisation whose range holds 000101.
        const QList<std::pair<const char *, const char *>> esperado = {
            {"NOMTIPO", "FACTURA DE VENTA"}, {"FECHA", "2014/05/31"}, {"VENCE", "2014/05/31"},
            {"CODBOD", "01"}, {"NOMBOD", "Bodega principal"}, {"AUTORIZA", "18764000012345"},
            {"PTVTID", "1"}, {"PTVTNOM", "Caja principal"}, {"VENDCOD", "1"}, {"VENDNOM", "Ana María Rodríguez"},
            {"NIT", "52345678"}, {"NOMTERCERO", "RODRÍGUEZ PÉREZ MARÍA FERNANDA"}, {"VEHICULO", "ABC123"},
            {"ARTICULO", "PARQ-AUTO"}, {"ARTIDES", "Parqueadero"}, {"CANT", "1.00"}, {"UNIDAD", "HORA"},
            {"BODITEM", "01"}, {"PRECIO", "11900.00"}, {"IVAMONTOIT", "1900.00"}, {"IVAMONTO", "1900.00"},
            {"ID", "101"},
        };
        for (const auto &[c, v] : esperado)
            QCOMPARE(texto(r.value(QLatin1String(c))), QString::fromUtf8(v));
    }

    void cleanupTestCase() { m_db.close(); }
};

QTEST_GUILESS_MAIN(tst_procedimientos)
#include "tst_procedimientos.moc"
