// The code an entry ticket carries and the exit reads back: digits a scanner types on any keyboard,
// never a plate, and a check digit that refuses a misread.
#include "data/codigotiquete.h"

#include <QTest>

class tst_codigotiquete : public QObject {
    Q_OBJECT

private slots:
    void ida_y_vuelta_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("first stay") << qint64(1) << "00000013";
        // 572 checks to 4 in the published example of the algorithm.
        QTest::newRow("published example") << qint64(572) << "00005724";
        QTest::newRow("largest") << qint64(9'999'999) << QStringLiteral("9999999") + QChar(u'0' + codigotiquete::digito_control(QStringLiteral("9999999")));
    }
    void ida_y_vuelta()
    {
        QFETCH(qint64, id);
        QFETCH(QString, codigo);
        QCOMPARE(codigotiquete::codigo(id), codigo);
        QCOMPARE(codigotiquete::lea(codigo), std::optional<qint64>(id));
        QVERIFY(codigotiquete::parece_codigo(codigo));
    }

    void no_son_codigos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("pareceCodigo");
        QTest::newRow("car plate") << "ABC123" << false;
        QTest::newRow("motorcycle plate") << "ABC12D" << false;
        QTest::newRow("trailer plate") << "R12345" << false;
        QTest::newRow("seven digits") << "0000001" << false;
        QTest::newRow("nine digits") << "000000013" << false;
        QTest::newRow("letter inside") << "0000A013" << false;
        QTest::newRow("space") << "0000 013" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("identifier zero") << "00000000" << true;
        QTest::newRow("wrong check digit") << "00000014" << true;
        QTest::newRow("other symbols a layout types for digits") << "))))))!#" << false;
    }
    void no_son_codigos()
    {
        QFETCH(QString, texto);
        QFETCH(bool, pareceCodigo);
        QCOMPARE(codigotiquete::parece_codigo(texto), pareceCodigo);
        QCOMPARE(codigotiquete::lea(texto), std::nullopt);
    }

    void sin_codigo_fuera_de_rango()
    {
        QCOMPARE(codigotiquete::codigo(0), QString());
        QCOMPARE(codigotiquete::codigo(-5), QString());
        QCOMPARE(codigotiquete::codigo(10'000'000), QString());
    }

    // Every single wrong digit and every swap of two adjacent different digits of a code is
    // refused, over a spread of identifiers: a misread never opens another stay.
    void un_error_nunca_nombra_otra_estadia()
    {
        for (qint64 id = 1; id <= 9'999'999; id += 7919) {
            const QString bueno = codigotiquete::codigo(id);
            for (int i = 0; i < bueno.size(); ++i) {
                for (char d = '0'; d <= '9'; ++d) {
                    if (bueno[i] == QLatin1Char(d))
                        continue;
                    QString malo = bueno;
                    malo[i] = QLatin1Char(d);
                    QVERIFY2(!codigotiquete::lea(malo), qPrintable(malo));
                }
                if (i + 1 < bueno.size() && bueno[i] != bueno[i + 1]) {
                    QString malo = bueno;
                    std::swap(malo[i], malo[i + 1]);
                    QVERIFY2(!codigotiquete::lea(malo), qPrintable(malo));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_codigotiquete)
#include "tst_codigotiquete.moc"
