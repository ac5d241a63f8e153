// Document number completion and amounts in words.
#include "data/amountwords.h"
#include "data/db/money.h"
#include "data/numbering.h"

#include <QTest>

#include <cstdint>
#include <limits>

using db::Money;

// Registers Money with Qt's metatype system so it can be a QTest column and pass through QFETCH.
Q_DECLARE_METATYPE(db::Money)

namespace {
// Currency, closing and fraction words passed to numero_a_letras; emptyConfiguration shows where
// each one lands.
const QString kCurrency = QStringLiteral("PESOS");
const QString kClosing = QStringLiteral("M/CTE");
const QString kFraction = QStringLiteral("CENTAVOS");

// Stops the whole run with qFatal on a typo in a table, since a failed parse here has no value to
// return.
Money money(const char *text)
{
    const auto m = Money::parse(QString::fromLatin1(text));
    if (!m)
        qFatal("bad amount in test table: %s", text);
    return *m;
}
} // namespace

class tst_words : public QObject {
    Q_OBJECT

private slots:
    void completeNumero_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // complete_numero left-pads with zeros to six characters; seven digits stay as they are,
        // empty text gives six zeros and letters are padded alike.
        QTest::newRow("one digit") << "7" << "000007";
        QTest::newRow("five digits") << "12345" << "012345";
        QTest::newRow("six digits unchanged") << "123456" << "123456";
        QTest::newRow("seven digits unchanged") << "1234567" << "1234567";
        QTest::newRow("empty") << "" << "000000";
        QTest::newRow("letters are not inspected") << "ab" << "0000ab";
    }

    void completeNumero()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(numbering::complete_numero(input), expected);
    }

    // Completed numbers longer than six characters sort wrongly as text; the completion leaves them alone.
    void longNumbersSortAsText()
    {
        // As text, "1000000" sorts before "999999" because '1' < '9'; padded to six, "000999"
        // sorts before "001000" as it should.
        QVERIFY(numbering::complete_numero(QStringLiteral("1000000"))
                < numbering::complete_numero(QStringLiteral("999999")));
        QVERIFY(numbering::complete_numero(QStringLiteral("999"))
                < numbering::complete_numero(QStringLiteral("1000")));
    }

    void numeroALetras_data()
    {
        QTest::addColumn<Money>("amount");
        QTest::addColumn<QString>("expected");

        // Integer words; no cents, so two blanks between currency and closing.
        QTest::newRow("1") << money("1") << "UN PESOS  M/CTE";
        QTest::newRow("11") << money("11") << "ONCE PESOS  M/CTE";
        QTest::newRow("15") << money("15") << "QUINCE PESOS  M/CTE";
        QTest::newRow("16") << money("16") << "DIECISEIS PESOS  M/CTE";
        QTest::newRow("17") << money("17") << "DIECISIETE PESOS  M/CTE";
        QTest::newRow("20") << money("20") << "VEINTE PESOS  M/CTE";
        // Twenty-one is one word, VEINTIUN, while from thirty a Y joins tens and units.
        QTest::newRow("21") << money("21") << "VEINTIUN PESOS  M/CTE";
        QTest::newRow("26") << money("26") << "VEINTISEIS PESOS  M/CTE";
        QTest::newRow("29") << money("29") << "VEINTINUEVE PESOS  M/CTE";
        QTest::newRow("31") << money("31") << "TREINTA Y UN PESOS  M/CTE";
        // Exactly 100 reads CIEN; any remainder turns it into CIENTO.
        QTest::newRow("100") << money("100") << "CIEN PESOS  M/CTE";
        QTest::newRow("101") << money("101") << "CIENTO UN PESOS  M/CTE";
        QTest::newRow("110") << money("110") << "CIENTO DIEZ PESOS  M/CTE";
        QTest::newRow("999") << money("999") << "NOVECIENTOS NOVENTA Y NUEVE PESOS  M/CTE";
        // A thousand keeps its UN, and one million reads the singular MILLON against DOS MILLONES.
        QTest::newRow("1000") << money("1000") << "UN MIL PESOS  M/CTE";
        QTest::newRow("1500.00") << money("1500.00") << "UN MIL QUINIENTOS PESOS  M/CTE";
        QTest::newRow("21000") << money("21000") << "VEINTIUN MIL PESOS  M/CTE";
        QTest::newRow("100000") << money("100000") << "CIEN MIL PESOS  M/CTE";
        QTest::newRow("1000000") << money("1000000") << "UN MILLON PESOS  M/CTE";
        QTest::newRow("1000001") << money("1000001") << "UN MILLON UN PESOS  M/CTE";
        QTest::newRow("2500000") << money("2500000") << "DOS MILLONES QUINIENTOS MIL PESOS  M/CTE";
        // Thousands of millions and millions share one MILLONES, said when either is not zero.
        QTest::newRow("10^9") << money("1000000000") << "UN MIL MILLONES PESOS  M/CTE";
        QTest::newRow("1002000000") << money("1002000000") << "UN MIL DOS MILLONES PESOS  M/CTE";
        // A thousand and one millions still end in a single plural MILLONES.
        QTest::newRow("1001000000") << money("1001000000") << "UN MIL UN MILLONES PESOS  M/CTE";
        QTest::newRow("2500000000") << money("2500000000") << "DOS MIL QUINIENTOS MILLONES PESOS  M/CTE";
        QTest::newRow("10^10 + 1") << money("10000000001") << "DIEZ MIL MILLONES UN PESOS  M/CTE";
        QTest::newRow("10^11") << money("100000000000") << "CIEN MIL MILLONES PESOS  M/CTE";
        // From 10^12 up the fifth group reads BILLON(ES).
        QTest::newRow("10^12") << money("1000000000000") << "UN BILLON PESOS  M/CTE";
        // Below the BILLON, the lower groups read as they do in smaller amounts.
        QTest::newRow("1001000000000") << money("1001000000000") << "UN BILLON UN MIL MILLONES PESOS  M/CTE";
        QTest::newRow("1000001000000") << money("1000001000000") << "UN BILLON UN MILLON PESOS  M/CTE";
        QTest::newRow("10^14") << money("100000000000000") << "CIEN BILLONES PESOS  M/CTE";
        // The int64 maximum is 922337203685477.5807; .5807 is 58.07 cents, so 58 is read.
        QTest::newRow("largest amount")
            << Money::fromRaw(std::numeric_limits<std::int64_t>::max())
            << "NOVECIENTOS VEINTIDOS BILLONES TRESCIENTOS TREINTA Y SIETE MIL DOSCIENTOS TRES MILLONES "
               "SEISCIENTOS OCHENTA Y CINCO MIL CUATROCIENTOS SETENTA Y SIETE PESOS 58 CENTAVOS M/CTE";

        // Cents: single blanks, no leading zero, halves to the even cent.
        QTest::newRow("0.50") << money("0.50") << "PESOS 50 CENTAVOS M/CTE";
        QTest::newRow("1.05") << money("1.05") << "UN PESOS 5 CENTAVOS M/CTE";
        // 0.5678 is 56.78 cents, rounded to 57.
        QTest::newRow("1234.5678") << money("1234.5678")
                                   << "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS 57 CENTAVOS M/CTE";
        // 12.5 cents goes to the even 12, 37.5 to 38.
        QTest::newRow("0.125") << money("0.125") << "PESOS 12 CENTAVOS M/CTE";
        QTest::newRow("0.375") << money("0.375") << "PESOS 38 CENTAVOS M/CTE";
        // A fraction that rounds to a whole unit carries instead of reading 100 cents.
        QTest::newRow("1.995") << money("1.995") << "DOS PESOS  M/CTE";
        QTest::newRow("0.9999") << money("0.9999") << "UN PESOS  M/CTE";
        // 0.49 cents rounds to none, yet the amount is positive, so the currency and closing are
        // still written.
        QTest::newRow("below half a cent") << money("0.0049") << "PESOS  M/CTE";

        // Zero and any negative amount, even a single cent, give empty text.
        QTest::newRow("0") << money("0") << "";
        QTest::newRow("negative") << money("-1500") << "";
        QTest::newRow("negative cent") << money("-0.01") << "";
    }

    void numeroALetras()
    {
        QFETCH(Money, amount);
        QFETCH(QString, expected);
        // needsWords must be true exactly when the text is not empty.
        QCOMPARE(amountwords::needsWords(amount), !expected.isEmpty());
        QCOMPARE(amountwords::numero_a_letras(amount, kCurrency, kClosing, kFraction), expected);
    }

    // Missing configuration counts as empty text; the blanks stay where they are.
    void emptyConfiguration()
    {
        // 1500 gives the words, a blank, empty currency, two blanks for the missing cents and
        // empty closing: three trailing blanks.
        QCOMPARE(amountwords::numero_a_letras(money("1500"), {}, {}, {}), QStringLiteral("UN MIL QUINIENTOS   "));
        // 0.50 gives empty words, then " 50 ", an empty fraction word, a blank and an empty
        // closing.
        QCOMPARE(amountwords::numero_a_letras(money("0.50"), {}, {}, {}), QStringLiteral(" 50  "));
    }
};

QTEST_GUILESS_MAIN(tst_words)
#include "tst_words.moc"
