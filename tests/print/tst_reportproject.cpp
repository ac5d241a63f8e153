// Report project files: reading them, refusing what is not one, and drawing a list layout with
// its parameters, rows, pages and sums.
#include "filas.h"

#include "print/reportproject.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one voucher row for day 1 + n % 28 of May 2014, so n = 1 gives 2014/05/02 and n = 28
// wraps to 2014/05/01. NUMERO is n padded to six digits (42 gives "000042"). The amounts are the
// same in every row, which lets the sums be checked as 100 times each value.
db::Row voucher(int n)
{
    return makeRow({
        {QStringLiteral("FECHA"), QDate(2014, 5, 1 + n % 28)},
        {QStringLiteral("PREF"), QStringLiteral("PQ")},
        {QStringLiteral("NUMERO"), QString::number(n).rightJustified(6, u'0')},
        {QStringLiteral("NOMTERCERO"), QStringLiteral("CONSUMIDOR FINAL")},
        {QStringLiteral("CANT"), db::Money::fromInteger(1)},
        {QStringLiteral("Subtotal"), db::Money::fromInteger(1000)},
        {QStringLiteral("IVAMONTO"), db::Money::fromInteger(190)},
        {QStringLiteral("TOTAL"), db::Money::fromInteger(1190)},
        {QStringLiteral("Neto"), db::Money::parse(QStringLiteral("1187.50")).value()},
        {QStringLiteral("ANULADO"), QStringLiteral("N")},
    });
}

} // namespace

// Reads report projects from disk or from bytes, selects a report, feeds it parameters and rows,
// and draws it on a Canvas over a PageDocument.
class tst_reportproject : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every call writes the same p.rav and truncates it, so each data row of refusals replaces the
    // bytes of the previous one.
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("p.rav"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }

