/*
 * Turns a Table of header names and QVariant rows into one of five formats: tab-separated text,
 * CSV, HTML, RTF, or an Excel 97-2003 workbook wrapped in a compound file. The four text formats
 * share writeLines. It streams a prefix, a title line and one line per row through a buffered
 * Sink, while Steps reports progress to the caller's Advance and lets it stop the export. The
 * Excel writer makes two passes. The first collects shared strings and measures every row, so that
 * each offset the workbook names is known before any byte is written; the second streams the
 * bytes. The to* and encode functions render into memory through a QBuffer. write renders into a
 * QSaveFile and commits only if every step succeeded, and fitError rejects a table too wide for
 * Excel before anything is opened.
 */
#include "core/exports.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QtEndian>

#include <vector>

#include <cmath>
#include <cstring>

namespace exports {

namespace {

// Only the integer and floating QMetaTypes listed count, so a numeric string or a bool is not a
// number here: HTML does not right-align it and the Excel writer stores it as a label.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Both plain dates and date-times count; the Excel writer turns either into a serial number with a
// date format.
bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

QString htmlEscaped(const QString &s) { return s.toHtmlEscaped(); }

QString rtfEscaped(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (u == '\n')
            out += QStringLiteral("\\line ");
        else if (u == '\r')
            continue;
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(u));  // RTF wants the code as a signed 16-bit number
    }
    return out;
}

} // namespace

// The order matters: formatOfFilter turns a position in this list into a Format by adding one.
QStringList filters()
{
    return {QStringLiteral("Archivo texto (*.txt)"), QStringLiteral("Valores separados por comas (*.csv)"),
            QStringLiteral("Archivo HTML (*.htm)"), QStringLiteral("Texto con formato (*.rtf)"),
            QStringLiteral("Libro de Microsoft Excel (*.xls)")};
}

// Index 0 gives Format(1) and index 4 gives Format(5); a negative index, or one past the five
// filters, falls back to Text.
Format formatOfFilter(int filterIndex)
{
    if (filterIndex < 0 || filterIndex > 4)
        return Format::Text;
    return Format(filterIndex + 1);
}

QString extension(Format format)
{
    switch (format) {
    case Format::Text: return QStringLiteral("txt");
    case Format::Csv: return QStringLiteral("csv");
    case Format::Html: return QStringLiteral("htm");
    case Format::Rtf: return QStringLiteral("rtf");
    case Format::Excel: return QStringLiteral("xls");
    }
    // Reached only for a value outside the listed enumerators.
    return QStringLiteral("txt");
}

// Compares the last three characters with the extension, ignoring case, so for Excel "Libro.XLS"
// is kept as it is while "datos" becomes "datos.xls".
QString fileNameFor(const QString &chosen, Format format)
{
    const QString ext = extension(format);
    if (chosen.right(3).toUpper() != ext.toUpper())
        return chosen + u'.' + ext;
    return chosen;
}

// Null or invalid cells give an empty string. Dates use slashes between year, month and day.
// Doubles and floats use up to 15 significant digits, so 0.1 prints as "0.1" rather than a long
// binary expansion. Every other type uses QVariant's own conversion.
QString cellText(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return {};
    if (cell.typeId() == QMetaType::QDate)
        return cell.toDate().toString(u"yyyy/MM/dd");
    if (cell.typeId() == QMetaType::QDateTime)
        return cell.toDateTime().toString(u"yyyy/MM/dd HH:mm:ss");
    if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::Float)
        return QString::number(cell.toDouble(), 'g', 15);
    return cell.toString();
}

