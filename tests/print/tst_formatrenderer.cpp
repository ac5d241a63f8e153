// The print-format engine on formats and document rows built in memory: coordinates, the text
// and number rules, the three passes, pagination, and the invoice and ticket data codes.
#include "filas.h"

#include "print/codigosdatos.h"
#include "print/formatrenderer.h"
#include "print/renderers.h"

#include <QBuffer>
#include <QLocale>
#include <QTest>

namespace {

// Builds a data item that is printed (IMPRIME "S") at a fixed vertical position (POSYVAR "N"). By
// default it takes 30 characters from position 1, and is neither repeated nor part of the
// liquidation.
FormatDataItem dato(const QString &code, qint64 x, qint64 y, const QString &repite = QStringLiteral("N"),
                    const QString &liquida = QStringLiteral("N"), OptionalInt longitud = 30, OptionalInt inicio = 1)
{
    FormatDataItem d;
    d.dato = code;
    d.imprime = QStringLiteral("S");
    d.posX = x;
    d.posY = y;
    d.longitud = longitud;
    d.inicio = inicio;
    d.repite = repite;
    d.liquida = liquida;
    d.posYVar = QStringLiteral("N");
    return d;
}

// The last two numbers are stored in x and y and act as the item's width and height in format
// units, next to posX and posY for its origin.
FormatLineItem linea(const QString &tipo, qint64 x, qint64 y, qint64 w, qint64 h, const QString &liquida = QStringLiteral("N"))
{
    FormatLineItem l;
    l.tipo = tipo;
    l.posX = x;
    l.posY = y;
    l.x = w;
    l.y = h;
    l.liquida = liquida;
    return l;
}

// Builds an existing invoice format with prefix PQ, Arial at size 8, room for `lines` detail
// lines, and `entrelinea` units between them.
PrintFormat format(qint64 lines = 10, const QString &paginas = QStringLiteral("N"), qint64 entrelinea = 50)
{
    PrintFormat f;
    f.exists = true;
    f.tipo = TipoDocumento::Factura;
    f.prefijo = QStringLiteral("PQ");
    f.nroItems = lines;
    f.paginas = paginas;
    f.entrelinea = entrelinea;
    f.font = QStringLiteral("Arial");
    f.fontSize = 8;
    return f;
}

// A code table that prints each code's name as text, and "TOTAL" as a currency amount.
CodeLookup echo()
{
    // A code lookup receives the code, the current row, the page number, and whether the detail
    // pass is running. Returning nullopt means the code is unknown, so the item draws nothing.
    // ARTICULO CODIGO answers only in the detail pass.
    return [](const QString &code, const db::Row &row, int page, bool detail) -> std::optional<CodeValue> {
        if (code == QLatin1String("TOTAL FACTURA"))
            return CodeValue::moneda(db::Money::fromInteger(1000));
        if (code == QLatin1String("NUMERO PAGINA"))
            return CodeValue::texto(QString::number(page));
        if (code == QLatin1String("ARTICULO CODIGO") && detail)
            return CodeValue::texto(row.value(QStringLiteral("ARTICULO")).toString());
        return std::nullopt;
    };
}

// Builds n rows whose ARTICULO column is ART1, ART2, and so on, one per detail line.
QList<db::Row> articles(int n)
{
    QList<db::Row> rows;
    for (int i = 1; i <= n; ++i)
        rows << makeRow({{QStringLiteral("ARTICULO"), QStringLiteral("ART%1").arg(i)}});
    return rows;
}

// Paper size is in inches and defaults to letter. The renderer draws into doc through the Canvas,
// and doc is returned by value.
PageDocument run(const PrintFormat &f, const QList<db::Row> &rows, const CodeLookup &codes, QSizeF paper = {8.5, 11})
{
    PageDocument doc;
    doc.paper = paper;
    Canvas canvas(doc);
    FormatRenderer renderer(f);
    renderer.printDocument(canvas, rows, codes);
    return doc;
}

// Compares two doubles within 1e-9, a tolerance meant to absorb floating-point error in scaled
// positions.
bool near(double a, double b) { return qAbs(a - b) < 1e-9; }

// Returns pointers into doc's items, which stay valid only as long as doc does.
QList<const PageItem *> textsOf(const PageDocument &doc, int page, const QString &text)
{
    QList<const PageItem *> out;
    for (const PageItem &item : doc.pages.at(page).items)
        if (item.kind == PageItem::Kind::Text && item.text == text)
            out << &item;
    return out;
}

} // namespace

class tst_formatrenderer : public QObject {
    Q_OBJECT

private slots:
    // Sets the locale to Spanish (Colombia). The expected strings below assume its '.' thousands
    // separator, ',' decimal mark, and times written like "A. M." with a non-breaking space.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia)); }

    void scaleFactors_data()
    {
        QTest::addColumn<double>("paper");
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("scale");
        // The factor is paper inches divided by format units, rounded to four places: 8.5 / 1500 =
        // 0.005666… gives 0.0057, and 11 / 2000 gives 0.0055.
        QTest::newRow("letter width") << 8.5 << 1500 << "0.0057";
        QTest::newRow("letter height") << 11.0 << 2000 << "0.0055";
        QTest::newRow("80 mm roll") << 3.15 << 1500 << "0.0021";
        QTest::newRow("6 in") << 6.0 << 2000 << "0.0030";
        // Zero paper gives a zero factor, so every position collapses to the origin.
        QTest::newRow("nothing") << 0.0 << 1500 << "0.0000";
    }

