/*
 * Turns a PageDocument into output. paintPage draws one page's items on any QPainter, converting
 * inches to device pixels with the given resolution, and pageImage and pdf use it for a screen
 * image and a PDF file; prn produces the same PDF. writeNdr and readNdr store and reload the whole
 * document as a versioned QDataStream snapshot, with images embedded as PNG. The text formats
 * build a grid of characters, 10 per inch by 6 per inch, from the text items and print it as plain
 * text or RTF. html draws lines and rectangles in SVG and places bitmaps and text as absolutely
 * positioned elements.
 */
#include "print/renderers.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

void setError(QString *error, const QString &text)
{
    // The error output is optional; with a null pointer the message is dropped.
    if (error)
        *error = text;
}

// Positions far outside the sheet are typing errors in a format; keep them finite and near.
double clampInches(double v, double limit)
{
    // NaN and infinities map to 0 so they never reach a painter. With limit 2000, 1e9 becomes 2000
    // and -inf becomes 0.
    if (!std::isfinite(v))
        return 0;
    return std::clamp(v, -limit, limit);
}

QFont fontOf(const PageFont &face)
{
    // An empty face name falls back to Arial, and a size outside 0 to 1000 points falls back to
    // 10, the same fallback html uses.
    QFont font(face.name.isEmpty() ? QStringLiteral("Arial") : face.name);
    font.setPointSizeF(face.size > 0 && face.size < 1000 ? face.size : 10);
    return font;
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed or short
    // write leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        setError(error, QStringLiteral("No se pudo escribir el archivo ") + path);
        return false;
    }
    return true;
}

// A bitmap of a fixed size is enlarged here, each pixel to a block of whole device pixels, and
// drawn one to one: no device, driver or viewer has a small image left to smooth, so the modules
// of a code stay sharp squares of the size the document asked for.
void paintSized(QPainter &painter, const PageItem &item, QPointF topLeft, double dpiX, double dpiY)
{
    // Each side is capped at 16384 device pixels. A 1-inch code at 600 dpi becomes 600 x 600
    // pixels, rounded to whole pixels.
    constexpr double kMaxPixels = 16384;
    const double w = std::isfinite(item.size.width()) ? std::clamp(item.size.width() * dpiX, 0.0, kMaxPixels) : 0;
    const double h = std::isfinite(item.size.height()) ? std::clamp(item.size.height() * dpiY, 0.0, kMaxPixels) : 0;
    const QSize pixels(int(std::lround(w)), int(std::lround(h)));
    // Nothing is drawn for a null image or for a side that rounds to zero pixels, which includes a
    // NaN size mapped to 0.
    if (item.image.isNull() || pixels.isEmpty())
        return;
    // FastTransformation repeats pixels instead of blending them, so each source pixel becomes a
    // solid block: 25 modules in 600 pixels gives blocks 24 pixels wide.
    QImage sharp = item.image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // A two-colour code stays one bit per dot, black first: that is the palette Qt's PDF writer
    // keeps as a bitmap; any other it turns into a colour image.
    if (item.image.depth() == 1)
        sharp = sharp.convertToFormat(QImage::Format_Mono, QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                      Qt::ThresholdDither);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Never JPEG: its blocks smear the modules' edges.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    // The top-left corner is rounded to a whole device pixel and the image is drawn at its own
    // size, so no further resampling happens.
    painter.drawImage(QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y()))), sharp);
    painter.restore();
}

} // namespace

