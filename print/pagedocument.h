#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A report run records what it draws as a page document: per page, the drawing operations in
// inches from the top-left corner of the sheet. Renderers turn it into printer output, PDF,
// the snapshot file and the text formats; tests read it directly.

struct PageFont {
    QString name;
    double size = 10;  // points
    bool operator==(const PageFont &) const = default;
};

struct PageItem {
    enum class Kind { Line, Rectangle, Bitmap, Text };
    enum class Align { Left, Right };

    Kind kind = Kind::Text;
    QPointF from;          // line start, rectangle corner, bitmap top-left, text baseline point
    QPointF to;            // line end, opposite rectangle corner
    int penWidth = 2;      // device pixels, lines and rectangles
    QString text;
    Align align = Align::Left;  // Right: the text ends at from.x()
    PageFont font;
    QImage image;
    double scaleX = 1;     // each bitmap pixel becomes scale device pixels
    double scaleY = 1;
    // A bitmap of a fixed size in inches on every device, its pixels sharp squares (a printed
    // code a phone reads); empty: the scales apply.
    QSizeF size;

    bool operator==(const PageItem &o) const;
};

struct Page {
    QList<PageItem> items;
    bool operator==(const Page &) const = default;
};

class PageDocument {
public:
    static QSizeF letter() { return QSizeF(8.5, 11); }

    QString title;
    QSizeF paper = letter();  // inches
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // The texts of one page in drawing order.
    QStringList texts(int page) const;
    // The first text item of a page equal to text; nullptr when none.
    const PageItem *findText(int page, const QString &text) const;

    // A usable paper size: anything empty, negative or absurd falls back to letter.
    static QSizeF sanePaper(QSizeF paper);

    bool operator==(const PageDocument &) const = default;
};

// Drawing in inches, recording into a page document. The pen, font and current point carry
// over from one operation to the next, as on a printer canvas.
class Canvas {
public:
    explicit Canvas(PageDocument &document);

    PageDocument &document() { return m_doc; }
    int pageNumber() const { return int(m_doc.pages.size()); }  // from 1

    void setPen(int widthPixels);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void rectangle(double x1, double y1, double x2, double y2);
    // A bitmap whose pixels become scaleX by scaleY device pixels; a null image draws nothing.
    void bitmap(double x, double y, double scaleX, double scaleY, const QImage &image);
    // A bitmap width by height inches on every device, each pixel a sharp rectangle, never
    // smoothed; a null image or an empty size draws nothing.
    void bitmapSized(double x, double y, double width, double height, const QImage &image);
    // A size of 0 or less leaves the font as it is; an empty name keeps the current name.
    void setFont(const QString &name, double size);
    const PageFont &font() const { return m_font; }
    void textLeft(double x, double y, const QString &text);
    void textRight(double x, double y, const QString &text);
    void newPage();

private:
    Page &page() { return m_doc.pages.last(); }
    void add(PageItem item);

    PageDocument &m_doc;
    int m_pen = 2;
    QPointF m_at;
    PageFont m_font{QStringLiteral("Arial"), 10};
};

// A plain listing: a header line on every page, then the rows, as many as fit. Used to print
// grids and simple lists.
PageDocument listDocument(const QString &title, const QString &header, const QStringList &rows,
                          QSizeF paper = PageDocument::letter(), const PageFont &font = {QStringLiteral("Courier New"), 9});