namespace {

// Buffered writing into a device; a failed write is remembered and ends the export.
class Sink {
public:
    // Keeps a reference, so the device must outlive the Sink; the destructor flushes what is left,
    // which means an early return from a writer still sends its buffered bytes.
    explicit Sink(QIODevice &device) : m_device(device) {}
    ~Sink() { flush(); }
    // Writes to the device only once the buffer reaches 65536 bytes (1 << 16), so the device sees
    // a few large writes instead of one per row.
    void put(const QByteArray &bytes)
    {
        m_buffer += bytes;
        if (m_buffer.size() >= (1 << 16))
            flush();
    }
    // UTF-8 unless latin1 is set; writeRtf sets it because its text is ASCII after escaping.
    void put(const QString &text, bool latin1 = false) { put(latin1 ? text.toLatin1() : text.toUtf8()); }
    // Once a write is short or fails, m_ok stays false and later buffers are dropped unwritten, so
    // callers need only check ok() or the final flush.
    bool flush()
    {
        if (!m_buffer.isEmpty() && m_ok)
            m_ok = m_device.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    QIODevice &m_device;
    QByteArray m_buffer;
    bool m_ok = true;
};

// Tells the advance every so many rows; false when it asked to stop.
class Steps {
public:
    // Keeps a reference to the Advance, which must outlive the Steps; with an empty Advance every
    // call returns true.
    Steps(const Advance &advance, qint64 total) : m_advance(advance), m_total(total) {}
    // Calls the advance only on every 256th unit (256, 512, ...); in between it returns true
    // without asking.
    bool step()
    {
        ++m_done;
        return !m_advance || m_done % 256 != 0 || m_advance(m_done, m_total);
    }
    // Reports done equal to total even when the count stopped short of a multiple of 256, and
    // gives the callback a last chance to stop.
    bool end() { return !m_advance || m_advance(m_total, m_total); }

private:
    const Advance &m_advance;
    qint64 m_total;
    qint64 m_done = 0;
};

// The text formats: a line for the titles, then one a row.
bool writeLines(QIODevice &device, const Table &table, const Advance &advance, bool latin1, const QString &before,
                const std::function<QString(const QStringList &)> &titles,
                const std::function<QString(const QVariantList &)> &row, const QString &after)
{
    // Writes the prefix and the title line as one string, then each row. After every row it stops,
    // returning false with the rest unwritten, on a failed device write or when the advance asks
    // to stop.
    Sink out(device);
    Steps steps(advance, table.rows.size());
    out.put(before + titles(table.headers), latin1);
    for (const QVariantList &r : table.rows) {
        out.put(row(r), latin1);
        if (!out.ok() || !steps.step())
            return false;
    }
    out.put(after, latin1);
    // Flushing first reports a failed last write; end is asked only after the flush succeeded.
    return out.flush() && steps.end();
}

// Tabs and line breaks inside a cell become spaces, so each row stays on one line and each cell in
// one column; lines end with CRLF.
QString textLine(const QStringList &cells)
{
    QStringList clean;
    for (const QString &c : cells)
        clean << QString(c).replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return clean.join(u'\t') + QStringLiteral("\r\n");
}

// A cell holding a comma, a quote or a line break is quoted, with inner quotes doubled, so a"b,c
// becomes "a""b,c"; other cells go out unchanged.
QString csvLine(const QStringList &cells)
{
    QStringList quoted;
    for (const QString &s : cells) {
        if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r'))
            quoted << u'"' + QString(s).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        else
            quoted << s;
    }
    return quoted.join(u',') + QStringLiteral("\r\n");
}

QStringList texts(const QVariantList &row)
{
    QStringList cells;
    cells.reserve(row.size());
    for (const QVariant &c : row)
        cells << cellText(c);
    return cells;
}

// A text that a spreadsheet would take as a formula (it starts with = + - @, or with a tab or
// carriage return before one) gets a leading apostrophe, which spreadsheets read as "text".
// Numbers and dates are not texts: a negative amount stays a number.
QString neutralised(const QString &text)
{
    // For example "=SUM(A1)" becomes "'=SUM(A1)" and "-5" stored as text becomes "'-5", while ""
    // and "abc" stay as they are.
    static const QString kFormula = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && kFormula.contains(text.front()) ? u'\'' + text : text;
}

// Goes by the stored type, not the text: a QString holding "-3" gets the apostrophe, an int -3
// does not.
QStringList csvTexts(const QVariantList &row)
{
    QStringList cells;
    cells.reserve(row.size());
    for (const QVariant &c : row)
        cells << (c.typeId() == QMetaType::QString ? neutralised(c.toString()) : cellText(c));
    return cells;
}

// Header names are always strings, so each one is neutralised.
QStringList csvTitles(const QStringList &titles)
{
    QStringList cells;
    cells.reserve(titles.size());
    for (const QString &t : titles)
        cells << neutralised(t);
    return cells;
}

// Every row declares the same cell boundaries, at steps of 1800 twips (1800, 3600, ...), so all
// columns share one width. Exactly `columns` cells are written: cells past that count are dropped
// and missing ones are written empty.
QString rtfRow(const QStringList &cells, int columns, bool bold)
{
    QString r = QStringLiteral("\\trowd\\trgaph70");
    for (int c = 1; c <= columns; ++c)
        r += QStringLiteral("\\cellx%1").arg(c * 1800);
    for (int c = 0; c < columns; ++c) {
        const QString text = c < cells.size() ? rtfEscaped(cells[c]) : QString();
        r += QStringLiteral("\\pard\\intbl ") + (bold ? QStringLiteral("{\\b ") + text + u'}' : text) +
             QStringLiteral("\\cell ");
    }
    return r + QStringLiteral("\\row\n");
}

// Headers and rows share textLine, in UTF-8 with no prefix or suffix.
bool writeText(QIODevice &device, const Table &table, const Advance &advance)
{
    return writeLines(device, table, advance, false, {}, textLine,
                      [](const QVariantList &r) { return textLine(texts(r)); }, {});
}

// The byte-order mark is part of the prefix and comes out in UTF-8 as EF BB BF; titles and string
// cells pass through neutralised.
bool writeCsv(QIODevice &device, const Table &table, const Advance &advance)
{
    // The mark tells spreadsheets that the accents are UTF-8.
    return writeLines(device, table, advance, false, QString(QChar(0xFEFF)),
                      [](const QStringList &titles) { return csvLine(csvTitles(titles)); },
                      [](const QVariantList &r) { return csvLine(csvTexts(r)); }, {});
}

// The document title, the headers and every cell are HTML-escaped; numeric cells are
// right-aligned, and a short row simply gets fewer td elements.
bool writeHtml(QIODevice &device, const Table &table, const QString &title, const Advance &advance)
{
    const QString before = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                           htmlEscaped(title) + QStringLiteral("</title>\n</head>\n<body>\n<table border=\"1\">\n");
    auto titles = [](const QStringList &headers) {
        QString out = QStringLiteral("<tr>");
        for (const QString &h : headers)
            out += QStringLiteral("<th>") + htmlEscaped(h) + QStringLiteral("</th>");
        return out + QStringLiteral("</tr>\n");
    };
    auto row = [](const QVariantList &r) {
        QString out = QStringLiteral("<tr>");
        for (const QVariant &c : r) {
            out += isNumber(c) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            out += htmlEscaped(cellText(c)) + QStringLiteral("</td>");
        }
        return out + QStringLiteral("</tr>\n");
    };
    return writeLines(device, table, advance, false, before, titles, row,
                      QStringLiteral("</table>\n</body>\n</html>\n"));
}

bool writeRtf(QIODevice &device, const Table &table, const Advance &advance)
{
    // The column count comes from the headers alone, so rtfRow drops any row cells beyond it.
    const int columns = int(table.headers.size());
    // Only ASCII remains after escaping.
    return writeLines(
        device, table, advance, true,
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n\\f0\\fs18\n"),
        [columns](const QStringList &h) { return rtfRow(h, columns, true); },
        [columns](const QVariantList &r) { return rtfRow(texts(r), columns, false); }, QStringLiteral("\\pard\n}\n"));
}

// Renders into an in-memory buffer; a failed write, or a stop, gives an empty array.
QByteArray toBytes(const std::function<bool(QIODevice &)> &write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer))
        return {};
    buffer.close();
    return bytes;
}

} // namespace