QPageSize pageSizeOf(const PageDocument &doc)
{
    // ExactMatch keeps the custom size in inches instead of snapping it to the nearest standard
    // paper size.
    return QPageSize(PageDocument::sanePaper(doc.paper), QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

void paintPage(QPainter &painter, const Page &page, double dpiX, double dpiY, double bitmapDpi)
{
    // Positions are bounded to plus or minus 2000 inches before scaling, so coordinates multiplied
    // by the resolution stay finite and within the painter's reach.
    const double limit = 2000;
    const auto at = [&](QPointF p) {
        return QPointF(clampInches(p.x(), limit) * dpiX, clampInches(p.y(), limit) * dpiY);
    };
    painter.save();
    // Antialiasing is off so thin lines and rectangle edges are not blended into grey on printers
    // and in the preview image.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Line:
        case PageItem::Kind::Rectangle: {
            QPen pen(Qt::black);
            // penWidth is in device pixels, not inches, so the same item draws physically thinner
            // on a higher-resolution device.
            pen.setWidthF(item.penWidth);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // The rectangle is normalised, so corners given in any order draw the same box.
            if (item.kind == PageItem::Kind::Line)
                painter.drawLine(at(item.from), at(item.to));
            else
                painter.drawRect(QRectF(at(item.from), at(item.to)).normalized());
            break;
        }
        case PageItem::Kind::Bitmap: {
            // A non-empty size selects the sized path, and the scales are then ignored.
            if (!item.size.isEmpty()) {
                paintSized(painter, item, at(item.from), dpiX, dpiY);
                break;
            }
            // Scales are clamped to 0 to 1000, and NaN becomes 0, which skips the bitmap.
            const double sx = std::isfinite(item.scaleX) ? std::clamp(item.scaleX, 0.0, 1000.0) : 0;
            const double sy = std::isfinite(item.scaleY) ? std::clamp(item.scaleY, 0.0, 1000.0) : 0;
            if (item.image.isNull() || sx <= 0 || sy <= 0)
                break;
            // Pixels times scale gives pixels at bitmapDpi; dividing by bitmapDpi gives inches,
            // and multiplying by dpiX gives this device's pixels. For example, 100 pixels at scale
            // 2 with bitmapDpi 200 on a 600 dpi device: 100 * 2 / 200 * 600 = 600.
            const double w = item.image.width() * sx / bitmapDpi * dpiX;
            const double h = item.image.height() * sy / bitmapDpi * dpiY;
            painter.drawImage(QRectF(at(item.from), QSizeF(w, h)), item.image);
            break;
        }
        case PageItem::Kind::Text: {
            // Empty text draws nothing.
            if (item.text.isEmpty())
                break;
            const QFont font = fontOf(item.font);
            painter.setFont(font);
            painter.setPen(Qt::black);
            QPointF p = at(item.from);
            // For right alignment, the text's advance width, measured for the painter's device, is
            // subtracted so the string ends at from.x().
            if (item.align == PageItem::Align::Right)
                p.rx() -= QFontMetricsF(font, painter.device()).horizontalAdvance(item.text);
            painter.drawText(p, item.text);
            break;
        }
        }
    }
    painter.restore();
}

QImage pageImage(const PageDocument &doc, int page, double zoom)
{
    const QSizeF paper = PageDocument::sanePaper(doc.paper);
    // Zoom is limited to between 0.05 and 10 times the nominal resolution.
    const double dpi = kNominalDpi * std::clamp(zoom, 0.05, 10.0);
    // The image covers the whole sheet and is at least one pixel each way; letter paper becomes
    // ceil(8.5 * dpi) by ceil(11 * dpi) pixels.
    QImage image(qMax(1, int(std::ceil(paper.width() * dpi))), qMax(1, int(std::ceil(paper.height() * dpi))),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    // Fonts in points follow the image's resolution, so a zoomed page keeps its proportions.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // A page index out of range gives a blank white sheet of the paper's size.
    if (page >= 0 && page < doc.pages.size()) {
        QPainter painter(&image);
        // A bitmap's device pixels are the nominal ones, as in PDF and files: zooming the page
        // zooms the image with it.
        paintPage(painter, doc.pages.at(page), dpi, dpi);
    }
    return image;
}

bool pdf(const PageDocument &doc, const QString &path, QString *error)
{
    {
        // Opening the path for writing first makes an unwritable path fail with this message
        // before any PDF setup.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            setError(error, QStringLiteral("No se pudo escribir el archivo ") + path);
            return false;
        }
    }
    QPdfWriter writer(path);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Parqueaderos"));
    // The resolution of 600 dpi sets the device pixel used for pen widths and sized bitmaps in the
    // PDF.
    writer.setResolution(600);
    // Zero margins make inch coordinates measured from the sheet's corner land at the same place
    // on the PDF page.
    writer.setPageLayout(QPageLayout(pageSizeOf(doc), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) {
        setError(error, QStringLiteral("No se pudo escribir el archivo ") + path);
        return false;
    }
    const double dpi = writer.resolution();
    for (int i = 0; i < doc.pages.size(); ++i) {
        // The writer already has a first page open once painting begins, so newPage is called only
        // between pages.
        if (i > 0)
            writer.newPage();
        paintPage(painter, doc.pages.at(i), dpi, dpi);
    }
    painter.end();
    return true;
}

// ---- snapshot file

namespace {
constexpr quint32 kNdrMagic = 0x504E4452;  // "PNDR"
}

bool writeNdr(const PageDocument &doc, const QString &path, QString *error)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the encoding of strings and doubles the same across Qt
    // releases; readNdr sets the same version.
    out.setVersion(QDataStream::Qt_6_0);
    out << kNdrMagic << kNdrVersion << doc.title << doc.paper.width() << doc.paper.height()
        << qint32(doc.pages.size());
    for (const Page &page : doc.pages) {
        out << qint32(page.items.size());
        for (const PageItem &item : page.items) {
            QByteArray png;
            // A null image writes an empty byte array, which readNdr reads back as no image.
            if (!item.image.isNull()) {
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                item.image.save(&buffer, "PNG");
            }
            // Fields go out in a fixed order that readNdr mirrors; the trailing size pair is read
            // back only from version 2 files onward.
            out << qint8(item.kind) << item.from.x() << item.from.y() << item.to.x() << item.to.y()
                << qint32(item.penWidth) << item.text << qint8(item.align) << item.font.name << item.font.size << png
                << item.scaleX << item.scaleY << item.size.width() << item.size.height();
        }
    }
    return writeBytes(path, bytes, error);
}