    void scaleFactors()
    {
        QFETCH(double, paper);
        QFETCH(int, units);
        QFETCH(QString, scale);
        QCOMPARE(FormatRenderer::scale(paper, units).toString(4), scale);
    }

    void textRule_data()
    {
        // An invalid QVariant stands for an empty column, which leaves the optional field unset on
        // the item.
        QTest::addColumn<QVariant>("longitud");  // invalid: empty column
        QTest::addColumn<QVariant>("inicio");
        QTest::addColumn<QString>("expected");
        const QVariant none;
        // A length that is missing, zero or negative yields empty text.
        QTest::newRow("length empty") << none << QVariant(1) << "";
        QTest::newRow("length 0") << QVariant(0) << QVariant(1) << "";
        QTest::newRow("length negative") << QVariant(-4) << QVariant(1) << "";
        // The start is 1-based, so 10 characters from position 3 of A…P are C through L.
        QTest::newRow("10 from 3") << QVariant(10) << QVariant(3) << "CDEFGHIJKL";
        // A missing or zero start behaves like 1.
        QTest::newRow("start empty") << QVariant(4) << none << "ABCD";
        QTest::newRow("start 0") << QVariant(4) << QVariant(0) << "ABCD";
        QTest::newRow("start past the end") << QVariant(4) << QVariant(40) << "";
        // The cut is clipped at the end of the value: from position 14 only N, O and P remain.
        QTest::newRow("longer than the value") << QVariant(99) << QVariant(14) << "NOP";
    }

