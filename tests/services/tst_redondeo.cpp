// The price rounding rules as plain functions.
#include "services/dmart.h"
#include "services/redondeo.h"

#include <QLocale>
#include <QTest>

using db::Money;

namespace {
// Parses a decimal amount and dereferences the result, so every text used in the tables has to be
// a valid amount.
Money m(const QString &text) { return *Money::parse(text); }
} // namespace

class tst_redondeo : public QObject {
    Q_OBJECT

private slots:
    // Sets the Colombian Spanish locale, which gives the "." thousands separator and the ","
    // decimal comma that con_miles is expected to produce.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia)); }

    void fifty_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("expected");
        // Prices round to the nearest 50, and an exact tie at 25 or 75 goes to the neighbour that
        // is a whole hundred: 125 becomes 100, 175 becomes 200, 1225 becomes 1200.
        QTest::newRow("1260") << "1260" << "0" << "1250";
        QTest::newRow("1225 tie to the hundred below") << "1225" << "0" << "1200";
        QTest::newRow("1275 tie to the hundred above") << "1275" << "0" << "1300";
        QTest::newRow("125") << "125" << "0" << "100";
        QTest::newRow("175") << "175" << "0" << "200";
        QTest::newRow("225") << "225" << "0" << "200";
        QTest::newRow("275") << "275" << "0" << "300";
        QTest::newRow("1249.99") << "1249.99" << "0" << "1250";
        QTest::newRow("24.99") << "24.99" << "0" << "0";
        QTest::newRow("25.01") << "25.01" << "0" << "50";
        QTest::newRow("negative tie") << "-125" << "0" << "-100";
        // The factor multiplies before rounding: 630 × 2 = 1260, which becomes 1250. Factors 0 and
        // 1 both leave the price unscaled.
        QTest::newRow("factor scales first") << "630" << "2" << "1250";
        QTest::newRow("factor 1") << "1260" << "1" << "1250";
    }

    void fifty()
    {
        QFETCH(QString, price);
        QFETCH(QString, factor);
        QFETCH(QString, expected);
        QCOMPARE(redondeo::a_cincuenta(m(price), m(factor)), m(expected));
        // Both the plain function and the TfdmArt one must give the same result.
        QCOMPARE(TfdmArt::redondeo_a_cincuenta(m(price), m(factor)), m(expected));
    }

    void withUnitFactor_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("g");  // empty: no factor row
        QTest::addColumn<int>("d");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no factor, d 2") << "1250" << "" << 2 << "1200";
        // With factor 3, 450 becomes 1350, and with d 2 the expected price is 1400.
        QTest::newRow("factor 3, d 2") << "450" << "3" << 2 << "1400";
        QTest::newRow("factor 0, d 5 rounds the unscaled price") << "1260" << "0" << 5 << "1250";
        // Unlike d 5, factor 0 with d 2 yields 0 rather than the unscaled price.
        QTest::newRow("factor 0, d 2 gives 0") << "1260" << "0" << 2 << "0";
        QTest::newRow("factor 2, d 5") << "630" << "2" << 5 << "1250";
        QTest::newRow("no factor, d 5") << "1275" << "" << 5 << "1300";
    }

    void withUnitFactor()
    {
        QFETCH(QString, x);
        QFETCH(QString, g);
        QFETCH(int, d);
        QFETCH(QString, expected);
        // An empty g stands for no factor row and is passed as a null pointer; otherwise a pointer
        // to the parsed factor is passed.
        const Money factor = g.isEmpty() ? Money() : m(g);
        QCOMPARE(redondeo::precio(m(x), g.isEmpty() ? nullptr : &factor, d), m(expected));
    }

    void thousands_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("text");
        // The text always carries two decimals, even for whole amounts.
        QTest::newRow("small") << "10" << "10,00";
        QTest::newRow("thousands") << "1234567.5" << "1.234.567,50";
        QTest::newRow("exact thousand") << "1000" << "1.000,00";
        QTest::newRow("negative") << "-2500.25" << "-2.500,25";
    }

    void thousands()
    {
        QFETCH(QString, x);
        QFETCH(QString, text);
        QCOMPARE(redondeo::con_miles(m(x)), text);
    }
};

// This runs without a GUI application; the moc include serves the Q_OBJECT class declared in this
// file.
QTEST_GUILESS_MAIN(tst_redondeo)
#include "tst_redondeo.moc"