// The in-memory exports pass an empty Advance, so they report no progress and never stop early.
QByteArray toText(const Table &table)
{
    return toBytes([&](QIODevice &d) { return writeText(d, table, {}); });
}

QByteArray toCsv(const Table &table)
{
    return toBytes([&](QIODevice &d) { return writeCsv(d, table, {}); });
}

QByteArray toHtml(const Table &table, const QString &title)
{
    return toBytes([&](QIODevice &d) { return writeHtml(d, table, title, {}); });
}

QByteArray toRtf(const Table &table)
{
    return toBytes([&](QIODevice &d) { return writeRtf(d, table, {}); });
}

// ---- Excel 97-2003

namespace {

// Little-endian byte builder for the workbook and compound-file records. u16 and u32 write the low
// byte first, f64 writes the double's bit pattern as two u32 halves, and utf16 writes each QChar
// as one 16-bit unit with no length or terminator.
class Bytes {
public:
    void u8(quint8 v) { m_data.append(char(v)); }
    void u16(quint16 v)
    {
        u8(quint8(v & 0xff));
        u8(quint8(v >> 8));
    }
    void u32(quint32 v)
    {
        u16(quint16(v & 0xffff));
        u16(quint16(v >> 16));
    }
    void f64(double v)
    {
        quint64 bits;
        memcpy(&bits, &v, sizeof bits);
        u32(quint32(bits & 0xffffffffu));
        u32(quint32(bits >> 32));
    }
    void utf16(const QString &s)
    {
        for (const QChar c : s)
            u16(c.unicode());
    }
    void zeros(int n) { m_data.append(QByteArray(n, '\0')); }
    void raw(const QByteArray &b) { m_data.append(b); }
    const QByteArray &data() const { return m_data; }
    int size() const { return int(m_data.size()); }
    void clear() { m_data.clear(); }

private:
    QByteArray m_data;
};

// Largest data part of one record; sharedStrings carries longer string tables on in continuation
// records.
constexpr int kMaxRecordData = 8224;
constexpr int kMaxRows = 65536;  // of one sheet, its titles included
constexpr int kMaxColumns = 256;
constexpr int kMaxText = 32767;  // characters of a cell
// Rows are written in blocks of this many, each followed by its DBCELL record.
constexpr int kRowsPerBlock = 32;
// Sizes of the records the sheet is made of, headers included.
constexpr int kRowRecord = 4 + 16;
// The 4-byte header plus row, column and xf (2 bytes each) and a 32-bit string index; this must
// match cellRecord in writeXls.
constexpr int kLabelRecord = 4 + 10;
// The 4-byte header plus row, column and xf and an 8-byte double.
constexpr int kNumberRecord = 4 + 14;

// The header is the type, then the data length as a u16, so data must stay under 65536 bytes.
void record(Bytes &out, quint16 type, const QByteArray &data)
{
    out.u16(type);
    out.u16(quint16(data.size()));
    out.raw(data);
}

// Shared string table: strings written as uncompressed UTF-16; a string that does not fit the
// record goes on in a CONTINUE record, whose first byte repeats the string's flags. Then the
// EXTSST record: where every dsst-th string starts, for readers that look strings up quickly.
void sharedStrings(Bytes &out, const QStringList &strings, quint32 total)
{
    // At least 8 strings per bucket, and more for larger tables so that buckets stay near 128:
    // 1000 strings give 8 per bucket and 125 buckets, while 5000 give (5000 + 127) / 128 = 40 per
    // bucket and 125 buckets.
    const int perBucket = std::max(8, int((strings.size() + 127) / 128));
    QList<QPair<quint32, quint16>> buckets;
    Bytes current;
    // The first record written has type 0x00FC; flush switches every later one to 0x003C, the
    // continuation type.
    quint16 type = 0x00FC;
    // Where the current record's header will begin in out; bucket positions add 4 for that header.
    int recordStart = out.size();
    auto flush = [&] {
        record(out, type, current.data());
        type = 0x003C;
        current.clear();
        recordStart = out.size();
    };
    // total counts every use of a string, strings.size() only the distinct ones.
    current.u32(total);
    current.u32(quint32(strings.size()));
    for (int n = 0; n < strings.size(); ++n) {
        const QString &s = strings[n];
        // Header (length and flags) and a first character are never split from each other.
        if (current.size() + 3 + 2 > kMaxRecordData)
            flush();
        // The absolute position of the string's header, and its offset inside the record counting
        // the record header. Positions counted from the start of out are stream positions only
        // because the globals begin the stream.
        if (n % perBucket == 0)
            buckets.append({quint32(recordStart + 4 + current.size()), quint16(4 + current.size())});
        current.u16(quint16(s.size()));
        current.u8(0x01);
        int i = 0;
        while (i < s.size()) {
            // The number of whole characters that still fit. When none fit, the record is flushed
            // and the continuation begins with the flags byte again, leaving (8224 - 1) / 2 = 4111
            // characters of room.
            const int room = (kMaxRecordData - current.size()) / 2;
            if (room <= 0) {
                flush();
                current.u8(0x01);
                continue;
            }
            const int take = std::min(room, int(s.size()) - i);
            current.utf16(s.mid(i, take));
            i += take;
        }
    }
    // Writes the last record even when it holds only part of a string.
    flush();
    Bytes ext;
    // Strings per bucket, then for each bucket its position, its offset and a zero u16.
    ext.u16(quint16(perBucket));
    for (const auto &[position, offset] : buckets) {
        ext.u32(position);
        ext.u16(offset);
        ext.u16(0);
    }
    record(out, 0x00FF, ext.data());
}

// The opening record's data; globalsStream passes kind 0x0005 and each sheet passes 0x0010, and
// the other fields are fixed.
QByteArray bof(quint16 kind)
{
    Bytes b;
    b.u16(0x0600);
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x00000006);
    return b.data();
}