    void textRule()
    {
        QFETCH(QVariant, longitud);
        QFETCH(QVariant, inicio);
        QFETCH(QString, expected);
        FormatDataItem item;
        if (longitud.isValid())
            item.longitud = longitud.toInt();
        if (inicio.isValid())
            item.inicio = inicio.toInt();
        QCOMPARE(FormatRenderer::cadena(item, QStringLiteral("ABCDEFGHIJKLMNOP")), expected);
        PageDocument doc;
        Canvas canvas(doc);
        // Draws at the given inch coordinates. An empty result must add no item at all, not an
        // empty text.
        FormatRenderer::imprima_cadena(canvas, item, QStringLiteral("ABCDEFGHIJKLMNOP"), 1, 2);
        // An empty result draws nothing at all.
        QCOMPARE(doc.texts(0), expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    void numberRule_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<db::Value>("value");
        QTest::addColumn<bool>("currency");
        QTest::addColumn<QString>("expected");
        const db::Value amount = db::Money::parse(QStringLiteral("1234567.5")).value();
        // A format that is empty or not a plain integer falls back to two decimals.
        QTest::newRow("empty format: 2 decimals") << "" << amount << false << "1.234.567,50";
        QTest::newRow("not an integer: 2 decimals") << "#,##0" << amount << false << "1.234.567,50";
        // Rounding is half to even: 1234567.5 becomes 1234568, because 8 is the even neighbour.
        QTest::newRow("0 decimals, half to even") << "0" << amount << false << "1.234.568";
        QTest::newRow("3 decimals") << "3" << amount << false << "1.234.567,500";
        // Currency style adds a leading "$".
        QTest::newRow("currency") << "0" << amount << true << "$1.234.568";
        QTest::newRow("currency with decimals") << "2" << db::Value(db::Money::fromInteger(5950)) << true << "$5.950,00";
        // An empty value prints as zero, and in this case without the "$".
        QTest::newRow("empty amount, currency style") << "" << db::Value() << true << "0,00";
        QTest::newRow("empty amount, no decimals") << "0" << db::Value() << true << "0";
        QTest::newRow("integer column") << "0" << db::Value(qint64(12)) << false << "12";
        QTest::newRow("negative") << "0" << db::Value(db::Money::fromInteger(-1500)) << false << "-1.500";
        // -0.4 rounds to "0", not "-0".
        QTest::newRow("rounds to zero") << "0" << db::Value(db::Money::parse(QStringLiteral("-0.4")).value()) << false << "0";
    }

    void numberRule()
    {
        QFETCH(QString, formato);
        QFETCH(db::Value, value);
        QFETCH(bool, currency);
        QFETCH(QString, expected);
        const auto style = currency ? CodeValue::Style::Currency : CodeValue::Style::Plain;
        QCOMPARE(FormatRenderer::numero(value, formato, style), expected);
        PageDocument doc;
        Canvas canvas(doc);
        FormatDataItem item;
        item.formato = formato;
        // Numbers are right-aligned, so the given point (7.5, 2) is the right edge of the text.
        FormatRenderer::imprima_numero(canvas, item, value, style, 7.5, 2);
        const PageItem &drawn = doc.pages.first().items.first();
        QCOMPARE(drawn.align, PageItem::Align::Right);
        QCOMPARE(drawn.from, QPointF(7.5, 2));
    }

    void lineAcrossTheLetterWidth()
    {
        PrintFormat f = format();
        f.lineas << linea(QStringLiteral("L"), 0, 100, 1500, 0);
        const PageDocument doc = run(f, {}, echo());
        const PageItem &line = doc.pages.first().items.first();
        QCOMPARE(line.kind, PageItem::Kind::Line);
        QVERIFY(near(line.from.x(), 0));
        // 1500 × 0.0057 = 8.55, not 8.5. Positions use the rounded factor, not the exact ratio.
        QVERIFY(near(line.to.x(), 8.55));
        QVERIFY(near(line.from.y(), 0.55));
        // The default pen is 2 wide.
        QCOMPARE(line.penWidth, 2);
    }

    void liquidationFollowsTheDetail()
    {
        PrintFormat f = format(10, QStringLiteral("N"), 50);
        // Both lines start at y = 1000. The L line is marked for liquidation and the C rectangle
        // is not.
        f.lineas << linea(QStringLiteral("L"), 0, 1000, 1500, 0, QStringLiteral("S"))
                 << linea(QStringLiteral("C"), 100, 1000, 200, 100, QStringLiteral("N"));
        // A liquidation item with POSYVAR "S" moves down with the detail. The second one keeps
        // POSYVAR "N" and stays where it is.
        FormatDataItem moving = dato(QStringLiteral("TOTAL FACTURA"), 1400, 1000, QStringLiteral("N"), QStringLiteral("S"));
        moving.posYVar = QStringLiteral("S");
        FormatDataItem fixed = dato(QStringLiteral("NUMERO PAGINA"), 1400, 1900, QStringLiteral("N"), QStringLiteral("S"));
        f.datos << moving << fixed << dato(QStringLiteral("ARTICULO CODIGO"), 100, 800, QStringLiteral("S"));
        const PageDocument doc = run(f, articles(3), echo());
        const double sy = 0.0055;
        const QList<PageItem> &items = doc.pages.first().items;
        // The header rectangle stays put; the liquidation line moves down 3 lines of 50 units.
        QCOMPARE(items.at(0).kind, PageItem::Kind::Rectangle);
        QVERIFY(near(items.at(0).from.y(), 1000 * sy));
        const auto line = std::find_if(items.begin(), items.end(), [](const PageItem &i) { return i.kind == PageItem::Kind::Line; });
        QVERIFY(line != items.end());
        // Three detail lines at 50 units each move the liquidation down 150: 1000 + 150 = 1150.
        QVERIFY(near(line->from.y(), 1150 * sy));
        QVERIFY(near(doc.findText(0, QStringLiteral("$1.000,00"))->from.y(), 1150 * sy));
        // The fixed page number stays at its own 1900.
        QVERIFY(near(doc.findText(0, QStringLiteral("1"))->from.y(), 1900 * sy));
        // Detail lines go down by the line spacing, whatever POSYVAR says.
        QVERIFY(near(doc.findText(0, QStringLiteral("ART3"))->from.y(), (800 + 100) * sy));
    }

    void pagination_data()
    {
        QTest::addColumn<QString>("paginas");
        QTest::addColumn<qint64>("nroItems");
        QTest::addColumn<bool>("withTotal");
        QTest::addColumn<QList<QStringList>>("pages");  // the detail lines of each page
        QTest::addColumn<bool>("pasan");
        // Two lines per page with continuation: five articles fill pages of 2, 2 and 1.
        QTest::newRow("continued") << "S" << qint64(2) << true
                                   << QList<QStringList>{{"ART1", "ART2"}, {"ART3", "ART4"}, {"ART5"}} << true;
        // Without continuation, rows that do not fit are dropped and only one page prints.
        QTest::newRow("not continued") << "N" << qint64(2) << true << QList<QStringList>{{"ART1", "ART2"}} << false;
        // With zero lines of room but continuation on, each page still takes exactly one line.
        QTest::newRow("continued without room: one a page")
            << "S" << qint64(0) << true << QList<QStringList>{{"ART1"}, {"ART2"}, {"ART3"}, {"ART4"}, {"ART5"}} << true;
        // With zero room and no continuation, there is a single page with no detail lines.
        QTest::newRow("no room, not continued") << "N" << qint64(0) << true << QList<QStringList>{{}} << false;
        // Continuation still splits the pages, but PASAN never appears, because without a total
        // item there is no liquidation entry to place it by.
        QTest::newRow("continued without a total item")
            << "S" << qint64(3) << false << QList<QStringList>{{"ART1", "ART2", "ART3"}, {"ART4", "ART5"}} << false;
    }

    void pagination()
    {
        QFETCH(QString, paginas);
        QFETCH(qint64, nroItems);
        QFETCH(bool, withTotal);
        QFETCH(QList<QStringList>, pages);
        QFETCH(bool, pasan);
        PrintFormat f = format(nroItems, paginas, 100);
        FormatDataItem total = dato(QStringLiteral("TOTAL FACTURA"), 1400, 1800, QStringLiteral("N"), QStringLiteral("S"), 5);
        total.posYVar = QStringLiteral("S");
        total.formato = QStringLiteral("0");
        if (withTotal)
            f.datos << total;
        f.datos << dato(QStringLiteral("NUMERO PAGINA"), 1300, 100, QStringLiteral("N"), QStringLiteral("N"), 3)
                << dato(QStringLiteral("ARTICULO CODIGO"), 100, 500, QStringLiteral("S"));
        // A T line draws its cadena text, giving each page a FACTURA header.
        f.lineas << linea(QStringLiteral("T"), 100, 50, 0, 0);
        f.lineas.last().cadena = QStringLiteral("FACTURA");
        const PageDocument doc = run(f, articles(5), echo());
        QCOMPARE(doc.pageCount(), int(pages.size()));
        const double sx = 0.0057, sy = 0.0055;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList texts = doc.texts(p);
            // The header repeats with its page number.
            QCOMPARE(texts.count(QStringLiteral("FACTURA")), 1);
            QVERIFY2(texts.contains(QString::number(p + 1)), qPrintable(texts.join(u'|')));
            QStringList lines;
            for (const QString &t : texts)
                if (t.startsWith(QLatin1String("ART")))
                    lines << t;
            QCOMPARE(lines, pages.at(p));
            const bool last = p == doc.pageCount() - 1;
            const QList<const PageItem *> pasanItems = textsOf(doc, p, QStringLiteral("PASAN"));
            // PASAN appears once on every page before the last, and only in continued formats that
            // have a total.
            QCOMPARE(pasanItems.size(), pasan && !last ? 1 : 0);
            if (!pasanItems.isEmpty()) {
                // PASAN sits 100 units left of the total's x of 1400, at the total's own y of
                // 1800, not moved by the detail lines. It is left-aligned, while the number it
                // stands in for is right-aligned.
                QVERIFY(near(pasanItems.first()->from.x(), 1300 * sx));
                QVERIFY(near(pasanItems.first()->from.y(), 1800 * sy));
                QCOMPARE(pasanItems.first()->align, PageItem::Align::Left);
            }
            // The totals print once, on the last page, below that page's lines.
            const QList<const PageItem *> totals = textsOf(doc, p, QStringLiteral("$1.000"));
            QCOMPARE(totals.size(), withTotal && last ? 1 : 0);
            if (!totals.isEmpty())
                QVERIFY(near(totals.first()->from.y(), (1800 + 100 * pages.at(p).size()) * sy));
        }
    }

