// The list of configuration keys: texts the company database can hold, and the README's table.
#include "data/llaves.h"
#include "tools/installation.h"

#include <QFile>
#include <QTest>

class tst_llaves : public QObject {
    Q_OBJECT

private slots:
    // Each text fits its column of CONFIGURACION: a longer one would be cut or refused.
    void textsFitTheirColumns()
    {
        for (const Llave *llave : llaves::todas) {
            const QByteArray nombre = llave->texto_nombre().toUtf8();
            QVERIFY2(!llave->nombre.empty() && llave->texto_nombre().size() <= 100, nombre.constData());
            QVERIFY2(!llave->modulo.empty() && llave->texto_modulo().size() <= 20, nombre.constData());
            QVERIFY2(!llave->grupo.empty() && llave->texto_grupo().size() <= 20, nombre.constData());
            QVERIFY2(llave->texto_inicial().size() <= 100, nombre.constData());
            QVERIFY2(!llave->uso.empty(), nombre.constData());
            // Stored texts are matched exactly: no blank at either end, capitals as stored.
            QCOMPARE(llave->texto_nombre(), llave->texto_nombre().trimmed());
            QCOMPARE(llave->texto_nombre(), llave->texto_nombre().toUpper());
        }
    }

    // A new company's value reads as its type says.
    void initialValuesReadByTheirType()
    {
        for (const Llave *llave : llaves::todas) {
            const QString inicial = llave->texto_inicial();
            const QByteArray nombre = llave->texto_nombre().toUtf8();
            switch (llave->tipo) {
            case TipoLlave::Entero: {
                bool ok = false;
                inicial.toInt(&ok);
                QVERIFY2(ok, nombre.constData());
                break;
            }
            case TipoLlave::Si:
            case TipoLlave::SalvoNo:
            case TipoLlave::SiRecortado:
                QVERIFY2(inicial == QLatin1String("SI") || inicial == QLatin1String("NO"), nombre.constData());
                break;
            case TipoLlave::Fecha:
                QVERIFY2(inicial.isEmpty() || QDate::fromString(inicial, u"yyyyMMdd").isValid(), nombre.constData());
                break;
            default:
                break;
            }
        }
    }

    // The README shows the table `parqueaderos-admin llaves` writes; after a change of the list,
    // paste that output between the two marks.
    void readmeShowsTheList()
    {
        QFile readme(QFINDTESTDATA("../../README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        const QString begin = QStringLiteral("<!-- llaves: la escribe parqueaderos-admin llaves -->\n");
        const QString end = QStringLiteral("<!-- fin de las llaves -->");
        const qsizetype from = text.indexOf(begin);
        const qsizetype to = text.indexOf(end);
        QVERIFY2(from >= 0 && to > from, "README.md has lost the marks around the table of keys");
        const QString shown = text.mid(from + begin.size(), to - from - begin.size());
        QCOMPARE(shown, installation::tablaLlaves());
    }
};

QTEST_GUILESS_MAIN(tst_llaves)
#include "tst_llaves.moc"