bool readNdr(const QString &path, PageDocument &doc, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("No se pudo abrir el archivo ") + path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    const QString notSnapshot = QStringLiteral("El archivo ") + QFileInfo(path).fileName() +
                                QStringLiteral(" no es una vista previa de reportes.");
    // A wrong magic number or a truncated header means the file is not a snapshot.
    if (in.status() != QDataStream::Ok || magic != kNdrMagic) {
        setError(error, notSnapshot);
        return false;
    }
    // Files written with a newer format version are refused with their own message. Older versions
    // are read, and fields they lack keep their defaults.
    if (version > kNdrVersion) {
        setError(error, QStringLiteral("El archivo ") + QFileInfo(path).fileName() +
                            QStringLiteral(" fue escrito por una versión más reciente del programa."));
        return false;
    }
    PageDocument result;
    double w = 0, h = 0;
    qint32 pages = 0;
    in >> result.title >> w >> h >> pages;
    result.paper = QSizeF(w, h);
    // A count larger than the bytes left can only come from a damaged file.
    const auto plausible = [&](qint32 n) { return n >= 0 && n <= bytes.size(); };
    if (in.status() != QDataStream::Ok || !plausible(pages)) {
        setError(error, notSnapshot);
        return false;
    }
    for (qint32 p = 0; p < pages; ++p) {
        Page page;
        qint32 items = 0;
        in >> items;
        if (in.status() != QDataStream::Ok || !plausible(items)) {
            setError(error, notSnapshot);
            return false;
        }
        for (qint32 i = 0; i < items; ++i) {
            PageItem item;
            qint8 kind = 0, align = 0;
            double fx, fy, tx, ty;
            qint32 pen = 0;
            QByteArray png;
            in >> kind >> fx >> fy >> tx >> ty >> pen >> item.text >> align >> item.font.name >> item.font.size >> png >>
                item.scaleX >> item.scaleY;
            // Version 1 items carry no fixed size, so item.size stays empty and their bitmaps use
            // the scales.
            if (version >= 2) {
                double w = 0, h = 0;
                in >> w >> h;
                item.size = QSizeF(w, h);
            }
            // kind must be one of the four Kind values, 0 to 3; anything else is treated as
            // damage.
            if (in.status() != QDataStream::Ok || kind < 0 || kind > 3) {
                setError(error, notSnapshot);
                return false;
            }
            item.kind = PageItem::Kind(kind);
            // Any align value other than 1 reads as Left.
            item.align = align == 1 ? PageItem::Align::Right : PageItem::Align::Left;
            item.from = QPointF(fx, fy);
            item.to = QPointF(tx, ty);
            item.penWidth = pen;
            if (!png.isEmpty())
                item.image.loadFromData(png, "PNG");
            page.items.append(item);
        }
        result.pages.append(page);
    }
    // doc is assigned only after the whole file has parsed, so any failure leaves the caller's
    // document untouched.
    doc = result;
    return true;
}

// The printer file is written as the same PDF.
bool prn(const PageDocument &doc, const QString &path, QString *error) { return pdf(doc, path, error); }