    void pasanIsWholeWhateverTheTotalsLengthAndStart_data()
    {
        QTest::addColumn<int>("largo");  // -1: empty
        QTest::addColumn<int>("inicio");
        QTest::newRow("total without a length") << -1 << 1;
        QTest::newRow("total of length 3 from 2") << 3 << 2;
        QTest::newRow("total of length 12") << 12 << 1;
    }
    void pasanIsWholeWhateverTheTotalsLengthAndStart()
    {
        QFETCH(int, largo);
        QFETCH(int, inicio);
        // -1 in the data table stands for an empty length column.
        const OptionalInt longitud = largo < 0 ? OptionalInt() : OptionalInt(largo);
        PrintFormat f = format(1, QStringLiteral("S"));
        f.datos << dato(QStringLiteral("TOTAL FACTURA"), 1400, 1800, QStringLiteral("N"), QStringLiteral("S"), longitud, OptionalInt(inicio))
                << dato(QStringLiteral("ARTICULO CODIGO"), 100, 500, QStringLiteral("S"));
        const PageDocument doc = run(f, articles(2), echo());
        // One line of room and two articles give two pages.
        QCOMPARE(doc.pageCount(), 2);
        const PageItem *pasan = doc.findText(0, QStringLiteral("PASAN"));
        QVERIFY2(pasan, qPrintable(doc.texts(0).join(u'|')));
        // PASAN is drawn whole at x 1300, whatever length and start the total item has, so the
        // text cut does not apply to it.
        QVERIFY(near(pasan->from.x(), 1300 * 0.0057));
        QVERIFY(!doc.findText(1, QStringLiteral("PASAN")));
    }

    void fontsFallBackToTheFormat()
    {
        PrintFormat f = format();
        FormatDataItem own = dato(QStringLiteral("NUMERO PAGINA"), 100, 100);
        own.font = QStringLiteral("Courier New");
        own.fontSize = 14;
        f.datos << own;
        FormatLineItem text = linea(QStringLiteral("T"), 100, 200, 0, 0);
        text.cadena = QStringLiteral("Heredada");
        f.lineas << text;
        FormatLineItem unknown = linea(QStringLiteral("T"), 100, 250, 0, 0);
        unknown.cadena = QStringLiteral("Desconocida");
        unknown.font = QStringLiteral("No Such Font 123");
        unknown.fontSize = 9;
        FormatLineItem keep = linea(QStringLiteral("T"), 100, 300, 0, 0);
        keep.cadena = QStringLiteral("Tamaño cero");
        keep.font = QStringLiteral("Times New Roman");
        keep.fontSize = 0;
        f.lineas << unknown << keep;
        const PageDocument doc = run(f, {}, echo());
        // An item with no font of its own takes the format's font, here Arial 8.
        QCOMPARE(doc.findText(0, QStringLiteral("Heredada"))->font, (PageFont{QStringLiteral("Arial"), 8}));
        // An unknown font is recorded as named (the renderers substitute one); a size of 0
        // leaves the font last set.
        QCOMPARE(doc.findText(0, QStringLiteral("Desconocida"))->font, (PageFont{QStringLiteral("No Such Font 123"), 9}));
        // A font size of 0 leaves the font from the previous text item in place, including its
        // family, so "Times New Roman" never shows.
        QCOMPARE(doc.findText(0, QStringLiteral("Tamaño cero"))->font, (PageFont{QStringLiteral("No Such Font 123"), 9}));
        QCOMPARE(doc.findText(0, QStringLiteral("1"))->font, (PageFont{QStringLiteral("Courier New"), 14}));
        QTemporaryDir dir;
        // The PDF and image renderers must still succeed with a font name the system lacks.
        QVERIFY(render::pdf(doc, dir.filePath(QStringLiteral("fonts.pdf"))));
        QVERIFY(!render::pageImage(doc, 0, 0.5).isNull());
    }

