// The code an entry ticket carries and the exit reads back: digits a scanner types on any keyboard,
// never a plate, a seal that ties it to its own stay, and a check digit that refuses a misread.
#include "data/codigotiquete.h"

#include <QTest>

using codigotiquete::Lectura;

class tst_codigotiquete : public QObject {
    Q_OBJECT

    static QDateTime entrada() { return QDateTime(QDate(2026, 12, 14), QTime(7, 5, 9)); }

private slots:
    void ida_y_vuelta_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("longitud");
        QTest::newRow("first stay") << qint64(1) << 11;
        QTest::newRow("largest of seven digits") << qint64(9'999'999) << 11;
        QTest::newRow("beyond seven digits") << qint64(10'000'000) << 12;
        QTest::newRow("twelve digits") << qint64(123'456'789'012) << 16;
    }
    void ida_y_vuelta()
    {
        QFETCH(qint64, id);
        QFETCH(int, longitud);
        const QString codigo = codigotiquete::codigo(id, entrada());
        QCOMPARE(codigo.size(), longitud);
        QVERIFY(codigotiquete::parece_codigo(codigo));
        const std::optional<Lectura> l = codigotiquete::lea(codigo);
        QVERIFY(l);
        QCOMPARE(l->id, id);
        QCOMPARE(l->sello, std::optional(codigotiquete::sello(id, entrada())));
        QVERIFY(l->de_la_estadia(entrada()));
        QCOMPARE(codigo.mid(codigo.size() - 4, 3).toInt(), codigotiquete::sello(id, entrada()));
    }

    // The seal is part of every printed ticket: it may never change between versions.
    void el_sello_no_cambia()
    {
        QCOMPARE(codigotiquete::codigo(1, entrada()), QStringLiteral("00000010738"));
        QCOMPARE(codigotiquete::codigo(572, QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59))),
                 QStringLiteral("00005728583"));
    }

    // The same identifier on a stay that entered at another moment (another lot's, or one made again
    // after a restore) is not the stay of the ticket.
    void otra_estadia_con_el_mismo_numero()
    {
        int iguales = 0;
        for (qint64 id = 1; id <= 2000; ++id) {
            const std::optional<Lectura> l = codigotiquete::lea(codigotiquete::codigo(id, entrada()));
            QVERIFY(l && l->de_la_estadia(entrada()));
            iguales += l->de_la_estadia(entrada().addSecs(1 + id % 5000)) ? 1 : 0;
        }
        QVERIFY2(iguales <= 10, qPrintable(QString::number(iguales)));
    }

    // Tickets printed before the seal: seven digits of identifier and the check digit.
    void codigos_sin_sello()
    {
        const std::optional<Lectura> primero = codigotiquete::lea(QStringLiteral("00000013"));
        QVERIFY(primero);
        QCOMPARE(primero->id, qint64(1));
        QCOMPARE(primero->sello, std::nullopt);
        QVERIFY(primero->de_la_estadia(entrada()));
        // 572 checks to 4 in the published example of the algorithm.
        QCOMPARE(codigotiquete::lea(QStringLiteral("00005724"))->id, qint64(572));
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
        QTest::newRow("ten digits") << "0000000138" << false;
        QTest::newRow("nineteen digits") << QString(19, u'1') << false;
        QTest::newRow("letter inside") << "0000A010738" << false;
        QTest::newRow("space") << "0000 010738" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("identifier zero") << "00000000" << true;
        QTest::newRow("identifier zero, sealed") << QStringLiteral("0000000000") + QChar(u'0' + codigotiquete::digito_control(QStringLiteral("0000000000"))) << true;
        QTest::newRow("wrong check digit") << "00000010739" << true;
        // 0 before a code that checks still checks: one identifier has one code, not many.
        QTest::newRow("identifier padded beyond seven digits") << "000000016546" << true;
        QTest::newRow("other symbols a layout types for digits") << "))))))!#" << false;
    }
    void no_son_codigos()
    {
        QFETCH(QString, texto);
        QFETCH(bool, pareceCodigo);
        QCOMPARE(codigotiquete::parece_codigo(texto), pareceCodigo);
        QCOMPARE(codigotiquete::lea(texto), std::nullopt);
    }

    void sin_codigo()
    {
        QCOMPARE(codigotiquete::codigo(0, entrada()), QString());
        QCOMPARE(codigotiquete::codigo(-5, entrada()), QString());
        QCOMPARE(codigotiquete::codigo(5, QDateTime()), QString());
        QCOMPARE(codigotiquete::codigo(100'000'000'000'000, entrada()), QString());  // 15 digits
    }

    // A code scanned into a box that already held typed digits: the code is found at the end.
    void codigo_al_final_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("codigo");
        const QString corto = codigotiquete::codigo(1234, entrada());
        const QString largo = codigotiquete::codigo(12'345'678, entrada());
        QTest::newRow("alone") << "" << corto;
        QTest::newRow("after an amount") << "5000" << corto;
        QTest::newRow("long code after an amount") << "5000" << largo;
        QTest::newRow("after zeros") << "000" << corto;
        QTest::newRow("printed before the seal") << "2000" << "00005724";
        QTest::newRow("no code") << "5000" << "";
        QTest::newRow("an amount only") << "" << "10000000";
    }
    void codigo_al_final()
    {
        QFETCH(QString, antes);
        QFETCH(QString, codigo);
        const bool valido = codigotiquete::lea(codigo).has_value();
        QCOMPARE(codigotiquete::codigo_al_final(antes + codigo), valido ? codigo.size() : 0);
    }

    // Every single wrong digit and every swap of two adjacent different digits of a code is
    // refused, over a spread of identifiers: a misread never opens another stay.
    void un_error_nunca_nombra_otra_estadia()
    {
        for (qint64 id = 1; id <= 99'999'999; id += 79'193) {
            const QString bueno = codigotiquete::codigo(id, entrada().addSecs(id % 86'400));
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