// ---- text formats

namespace {

// The document as lines of characters, 10 per inch across and 6 per inch down.
QList<QStringList> characterGrid(const PageDocument &doc)
{
    const QSizeF paper = PageDocument::sanePaper(doc.paper);
    // The grid size follows the sane paper size: letter gives 85 columns and 66 rows.
    const int columns = int(std::ceil(paper.width() * 10));
    const int rows = int(std::ceil(paper.height() * 6));
    QList<QStringList> out;
    for (const Page &page : doc.pages) {
        QStringList lines(rows, QString());
        for (const PageItem &item : page.items) {
            if (item.kind != PageItem::Kind::Text || item.text.isEmpty())
                continue;
            const double y = clampInches(item.from.y(), 1e6);
            // The baseline closes the line it writes on: a baseline at 1/6 in is the first line.
            const int row = int(std::ceil(y * 6 - 1e-6)) - 1;
            // A baseline exactly on a line boundary stays on that line because of the epsilon: y =
            // 0.5 gives ceil(3 - 1e-6) - 1 = row 2, and y = 0.55 gives ceil(3.3) - 1 = row 3. Rows
            // off the page are dropped.
            if (row < 0 || row >= rows)
                continue;
            // Columns are tenths of an inch, rounded: x = 1.25 gives lround(12.5) = 13.
            int column = int(std::lround(clampInches(item.from.x(), 1e6) * 10));
            QString text = item.text;
            // Control characters become spaces, so one item stays on one grid line and cannot
            // insert a line break or page break into the plain text.
            text.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ').replace(u'\f', u' ');
            // Right-aligned text ends just before its column: "123" at x = 2 fills columns 17 to
            // 19.
            if (item.align == PageItem::Align::Right)
                column -= int(text.size());
            // Text pushed past the left edge loses its leading characters, and text running past
            // the right edge is cut to fit.
            if (column < 0) {
                text = text.mid(-column);
                column = 0;
            }
            if (column >= columns)
                continue;
            text.truncate(columns - column);
            QString &line = lines[row];
            // The line is padded with spaces as needed, then later items overwrite earlier
            // characters where they overlap.
            if (line.size() < column + text.size())
                line = line.leftJustified(column + text.size(), u' ');
            line.replace(column, text.size(), text);
        }
        // Trailing whitespace and trailing empty lines are removed, so a page with no text becomes
        // an empty list.
        for (QString &line : lines)
            line = line.remove(QRegularExpression(QStringLiteral("\\s+$")));
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        out.append(lines);
    }
    return out;
}

QString rtfEscape(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c.unicode() < 128)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
    }
    return out;
}

// Four fixed decimals give HTML and SVG sizes that do not depend on the locale.
QString number(double v) { return QString::number(v, 'f', 4); }

} // namespace

QString plainText(const PageDocument &doc)
{
    QStringList pages;
    for (const QStringList &lines : characterGrid(doc))
        pages << lines.join(u'\n') + u'\n';
    return pages.join(u'\f');
}

bool txt(const PageDocument &doc, const QString &path, QString *error)
{
    return writeBytes(path, plainText(doc).toUtf8(), error);
}

QString richText(const PageDocument &doc)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\n");
    const QSizeF paper = PageDocument::sanePaper(doc.paper);
    // RTF measures paper in twips, 1440 per inch, so letter paper is 12240 by 15840.
    out += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n")
               .arg(int(paper.width() * 1440))
               .arg(int(paper.height() * 1440));
    // 12 points of Courier are 10 characters per inch; 12 points of line height are 6 lines per inch.
    out += QStringLiteral("\\f0\\fs24\\sl240\\slmult0\n");
    const QList<QStringList> pages = characterGrid(doc);
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            out += QStringLiteral("\\page\n");
        for (const QString &line : pages.at(p))
            out += rtfEscape(line) + QStringLiteral("\\par\n");
    }
    out += u'}';
    return out;
}

bool rtf(const PageDocument &doc, const QString &path, QString *error)
{
    // Latin-1 is enough because rtfEscape turns every non-ASCII character into an ASCII escape.
    return writeBytes(path, richText(doc).toLatin1(), error);
}

