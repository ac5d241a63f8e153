/*
 * Builds and queries the in-memory page document. A Canvas holds a reference to a PageDocument and
 * adds each drawing call as a PageItem to the last page. It carries the pen width, current point
 * and font from one call to the next. PageDocument answers text lookups per page and bounds the
 * paper size, and PageItem equality compares every field, images by their pixels. listDocument
 * drives a Canvas to lay out a titled, paged listing of rows, drawing the same header at the top
 * of each new page.
 */
#include "print/pagedocument.h"

#include <cmath>

// Images compare by size first, then by their pixels converted to ARGB32, so equal pictures held
// in different pixel formats still match; when this image is null the pixel comparison is skipped.
bool PageItem::operator==(const PageItem &o) const
{
    return kind == o.kind && from == o.from && to == o.to && penWidth == o.penWidth && text == o.text &&
           align == o.align && font == o.font && scaleX == o.scaleX && scaleY == o.scaleY && size == o.size &&
           image.size() == o.image.size() &&
           (image.isNull() || image.convertToFormat(QImage::Format_ARGB32) == o.image.convertToFormat(QImage::Format_ARGB32));
}

QStringList PageDocument::texts(int page) const
{
    QStringList out;
    // A page out of range gives an empty list instead of reaching at().
    if (page < 0 || page >= pages.size())
        return out;
    for (const PageItem &item : pages.at(page).items)
        if (item.kind == PageItem::Kind::Text)
            out << item.text;
    return out;
}

const PageItem *PageDocument::findText(int page, const QString &text) const
{
    if (page < 0 || page >= pages.size())
        return nullptr;
    // The returned pointer points into pages, so it stays valid only while the document's page and
    // item lists are left unchanged.
    for (const PageItem &item : pages.at(page).items)
        if (item.kind == PageItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

QSizeF PageDocument::sanePaper(QSizeF paper)
{
    // Nothing prints on a sheet larger than a few metres; such a size is a typing error.
    const auto fine = [](double v) { return std::isfinite(v) && v >= 0.5 && v <= 200; };
    // Each side must lie between 0.5 and 200 inches, and NaN or infinity fail isfinite. One bad
    // side replaces both with letter, so 8.5 x 0 becomes 8.5 x 11.
    if (!fine(paper.width()) || !fine(paper.height()))
        return letter();
    return paper;
}

Canvas::Canvas(PageDocument &document) : m_doc(document)
{
    // Guarantees at least one page, so page() can always take pages.last(). A document that
    // already has pages is drawn onto its last one.
    if (m_doc.pages.isEmpty())
        m_doc.pages.append(Page());
}

void Canvas::add(PageItem item) { page().items.append(std::move(item)); }

// Widths are held between 0 and 100 device pixels: setPen(-3) stores 0 and setPen(250) stores 100.
void Canvas::setPen(int widthPixels) { m_pen = qBound(0, widthPixels, 100); }

void Canvas::moveTo(double x, double y) { m_at = QPointF(x, y); }

void Canvas::lineTo(double x, double y)
{
    PageItem item;
    item.kind = PageItem::Kind::Line;
    item.from = m_at;
    item.to = QPointF(x, y);
    item.penWidth = m_pen;
    add(item);
    // The end point becomes the new current point, so successive lineTo calls after one moveTo
    // draw a connected polyline.
    m_at = item.to;
}

void Canvas::rectangle(double x1, double y1, double x2, double y2)
{
    PageItem item;
    item.kind = PageItem::Kind::Rectangle;
    item.from = QPointF(x1, y1);
    // Corners are stored in the order given; renderers normalise them.
    item.to = QPointF(x2, y2);
    item.penWidth = m_pen;
    add(item);
}

void Canvas::bitmap(double x, double y, double scaleX, double scaleY, const QImage &image)
{
    if (image.isNull())
        return;
    PageItem item;
    item.kind = PageItem::Kind::Bitmap;
    item.from = QPointF(x, y);
    item.image = image;
    item.scaleX = scaleX;
    item.scaleY = scaleY;
    add(item);
}

void Canvas::bitmapSized(double x, double y, double width, double height, const QImage &image)
{
    // Writing !(width > 0) also rejects NaN, which a plain width <= 0 test would let through.
    if (image.isNull() || !(width > 0) || !(height > 0))
        return;
    PageItem item;
    item.kind = PageItem::Kind::Bitmap;
    item.from = QPointF(x, y);
    item.image = image;
    item.size = QSizeF(width, height);
    add(item);
}

void Canvas::setFont(const QString &name, double size)
{
    // The negated test also rejects a NaN size.
    if (!(size > 0))
        return;
    // The stored name has surrounding spaces stripped, so " Arial " is kept as "Arial".
    if (!name.trimmed().isEmpty())
        m_font.name = name.trimmed();
    m_font.size = size;
}

void Canvas::textLeft(double x, double y, const QString &text)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.from = QPointF(x, y);
    item.text = text;
    // Each text item copies the font current at the call, so a later setFont does not change text
    // already recorded.
    item.font = m_font;
    add(item);
}

void Canvas::textRight(double x, double y, const QString &text)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.align = PageItem::Align::Right;
    item.from = QPointF(x, y);
    item.text = text;
    item.font = m_font;
    add(item);
}

// Later drawing lands on this page because page() always returns the last one.
void Canvas::newPage() { m_doc.pages.append(Page()); }

PageDocument listDocument(const QString &title, const QString &header, const QStringList &rows, QSizeF paper,
                          const PageFont &font)
{
    PageDocument doc;
    doc.title = title;
    doc.paper = PageDocument::sanePaper(paper);
    Canvas canvas(doc);
    const double margin = 0.5;
    // Line height is 1.3 times the font size in inches. The 9-point default gives 9 * 1.3 / 72 =
    // 0.1625 in, and the 0.1 floor keeps a zero or negative size from dividing by zero below.
    const double line = qMax(0.1, font.size * 1.3 / 72.0);
    // Three line slots go to the title, the header and the rule. On letter paper at 9 points, (11
    // - 1) / 0.1625 = 61.5, which truncates to 61; subtracting 3 leaves 58 rows per page, and at
    // least one row always fits.
    const int perPage = qMax(1, int((doc.paper.height() - 2 * margin) / line) - 3);
    int page = 1;
    // Draws the title two points larger, the page number aligned to the right margin, the column
    // header and a rule just below it. The lambda reads page by reference, so page must be
    // incremented before it runs.
    auto pageHeader = [&] {
        canvas.setFont(font.name, font.size + 2);
        canvas.textLeft(margin, margin + line, title);
        canvas.setFont(font.name, font.size);
        canvas.textRight(doc.paper.width() - margin, margin + line, QStringLiteral("Pág. %1").arg(page));
        canvas.textLeft(margin, margin + 2 * line, header);
        canvas.setPen(1);
        canvas.moveTo(margin, margin + 2.3 * line);
        canvas.lineTo(doc.paper.width() - margin, margin + 2.3 * line);
    };
    pageHeader();
    int onPage = 0;
    for (const QString &row : rows) {
        // A new page starts only when another row arrives, so a row count that is an exact
        // multiple of perPage leaves no empty page at the end. With no rows, the document still
        // has one page with its header.
        if (onPage == perPage) {
            canvas.newPage();
            ++page;
            onPage = 0;
            pageHeader();
        }
        // Rows begin at the fourth line slot, below the title and the header: row 0 sits at margin
        // + 3 * line.
        canvas.textLeft(margin, margin + (3 + onPage) * line, row);
        ++onPage;
    }
    return doc;
}