private slots:
    // Colombian Spanish formats money with a dot for thousands and a comma for decimals, giving
    // texts such as "1.190,00" that shippedVoucherLayout looks for.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia)); }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("starts");
        // The refusal message carries only the file name p.rav, not the full path, followed by a
        // reason. Only the "newer" row checks the reason text as well.
        QTest::newRow("not XML") << QByteArray("hola") << "El archivo p.rav no es un proyecto de reportes: ";
        QTest::newRow("another XML") << QByteArray("<html/>") << "El archivo p.rav no es un proyecto de reportes: ";
        QTest::newRow("newer") << QByteArray("<proyecto version=\"2\"/>")
                               << "El archivo p.rav no es un proyecto de reportes: versión más reciente";
    }

    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, starts);
        QString error;
        // On refusal, load answers an empty optional and leaves the message in error.
        QVERIFY(!ReportProject::load(write(bytes), &error));
        QVERIFY2(error.startsWith(starts), qPrintable(error));
    }

    void missingFileNamesIt()
    {
        QString error;
        // Unlike a refusal, a missing file is reported with the full path as it was given.
        QVERIFY(!ReportProject::load(m_dir.filePath(QStringLiteral("facturacion/Reportes/tarvino.rav")), &error));
        QCOMPARE(error, QStringLiteral("No se encontró el archivo de reportes ") +
                            m_dir.filePath(QStringLiteral("facturacion/Reportes/tarvino.rav")));
    }

    void shippedVoucherLayout()
    {
        // QFINDTESTDATA answers an empty string when it cannot find the layout, which the next
        // check catches.
        const QString path = QFINDTESTDATA("../../print/layouts/tarvino.rav");
        QVERIFY(!path.isEmpty());
        QString error;
        std::optional<ReportProject> project = ReportProject::load(path, &error);
        QVERIFY2(project, qPrintable(error));
        QVERIFY(project->reportNames().contains(QStringLiteral("TarvinoTot")));
        // An unknown report name is refused, and the check that follows shows the project still
        // accepts a known name afterwards.
        QVERIFY(!project->selectReport(QStringLiteral("Otro")));
        QVERIFY(project->selectReport(QStringLiteral("TarvinoTot")));
        QCOMPARE(project->selected()->parameters,
                 (QStringList{QStringLiteral("Compania"), QStringLiteral("Titulo"), QStringLiteral("Usuario")}));
        project->setParameter(QStringLiteral("Compania"), QStringLiteral("Parqueadero Plaza Central S.A.S."));
        project->setParameter(QStringLiteral("Titulo"), QStringLiteral("Facturas: Fechas:2014/05/01...2014/05/31"));
        project->setParameter(QStringLiteral("Usuario"), QStringLiteral("Cajero de demostración"));
        QList<db::Row> rows;
        for (int i = 1; i <= 100; ++i)
            rows << voucher(i);
        // The rows are registered under the name the layout reads its data from. The second layout
        // below pairs conexion="D" with setData("D").
        project->setData(QStringLiteral("RComproba"), rows);

        PageDocument doc;
        // The paper has to be set on the document before the Canvas is built over it.
        doc.paper = project->paper();
        Canvas canvas(doc);
        project->print(canvas);
        QCOMPARE(doc.paper, QSizeF(11, 8.5));
        QVERIFY(doc.pageCount() >= 2);
        int numbers = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            QVERIFY(doc.findText(p, QStringLiteral("Parqueadero Plaza Central S.A.S.")));
            QVERIFY(doc.findText(p, QStringLiteral("Facturas: Fechas:2014/05/01...2014/05/31")));
            QVERIFY(doc.findText(p, QStringLiteral("Usuario: Cajero de demostración")));
            QCOMPARE(doc.findText(p, QStringLiteral("Pág. %1").arg(p + 1))->align, PageItem::Align::Right);
            QVERIFY(doc.findText(p, QStringLiteral("Descripción")));
            for (const PageItem &item : doc.pages.at(p).items) {
                // No item may start lower than 7.9 + 0.16 = 8.06 in on the 8.5 in landscape sheet,
                // so rows have to move to a new page rather than run off the bottom.
                QVERIFY(item.from.y() <= 7.9 + 0.16);
                // Only the voucher numbers "000001" to "000100" are six characters long and start
                // with '0', because dates have ten characters and amounts eight. Counting 100 of
                // them means each row is drawn exactly once across all pages.
                if (item.kind == PageItem::Kind::Text && item.text.size() == 6 && item.text.startsWith(u'0'))
                    ++numbers;
            }
        }
        QCOMPARE(numbers, 100);
        const int last = doc.pageCount() - 1;
        QVERIFY(doc.findText(0, QStringLiteral("1.190,00")));
        QVERIFY(doc.findText(0, QStringLiteral("2014/05/02")));
        QVERIFY(doc.findText(last, QStringLiteral("Totales")));
        // The sums appear on the last page: 100 × 1190 = 119.000,00 and 100 × 1187,50 =
        // 118.750,00.
        QVERIFY(doc.findText(last, QStringLiteral("119.000,00")));
        QVERIFY(doc.findText(last, QStringLiteral("118.750,00")));
    }

    void withoutASelectedReportNothingIsDrawn()
    {
        // After parse no report is selected, so print draws nothing. The document still holds one
        // page, which is why pages.first() can be read.
        std::optional<ReportProject> project = ReportProject::parse("<proyecto version=\"1\"><reporte nombre=\"A\"/></proyecto>");
        QVERIFY(project);
        PageDocument doc;
        Canvas canvas(doc);
        project->print(canvas);
        QVERIFY(doc.pages.first().items.isEmpty());
        // A layout with no spacing between rows still ends its pages.
        project = ReportProject::parse("<proyecto version=\"1\"><reporte nombre=\"A\" conexion=\"D\" interlinea=\"0\" "
                                       "inicio=\"1\" fin=\"2\"><columnas><columna campo=\"FECHA\" x=\"1\"/></columnas>"
                                       "</reporte></proyecto>");
        QVERIFY(project->selectReport(QStringLiteral("A")));
        QList<db::Row> rows;
        for (int i = 0; i < 100; ++i)
            rows << voucher(i);
        project->setData(QStringLiteral("D"), rows);
        PageDocument many;
        Canvas manyCanvas(many);
        project->print(manyCanvas);
        // The 100 rows spread over several pages instead of piling up on the first one.
        QVERIFY(many.pageCount() > 1);
    }
};

QTEST_MAIN(tst_reportproject)
#include "tst_reportproject.moc"