    void itemsNotPrintedOrOfUnknownType()
    {
        PrintFormat f = format();
        FormatDataItem off = dato(QStringLiteral("NUMERO PAGINA"), 100, 100);
        // IMPRIME "N" suppresses the item.
        off.imprime = QStringLiteral("N");
        // A REPITE value that is neither "S" nor "N" prints in no pass.
        FormatDataItem repeatOther = dato(QStringLiteral("NUMERO PAGINA"), 100, 100, QStringLiteral("X"));
        // A repeated item also marked for liquidation draws nothing here.
        FormatDataItem detailInLiquidation = dato(QStringLiteral("ARTICULO CODIGO"), 100, 100, QStringLiteral("S"), QStringLiteral("S"));
        f.datos << off << repeatOther << detailInLiquidation << dato(QStringLiteral("NO EXISTE"), 100, 100);
        // Line type Z matches no known kind, so nothing is drawn for it.
        f.lineas << linea(QStringLiteral("Z"), 0, 0, 100, 100);
        const PageDocument doc = run(f, articles(2), echo());
        QVERIFY(doc.pages.first().items.isEmpty());
    }

    void imagesAndBrokenBlobs()
    {
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        PrintFormat f = format();
        FormatLineItem good = linea(QStringLiteral("G"), 150, 200, 1000, 2000);
        good.imagen = png;
        FormatLineItem broken = linea(QStringLiteral("G"), 150, 200, 1000, 2000);
        // Bytes that fail to decode, and an item with no image bytes at all, are both dropped
        // without error.
        broken.imagen = QByteArray("BM\x01\x02 not a bitmap");
        FormatLineItem empty = linea(QStringLiteral("G"), 150, 200, 1000, 2000);
        f.lineas << good << broken << empty;
        const PageDocument doc = run(f, {}, echo());
        // Of the three images, only the decodable PNG yields an item.
        QCOMPARE(doc.pages.first().items.size(), 1);
        const PageItem &bitmap = doc.pages.first().items.first();
        QCOMPARE(bitmap.kind, PageItem::Kind::Bitmap);
        QCOMPARE(bitmap.image.size(), QSize(4, 2));
        QVERIFY(near(bitmap.from.x(), 150 * 0.0057));
        // scaleX and scaleY hold the target size in inches, 1000 × 0.0057 by 2000 × 0.0055, not a
        // ratio to the 4×2 pixels.
        QVERIFY(near(bitmap.scaleX, 1000 * 0.0057));
        QVERIFY(near(bitmap.scaleY, 2000 * 0.0055));
    }

