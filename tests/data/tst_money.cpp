// Exact money arithmetic, statement text pieces and script splitting.
#include "data/db/money.h"
#include "data/db/script.h"
#include "data/sqltext.h"

#include <QTest>

#include <limits>

using db::Money;

// Qt Test runs each private slot as a test; each _data slot fills the table its namesake reads row
// by row through QFETCH.
class tst_money : public QObject {
    Q_OBJECT

private slots:
    void parseAndFormat_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("twoDecimals");
        // Money holds four decimals in an int64: 1500 is raw 1500 × 10^4 = 15000000.
        QTest::newRow("integer") << "1500" << qint64(15000000) << "1500.00";
        QTest::newRow("four decimals") << "1234.5678" << qint64(12345678) << "1234.57";
        QTest::newRow("comma mark") << "0,5" << qint64(5000) << "0.50";
        // Raw −1 rounds to zero cents and is expected to print without a minus sign.
        QTest::newRow("negative") << "-0.0001" << qint64(-1) << "0.00";
        QTest::newRow("largest numeric(15,2)") << "9999999999999.99" << qint64(99999999999999900) << "9999999999999.99";
        // Digits past the fourth round half to even while parsing: 0.00005 is 0.5 raw and goes to
        // 0, 0.00015 is 1.5 raw and goes to 2.
        QTest::newRow("fifth decimal rounds half even") << "0.00005" << qint64(0) << "0.00";
        QTest::newRow("fifth decimal rounds up") << "0.00015" << qint64(2) << "0.00";
    }

    void parseAndFormat()
    {
        QFETCH(QString, input);
        QFETCH(qint64, raw);
        QFETCH(QString, twoDecimals);
        const auto m = Money::parse(input);
        QVERIFY(m.has_value());
        QCOMPARE(m->raw(), raw);
        QCOMPARE(m->toString(2), twoDecimals);
    }

    void rejectsNonNumbers()
    {
        // Two decimal marks, a comma and a point together, a doubled sign or a lone mark are
        // refused outright, not read in part.
        for (const char *bad : {"", "abc", "1.2.3", "1,234.50", "--1", "."})
            QVERIFY2(!Money::parse(QString::fromLatin1(bad)).has_value(), bad);
    }

    // Rounding to a power of ten sends exact halves to the even multiple.
    void refusesWhatDoesNotFit()
    {
        // The largest amount is 922337203685477.5807.
        QVERIFY(Money::parse(QStringLiteral("922337203685477.5807")).has_value());
        // Times 10^4 these leave int64: 922337203685478 × 10^4 = 9223372036854780000 exceeds
        // 9223372036854775807.
        for (const char *text : {"922337203685478", "-922337203685478", "99999999999999999999999999999999"})
            QVERIFY2(!Money::parse(QLatin1String(text)).has_value(), text);

        // tera × tera is 10^24, raw 10^28, so the product must throw instead of wrapping.
        const Money tera = Money::fromInteger(1000000000000);
        const Money largest = Money::fromRaw(std::numeric_limits<std::int64_t>::max());
        QVERIFY_THROWS_EXCEPTION(db::MoneyOverflow, tera * tera);
        QVERIFY_THROWS_EXCEPTION(db::MoneyOverflow, largest + Money::fromRaw(1));
        // −largest still fits, the int64 minimum being one below it; subtracting raw 2 passes that
        // minimum by one.
        QVERIFY_THROWS_EXCEPTION(db::MoneyOverflow, -largest - Money::fromRaw(2));
        QVERIFY_THROWS_EXCEPTION(db::MoneyOverflow, largest * std::int64_t(2));
        QVERIFY_THROWS_EXCEPTION(db::MoneyOverflow, Money::fromInteger(1000000000000000));
        QVERIFY_THROWS_EXCEPTION(db::MoneyOverflow, largest / Money::parse(QStringLiteral("0.5")).value());
        // 922337203685477.58 is more than half of 10^15, so it rounds up to 10^15, whose raw 10^19
        // overflows; at 10^40 the amount is below half and becomes zero.
        QVERIFY_THROWS_EXCEPTION(db::MoneyOverflow, largest.roundedToPowerOfTen(15));
        QCOMPARE(largest.roundedToPowerOfTen(40).raw(), 0);
        QVERIFY_THROWS_EXCEPTION(db::MoneyOverflow, largest.toScaled(6));
        QCOMPARE((largest - largest).raw(), 0);
    }

    void roundToPowerOfTen_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("power");
        QTest::addColumn<QString>("expected");
        // The amount is divided by 10^power and rounded half to even: 2250 is 22.5 hundreds, going
        // to 22; 2350 is 23.5, going to 24; 2251 and 1250.01 pass the half and go up.
        QTest::newRow("half to even down") << "2250" << 2 << "2200.0000";
        QTest::newRow("half to even up") << "2350" << 2 << "2400.0000";
        QTest::newRow("above half") << "2251" << 2 << "2300.0000";
        QTest::newRow("just above half") << "1250.01" << 2 << "1300.0000";
        QTest::newRow("thousands") << "2500" << 3 << "2000.0000";
        QTest::newRow("tens") << "1234.5" << 1 << "1230.0000";
        QTest::newRow("units half even") << "2.5" << 0 << "2.0000";
        QTest::newRow("units half odd") << "11.5" << 0 << "12.0000";
        QTest::newRow("units") << "2261.5" << 0 << "2262.0000";
        // Negative powers round inside the stored decimals: 0.125 is 12.5 cents, going to 12;
        // 1.245 is 124.5, going to 124; at −4 or below nothing changes.
        QTest::newRow("cents") << "0.125" << -2 << "0.1200";
        QTest::newRow("cents up") << "0.375" << -2 << "0.3800";
        QTest::newRow("cents 1.245") << "1.245" << -2 << "1.2400";
        QTest::newRow("negative half") << "-2250" << 2 << "-2200.0000";
        QTest::newRow("power of the scale keeps value") << "1.2345" << -4 << "1.2345";
        QTest::newRow("power below scale keeps value") << "1.2345" << -6 << "1.2345";
        QTest::newRow("far above every amount") << "999999" << 30 << "0.0000";
        QTest::newRow("10^40") << "123456" << 40 << "0.0000";
    }

    void roundToPowerOfTen()
    {
        QFETCH(QString, value);
        QFETCH(int, power);
        QFETCH(QString, expected);
        QCOMPARE(Money::parse(value)->roundedToPowerOfTen(power).toString(4), expected);
    }

    // A quotient is rounded once, from its exact value: 1/3 of a peso and the VAT of 19 % in 1,800.
    void quotientRounded_data()
    {
        QTest::addColumn<qlonglong>("numerator");
        QTest::addColumn<qlonglong>("denominator");
        QTest::addColumn<int>("power");
        QTest::addColumn<QString>("expected");
        // The numerator is in raw units: 10000 is one peso, and 10000 / 3 rounded to 10^-4 is
        // 0.3333; 1800 × 19 / 119 = 287.39 rounds to 287.
        QTest::newRow("third of a peso") << qlonglong(10000) << qlonglong(3) << -4 << "0.3333";
        QTest::newRow("VAT in 1800 to pesos") << qlonglong(18000000) * 19 << qlonglong(119) << 0 << "287.0000";
        QTest::newRow("negative denominator") << qlonglong(10000) << qlonglong(-4) << -2 << "-0.2500";
        QTest::newRow("half to even") << qlonglong(250000) << qlonglong(10) << 0 << "2.0000";
        // A zero denominator yields zero rather than failing.
        QTest::newRow("zero denominator") << qlonglong(10000) << qlonglong(0) << 0 << "0.0000";
    }

    void quotientRounded()
    {
        QFETCH(qlonglong, numerator);
        QFETCH(qlonglong, denominator);
        QFETCH(int, power);
        QFETCH(QString, expected);
        QCOMPARE(Money::quotientRounded(numerator, denominator, power).toString(4), expected);
    }

    void arithmetic()
    {
        const Money price = *Money::parse("3361.3445");
        const Money rate = *Money::parse("0.19");
        // 3361.3445 × 0.19 = 638.655455 rounds to 638.6555, and 4000 / 1.19 = 3361.344537...
        // rounds to 3361.3445.
        QCOMPARE((price * rate).toString(4), QStringLiteral("638.6555"));
        QCOMPARE((*Money::parse("4000") / *Money::parse("1.19")).toString(4), QStringLiteral("3361.3445"));
        QCOMPARE((Money::fromInteger(1) / Money()).raw(), 0);
        // fromScaled takes the integer as having that many decimals: 123456789 with 6 is
        // 123.456789, rounded to 123.4568.
        QCOMPARE(Money::fromScaled(12345, 2).toString(2), QStringLiteral("123.45"));
        QCOMPARE(Money::fromScaled(123456789, 6).toString(4), QStringLiteral("123.4568"));
    }

    void statementText()
    {
        // Each quote is doubled inside the surrounding ones, so the second string stays a single
        // literal.
        QCOMPARE(sqltext::text(QStringLiteral("O'Brien's")), QStringLiteral("'O''Brien''s'"));
        QCOMPARE(sqltext::text(QStringLiteral("x' or '1'='1")), QStringLiteral("'x'' or ''1''=''1'"));
        QCOMPARE(sqltext::date(QDate(2014, 5, 3)), QStringLiteral("'2014/05/03'"));
        QCOMPARE(sqltext::time(QTime(13, 4, 5)), QStringLiteral("'13:04:05'"));
        QCOMPARE(sqltext::number(qint64(-12)), QStringLiteral("-12"));
        // Money drops trailing zeros, and a whole amount gets no decimal point.
        QCOMPARE(sqltext::number(*Money::parse("1500.50")), QStringLiteral("1500.5"));
        QCOMPARE(sqltext::number(*Money::parse("-3")), QStringLiteral("-3"));
    }

    void scriptSplitting()
    {
        // Semicolons in a line comment, a quoted value or a block comment must not end a
        // statement; SET TERM makes ^ the terminator so the trigger keeps its inner semicolon.
        const QString script = QStringLiteral(
            "-- header; with a semicolon\n"
            "create table a (x varchar(10) default ';');\n"
            "/* block; comment */ insert into a values ('it''s; fine');\n"
            "SET TERM ^ ;\n"
            "create trigger t for a before insert as begin new.x = 'y'; end^\n"
            "SET TERM ; ^\n"
            "insert into a values ('z');\n");
        const QStringList statements = db::splitScript(script);
        // The SET TERM lines yield no statement, and comments and terminators are stripped from
        // the rest.
        QCOMPARE(statements.size(), 4);
        QCOMPARE(statements[0], QStringLiteral("create table a (x varchar(10) default ';')"));
        QCOMPARE(statements[1], QStringLiteral("insert into a values ('it''s; fine')"));
        QVERIFY(statements[2].startsWith(QLatin1String("create trigger t")));
        QVERIFY(statements[2].endsWith(QLatin1String("end")));
        QCOMPARE(statements[3], QStringLiteral("insert into a values ('z')"));
    }
};

QTEST_GUILESS_MAIN(tst_money)
#include "tst_money.moc"
