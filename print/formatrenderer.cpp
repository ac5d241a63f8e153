/*
 * Draws a print format onto a canvas in up to three passes over a document's rows. begin turns the
 * paper size into inches per format unit (m_sx across 1500 units, m_sy down 2000) and resets the
 * line count and page. The header pass draws the line items and the once-per-page data items, and
 * shifts the items marked variable down by the lines printed so far. The detail pass prints the
 * repeating items once per row and, in continued formats, breaks pages and reprints the header.
 * The liquidation pass is the header pass over the liquida items. m_lines and m_page carry state
 * between the passes, so begin must come first.
 */
#include "print/formatrenderer.h"

#include "data/montos.h"

#include <QImage>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

FormatRenderer::FormatRenderer(const PrintFormat &format) : m_format(format) {}

db::Money FormatRenderer::scale(double paperInches, int units)
{
    // The inches are written with four decimals and read back as Money, or as zero if that parse
    // fails, so the factor takes Money's arithmetic: 8.5 becomes "8.5000" and is divided by 1500.
    const db::Money paper = db::Money::parse(QString::number(paperInches, 'f', 4)).value_or(db::Money());
    return paper / db::Money::fromInteger(units);
}

void FormatRenderer::begin(QSizeF paper)
{
    // A sheet of no size would put every item in the corner; such a paper prints as letter.
    paper = PageDocument::sanePaper(paper);
    m_sx = scale(paper.width(), 1500).toDouble();
    // Letter height: 11 in / 2000 = 0.0055 in per unit.
    m_sy = scale(paper.height(), 2000).toDouble();
    // With no lines yet, the first header pass has no vertical offset.
    m_lines = 0;
    m_page = 1;
}

void FormatRenderer::setFont(Canvas &canvas, const QString &font, const OptionalInt &size) const
{
    const QString name = font.trimmed().isEmpty() ? m_format.font : font;
    // A missing item size falls back to the format's size; with neither, 0 is passed.
    const OptionalInt points = size ? size : m_format.fontSize;
    canvas.setFont(name, points ? double(*points) : 0);
}

void FormatRenderer::lineItems(Canvas &canvas, bool liquida, double h)
{
    canvas.setPen(2);
    for (const FormatLineItem &l : m_format.lineas) {
        // Shapes are drawn in this loop and texts in the next, so every text of the pass is drawn
        // after every shape.
        if (db::isYes(l.liquida) != liquida || l.tipo == QLatin1String("T"))
            continue;
        // Format units times the scale give inches; h moves every line item of the pass down by
        // the same amount.
        const double x = l.posX * m_sx, y = l.posY * m_sy + h, w = l.x * m_sx, v = l.y * m_sy;
        if (l.tipo == QLatin1String("L")) {
            canvas.moveTo(x, y);
            canvas.lineTo(x + w, y + v);
        } else if (l.tipo == QLatin1String("C")) {
            canvas.rectangle(x, y, x + w, y + v);
        } else if (l.tipo == QLatin1String("G")) {
            // A blob that is not an image draws nothing rather than failing the document.
            QImage image;
            if (!l.imagen.isEmpty() && image.loadFromData(l.imagen))
                canvas.bitmap(x, y, w, v, image);
        }
    }
    for (const FormatLineItem &l : m_format.lineas) {
        if (db::isYes(l.liquida) != liquida || l.tipo != QLatin1String("T"))
            continue;
        setFont(canvas, l.font, l.fontSize);
        if (!l.cadena.isEmpty())
            canvas.textLeft(l.posX * m_sx, l.posY * m_sy + h, l.cadena);
    }
}

void FormatRenderer::printItem(Canvas &canvas, const FormatDataItem &item, const db::Row &row, const CodeLookup &codes,
                               bool detail, double x, double y)
{
    // With no lookup nothing prints.
    if (!codes)
        return;
    const std::optional<CodeValue> value = codes(item.dato, row, m_page, detail);
    if (!value)
        return;
    if (value->kind == CodeValue::Kind::Text) {
        imprima_cadena(canvas, item, value->text, x, y);
    } else if (value->kind == CodeValue::Kind::Image) {
        // DAFO_LONG units across on every device, pixels square; without a length nothing
        // prints, as for a text.
        if (item.longitud && *item.longitud > 0 && !value->image.isNull()) {
            // Example: DAFO_LONG 300 at m_sx 0.0057 gives 1.71 in across, and a 100×100 QR code is
            // then 1.71 in tall, because the height keeps the image's ratio.
            const double width = *item.longitud * m_sx;
            canvas.bitmapSized(x, y, width, width * value->image.height() / value->image.width(), value->image);
        }
    } else
        imprima_numero(canvas, item, value->number, value->style, x, y);
}

void FormatRenderer::imprime_encabezado(Canvas &canvas, const db::Row &row, const CodeLookup &codes, bool liquida)
{
    // Example: entrelinea 60 after 3 lines at m_sy 0.0055 gives h = 0.99 in. In the liquidation
    // pass m_lines is the line count of the last page, so those items follow its last line.
    const double h = double(m_format.entrelinea) * m_lines * m_sy;
    lineItems(canvas, liquida, h);
    for (const FormatDataItem &item : m_format.datos) {
        // Only "N" prints once per page; "S" repeats per line, and any other text never prints.
        if (!db::isYes(item.imprime) || !db::isNo(item.repite) || db::isYes(item.liquida) != liquida)
            continue;
        const double x = item.posX * m_sx;
        // Only items marked variable follow h; the others keep their fixed place on every page.
        const double y = item.posY * m_sy + (db::isYes(item.posYVar) ? h : 0);
        setFont(canvas, item.font, item.fontSize);
        printItem(canvas, item, row, codes, false, x, y);
    }
}

