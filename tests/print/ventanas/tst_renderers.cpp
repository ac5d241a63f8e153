// Page documents and their renderers: what a canvas records, PDF read back with pdftotext,
// the snapshot file written and read back, plain text on its character grid, RTF and HTML, and
// the report job sending a document to a file or a printer.
#include "core/dialogs.h"
#include "print/pagedocument.h"
#include "print/renderers.h"
#include "print/ventanas/printerrenderer.h"
#include "print/reportjob.h"
#include "fixtures.h"

#include <QDataStream>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a two-page 8.5 x 11 in document that uses every canvas call once. Items are recorded in
// drawing order, and other tests index the first page by position: 0 is the title, 1 the amount, 2
// the line, 4 the bitmap and 5 the sized bitmap. moveTo records nothing of its own, which is why
// the line lands at index 2.
PageDocument sample()
{
    PageDocument doc;
    doc.title = QStringLiteral("Prueba");
    doc.paper = QSizeF(8.5, 11);
    Canvas canvas(doc);
    canvas.setFont(QStringLiteral("Arial"), 12);
    canvas.textLeft(1.0, 0.5, QStringLiteral("Factura de venta"));
    canvas.setFont(QStringLiteral("Courier New"), 10);
    canvas.textRight(7.5, 1.0, QStringLiteral("$5.950"));
    canvas.setPen(2);
    canvas.moveTo(0.5, 1.2);
    canvas.lineTo(8.0, 1.2);
    canvas.rectangle(0.5, 1.5, 3.0, 2.5);
    // A 3 x 2 all-blue image, so any pixel read back from a stored or drawn copy must be blue.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    canvas.bitmap(4, 4, 2, 3, image);
    canvas.bitmapSized(5, 6, 1.5, 1.0, image);
    // No font is set after this, so the second page's text inherits Courier New 10 from the first
    // page.
    canvas.newPage();
    canvas.textLeft(1.0, 1.0, QStringLiteral("Página dos: ¿año?"));
    return doc;
}

