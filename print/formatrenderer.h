#pragma once

#include "data/db/connection.h"
#include "data/db/money.h"
#include "print/pagedocument.h"
#include "print/printformat.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <functional>
#include <optional>

// The value a data code prints: a text through the text rule, a number through the number rule,
// or an image (a QR code) whose top-left corner is the item's position and whose width is the
// item's DAFO_LONG in format units across.
struct CodeValue {
    enum class Kind { Text, Number, Image };
    enum class Style { Currency, Plain };

    Kind kind = Kind::Text;
    Style style = Style::Plain;
    QString text;      // Text
    db::Value number;  // Number; null prints as an empty amount
    QImage image;      // Image; a null image prints nothing

    static CodeValue texto(const QString &text) { return {Kind::Text, Style::Plain, text, {}, {}}; }
    static CodeValue moneda(const db::Value &v) { return {Kind::Number, Style::Currency, {}, v, {}}; }
    static CodeValue numero(const db::Value &v) { return {Kind::Number, Style::Plain, {}, v, {}}; }
    static CodeValue imagen(const QImage &i) { return {Kind::Image, Style::Plain, {}, {}, i}; }
};

// The data codes of one document: the value of a code for a document row on a page, or nullopt
// for a code the document does not know (it prints nothing). detail: asked by the detail pass,
// once per document line; otherwise once per page (header or liquidation pass).
using CodeLookup =
    std::function<std::optional<CodeValue>(const QString &code, const db::Row &row, int page, bool detail)>;

// Draws a print format over the rows of a document: the header pass, the detail pass with its
// pages, and the liquidation pass. Positions are in format units, 1500 across and 2000 down the
// whole sheet.
class FormatRenderer {
public:
    explicit FormatRenderer(const PrintFormat &format);

    // Inches per format unit, rounded to four decimals as a currency amount (8.5 in / 1500 = 0.0057).
    static db::Money scale(double paperInches, int units);

    // Invoice-like documents: header pass, detail pass, liquidation pass.
    void printDocument(Canvas &canvas, const QList<db::Row> &rows, const CodeLookup &codes);
    // Single-row documents (the entry ticket): one header pass.
    void printHeader(Canvas &canvas, const db::Row &row, const CodeLookup &codes);
    void imprime_encabezadoi(Canvas &canvas, const db::Row &row, const CodeLookup &codes) { printHeader(canvas, row, codes); }

    // The passes, for callers that sequence them themselves.
    void begin(QSizeF paper);
    void imprime_encabezado(Canvas &canvas, const db::Row &row, const CodeLookup &codes, bool liquida);
    void imprime_detalle(Canvas &canvas, const QList<db::Row> &rows, const CodeLookup &codes);

    double sx() const { return m_sx; }
    double sy() const { return m_sy; }
    int page() const { return m_page; }

    // The text rule: the substring from DAFO_INI of at most DAFO_LONG characters, left-aligned.
    static QString cadena(const FormatDataItem &item, const QString &value);
    static void imprima_cadena(Canvas &canvas, const FormatDataItem &item, const QString &value, double x, double y);
    // The ticket's items follow the same rule with the ticket format's own lengths and starts.
    static void imprima_cadenai(Canvas &canvas, const FormatDataItem &item, const QString &value, double x, double y)
    {
        imprima_cadena(canvas, item, value, x, y);
    }
    // The number rule: DAFO_FORMATO decimals (2 when not an integer), thousands separators,
    // currency symbol in currency style; an empty value prints 0 in plain style; right-aligned.
    static QString numero(const db::Value &value, const QString &formato, CodeValue::Style style);
    static void imprima_numero(Canvas &canvas, const FormatDataItem &item, const db::Value &value,
                               CodeValue::Style style, double x, double y);
    // A column printed as text: dates yyyy/mm/dd, times in the system's time format, numbers
    // without trailing zeros.
    static QString texto(const db::Value &value);
    // A time of day in the system's time format.
    static QString hora(const QTime &time);

private:
    void setFont(Canvas &canvas, const QString &font, const OptionalInt &size) const;
    void printItem(Canvas &canvas, const FormatDataItem &item, const db::Row &row, const CodeLookup &codes, bool detail,
                   double x, double y);
    void lineItems(Canvas &canvas, bool liquida, double h);

    const PrintFormat &m_format;
    double m_sx = 0;
    double m_sy = 0;
    int m_lines = 0;
    int m_page = 1;
};