void FormatRenderer::imprime_detalle(Canvas &canvas, const QList<db::Row> &rows, const CodeLookup &codes)
{
    // Lines restart at each item's own posY.
    m_lines = 0;
    const bool continua = db::isYes(m_format.paginas);
    // A missing item count is 0. In a format that is not continued, every row past the capacity is
    // passed over without printing.
    qint64 capacity = m_format.nroItems.value_or(0);
    // A continued format without room for a line would never place one: one line per page.
    if (continua && capacity < 1)
        capacity = 1;
    // i advances only when a row prints or is passed over; after a page break the same row prints
    // on the new page.
    for (int i = 0; i < rows.size();) {
        if (m_lines < capacity) {
            for (const FormatDataItem &item : m_format.datos) {
                if (!db::isYes(item.imprime) || !db::isYes(item.repite) || db::isYes(item.liquida))
                    continue;
                const double x = item.posX * m_sx;
                // Example: posY 500 and entrelinea 60 put the third line (m_lines 2) at 620 units.
                const double y = item.posY * m_sy + double(m_format.entrelinea) * m_lines * m_sy;
                setFont(canvas, item.font, item.fontSize);
                printItem(canvas, item, rows.at(i), codes, true, x, y);
            }
            ++m_lines;
            ++i;
        } else if (continua) {
            // "PASAN" goes whole 100 units left of the "TOTAL FACTURA" item, whatever length and
            // start that item cuts its own value to. Without that item there is no place for it;
            // the page still breaks.
            if (const FormatDataItem *total = m_format.dataItem(QStringLiteral("TOTAL FACTURA")))
                canvas.textLeft((total->posX - 100) * m_sx, total->posY * m_sy, QStringLiteral("PASAN"));
            canvas.newPage();
            // The page number is raised before the header runs, so the new header's page codes see
            // it; m_lines 0 gives that header no offset.
            ++m_page;
            m_lines = 0;
            imprime_encabezado(canvas, rows.at(i), codes, false);
        } else {
            ++i;
        }
    }
}

void FormatRenderer::printDocument(Canvas &canvas, const QList<db::Row> &rows, const CodeLookup &codes)
{
    // The scale and the counters are set even when no format exists.
    begin(canvas.document().paper);
    if (!m_format.exists)
        return;
    const db::Row first = rows.isEmpty() ? db::Row() : rows.first();
    imprime_encabezado(canvas, first, codes, false);
    imprime_detalle(canvas, rows, codes);
    // The liquidation pass reads the last row, or an empty row when there are none.
    imprime_encabezado(canvas, rows.isEmpty() ? db::Row() : rows.last(), codes, true);
}

void FormatRenderer::printHeader(Canvas &canvas, const db::Row &row, const CodeLookup &codes)
{
    begin(canvas.document().paper);
    if (!m_format.exists)
        return;
    imprime_encabezado(canvas, row, codes, false);
}

QString FormatRenderer::cadena(const FormatDataItem &item, const QString &value)
{
    if (!item.longitud || *item.longitud <= 0)
        return QString();
    // A start below 1 counts as 1; a start past the end of the text prints nothing. Example:
    // "ABCDEFG" with start 3 and length 4 gives "CDEF".
    const qint64 start = item.inicio && *item.inicio >= 1 ? *item.inicio : 1;
    if (start > value.size())
        return QString();
    return value.mid(start - 1, std::min<qint64>(*item.longitud, value.size()));
}

void FormatRenderer::imprima_cadena(Canvas &canvas, const FormatDataItem &item, const QString &value, double x, double y)
{
    const QString text = cadena(item, value);
    if (!text.isEmpty())
        canvas.textLeft(x, y, text);
}

QString FormatRenderer::numero(const db::Value &value, const QString &formato, CodeValue::Style style)
{
    bool ok = false;
    // Example: "3" gives 3 decimals, "x" gives 2 and "15" is clamped to 10.
    int decimals = formato.trimmed().toInt(&ok);
    if (!ok)
        decimals = 2;
    decimals = std::clamp(decimals, 0, 10);
    if (value.isNull() || (value.is<QString>() && value.toString().trimmed().isEmpty()))
        return montos::agrupado(db::Money(), decimals);
    const db::Money amount = value.toMoney();
    const QString digits = montos::agrupado(amount, decimals);
    if (style == CodeValue::Style::Plain)
        return digits;
    return montos::con_simbolo(digits);
}

void FormatRenderer::imprima_numero(Canvas &canvas, const FormatDataItem &item, const db::Value &value,
                                    CodeValue::Style style, double x, double y)
{
    canvas.textRight(x, y, numero(value, item.formato, style));
}

QString FormatRenderer::hora(const QTime &time)
{
    // The locale's long time format names a time zone, which a time of day printed on a ticket
    // or an invoice has not.
    static const QRegularExpression zone(QStringLiteral("\\s*(?<![A-Za-z'])t+(?![A-Za-z'])"));
    const QLocale locale;
    return locale.toString(time, locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed());
}

QString FormatRenderer::texto(const db::Value &value)
{
    if (value.is<QTime>())
        return hora(value.toTime());
    if (value.is<db::Money>()) {
        // All of Money's decimals are written, then trailing zeros and a bare point are removed,
        // so 12.5 prints "12.5" and 3 prints "3".
        QString plain = value.toMoney().toString(db::Money::kScale);
        while (plain.endsWith(u'0'))
            plain.chop(1);
        if (plain.endsWith(u'.'))
            plain.chop(1);
        return plain.replace(u'.', QLocale().decimalPoint());
    }
    if (value.is<double>())
        return QString::number(value.toDouble(), 'g', 15).replace(u'.', QLocale().decimalPoint());
    return value.toString();
}
