// Amounts in Colombian form, as the screen shows them, the cashier types them and the paper prints them.
#include "data/montos.h"

#include <QLocale>
#include <QTest>

using db::Money;

// Each _data slot fills the table its namesake reads through QFETCH.
class tst_montos : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test slot, so all of them run under this default locale; the tables
    // below expect point grouping and comma decimals.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia)); }

    void mostrados_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("agrupado2");
        QTest::addColumn<QString>("pesos");
        // pesos omits the cents when they are zero but keeps two otherwise, and puts the sign
        // after the symbol.
        QTest::newRow("thousands") << "10000" << "10.000,00" << "$10.000";
        QTest::newRow("millions with cents") << "1234567.5" << "1.234.567,50" << "$1.234.567,50";
        QTest::newRow("cents only") << "287.39" << "287,39" << "$287,39";
        QTest::newRow("zero") << "0" << "0,00" << "$0";
        QTest::newRow("negative change") << "-570" << "-570,00" << "$-570";
        // 0.005 is half a cent and goes to the even 0.
        QTest::newRow("sub-cent rounds half to even") << "0.005" << "0,00" << "$0";
    }
    void mostrados()
    {
        QFETCH(QString, valor);
        QFETCH(QString, agrupado2);
        QFETCH(QString, pesos);
        const Money v = *Money::parse(valor);
        QCOMPARE(montos::agrupado(v, 2), agrupado2);
        QCOMPARE(montos::pesos(v), pesos);
    }

    void tecleados_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("valor");  // empty: not an amount
        // lea accepts points only as thousands separators, a comma for decimals, a leading symbol,
        // surrounding blanks and a minus sign.
        QTest::newRow("grouped thousands") << "10.000" << "10000.00";
        QTest::newRow("plain") << "10000" << "10000.00";
        QTest::newRow("with the symbol") << "$ 10.000" << "10000.00";
        QTest::newRow("decimal comma") << "10.000,50" << "10000.50";
        QTest::newRow("millions") << "1.250.000" << "1250000.00";
        QTest::newRow("spaces around") << " 3000 " << "3000.00";
        QTest::newRow("negative") << "-500" << "-500.00";
        QTest::newRow("what the screen shows") << "$287,39" << "287.39";
        // A grouping never turns into decimals.
        QTest::newRow("point then one digit") << "10.5" << "";
        QTest::newRow("point then two digits") << "10.50" << "";
        // Groups after the first need exactly three digits, and a comma followed by a point is
        // refused.
        QTest::newRow("misplaced group") << "1.0000" << "";
        QTest::newRow("English form") << "12,000.50" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("too large") << "99999999999999999999" << "";
    }
    void tecleados()
    {
        QFETCH(QString, texto);
        QFETCH(QString, valor);
        const std::optional<Money> leido = montos::lea(texto);
        // A refused text compares as an empty string, matching the empty expected column.
        QCOMPARE(leido ? leido->toString(2) : QString(), valor);
    }

    void lo_mostrado_se_lee_igual()
    {
        for (const char *v : {"10000", "1234567.5", "287.39", "0", "-570", "999999999"}) {
            const Money m = *Money::parse(QString::fromLatin1(v));
            // Whatever pesos prints, including a sign and several groups, lea reads back to the
            // same amount.
            QCOMPARE(montos::lea(montos::pesos(m)), std::optional<Money>(m));
        }
    }
};

QTEST_GUILESS_MAIN(tst_montos)
#include "tst_montos.moc"