QString html(const PageDocument &doc)
{
    const QSizeF paper = PageDocument::sanePaper(doc.paper);
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                  doc.title.toHtmlEscaped() + QStringLiteral("</title>\n<style>.page{position:relative;overflow:hidden;"
                                                             "background:#fff;border:1px solid #ccc;margin:0 auto 12px auto}"
                                                             ".page span{position:absolute;white-space:pre}</style>"
                                                             "</head><body>\n");
    const double limit = 2000;
    for (const Page &page : doc.pages) {
        out += QStringLiteral("<div class=\"page\" style=\"width:%1in;height:%2in\">\n")
                   .arg(number(paper.width()), number(paper.height()));
        // The viewBox is the paper in inches, so line and rectangle coordinates below are written
        // in inches directly.
        out += QStringLiteral("<svg style=\"position:absolute;left:0;top:0\" width=\"%1in\" height=\"%2in\" "
                              "viewBox=\"0 0 %1 %2\">")
                   .arg(number(paper.width()), number(paper.height()));
        for (const PageItem &item : page.items) {
            const double x1 = clampInches(item.from.x(), limit), y1 = clampInches(item.from.y(), limit);
            const double x2 = clampInches(item.to.x(), limit), y2 = clampInches(item.to.y(), limit);
            // The stroke width converts device pixels to inches at the nominal resolution.
            const QString stroke = number(item.penWidth / kNominalDpi);
            if (item.kind == PageItem::Kind::Line)
                out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"black\" stroke-width=\"%5\"/>")
                           .arg(number(x1), number(y1), number(x2), number(y2), stroke);
            else if (item.kind == PageItem::Kind::Rectangle)
                out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" stroke=\"black\" "
                                      "stroke-width=\"%5\"/>")
                           .arg(number(qMin(x1, x2)), number(qMin(y1, y2)), number(std::abs(x2 - x1)),
                                number(std::abs(y2 - y1)), stroke);
        }
        out += QStringLiteral("</svg>\n");
        // Bitmaps and text are written in a second pass, after the svg element, so they stack
        // above lines and rectangles.
        for (const PageItem &item : page.items) {
            const double x = clampInches(item.from.x(), limit), y = clampInches(item.from.y(), limit);
            const bool sized = !item.size.isEmpty();
            if (item.kind == PageItem::Kind::Bitmap && !item.image.isNull() &&
                (sized || (item.scaleX > 0 && item.scaleY > 0))) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                item.image.save(&buffer, "PNG");
                // Sized bitmaps use their size in inches. Others take pixels times scale at the
                // nominal resolution, with the scales capped at 1000.
                const double w = sized ? clampInches(item.size.width(), limit)
                                       : item.image.width() * qMin(item.scaleX, 1000.0) / kNominalDpi;
                const double h = sized ? clampInches(item.size.height(), limit)
                                       : item.image.height() * qMin(item.scaleY, 1000.0) / kNominalDpi;
                out += QStringLiteral("<img style=\"position:absolute;left:%1in;top:%2in;width:%3in;height:%4in%5\" "
                                      "src=\"data:image/png;base64,%6\">\n")
                           .arg(number(x), number(y), number(w), number(h),
                                sized ? QStringLiteral(";image-rendering:pixelated") : QString(),
                                QString::fromLatin1(png.toBase64()));
            } else if (item.kind == PageItem::Kind::Text && !item.text.isEmpty()) {
                // The span's box ends about at the baseline: its top is one font size above it.
                const double size = item.font.size > 0 && item.font.size < 1000 ? item.font.size : 10;
                // A 12-point text at y = 2 in gets top = 2 - 12 / 72, written as 1.8333 in.
                const double top = y - size / 72.0;
                // A right-aligned span is anchored by its distance from the page's right edge, so
                // it ends at x whatever width the browser's font gives it.
                const QString horizontal = item.align == PageItem::Align::Right
                                               ? QStringLiteral("right:%1in").arg(number(paper.width() - x))
                                               : QStringLiteral("left:%1in").arg(number(x));
                out += QStringLiteral("<span style=\"%1;top:%2in;font-family:'%3';font-size:%4pt;line-height:1\">%5</span>\n")
                           .arg(horizontal, number(top), item.font.name.toHtmlEscaped(), number(size),
                                item.text.toHtmlEscaped());
            }
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return out;
}

bool htmlFile(const PageDocument &doc, const QString &path, QString *error)
{
    return writeBytes(path, html(doc).toUtf8(), error);
}

} // namespace render