    // A code image is DAFO_LONG units across whatever its pixels, as tall as its pixels are
    // square; without a length it prints nothing, as a text.
    void codeImageTakesTheFormatsSize_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qint64>("longitud");  // -1: none
        QTest::addColumn<QSizeF>("inches");
        QTest::newRow("qr of 29 modules") << QSize(29, 29) << qint64(300) << QSizeF(300 * 0.0057, 300 * 0.0057);
        QTest::newRow("qr of 77 modules") << QSize(77, 77) << qint64(300) << QSizeF(300 * 0.0057, 300 * 0.0057);
        // The width is always the length, 200 units. The height keeps the pixel proportions, 200 ×
        // 20 / 40 = 100 units. Both are converted with the horizontal factor.
        QTest::newRow("wider than tall") << QSize(40, 20) << qint64(200) << QSizeF(200 * 0.0057, 100 * 0.0057);
        QTest::newRow("no length") << QSize(29, 29) << qint64(-1) << QSizeF();
        // A zero length is treated the same as a missing one: no item.
        QTest::newRow("zero length") << QSize(29, 29) << qint64(0) << QSizeF();
    }
    void codeImageTakesTheFormatsSize()
    {
        QFETCH(QSize, pixels);
        QFETCH(qint64, longitud);
        QFETCH(QSizeF, inches);
        QImage code(pixels, QImage::Format_Mono);
        code.fill(1);
        PrintFormat f = format();
        f.datos << dato(QStringLiteral("QR"), 1000, 1500, QStringLiteral("N"), QStringLiteral("N"),
                          longitud < 0 ? OptionalInt() : OptionalInt(longitud));
        // The lookup returns the same image for every code, so only the format item's geometry
        // decides the result.
        const CodeLookup lookup = [&](const QString &, const db::Row &, int, bool) { return CodeValue::imagen(code); };
        const PageDocument doc = run(f, {}, lookup);
        const QList<PageItem> items = doc.pages.first().items;
        // An empty QSizeF marks the rows where nothing may be drawn.
        QCOMPARE(items.size(), inches.isEmpty() ? 0 : 1);
        if (inches.isEmpty())
            return;
        QCOMPARE(items.first().kind, PageItem::Kind::Bitmap);
        QVERIFY(near(items.first().from.x(), 1000 * 0.0057));
        QVERIFY(near(items.first().from.y(), 1500 * 0.0055));
        QVERIFY(near(items.first().size.width(), inches.width()));
        QVERIFY(near(items.first().size.height(), inches.height()));
    }

    void wildPositionsStillGiveAReadablePage()
    {
        PrintFormat f = format();
        // Positions far off the sheet, including the largest int, must still be recorded as three
        // texts.
        f.datos << dato(QStringLiteral("NUMERO PAGINA"), -5000, -300) << dato(QStringLiteral("NUMERO PAGINA"), 2147483647, 2147483647)
                << dato(QStringLiteral("NUMERO PAGINA"), 700, 1000);
        f.lineas << linea(QStringLiteral("L"), -2147483647, 0, 2147483647, 2147483647)
                 << linea(QStringLiteral("C"), 0, 0, -900000, 900000);
        // Passes a zero-sized paper, which makes every scale factor zero.
        const PageDocument doc = run(f, {}, echo(), {0, 0});
        QCOMPARE(doc.texts(0).size(), 3);
        // Every renderer copes: the text inside the sheet is there, the rest is left out.
        const QString text = render::plainText(doc);
        QVERIFY2(text.contains(QStringLiteral("1")), qPrintable(text));
        // The HTML renderer puts each text inside a span.
        QVERIFY(render::html(doc).contains(QStringLiteral(">1</span>")));
        const QImage page = render::pageImage(doc, 0, 1);
        QVERIFY(!page.isNull());
        QTemporaryDir dir;
        QVERIFY(render::pdf(doc, dir.filePath(QStringLiteral("x.pdf"))));
    }

    void noFormatDrawsNothing()
    {
        // A default-constructed format is not marked as existing.
        PrintFormat none;
        const PageDocument doc = run(none, articles(3), echo());
        // Even with rows to print, the document keeps a single empty page.
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.pages.first().items.isEmpty());
    }

    // ---- invoice codes

    void invoiceCalculatedValues_data()
    {
        QTest::addColumn<QString>("cant");
        QTest::addColumn<QString>("consumo_unitario");
        QTest::addColumn<QString>("neto_mas_iva");
        // With zero or no quantity, nothing is divided: the unit consumption stays 300 and the
        // net-plus-tax stays at PRNETO 1000, with no tax share added.
        QTest::newRow("quantity 0: no division") << "0" << "300.0000" << "1000.0000";
        // With quantity 4: 300 / 4 = 75, and 1000 + 190 / 4 = 1047.5.
        QTest::newRow("quantity 4") << "4" << "75.0000" << "1047.5000";
        QTest::newRow("quantity empty") << "" << "300.0000" << "1000.0000";
    }

    void invoiceCalculatedValues()
    {
        QFETCH(QString, cant);
        QFETCH(QString, consumo_unitario);
        QFETCH(QString, neto_mas_iva);
        const db::Row row = makeRow({{QStringLiteral("CANT"), cant.isEmpty() ? db::Value() : db::Value(db::Money::parse(cant).value())},
                                     {QStringLiteral("CONSUMO"), db::Money::fromInteger(300)},
                                     {QStringLiteral("PRNETO"), db::Money::fromInteger(1000)},
                                     {QStringLiteral("IVAITMONTO"), db::Money::fromInteger(190)},
                                     {QStringLiteral("SUBTOTAL"), db::Money::fromInteger(5000)},
                                     {QStringLiteral("TOTCONSUMO"), db::Money::fromInteger(300)},
                                     {QStringLiteral("DTOMONTO"), db::Money::fromInteger(500)},
                                     {QStringLiteral("ADICIONAL"), db::Money::fromInteger(50)}});
        QCOMPARE(CodigosFactura::consumo_unitario(row).toString(4), consumo_unitario);
        QCOMPARE(CodigosFactura::neto_mas_iva(row).toString(4), neto_mas_iva);
        // Both totals come out the same in every row, so they do not depend on CANT.
        QCOMPARE(CodigosFactura::total_sin_consumo(row), db::Money::fromInteger(4700));
        QCOMPARE(CodigosFactura::subtotal_neto(row), db::Money::fromInteger(4550));
    }

    void invoiceCodeKinds_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("detail");
        // Kind 1 means currency style and kind 2 means a plain number. Both are Number values;
        // only text values are compared by their text.
        QTest::addColumn<int>("kind");  // 0 text, 1 currency, 2 plain, -1 unknown here
        QTest::addColumn<QString>("text");
        QTest::newRow("TOTAL FACTURA") << "TOTAL FACTURA" << false << 1 << "";
        QTest::newRow("IVA TOTAL") << "IVA TOTAL" << false << 1 << "";
        QTest::newRow("RECIBIDO") << "RECIBIDO" << false << 1 << "";
        QTest::newRow("CAMBIO") << "CAMBIO" << false << 1 << "";
        QTest::newRow("MONTO PAGO 1") << "MONTO PAGO 1" << false << 1 << "";
        // A payment line the invoice has not, blank, not "0".
        QTest::newRow("MONTO PAGO 2 without a second form") << "MONTO PAGO 2" << false << 0 << "";
        QTest::newRow("SUMA CANTIDADES") << "SUMA CANTIDADES" << false << 2 << "";
        QTest::newRow("DESCUENTO PIE PORCENTAJE") << "DESCUENTO PIE PORCENTAJE" << false << 2 << "";
        QTest::newRow("CANTIDAD") << "CANTIDAD" << true << 2 << "";
        QTest::newRow("PRECIO UNITARIO") << "PRECIO UNITARIO" << true << 2 << "";
        QTest::newRow("TOTAL ITEM") << "TOTAL ITEM" << true << 2 << "";
        // 12.5 prints with the locale's comma, and 1500 prints without a thousands separator.
        QTest::newRow("COMISION_PORCENTAJE as text") << "COMISION_PORCENTAJE" << false << 0 << "12,5";
        QTest::newRow("COMISION_MONTO as text") << "COMISION_MONTO" << false << 0 << "1500";
        // FACTOR is prefixed with " x ".
        QTest::newRow("FACTOR CANTIDAD") << "FACTOR CANTIDAD" << true << 0 << " x 12";
        QTest::newRow("ARTICULO PESO as text") << "ARTICULO PESO" << true << 0 << "2,25";
        QTest::newRow("FECHA") << "FECHA" << false << 0 << "2026/12/12";
        QTest::newRow("FECHA LETRAS") << "FECHA LETRAS" << false << 0 << "sábado, diciembre 12, 2026";
        // Times in the system's format, Colombian here.
        QTest::newRow("HORA INICIO") << "HORA INICIO" << false << 0 << "7:05:09 A.\u00A0M.";
        QTest::newRow("HORA FINAL") << "HORA FINAL" << false << 0 << "3:45:00 P.\u00A0M.";
        QTest::newRow("HORA REGISTRO") << "HORA REGISTRO" << false << 0 << "12:00:30 P.\u00A0M.";
        QTest::newRow("DIAS VENCE") << "DIAS VENCE" << false << 0 << "30";
        // TOTAL FACTURA LETRAS passes TOTALFAC to context.letras. The callback here wraps the
        // whole amount in angle brackets.
        QTest::newRow("TOTAL FACTURA LETRAS") << "TOTAL FACTURA LETRAS" << false << 0 << "<5950>";
        QTest::newRow("NOMBRE USUARIO") << "NOMBRE USUARIO" << false << 0 << "Cajero Uno";
        QTest::newRow("CODIGO USUARIO") << "CODIGO USUARIO" << false << 0 << "CAJERO";
        // NUMERO PAGINA comes from the page argument, 3 here, not from the row.
        QTest::newRow("NUMERO PAGINA") << "NUMERO PAGINA" << false << 0 << "3";
        // USUARIO REGISTRO comes from the constructor's third argument.
        QTest::newRow("USUARIO REGISTRO") << "USUARIO REGISTRO" << false << 0 << "ADMIN";
        QTest::newRow("NIT COMPANIA") << "NIT COMPANIA" << false << 0 << "900123456-8";
        // A line code asked for in the header, or a header code on a line, returns no value, just
        // like an unknown code.
        QTest::newRow("line code in the header") << "CANTIDAD" << false << -1 << "";
        QTest::newRow("header code on a line") << "TOTAL FACTURA" << true << -1 << "";
        QTest::newRow("unknown") << "NO EXISTE" << false << -1 << "";
    }

    void invoiceCodeKinds()
    {
        QFETCH(QString, code);
        QFETCH(bool, detail);
        QFETCH(int, kind);
        QFETCH(QString, text);
        ContextoDocumento context;
        context.usuario = QStringLiteral("CAJERO");
        context.nombre_usuario = QStringLiteral("Cajero Uno");
        context.nit_compania = QStringLiteral("900123456-8");
        context.letras = [](db::Money m) { return QStringLiteral("<%1>").arg(m.toString(0)); };
        const db::Row row = makeRow({{QStringLiteral("TOTALFAC"), db::Money::fromInteger(5950)},
                                     {QStringLiteral("MONTOPAGO1"), db::Money::fromInteger(5950)},
                                     {QStringLiteral("MONTOPAGO2"), db::Value()},
                                     {QStringLiteral("COMIPORC"), db::Money::parse(QStringLiteral("12.5")).value()},
                                     {QStringLiteral("COMIMONTO"), db::Money::fromInteger(1500)},
                                     {QStringLiteral("FACTOR"), db::Money::fromInteger(12)},
                                     {QStringLiteral("PESO"), db::Money::parse(QStringLiteral("2.25")).value()},
                                     {QStringLiteral("FECHA"), QDate(2026, 12, 12)},
                                     {QStringLiteral("HORAINI"), QTime(7, 5, 9)},
                                     {QStringLiteral("HORAFIN"), QTime(15, 45, 0)},
                                     {QStringLiteral("HORA"), QTime(12, 0, 30)},
                                     {QStringLiteral("DIASVENCE"), qint64(30)},
                                     {QStringLiteral("CANT"), db::Money::fromInteger(2)}});
        const CodigosFactura codes(context, {row}, QStringLiteral("ADMIN"));
        const std::optional<CodeValue> value = codes(code, row, 3, detail);
        if (kind < 0) {
            QVERIFY(!value);
            return;
        }
        QVERIFY(value);
        // Numeric codes carry Kind::Number, and their style tells currency apart from plain.
        QCOMPARE(int(value->kind), kind == 0 ? int(CodeValue::Kind::Text) : int(CodeValue::Kind::Number));
        if (kind == 0)
            QCOMPARE(value->text, text);
        else
            QCOMPARE(value->style, kind == 1 ? CodeValue::Style::Currency : CodeValue::Style::Plain);
    }

    void invoiceSumsAndRegistrar()
    {
        const QList<db::Row> rows = {
            makeRow({{QStringLiteral("CANT"), db::Money::fromInteger(2)}, {QStringLiteral("DTOITMONTO"), db::Money::fromInteger(100)}}),
            makeRow({{QStringLiteral("CANT"), db::Money::parse(QStringLiteral("0.5")).value()},
                     {QStringLiteral("DTOITMONTO"), db::Money::fromInteger(40)}})};
        const CodigosFactura codes(ContextoDocumento(), rows);
        // The quantities add to 2 + 0.5 = 2.50.
        QCOMPARE(codes.suma_cantidades().toString(2), QStringLiteral("2.50"));
        // 220 matches 2 × 100 + 0.5 × 40, that is, each line's discount weighted by its quantity.
        QCOMPARE(codes.suma_descuentos(), db::Money::fromInteger(220));
        // Without an audit row the registrar prints nothing.
        QVERIFY(!codes(QStringLiteral("USUARIO REGISTRO"), rows.first(), 1, false));
    }

    // An adjustment note prints over the annulled invoice's rows: its own codes, and its own
    // CUDE, QR code and legend in place of the invoice's; an invoice has none of its codes.
    void noteCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("NOTA NUMERO") << "NOTA NUMERO" << "NA7";
        QTest::newRow("NOTA FECHA") << "NOTA FECHA" << "2026/12/13";
        QTest::newRow("NOTA HORA") << "NOTA HORA" << "11:00:00 A.\u00A0M.";
        QTest::newRow("NOTA MOTIVO") << "NOTA MOTIVO" << "Placa equivocada";
        QTest::newRow("FACTURA ANULADA") << "FACTURA ANULADA" << "PQ15";
        QTest::newRow("FECHA FACTURA ANULADA") << "FECHA FACTURA ANULADA" << "2026/12/12";
        QTest::newRow("CUDE FACTURA ANULADA") << "CUDE FACTURA ANULADA" << "cude-de-la-factura";
        QTest::newRow("CUDE") << "CUDE" << "cude-de-la-nota";
        QTest::newRow("CONTINGENCIA") << "CONTINGENCIA" << "leyenda de la nota";
        QTest::newRow("invoice codes still") << "FECHA" << "2026/12/12";
    }
    void noteCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        const db::Row row = makeRow({{QStringLiteral("FECHA"), QDate(2026, 12, 12)}});
        QImage qrNota(21, 21, QImage::Format_Mono);
        qrNota.fill(0);
        // The note's own electronic document carries its own identifier, QR image and legend,
        // which replace the invoice's.
        const NotaAjuste nota{QStringLiteral("NA"), QStringLiteral("NA7"),
                                  QDateTime(QDate(2026, 12, 13), QTime(11, 0, 0)), QStringLiteral("Placa equivocada"),
                                  QStringLiteral("PQ15"), QDate(2026, 12, 12), QStringLiteral("cude-de-la-factura"),
                                  DocumentoElectronico{QStringLiteral("cude-de-la-nota"), qrNota,
                                                     QStringLiteral("leyenda de la nota")}};
        const DocumentoElectronico factura{QStringLiteral("cude-de-la-factura"), QImage(), QString()};
        // Passing the note turns on the note codes and overrides CUDE, QR and CONTINGENCIA.
        const CodigosFactura codes(ContextoDocumento(), {row}, QString(), factura, nota);
        const std::optional<CodeValue> value = codes(code, row, 1, false);
        QVERIFY(value);
        QCOMPARE(value->text, text);
        const std::optional<CodeValue> qr = codes(QStringLiteral("QR"), row, 1, false);
        // QR must be the note's 21×21 image, not the invoice's empty one.
        QVERIFY(qr && qr->image.size() == QSize(21, 21));
        // FECHA and CUDE are also answered without a note, so only the note-only codes are checked
        // to be absent from a plain invoice.
        if (code != QLatin1String("FECHA") && code != QLatin1String("CUDE"))
            QVERIFY(!CodigosFactura(ContextoDocumento(), {row}, QString(), factura)(code, row, 1, false));
    }

    void ticketCodes()
    {
        ContextoDocumento context;
        context.nombre_compania = QStringLiteral("Sede Norte");
        const db::Row row = makeRow({{QStringLiteral("PREF"), QStringLiteral("PQ")},
                                     {QStringLiteral("NUMERO"), QStringLiteral("000012")},
                                     {QStringLiteral("FECHA"), QDate(2026, 1, 5)},
                                     {QStringLiteral("HORAINI"), QTime(18, 30, 0)},
                                     {QStringLiteral("MAXC"), qint64(10)},
                                     {QStringLiteral("TARIFA"), db::Money::fromInteger(3000)},
                                     {QStringLiteral("USUARIO"), QStringLiteral("CAJERO")}});
        // The vehicle plate comes from the constructor, not from the row.
        const CodigosTiquete codes(context, QStringLiteral("ABC123"));
        QCOMPARE(codes(QStringLiteral("VEHICULO"), row, 1, false)->text, QStringLiteral("ABC123"));
        // HORA reads HORAINI, 18:30, and prints it in the locale's 12-hour form.
        QCOMPARE(codes(QStringLiteral("HORA"), row, 1, false)->text, QStringLiteral("6:30:00 P.\u00A0M."));
        QCOMPARE(codes(QStringLiteral("MAXIMO"), row, 1, false)->text, QStringLiteral("10"));
        QCOMPARE(codes(QStringLiteral("FECHA LETRAS"), row, 1, false)->text, QStringLiteral("lunes, enero 5, 2026"));
        QCOMPARE(codes(QStringLiteral("USUARIO REGISTRO"), row, 1, false)->text, QStringLiteral("CAJERO"));
        // The rate is a currency-style number.
        QCOMPARE(codes(QStringLiteral("TARIFA"), row, 1, false)->style, CodeValue::Style::Currency);
        QCOMPARE(codes(QStringLiteral("NOMBRE COMPANIA"), row, 1, false)->text, QStringLiteral("Sede Norte"));
        // Invoice codes such as TOTAL FACTURA are unknown to the ticket lookup.
        QVERIFY(!codes(QStringLiteral("TOTAL FACTURA"), row, 1, false));
    }
};

QTEST_MAIN(tst_formatrenderer)
#include "tst_formatrenderer.moc"