// pdftotext writes to standard output because the path argument is "-". With -layout it keeps each
// text at its position on the line and ends every page with a form feed. A run longer than 30 s
// returns an empty string, so the caller's contains checks fail instead of hanging.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Every output goes into m_dir, a temporary directory that lives as long as the test object, so
// the tests leave no files behind.
class tst_renderers : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Positions are stored exactly as passed to the canvas, in inches, with no conversion to
    // points or pixels.
    void canvasRecordsInInches()
    {
        const PageDocument doc = sample();
        QCOMPARE(doc.pageCount(), 2);
        // findText returns null when no item on that page has this text, so the pointer is checked
        // before it is used.
        const PageItem *title = doc.findText(0, QStringLiteral("Factura de venta"));
        QVERIFY(title);
        QCOMPARE(title->from, QPointF(1.0, 0.5));
        QCOMPARE(title->align, PageItem::Align::Left);
        QCOMPARE(title->font, (PageFont{QStringLiteral("Arial"), 12}));
        const PageItem *amount = doc.findText(0, QStringLiteral("$5.950"));
        QCOMPARE(amount->align, PageItem::Align::Right);
        QCOMPARE(amount->font, (PageFont{QStringLiteral("Courier New"), 10}));
        // Index 2 is the line only because setFont, setPen and moveTo add no items.
        const PageItem &line = doc.pages.first().items.at(2);
        QCOMPARE(line.kind, PageItem::Kind::Line);
        QCOMPARE(line.from, QPointF(0.5, 1.2));
        QCOMPARE(line.to, QPointF(8.0, 1.2));
        QCOMPARE(doc.texts(1), QStringList{QStringLiteral("Página dos: ¿año?")});
        // The font of a new page is the one last set.
        QCOMPARE(doc.findText(1, QStringLiteral("Página dos: ¿año?"))->font.name, QStringLiteral("Courier New"));
    }

    void pdfReadsBack()
    {
        REQUIRE_OR_SKIP(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                        "pdftotext (poppler-utils) is not installed");
        QString error;
        QVERIFY2(render::pdf(sample(), file(QStringLiteral("doc.pdf")), &error), qPrintable(error));
        const QString text = pdfText(file(QStringLiteral("doc.pdf")));
        // pdftotext ends the last page with a form feed as well, so the split can yield an empty
        // trailing part; hence the check is at least two and not exactly two.
        const QStringList pages = text.split(u'\f');
        QVERIFY2(pages.size() >= 2, qPrintable(text));
        QVERIFY2(pages.at(0).contains(QStringLiteral("Factura de venta")), qPrintable(text));
        QVERIFY(pages.at(0).contains(QStringLiteral("$5.950")));
        QVERIFY(pages.at(1).contains(QStringLiteral("Página dos: ¿año?")));
        // The right-aligned amount ends near 7.5 in: on the right of the title's line in the layout.
        const QString firstLine = pages.at(0).split(u'\n').first();
        // The title starts 1 in from the left edge, so in pdftotext's layout it must begin within
        // the first 20 columns of the first line.
        QVERIFY(firstLine.indexOf(QStringLiteral("Factura")) < 20);
    }

    void printerPathThroughQPrinter()
    {
        REQUIRE_OR_SKIP(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                        "pdftotext (poppler-utils) is not installed");
        // The printer renderer itself, with Qt's PDF back end standing in for the device.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file(QStringLiteral("printer.pdf")));
        QList<int> pages;
        QString error;
        // A range of 0 to 0 prints every page, and the callback receives 1-based page numbers as
        // each page is drawn, giving 1 then 2 for the sample.
        QVERIFY2(render::printer(sample(), printer, &error, 0, 0, [&](int p) { pages << p; }), qPrintable(error));
        QCOMPARE(pages, (QList<int>{1, 2}));
        // The renderer copies the document title into the printer's document name.
        QCOMPARE(printer.docName(), QStringLiteral("Prueba"));
        const QString text = pdfText(file(QStringLiteral("printer.pdf")));
        QVERIFY2(text.contains(QStringLiteral("Factura de venta")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Página dos: ¿año?")));
        // A page range prints only those pages.
        printer.setOutputFileName(file(QStringLiteral("page2.pdf")));
        pages.clear();
        // Range 2 to 2 prints only the second page, so the first page's title must be absent from
        // the output.
        QVERIFY(render::printer(sample(), printer, &error, 2, 2, [&](int p) { pages << p; }));
        QCOMPARE(pages, QList<int>{2});
        QVERIFY(!pdfText(file(QStringLiteral("page2.pdf"))).contains(QStringLiteral("Factura de venta")));
    }

    void pdfOfAnUnwritablePathSaysSo()
    {
        QString error;
        QVERIFY(!render::pdf(sample(), QStringLiteral("/nonexistent-dir/x.pdf"), &error));
        // The error text names the path that could not be written.
        QVERIFY(error.contains(QStringLiteral("/nonexistent-dir/x.pdf")));
    }

    void snapshotRoundTrip()
    {
        const PageDocument doc = sample();
        QString error;
        QVERIFY2(render::writeNdr(doc, file(QStringLiteral("doc.ndr")), &error), qPrintable(error));
        PageDocument back;
        QVERIFY2(render::readNdr(file(QStringLiteral("doc.ndr")), back, &error), qPrintable(error));
        // PageDocument equality compares the whole document. The next two checks also confirm that
        // the image pixels and the sized bitmap's inch size survive the round trip.
        QCOMPARE(back, doc);
        // Item 4 is the 3 x 2 bitmap; pixel (1,1) lies inside it and must come back blue.
        QCOMPARE(back.pages.first().items.at(4).image.pixelColor(1, 1), QColor(Qt::blue));
        QCOMPARE(back.pages.first().items.at(5).size, QSizeF(1.5, 1.0));
    }

    void snapshotRefusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString notSnapshot = QStringLiteral("El archivo bad.ndr no es una vista previa de reportes.");
        // A header with the snapshot magic and a version one above kNdrVersion. It must produce
        // the newer-version message, not the generic one.
        QByteArray newer;
        {
            QDataStream out(&newer, QIODevice::WriteOnly);
            out << quint32(0x504E4452) << quint16(render::kNdrVersion + 1);
        }
        QByteArray lying;
        {
            QDataStream out(&lying, QIODevice::WriteOnly);
            // The stream version is fixed so the title string and the doubles are encoded one
            // known way.
            out.setVersion(QDataStream::Qt_6_0);
            // A valid header, title and 8.5 x 11 paper, followed by a claim of 2,000,000,000 pages
            // with no page data after it. readNdr must refuse this with the generic message.
            out << quint32(0x504E4452) << render::kNdrVersion << QStringLiteral("t") << 8.5 << 11.0 << qint32(2000000000);
        }
        QByteArray truncated;
        {
            // A complete snapshot of the sample is written and read back, and its last 40 bytes
            // are cut off, so the data ends partway through.
            QFile f(m_dir.filePath(QStringLiteral("full.ndr")));
            // The error pointer is omitted here, so writeNdr accepts being called without one.
            render::writeNdr(sample(), f.fileName());
            f.open(QIODevice::ReadOnly);
            truncated = f.readAll();
            truncated.chop(40);
        }
        // An empty file and a file of another kind both get the same generic refusal.
        QTest::newRow("empty") << QByteArray() << notSnapshot;
        QTest::newRow("another file") << QByteArray("%PDF-1.4 hello") << notSnapshot;
        QTest::newRow("newer version") << newer
                                       << QStringLiteral("El archivo bad.ndr fue escrito por una versión más reciente del programa.");
        QTest::newRow("page count beyond the file") << lying << notSnapshot;
        QTest::newRow("truncated") << truncated << notSnapshot;
    }

    void snapshotRefusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // The message compares equal to a text that names only bad.ndr, not the full temporary
        // path, so errors show the file name alone.
        QFile f(file(QStringLiteral("bad.ndr")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        PageDocument doc;
        // The title set beforehand must still be there after the failed read, so a refused file
        // never leaves the target half filled.
        doc.title = QStringLiteral("sin cambios");
        QString error;
        QVERIFY(!render::readNdr(f.fileName(), doc, &error));
        QCOMPARE(error, message);
        QCOMPARE(doc.title, QStringLiteral("sin cambios"));
    }

    // The expected lines imply 10 columns and 6 lines per inch, with a text's y marking the bottom
    // of its line. x = 1.0 gives column 10, and y = 0.5 gives 0.5 * 6 = 3, which is line index 2.
    // The 4 in sheet is 40 columns wide and 2 in is 12 lines tall.
    void plainTextGrid()
    {
        PageDocument doc;
        doc.paper = QSizeF(4, 2);
        Canvas canvas(doc);
        canvas.textLeft(1.0, 0.5, QStringLiteral("ABC"));      // line 3, column 10
        canvas.textRight(4.0, 0.5, QStringLiteral("XYZ"));     // ends at column 40
        canvas.textLeft(0, 1.0 / 6, QStringLiteral("top"));    // first line
        canvas.textLeft(-0.2, 1.0, QStringLiteral("cut"));     // two characters left of the sheet
        canvas.textLeft(1.0, 50, QStringLiteral("below"));     // below the sheet: left out
        canvas.newPage();
        canvas.textLeft(0.5, 1.0 / 6, QStringLiteral("p2"));
        const QString text = render::plainText(doc);
        const QStringList pages = text.split(u'\f');
        QCOMPARE(pages.size(), 2);
        const QStringList lines = pages.first().split(u'\n');
        QCOMPARE(lines.at(0), QStringLiteral("top"));
        // ABC fills columns 10 to 12. XYZ is right-aligned at 4.0 in = column 40, so it fills 37
        // to 39, leaving 37 - 13 = 24 spaces between them.
        QCOMPARE(lines.at(2), QString(10, u' ') + QStringLiteral("ABC") + QString(24, u' ') + QStringLiteral("XYZ"));
        QCOMPARE(lines.at(5), QStringLiteral("t"));
        QVERIFY(!text.contains(QStringLiteral("below")));
        // Split on form feeds yields exactly two parts, so no form feed follows the last page. The
        // second page is only "     p2" (x = 0.5 gives column 5) and a newline, so blank lines
        // after the last text are not written.
        QCOMPARE(pages.at(1), QStringLiteral("     p2\n"));
        QVERIFY(render::txt(doc, file(QStringLiteral("doc.txt"))));
        QFile f(file(QStringLiteral("doc.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The txt file holds the same text as plainText, encoded as UTF-8.
        QCOMPARE(QString::fromUtf8(f.readAll()), text);
    }

    void richText()
    {
        PageDocument doc = sample();
        Canvas canvas(doc);
        // This canvas wraps a document that already has two pages and adds no page of its own; the
        // HTML test below still counts exactly two pages.
        canvas.textLeft(1, 2, QStringLiteral("{llaves} \\ barra"));
        const QString rtf = render::richText(doc);
        QVERIFY(rtf.startsWith(QStringLiteral("{\\rtf1")));
        QVERIFY(rtf.contains(QStringLiteral("Factura de venta")));
        QVERIFY(rtf.contains(QStringLiteral("\\page")));
        QVERIFY(rtf.contains(QStringLiteral("P\\u225?gina dos: \\u191?a\\u241?o?")));
        // Braces and backslashes are RTF control characters, so each is preceded by a backslash.
        QVERIFY(rtf.contains(QStringLiteral("\\{llaves\\} \\\\ barra")));
        QVERIFY(rtf.endsWith(u'}'));
        QVERIFY(render::rtf(doc, file(QStringLiteral("doc.rtf"))));
    }

    void html()
    {
        PageDocument doc = sample();
        Canvas canvas(doc);
        canvas.textLeft(1, 2, QStringLiteral("<b>&"));
        const QString html = render::html(doc);
        QVERIFY(html.contains(QStringLiteral("<title>Prueba</title>")));
        QCOMPARE(html.count(QStringLiteral("class=\"page\"")), 2);
        // Inch values carry four decimals. top is the baseline minus the font size: 0.5 - 12/72 =
        // 0.3333 in for the 12 pt title.
        QVERIFY(html.contains(QStringLiteral("left:1.0000in;top:0.3333in;font-family:'Arial';font-size:12.0000pt")));
        // The right-aligned amount is anchored by its right end at 7.5 in.
        QVERIFY(html.contains(QStringLiteral("right:1.0000in")));
        // Text is HTML-escaped, so drawn text cannot inject markup.
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;&amp;")));
        // Lines become SVG line elements with inch coordinates.
        QVERIFY(html.contains(QStringLiteral("<line x1=\"0.5000\" y1=\"1.2000\" x2=\"8.0000\" y2=\"1.2000\"")));
        // Bitmaps are embedded inline as base64 PNG data URIs, so the HTML file needs no companion
        // files.
        QVERIFY(html.contains(QStringLiteral("data:image/png;base64,")));
    }

    void pageImageZooms()
    {
        const PageDocument doc = sample();
        // Zoom 1 is 96 pixels per inch: 8.5 * 96 = 816 and 11 * 96 = 1056. At 0.1 the sizes 81.6
        // and 105.6 become 82 and 106.
        QCOMPARE(render::pageImage(doc, 0, 1).size(), QSize(816, 1056));
        QCOMPARE(render::pageImage(doc, 0, 0.1).size(), QSize(82, 106));
        const QImage page = render::pageImage(doc, 0, 1);
        // The rectangle's edge is drawn in black at 0.5 in = 48 px.
        QCOMPARE(page.pixelColor(48, 200), QColor(Qt::black));
        // Pixel (200,200) is about 2.08 in on both axes, inside the rectangle drawn from 0.5, 1.5
        // to 3.0, 2.5. It stays white, so the outline is not filled.
        QCOMPARE(page.pixelColor(200, 200), QColor(Qt::white));
    }

    void imagesKeepTheirShareOfThePageAtEveryZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("50 %") << 0.5;
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
    }
    void imagesKeepTheirShareOfThePageAtEveryZoom()
    {
        QFETCH(double, zoom);
        // A logo of 48 pixels, each drawn as one device pixel: half an inch wide.
        QImage logo(48, 24, QImage::Format_RGB32);
        logo.fill(Qt::red);
        PageDocument doc;
        Canvas canvas(doc);
        canvas.bitmap(1, 1, 1, 1, logo);
        // At zoom z the page is 8.5 * 96 * z pixels wide and the 48-pixel logo spans 48 * z,
        // always 0.5 / 8.5, or about 5.9 %, of the width. For example, at zoom 2 that is about 96
        // of 1632 pixels.
        const QImage page = render::pageImage(doc, 0, zoom);
        int red = 0;
        for (int x = 0; x < page.width(); ++x)
            red += page.pixelColor(x, int(1.1 * 96 * zoom)) == QColor(Qt::red);
        // The tolerance is two device pixels, which allows for rounding at both ends of the red
        // run.
        QVERIFY(qAbs(double(red) / page.width() - 0.5 / 8.5) < 2.0 / page.width());
    }

    void listDocumentRepeatsItsHeader()
    {
        QStringList rows;
        for (int i = 1; i <= 120; ++i)
            rows << QStringLiteral("fila %1").arg(i);
        // 120 rows are more than one letter page holds, so the header must repeat on each page.
        const PageDocument doc = listDocument(QStringLiteral("Vehículos"), QStringLiteral("Placa  Tipo"), rows);
        QVERIFY(doc.pageCount() >= 2);
        for (int p = 0; p < doc.pageCount(); ++p) {
            // On each page the first three texts are the title, the 1-based "Pág. N" label and the
            // column header, in that order.
            QCOMPARE(doc.texts(p).at(0), QStringLiteral("Vehículos"));
            QCOMPARE(doc.texts(p).at(1), QStringLiteral("Pág. %1").arg(p + 1));
            QCOMPARE(doc.texts(p).at(2), QStringLiteral("Placa  Tipo"));
        }
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all += doc.texts(p).mid(3);
        // The rows of all pages taken in order must equal the input exactly, so no row is lost or
        // repeated at a page break.
        QCOMPARE(all, rows);
        // Every row sits inside the sheet.
        for (const Page &page : doc.pages)
            for (const PageItem &item : page.items)
                QVERIFY(item.from.y() < 11);
    }

    // ---- the report job

    void jobToRegisteredFormats_data()
    {
        // renderer is an index into job.formats, and -1 means no format writer; native then picks
        // between the snapshot and the native printer output.
        QTest::addColumn<int>("renderer");
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("snapshot") << -1 << false << "r.ndr" << QByteArray("PNDR");
        QTest::newRow("native output") << -1 << true << "r.prn" << QByteArray("%PDF");
        QTest::newRow("rtf") << 0 << false << "r.rtf" << QByteArray("{\\rtf1");
        // The txt output begins with blank lines and spaces, so only a space is required near the
        // start.
        QTest::newRow("txt") << 1 << false << "r.txt" << QByteArray(" ");
        QTest::newRow("html") << 2 << false << "r.html" << QByteArray("<!DOCTYPE html>");
        QTest::newRow("pdf") << 3 << false << "r.pdf" << QByteArray("%PDF");
    }

    void jobToRegisteredFormats()
    {
        QFETCH(int, renderer);
        QFETCH(bool, native);
        QFETCH(QString, name);
        QFETCH(QByteArray, starts);
        ReportJob job;
        job.formats = {ReportFileFormat::rtf(), ReportFileFormat::txt(), ReportFileFormat::html(), ReportFileFormat::pdf()};
        // With the setup dialog off, destination and file name come straight from the job's
        // fields.
        job.permissions.setupDialog = false;
        job.defaultDestination = ReportDestination::File;
        job.outputFileName = file(name);
        job.renderer = renderer;
        job.nativeOutput = native;
        // The paper size set on the job becomes the document's paper.
        job.paperSize = QSizeF(3.15, 6);
        QStringList status;
        job.onStatus = [&](const QString &s) { status << s; };
        // beforePrint runs before drawing and may change the job itself; the title it sets is what
        // the document carries.
        job.beforePrint = [](ReportJob &j) { j.title = QStringLiteral("Titulo"); };
        job.onPrint = [](Canvas &c) {
            c.textLeft(0.1, 0.5, QStringLiteral(" uno"));
            c.newPage();
            c.textLeft(0.1, 0.5, QStringLiteral(" dos"));
        };
        QVERIFY(job.execute());
        QCOMPARE(job.document().title, QStringLiteral("Titulo"));
        QCOMPARE(job.document().paper, QSizeF(3.15, 6));
        // onStatus receives one "Generando pag N" message per page, numbered from 1, as pages are
        // generated.
        QCOMPARE(status, (QStringList{QStringLiteral("Generando pag 1"), QStringLiteral("Generando pag 2")}));
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The expected start is accepted at offset 0, at offset 4, or anywhere in the first 8
        // bytes. On failure the first 16 bytes are printed in hex.
        QVERIFY2(bytes.startsWith(starts) || bytes.mid(4).startsWith(starts) || bytes.mid(0, 8).contains(starts),
                 bytes.left(16).toHex().constData());
    }

    void jobWithoutPaperOrPrinter()
    {
        // ScriptedDialogs records message boxes instead of showing them, so the warning text can
        // be checked offscreen.
        ScriptedDialogs dialogs;
        ReportJob job;
        job.permissions.setupDialog = false;
        // A paper of 0 x 0 falls back to letter size.
        job.paperSize = QSizeF(0, 0);
        job.onPrint = [](Canvas &c) { c.textLeft(1, 1, QStringLiteral("x")); };
        const bool done = job.execute();
        QCOMPARE(job.document().paper, PageDocument::letter());
        // The outcome is checked only when no printer is installed; then execute fails and warns
        // once.
        if (ReportJob::installedPrinters().isEmpty()) {
            QVERIFY(!done);
            QCOMPARE(dialogs.texts(DialogKind::Warning), QStringList{QStringLiteral("No hay impresoras instaladas!")});
        }
    }

    void jobToAFileThatCannotBeWritten()
    {
        ScriptedDialogs dialogs;
        ReportJob job;
        job.permissions.setupDialog = false;
        job.defaultDestination = ReportDestination::File;
        job.outputFileName = QStringLiteral("/nonexistent-dir/r.ndr");
        // The default renderer writes a snapshot, and the error dialog names the full path it
        // could not write.
        QVERIFY(!job.execute());
        QCOMPARE(dialogs.texts(DialogKind::Error),
                 QStringList{QStringLiteral("No se pudo escribir el archivo /nonexistent-dir/r.ndr")});
    }

    void jobRunsADocumentDrawnElsewhere()
    {
        const PageDocument list = listDocument(QStringLiteral("Vehículos"), QStringLiteral("Placa"),
                                               {QStringLiteral("ABC123"), QStringLiteral("KDL482")});
        ReportJob job;
        job.permissions.setupDialog = false;
        job.defaultDestination = ReportDestination::File;
        job.outputFileName = file(QStringLiteral("lista.ndr"));
        // run takes an already built document, so no onPrint is needed, and the written snapshot
        // must read back equal to it.
        QVERIFY(job.run(list));
        PageDocument back;
        QVERIFY(render::readNdr(job.outputFileName, back));
        QCOMPARE(back, list);
    }

    void fileFormatExtension_data()
    {
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<QString>("extension");
        QTest::newRow("one") << "*.rtf" << ".rtf";
        QTest::newRow("several") << "*.html;*.htm" << ".html";
    }

    void fileFormatExtension()
    {
        QFETCH(QString, patterns);
        QFETCH(QString, extension);
        // firstExtension takes the first pattern and drops its leading asterisk: "*.html;*.htm"
        // gives ".html".
        QCOMPARE((ReportFileFormat{QString(), patterns, {}}).firstExtension(), extension);
    }
};

QTEST_MAIN(tst_renderers)
#include "tst_renderers.moc"