// Twenty bytes of font index, number-format index, flags and fixed alignment and colour fields;
// `style` chooses between a style entry and a cell entry.
QByteArray xf(quint16 font, quint16 format, bool style)
{
    Bytes b;
    b.u16(font);
    b.u16(format);
    b.u16(style ? 0xFFF5 : 0x0001);  // locked; a style XF has no parent
    b.u8(0x20);                      // bottom aligned
    b.u8(0);
    b.u8(0);
    b.u8(style ? 0xF4 : 0x00);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);                   // automatic pattern colours
    return b.data();
}

// Days since 1899-12-30 plus the time as a fraction of a day: 1900-03-01 gives 2 + 31 + 28 = 61,
// and noon adds 0.5.
double excelSerial(const QVariant &v)
{
    static const QDate epoch(1899, 12, 30);
    if (v.typeId() == QMetaType::QDate)
        return double(epoch.daysTo(v.toDate()));
    const QDateTime dt = v.toDateTime();
    return double(epoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// The indexes of the cell XF records that globalsStream writes after the fifteen style ones.
constexpr quint16 kGeneral = 15, kDate = 16, kDateTime = 17;

// What a cell becomes in the sheet: nothing, a number (dates as serial numbers) or a shared string.
struct Cell {
    // Stays Empty for null values, invalid dates and empty texts, so those cells write no record.
    enum Kind { Empty, Number, Label } kind = Empty;
    double number = 0;
    // Numbers and labels use the general format; only dates switch to kDate or kDateTime.
    quint16 xf = kGeneral;
    QString text;
};

// An invalid date becomes Empty, not a label. Numbers are converted to double. Any other value, a
// bool included, becomes its string, cut to kMaxText characters, and an empty string stays Empty
// so it never reaches the string table.
Cell cellOf(const QVariant &v)
{
    Cell cell;
    if (!v.isValid() || v.isNull())
        return cell;
    if (isDate(v)) {
        if (v.typeId() == QMetaType::QDate ? v.toDate().isValid() : v.toDateTime().isValid()) {
            cell.kind = Cell::Number;
            cell.number = excelSerial(v);
            cell.xf = v.typeId() == QMetaType::QDate ? kDate : kDateTime;
        }
        return cell;
    }
    if (isNumber(v)) {
        cell.kind = Cell::Number;
        cell.number = v.toDouble();
        return cell;
    }
    cell.text = v.toString().left(kMaxText);
    if (!cell.text.isEmpty())
        cell.kind = Cell::Label;
    return cell;
}

// The layout of one row of the sheet, measured before anything is written.
struct RowShape {
    quint16 first = 0;  // first column with a cell
    quint16 end = 0;    // last column with a cell, plus one
    int bytes = 0;      // of its cell records
};

// The names of `count` sheets: the wanted one, then "name (2)", "name (3)"..., each within the
// 31 characters a sheet name may have.
QStringList sheetNamesOf(const QString &wanted, int count)
{
    // Strips the characters a sheet name may not contain, then falls back to Hoja1 if nothing is
    // left.
    QString name = wanted;
    for (const QChar bad : {u'/', u'\\', u'?', u'*', u'[', u']', u':'})
        name.remove(bad);
    if (name.isEmpty())
        name = QStringLiteral("Hoja1");
    QStringList names{name.left(31)};
    for (int n = 2; n <= count; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The suffix's length is taken off the 31: for "Ventas" and three sheets this gives
        // "Ventas", "Ventas (2)" and "Ventas (3)", while a 40-character name keeps 27 characters
        // before " (2)".
        names << name.left(31 - int(suffix.size())) + suffix;
    }
    return names;
}

// The workbook's first part: fonts, formats, cell styles, the sheets' names and places, and the
// shared strings. The places are left 0: `placeAt` gets where each is, to be set once known.
QByteArray globalsStream(const QStringList &sheetNames, const QStringList &strings, quint32 total,
                         QList<int> *placeAt)
{
    // The records are written in a fixed order, and the XF indexes and sheet offsets used
    // elsewhere depend on it.
    Bytes globals;
    record(globals, 0x0809, bof(0x0005));
    {
        Bytes b;
        b.u16(0x04B0);  // UTF-16
        record(globals, 0x0042, b.data());
    }
    {
        Bytes b;
        b.u16(0);
        b.u16(0);
        b.u16(0x3A5C);
        b.u16(0x2328);
        b.u16(0x0038);
        b.u16(0);
        b.u16(0);
        b.u16(1);
        b.u16(0x0258);
        record(globals, 0x003D, b.data());
    }
    // Index 1 has weight 700 and the others 400; every XF written here uses font 0.
    for (int i = 0; i < 4; ++i) {  // font index 4 does not exist in this format; 0-3 suffice
        Bytes b;
        b.u16(200);
        b.u16(0);
        b.u16(0x7FFF);
        b.u16(i == 1 ? 700 : 400);
        b.u16(0);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        b.u8(5);
        b.u8(0);
        b.raw("Arial");
        record(globals, 0x0031, b.data());
    }
    // A number-format record: its id, the character count, the 0x01 flag for 16-bit characters,
    // then the code in UTF-16.
    auto format = [&](quint16 id, const QString &code) {
        Bytes b;
        b.u16(id);
        b.u16(quint16(code.size()));
        b.u8(0x01);
        b.utf16(code);
        record(globals, 0x041E, b.data());
    };
    format(164, QStringLiteral("yyyy/mm/dd"));
    format(165, QStringLiteral("yyyy/mm/dd hh:mm:ss"));
    // The fifteen style XFs take indexes 0 to 14, so the three cell XFs land on 15, 16 and 17, the
    // values of kGeneral, kDate and kDateTime; adding an XF before them would shift those indexes.
    for (int i = 0; i < 15; ++i)
        record(globals, 0x00E0, xf(0, 0, true));
    record(globals, 0x00E0, xf(0, 0, false));    // 15: general
    record(globals, 0x00E0, xf(0, 164, false));  // 16: date
    record(globals, 0x00E0, xf(0, 165, false));  // 17: date and time
    {
        Bytes b;
        b.u16(0x8000);
        b.u8(0);
        b.u8(0xFF);
        record(globals, 0x0293, b.data());
    }
    for (const QString &name : sheetNames) {
        *placeAt << globals.size() + 4;
        Bytes b;
        b.u32(0);
        b.u8(0);
        b.u8(0);
        // The name length is a single byte, which sheetNamesOf keeps within 31.
        b.u8(quint8(name.size()));
        b.u8(0x01);
        b.utf16(name);
        record(globals, 0x0085, b.data());
    }
    // The string table comes after the sheet records; its bucket positions count from the start of
    // globals, which is also the start of the stream.
    sharedStrings(globals, strings, total);
    // An empty 0x000A record ends the globals, and writeXls ends each sheet the same way.
    record(globals, 0x000A, {});
    return globals.data();
}

// The compound file around one stream named "Workbook" (version 3, 512-byte sectors): the stream
// from sector 0, then the directory, the allocation table and, for streams past 6.8 MB, the
// sectors that list the table's own sectors (DIFAT). A stream under 4096 bytes would belong in
// the mini stream; it is padded past that size instead, which readers accept since the records
// end with their own end-of-file marker.
class CompoundFile {
public:
    // The allocation table must also cover its own sectors, the directory and any DIFAT sectors,
    // so the counts are recomputed until they stop changing, with 128 entries per sector. A
    // 100,000-byte stream takes 196 sectors: 197 sectors give 2 table sectors, then 199 still give
    // 2, so the loop stops.
    explicit CompoundFile(qint64 streamSize)
        : m_streamSize(std::max<qint64>(streamSize, 4096)), m_streamSectors(int((m_streamSize + 511) / 512))
    {
        for (;;) {
            const qint64 sectors = qint64(m_streamSectors) + 1 + m_fatSectors + m_difatSectors;
            const int fat = int((sectors + 127) / 128);
            const int difat = fat > 109 ? (fat - 109 + 126) / 127 : 0;
            if (fat == m_fatSectors && difat == m_difatSectors)
                break;
            m_fatSectors = fat;
            m_difatSectors = difat;
        }
    }

    qint64 streamSize() const { return m_streamSize; }

    // The header is 512 bytes and is not itself a sector: 76 bytes of fixed fields, then 109 slots
    // listing the first table sectors, with the unused ones free.
    QByteArray header() const
    {
        Bytes h;
        h.raw(QByteArray::fromHex("D0CF11E0A1B11AE1"));
        h.zeros(16);
        h.u16(0x003E);
        h.u16(0x0003);
        h.u16(0xFFFE);
        h.u16(9);
        h.u16(6);
        h.zeros(6);
        h.u32(0);
        h.u32(quint32(m_fatSectors));
        h.u32(quint32(directorySector()));
        h.u32(0);
        h.u32(4096);
        h.u32(kEnd);
        h.u32(0);
        // The DIFAT starts right after the table sectors, or is kEnd when there is none.
        h.u32(m_difatSectors ? quint32(firstFat() + m_fatSectors) : kEnd);
        h.u32(quint32(m_difatSectors));
        for (int i = 0; i < 109; ++i)
            h.u32(i < m_fatSectors ? quint32(firstFat() + i) : kFree);
        return h.data();
    }

    // The zeros after the stream, up to its last sector's end.
    QByteArray padding(qint64 written) const { return QByteArray(qint64(m_streamSectors) * 512 - written, '\0'); }

    // Writes everything after the padded stream, in the order the header assumes. The stream fills
    // sectors 0 to n-1, the directory sector is n, the table sectors follow, then the DIFAT
    // sectors.
    QByteArray tail() const
    {
        Bytes out;
        // Each directory entry is 128 bytes. The name is padded to 64 bytes, and the length field
        // counts the terminating zero in bytes, so "Workbook" gives 18.
        auto entry = [&out](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
            out.utf16(name);
            out.zeros(64 - 2 * int(name.size()));
            out.u16(quint16(2 * (name.size() + 1)));
            out.u8(type);
            out.u8(1);  // black
            out.u32(kFree);
            out.u32(kFree);
            out.u32(child);
            out.zeros(16 + 4 + 8 + 8);
            out.u32(start);
            out.u32(size);
            out.u32(0);
        };
        // The root has no stream of its own (start kEnd), and its child is entry 1, the Workbook.
        entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
        entry(QStringLiteral("Workbook"), 2, kFree, 0, quint32(m_streamSize));
        for (int i = 0; i < 2; ++i) {  // unused entries
            out.zeros(64 + 2 + 2);
            out.u32(kFree);
            out.u32(kFree);
            out.u32(kFree);
            out.zeros(16 + 4 + 8 + 8 + 4 + 4 + 4);
        }
        // The stream is one chain: each sector points to the next and the last to kEnd.
        for (int i = 0; i < m_streamSectors; ++i)
            out.u32(i + 1 < m_streamSectors ? quint32(i + 1) : kEnd);
        out.u32(kEnd);  // the directory
        for (int i = 0; i < m_fatSectors; ++i)
            out.u32(kFatSector);
        for (int i = 0; i < m_difatSectors; ++i)
            out.u32(kDifatSector);
        // The directory takes the first 512 bytes of out, so the table ends at 512 plus 512 per
        // table sector; the unused slots are marked free.
        while (out.size() < 512 + m_fatSectors * 512)
            out.u32(kFree);
        // Each DIFAT sector lists 127 table sectors beyond the header's 109 and ends with the next
        // DIFAT sector, or kEnd: 127 × 4 + 4 = 512 bytes.
        for (int d = 0; d < m_difatSectors; ++d) {
            for (int i = 0; i < 127; ++i) {
                const int fat = 109 + d * 127 + i;
                out.u32(fat < m_fatSectors ? quint32(firstFat() + fat) : kFree);
            }
            out.u32(d + 1 < m_difatSectors ? quint32(firstFat() + m_fatSectors + d + 1) : kEnd);
        }
        return out.data();
    }

private:
    static constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kDifatSector = 0xFFFFFFFC;
    int directorySector() const { return m_streamSectors; }
    int firstFat() const { return m_streamSectors + 1; }

    qint64 m_streamSize;
    int m_streamSectors;
    int m_fatSectors = 0;
    int m_difatSectors = 0;
};

bool writeXls(QIODevice &device, const Table &table, const QString &sheetName, const Advance &advance)
{
    // A sheet holds 65,536 rows: longer tables go on in further sheets, each with the titles.
    const qint64 dataRows = table.rows.size();
    // At least one sheet, each holding 65535 data rows under its titles: 65535 rows fit in one
    // sheet, 65536 need two, and an empty table still gets one.
    const int sheets = int(std::max<qint64>(1, (dataRows + kMaxRows - 2) / (kMaxRows - 1)));
    const auto firstData = [](int sheet) { return qint64(sheet) * (kMaxRows - 1); };
    // Counts the title row too: with 70,000 rows, sheet 1 starts at row 65535 and has 4465 + 1 =
    // 4466 rows.
    const auto sheetRows = [&](int sheet) {
        return int(std::min<qint64>(dataRows - firstData(sheet), kMaxRows - 1)) + 1;
    };
    // The widest of the headers and the rows; callers reject more than kMaxColumns through
    // fitError first.
    int columnCount = int(table.headers.size());
    for (const QVariantList &r : table.rows)
        columnCount = std::max(columnCount, int(r.size()));
    // One step per data row in the measuring pass, then one per written row, the titles of each
    // sheet included, in the writing pass.
    Steps steps(advance, 2 * dataRows + sheets);

    // First pass: the shared strings and the size of every row, so that every place the file
    // names (each sheet's, each row block's) is known before the first byte is written.
    QStringList strings;
    // Maps a text to its string number, so a repeated text shares one entry while total counts
    // every use.
    QHash<QString, quint32> index;
    quint32 total = 0;
    auto shared = [&](const QString &s) {
        ++total;
        auto it = index.constFind(s);
        if (it != index.constEnd())
            return *it;
        const quint32 n = quint32(strings.size());
        index.insert(s, n);
        strings << s;
        return n;
    };
    RowShape titles;
    // Titles are shared once per sheet because each sheet repeats them, which keeps total equal to
    // the label records written.
    for (int c = 0; c < table.headers.size(); ++c) {
        for (int sheet = 0; sheet < sheets; ++sheet)
            shared(table.headers[c].left(kMaxText));
        titles.end = quint16(c + 1);
        titles.bytes += kLabelRecord;
    }
    std::vector<RowShape> shapes(static_cast<std::size_t>(dataRows));
    for (qint64 r = 0; r < dataRows; ++r) {
        const QVariantList &row = table.rows[r];
        RowShape &shape = shapes[std::size_t(r)];
        // first is set at the first non-empty cell, while bytes is still 0, and end follows the
        // last one: [null, 5, "a"] gives first 1, end 3 and bytes 18 + 14 = 32.
        for (int c = 0; c < row.size(); ++c) {
            const Cell cell = cellOf(row[c]);
            if (cell.kind == Cell::Empty)
                continue;
            if (cell.kind == Cell::Label)
                shared(cell.text);
            if (shape.bytes == 0)
                shape.first = quint16(c);
            shape.end = quint16(c + 1);
            shape.bytes += cell.kind == Cell::Number ? kNumberRecord : kLabelRecord;
        }
        if (!steps.step())
            return false;
    }
    // Row `r` of sheet `sheet`: the titles, then the sheet's part of the table.
    const auto shapeOf = [&](int sheet, int r) -> const RowShape & {
        // Row 0 is the titles; row r from 1 up is table row firstData(sheet) + r - 1.
        return r == 0 ? titles : shapes[std::size_t(firstData(sheet) + r - 1)];
    };

    QList<int> placeAt;
    // The globals are built now because their size decides where the first sheet starts; placeAt
    // holds the offsets to patch.
    QByteArray globals = globalsStream(sheetNamesOf(sheetName, sheets), strings, total, &placeAt);
    // Where each sheet starts in the stream and where each of its blocks' DBCELL lands.
    QList<QList<quint32>> dbcells(sheets);
    // Walks the stream as the writing pass will produce it. Every term here must match the bytes
    // written below, or the sheet offsets and DBCELL positions will be wrong.
    qint64 at = globals.size();
    for (int sheet = 0; sheet < sheets; ++sheet) {
        qToLittleEndian<quint32>(quint32(at), globals.data() + placeAt[sheet]);
        const int rows = sheetRows(sheet);
        const int blocks = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
        // The opening record (4 + 16), the record listing one DBCELL position per block (4 + 16 +
        // 4 per block) and the dimensions record (4 + 14).
        at += (4 + 16) + (4 + 16 + 4 * blocks) + (4 + 14);
        for (int b = 0; b < blocks; ++b) {
            const int first = b * kRowsPerBlock, last = std::min(rows, first + kRowsPerBlock);
            // The block's row records and then their cells; the DBCELL that follows takes 4 + 4 +
            // 2 bytes per row.
            at += qint64(last - first) * kRowRecord;
            for (int r = first; r < last; ++r)
                at += shapeOf(sheet, r).bytes;
            dbcells[sheet] << quint32(at);
            at += 4 + 4 + 2 * (last - first);
        }
        // The window record (4 + 18) and the end record (4).
        at += (4 + 18) + 4;
    }
    const qint64 streamSize = at;
    const CompoundFile file(streamSize);

    // The header comes first, then the globals with their sheet offsets patched, then each sheet
    // as it is built.
    Sink out(device);
    out.put(file.header());
    out.put(globals);
    Bytes sheetBytes;
    // Writes into sheetBytes; a label finds its string number in index, which the measuring pass
    // has already filled.
    auto cellRecord = [&](int r, int c, const Cell &cell) {
        Bytes b;
        b.u16(quint16(r));
        b.u16(quint16(c));
        b.u16(cell.xf);
        if (cell.kind == Cell::Number) {
            b.f64(cell.number);
            record(sheetBytes, 0x0203, b.data());
        } else {
            b.u32(index.value(cell.text));
            record(sheetBytes, 0x00FD, b.data());
        }
    };
    for (int sheet = 0; sheet < sheets; ++sheet) {
        const int rows = sheetRows(sheet);
        // sheetBytes is cleared after every put, so within a block its size is the distance from
        // the block's first row record.
        record(sheetBytes, 0x0809, bof(0x0010));
        {
            Bytes b;
            b.u32(0);
            b.u32(0);
            // The sheet's row count, then the DBCELL positions measured in the first pass.
            b.u32(quint32(rows));
            b.u32(0);
            for (quint32 position : dbcells[sheet])
                b.u32(position);
            record(sheetBytes, 0x020B, b.data());
        }
        {
            Bytes b;
            b.u32(0);
            b.u32(quint32(rows));
            b.u16(0);
            b.u16(quint16(columnCount));
            b.u16(0);
            record(sheetBytes, 0x0200, b.data());
        }
        out.put(sheetBytes.data());
        sheetBytes.clear();

        const int blocks = int(dbcells[sheet].size());
        for (int b = 0; b < blocks; ++b) {
            const int first = b * kRowsPerBlock, last = std::min(rows, first + kRowsPerBlock);
            for (int r = first; r < last; ++r) {
                const RowShape &shape = shapeOf(sheet, r);
                Bytes row;
                row.u16(quint16(r));
                row.u16(shape.first);
                row.u16(shape.end);
                row.u16(0x00FF);
                row.u16(0);
                row.u16(0);
                row.u32(0x00000100);
                record(sheetBytes, 0x0208, row.data());
            }
            // DBCELL: back to the block's first ROW, then from the second ROW to the first row's
            // cells, and from each row's cells to the next row's.
            Bytes dbcell;
            // A placeholder, replaced further down once the block's cells are written.
            dbcell.u32(quint32(sheetBytes.size()));
            // The remaining row records of the block: with 32 rows, 31 × 20 = 620.
            dbcell.u16(quint16(kRowRecord * (last - first - 1)));
            for (int r = first; r < last; ++r) {
                if (r == 0) {
                    for (int c = 0; c < table.headers.size(); ++c) {
                        Cell title;
                        title.kind = Cell::Label;
                        title.text = table.headers[c].left(kMaxText);
                        cellRecord(0, c, title);
                    }
                } else {
                    const QVariantList &row = table.rows[firstData(sheet) + r - 1];
                    for (int c = 0; c < row.size(); ++c) {
                        const Cell cell = cellOf(row[c]);
                        if (cell.kind != Cell::Empty)
                            cellRecord(r, c, cell);
                    }
                }
                // Every row except the last gets the size of its cells, which is the step from its
                // cells to the next row's.
                if (r + 1 < last)
                    dbcell.u16(quint16(shapeOf(sheet, r).bytes));
                if (!steps.step())
                    return false;
            }
            QByteArray dbData = dbcell.data();
            // sheetBytes now holds the block's row records and cells, so its size is the distance
            // back from this DBCELL to the first row record.
            qToLittleEndian<quint32>(quint32(sheetBytes.size()), dbData.data());
            record(sheetBytes, 0x00D7, dbData);
            out.put(sheetBytes.data());
            sheetBytes.clear();
            if (!out.ok())
                return false;
        }
        {
            Bytes b;
            // Only the first sheet is selected: several selected sheets would be edited together.
            b.u16(sheet == 0 ? 0x06B6 : 0x00B6);
            b.u16(0);
            b.u16(0);
            b.u32(0x40);
            b.u16(0);
            b.u16(0);
            b.u32(0);
            record(sheetBytes, 0x023E, b.data());
        }
        record(sheetBytes, 0x000A, {});
        out.put(sheetBytes.data());
        sheetBytes.clear();
    }
    // Pads the stream to its last sector's end, which covers the 4096-byte minimum: a 3000-byte
    // stream gets 1096 zeros. Then the directory and the tables follow.
    out.put(file.padding(streamSize));
    out.put(file.tail());
    return out.flush() && steps.end();
}

} // namespace

// Only Excel has a limit here. An empty result means the table fits; otherwise a Spanish message
// gives the limit and the widest row's column count.
QString fitError(const Table &table, Format format)
{
    if (format != Format::Excel)
        return {};
    int columns = int(table.headers.size());
    for (const QVariantList &r : table.rows)
        columns = std::max(columns, int(r.size()));
    if (columns <= kMaxColumns)
        return {};
    return QStringLiteral("Un libro de Excel admite hasta %1 columnas; la selección tiene %2 columnas.")
        .arg(kMaxColumns)
        .arg(columns);
}

// Returns an empty array for a table too wide, or when writing fails.
QByteArray toXls(const Table &table, const QString &sheetName)
{
    if (!fitError(table, Format::Excel).isEmpty())
        return {};
    return toBytes([&](QIODevice &d) { return writeXls(d, table, sheetName, {}); });
}

namespace {

bool writeFormat(QIODevice &device, const Table &table, Format format, const QString &title, const Advance &advance)
{
    switch (format) {
    case Format::Text: return writeText(device, table, advance);
    case Format::Csv: return writeCsv(device, table, advance);
    case Format::Html: return writeHtml(device, table, title, advance);
    case Format::Rtf: return writeRtf(device, table, advance);
    case Format::Excel:
        // An empty title gives the sheet the name Hoja1; other titles go through sheetNamesOf.
        return writeXls(device, table, title.isEmpty() ? QStringLiteral("Hoja1") : title, advance);
    }
    return false;
}

} // namespace

// Returns an empty array for a table that does not fit the format, or when writing fails.
QByteArray encode(const Table &table, Format format, const QString &title)
{
    if (!fitError(table, format).isEmpty())
        return {};
    return toBytes([&](QIODevice &d) { return writeFormat(d, table, format, title, {}); });
}

// error may be null. A table too wide for the format fails before the file is opened. QSaveFile
// writes elsewhere and replaces path only on commit, so a failed or stopped export leaves any
// existing file untouched.
bool write(const QString &path, Format format, const Table &table, QString *error, const QString &title,
           const Advance &advance)
{
    const QString tooBig = fitError(table, format);
    if (!tooBig.isEmpty()) {
        if (error)
            *error = tooBig;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bool stopped = false;
    // Remembers whether the caller's advance asked to stop; with no advance it always goes on.
    const Advance watched = [&](qint64 done, qint64 total) {
        stopped = advance && !advance(done, total);
        return !stopped;
    };
    if (!writeFormat(file, table, format, title, watched) || !file.commit()) {
        file.cancelWriting();
        if (error)
            *error = stopped ? QString() : file.errorString();
        return false;
    }
    return true;
}

} // namespace exports
