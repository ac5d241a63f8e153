/*
 * Turns a Table of headers and rows of QVariant cells into one of five formats and writes it to
 * disk. filters, formatOfFilter, extension and fileNameFor tie the file-dialog choice to a Format,
 * and encode dispatches to the writer for it. The text, CSV, HTML and RTF writers render each cell
 * through cellText, while the Excel writer stores numbers and dates as numbers. toXls builds a
 * BIFF8 workbook stream and wraps it in a compound file. write treats an empty result as too many
 * rows or columns and saves through QSaveFile, so a failed write leaves any earlier file in place.
 */
#include "platform/exports.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace exports {

namespace {

bool isNumber(const QVariant &v)
{
    // Only these exact numeric types count; a numeric string or a bool is not a number here.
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
        // Backslash and braces are RTF control characters, so each gets a backslash in front.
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

QStringList filters()
{
    // The position of each entry is the index that formatOfFilter turns into a Format, so the
    // order must follow the enum.
    return {QStringLiteral("Archivo texto (*.txt)"), QStringLiteral("Valores separados por comas (*.csv)"),
            QStringLiteral("Archivo HTML (*.htm)"), QStringLiteral("Texto con formato (*.rtf)"),
            QStringLiteral("Libro de Microsoft Excel (*.xls)")};
}

Format formatOfFilter(int filterIndex)
{
    // Any index outside 0..4 falls back to plain text.
    if (filterIndex < 0 || filterIndex > 4)
        return Format::Text;
    // Maps the filter index to the enum value one higher.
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
    // Reached only for a value that is none of the listed enumerators.
    return QStringLiteral("txt");
}

QString fileNameFor(const QString &chosen, Format format)
{
    const QString ext = extension(format);
    // Compares the last three characters without case: "lista.CSV" with Csv is kept, and "lista"
    // becomes "lista.csv".
    if (chosen.right(3).toUpper() != ext.toUpper())
        return chosen + u'.' + ext;
    return chosen;
}

QString cellText(const QVariant &cell)
{
    // Invalid and null cells both render as an empty string.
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

QByteArray toText(const Table &table)
{
    QString out = table.headers.join(u'\t') + QStringLiteral("\r\n");
    for (const QVariantList &row : table.rows) {
        QStringList cells;
        for (const QVariant &c : row)
            cells << cellText(c).replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        out += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

QByteArray toCsv(const Table &table)
{
    auto field = [](const QString &s) {
        // A field is quoted only when it holds a comma, a quote or a line break, and inner quotes
        // are doubled: a"b becomes "a""b".
        if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r'))
            return u'"' + QString(s).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        return s;
    };
    auto line = [&](const QStringList &cells) {
        QStringList quoted;
        for (const QString &c : cells)
            quoted << field(c);
        return quoted.join(u',') + QStringLiteral("\r\n");
    };
    QString out = line(table.headers);
    for (const QVariantList &row : table.rows) {
        QStringList cells;
        for (const QVariant &c : row)
            cells << cellText(c);
        out += line(cells);
    }
    // The mark tells spreadsheets that the accents are UTF-8.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QByteArray toHtml(const Table &table, const QString &title)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                  htmlEscaped(title) + QStringLiteral("</title>\n</head>\n<body>\n<table border=\"1\">\n<tr>");
    for (const QString &h : table.headers)
        out += QStringLiteral("<th>") + htmlEscaped(h) + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (const QVariantList &row : table.rows) {
        out += QStringLiteral("<tr>");
        for (const QVariant &c : row) {
            // Only cells of a numeric type are right-aligned; dates and text stay left.
            out += isNumber(c) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            out += htmlEscaped(cellText(c)) + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    return out.toUtf8();
}

QByteArray toRtf(const Table &table)
{
    // The column count comes from the headers alone: extra cells in a row are dropped, and missing
    // ones are written empty by the row lambda.
    const int columns = int(table.headers.size());
    QString rowDef = QStringLiteral("\\trowd\\trgaph70");
    // \cellx gives each cell's right edge in twips, 1800 apart; three columns end at 1800, 3600
    // and 5400.
    for (int c = 1; c <= columns; ++c)
        rowDef += QStringLiteral("\\cellx%1").arg(c * 1800);
    auto row = [&](const QStringList &cells, bool bold) {
        QString r = rowDef;
        for (int c = 0; c < columns; ++c) {
            const QString text = c < cells.size() ? rtfEscaped(cells[c]) : QString();
            // The header row is wrapped in a bold group, and the data rows are written plain.
            r += QStringLiteral("\\pard\\intbl ") + (bold ? QStringLiteral("{\\b ") + text + u'}' : text) +
                 QStringLiteral("\\cell ");
        }
        return r + QStringLiteral("\\row\n");
    };
    // One font, Arial, at \fs18, which is in half-points and so gives 9 pt.
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n\\f0\\fs18\n");
    out += row(table.headers, true);
    for (const QVariantList &r : table.rows) {
        QStringList cells;
        for (const QVariant &c : r)
            cells << cellText(c);
        out += row(cells, false);
    }
    out += QStringLiteral("\\pard\n}\n");
    return out.toLatin1();  // only ASCII remains after escaping
}

// ---- Excel 97-2003

namespace {

// Byte builder in little-endian order: u16(0x0600) appends 00 06, and f64 copies the double's IEEE
// bits and writes the low 32 bits first.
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
    QByteArray &data() { return m_data; }
    int size() const { return int(m_data.size()); }

private:
    QByteArray m_data;
};

// The largest data size a BIFF8 record may carry; longer shared-string data continues in CONTINUE
// records.
constexpr int kMaxRecordData = 8224;

// Writes the type and the data length as 16-bit values, then the data; nothing is split here, so
// only sharedStrings may pass data near the limit.
void record(Bytes &out, quint16 type, const QByteArray &data)
{
    out.u16(type);
    out.u16(quint16(data.size()));
    out.raw(data);
}

// Shared string table: strings written as uncompressed UTF-16; a string that does not fit the
// record goes on in a CONTINUE record, whose first byte repeats the string's flags.
void sharedStrings(Bytes &out, const QStringList &strings, int total)
{
    QList<QByteArray> records;
    Bytes current;
    // total counts every use of a string, while strings.size() counts the distinct ones.
    current.u32(quint32(total));
    current.u32(quint32(strings.size()));
    for (const QString &s : strings) {
        // Header (length and flags) must not be split: start a CONTINUE when it does not fit.
        if (current.size() + 3 + 2 > kMaxRecordData) {
            records << current.data();
            current = Bytes();
        }
        current.u16(quint16(s.size()));
        // Flag 0x01 marks the characters as uncompressed UTF-16.
        current.u8(0x01);
        int i = 0;
        while (i < s.size()) {
            // Room is counted in characters, two bytes each; when it reaches zero, the record is
            // flushed and the string's characters go on in the next one.
            const int room = (kMaxRecordData - current.size()) / 2;
            if (room <= 0) {
                records << current.data();
                current = Bytes();
                // The continued part of a string starts with its flag byte again, as the reader
                // expects.
                current.u8(0x01);
                continue;
            }
            const int n = std::min(room, int(s.size()) - i);
            current.utf16(s.mid(i, n));
            i += n;
        }
    }
    // The last record is always pushed, so records.first() exists even when there are no strings.
    records << current.data();
    record(out, 0x00FC, records.first());
    for (int i = 1; i < records.size(); ++i)
        record(out, 0x003C, records[i]);
}

// Beginning-of-file record data in BIFF8 (0x0600); kind is 0x0005 for the workbook globals and
// 0x0010 for the worksheet.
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

// Cell XFs refer to a font and a number format; the style flag gives the fixed style-XF form used
// for the first fifteen entries.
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

double excelSerial(const QVariant &v)
{
    // With this epoch the serials match Excel's for dates from March 1900 on: 2000-01-01 gives
    // 36526, and a time of 12:00 adds 0.5.
    static const QDate epoch(1899, 12, 30);
    if (v.typeId() == QMetaType::QDate)
        return double(epoch.daysTo(v.toDate()));
    const QDateTime dt = v.toDateTime();
    return double(epoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QByteArray workbookStream(const Table &table, const QString &sheetName)
{
    // Shared strings, headers first.
    QStringList strings;
    QHash<QString, int> index;
    int total = 0;
    // Repeated strings share one index and only total grows: "A", "B", "A" give indexes 0, 1, 0,
    // with total 3 and two strings.
    auto sst = [&](const QString &s) {
        ++total;
        auto it = index.find(s);
        if (it != index.end())
            return *it;
        index.insert(s, int(strings.size()));
        strings << s;
        return int(strings.size()) - 1;
    };

    // One more row than the data, for the header row.
    const int rowCount = int(table.rows.size()) + 1;
    int columnCount = int(table.headers.size());
    // The widest of the headers and every row decides the sheet's column count.
    for (const QVariantList &r : table.rows)
        columnCount = std::max(columnCount, int(r.size()));

    Bytes cells;
    // XF indexes that match the three cell XFs written after the fifteen style XFs.
    const quint16 kGeneral = 15, kDate = 16, kDateTime = 17;
    // A LABELSST record (0x00FD) holds the row, the column, the XF and the index into the shared
    // string table.
    auto label = [&](int r, int c, const QString &s) {
        Bytes b;
        b.u16(quint16(r));
        b.u16(quint16(c));
        b.u16(kGeneral);
        b.u32(quint32(sst(s)));
        record(cells, 0x00FD, b.data());
    };
    for (int c = 0; c < table.headers.size(); ++c)
        label(0, c, table.headers[c]);
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariantList &row = table.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row[c];
            // Null cells get no record and stay blank in the sheet.
            if (!v.isValid() || v.isNull())
                continue;
            if (isNumber(v) || isDate(v)) {
                const bool date = isDate(v);
                // An invalid date or date-time is left blank rather than written as a serial.
                if (date && !(v.typeId() == QMetaType::QDate ? v.toDate().isValid() : v.toDateTime().isValid()))
                    continue;
                Bytes b;
                // Data rows start at sheet row 1, because row 0 holds the headers.
                b.u16(quint16(r + 1));
                b.u16(quint16(c));
                b.u16(!date ? kGeneral : v.typeId() == QMetaType::QDate ? kDate : kDateTime);
                b.f64(date ? excelSerial(v) : v.toDouble());
                // A NUMBER record (0x0203); dates are numbers too, shown as dates through XF 16 or
                // 17.
                record(cells, 0x0203, b.data());
            } else {
                const QString text = v.toString();
                // Empty text gets no record, the same as a null cell.
                if (!text.isEmpty())
                    label(r + 1, c, text);
            }
        }
    }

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
    // Four FONT records at 200 twentieths of a point (10 pt); index 1 is bold (700) and the rest
    // normal (400), each named "Arial" as five 8-bit characters.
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
    // FORMAT records; ids 164 and 165, the first free custom ids, are the ones the date XFs below
    // refer to.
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
    // Fifteen style XFs fill indexes 0 to 14, so the cell XFs land on 15, 16 and 17.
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
    QString name = sheetName;
    // Removes the characters Excel forbids in sheet names and keeps at most 31: "Ventas 2/3"
    // becomes "Ventas 23".
    for (const QChar bad : {u'/', u'\\', u'?', u'*', u'[', u']', u':'})
        name.remove(bad);
    name = name.left(31);
    if (name.isEmpty())
        name = QStringLiteral("Hoja1");
    // Offset of the sheet record; its 4-byte sheet position sits right after the 4-byte record
    // header, hence the +4 when it is patched.
    const int boundSheetAt = globals.size();
    {
        Bytes b;
        b.u32(0);  // patched below with the sheet's offset
        b.u8(0);
        b.u8(0);
        // One length byte is enough, because the name has at most 31 characters.
        b.u8(quint8(name.size()));
        b.u8(0x01);
        b.utf16(name);
        record(globals, 0x0085, b.data());
    }
    // The shared string table must come after every sst() call, which the cell loop above has
    // already made.
    sharedStrings(globals, strings, total);
    // An EOF record closes the globals.
    record(globals, 0x000A, {});

    Bytes sheet;
    record(sheet, 0x0809, bof(0x0010));
    {
        Bytes b;
        // First row 0, and rowCount as the row after the last; the columns likewise run from 0 up
        // to columnCount.
        b.u32(0);
        b.u32(quint32(rowCount));
        b.u16(0);
        b.u16(quint16(columnCount));
        b.u16(0);
        record(sheet, 0x0200, b.data());
    }
    sheet.raw(cells.data());
    {
        Bytes b;
        b.u16(0x06B6);
        b.u16(0);
        b.u16(0);
        b.u32(0x40);
        b.u16(0);
        b.u16(0);
        b.u32(0);
        record(sheet, 0x023E, b.data());
    }
    record(sheet, 0x000A, {});

    QByteArray stream = globals.data();
    // The sheet begins right after the globals, so its offset is the globals' size, written into
    // the record reserved above.
    qToLittleEndian<quint32>(quint32(stream.size()), stream.data() + boundSheetAt + 4);
    stream += sheet.data();
    return stream;
}

// A compound file (version 3, 512-byte sectors) holding one stream named "Workbook". Streams
// under 4096 bytes would belong in the mini stream; the workbook is padded past that size instead,
// which readers accept since the records end with their own end-of-file marker.
QByteArray compoundFile(QByteArray workbook)
{
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFat = 0xFFFFFFFD;
    // Padding to 4096 keeps the stream out of the mini stream, as the comment above explains.
    if (workbook.size() < 4096)
        workbook.append(QByteArray(4096 - workbook.size(), '\0'));
    const quint32 streamSize = quint32(workbook.size());
    // Rounds up to whole sectors: a 5000-byte workbook takes 10 sectors and is padded to 5120.
    const int streamSectors = int((workbook.size() + 511) / 512);
    workbook.append(QByteArray(streamSectors * 512 - workbook.size(), '\0'));
    // The directory takes the sector right after the stream.
    const int directorySector = streamSectors;
    int fatSectors = 1;
    // Each FAT sector holds 128 entries, covering the stream, the directory and the FAT itself; 10
    // stream sectors give (10 + 1 + 1 + 127) / 128 = 1.
    while ((streamSectors + 1 + fatSectors + 127) / 128 > fatSectors)
        ++fatSectors;
    // The header lists at most 109 FAT sectors; beyond that the result is empty, which write
    // reports as too much data.
    if (fatSectors > 109)
        return {};

    Bytes header;
    header.raw(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    header.zeros(16);
    header.u16(0x003E);
    header.u16(0x0003);
    header.u16(0xFFFE);
    // Sector shift 9 for 512-byte sectors, and mini-sector shift 6 for 64-byte ones.
    header.u16(9);
    header.u16(6);
    header.zeros(6);
    header.u32(0);
    header.u32(quint32(fatSectors));
    header.u32(quint32(directorySector));
    header.u32(0);
    // The mini-stream cutoff, the same 4096 the workbook is padded to.
    header.u32(4096);
    header.u32(kEnd);
    header.u32(0);
    header.u32(kEnd);
    header.u32(0);
    // The FAT sectors follow the directory sector, and the unused slots are marked free.
    for (int i = 0; i < 109; ++i)
        header.u32(i < fatSectors ? quint32(directorySector + 1 + i) : kFree);

    // A 128-byte directory entry with the UTF-16 name padded to 64 bytes and its byte length
    // including the terminator ("Workbook" gives 18).
    auto entry = [](Bytes &b, const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        constexpr quint32 kNone = 0xFFFFFFFF;
        b.utf16(name);
        b.zeros(64 - 2 * int(name.size()));
        b.u16(quint16(2 * (name.size() + 1)));
        b.u8(type);
        b.u8(1);  // black
        b.u32(kNone);
        b.u32(kNone);
        b.u32(child);
        b.zeros(16 + 4 + 8 + 8);
        b.u32(start);
        b.u32(size);
        b.u32(0);
    };
    Bytes directory;
    // The root (type 5) has entry 1, the workbook, as its child; with no mini stream it starts at
    // end-of-chain with size 0.
    entry(directory, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    // A stream entry (type 2) starting at sector 0; its size includes the padding to 4096 but not
    // the padding to a whole sector.
    entry(directory, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, streamSize);
    // Two empty entries fill the directory sector: four 128-byte entries make 512 bytes.
    for (int i = 0; i < 2; ++i) {  // unused entries
        directory.zeros(64 + 2 + 2);
        directory.u32(0xFFFFFFFF);
        directory.u32(0xFFFFFFFF);
        directory.u32(0xFFFFFFFF);
        directory.zeros(16 + 4 + 8 + 8 + 4 + 4 + 4);
    }

    Bytes fat;
    // The stream sectors chain 0, 1, 2 and so on up to an end mark; the directory sector is a
    // one-sector chain, and the FAT sectors are marked as FAT.
    for (int i = 0; i < streamSectors; ++i)
        fat.u32(i + 1 < streamSectors ? quint32(i + 1) : kEnd);
    fat.u32(kEnd);
    for (int i = 0; i < fatSectors; ++i)
        fat.u32(kFat);
    while (fat.size() < fatSectors * 512)
        fat.u32(kFree);

    // The 512-byte header, then sector 0 onward: the stream, the directory, then the FAT.
    return header.data() + workbook + directory.data() + fat.data();
}

} // namespace

QByteArray toXls(const Table &table, const QString &sheetName)
{
    int columns = int(table.headers.size());
    for (const QVariantList &r : table.rows)
        columns = std::max(columns, int(r.size()));
    // The limits of an Excel 97-2003 sheet: 65536 rows, the header row included, and 256 columns.
    if (table.rows.size() + 1 > 65536 || columns > 256)
        return {};
    return compoundFile(workbookStream(table, sheetName));
}

QByteArray encode(const Table &table, Format format, const QString &title)
{
    switch (format) {
    case Format::Text: return toText(table);
    case Format::Csv: return toCsv(table);
    case Format::Html: return toHtml(table, title);
    case Format::Rtf: return toRtf(table);
    // An empty title still gives the sheet a name.
    case Format::Excel: return toXls(table, title.isEmpty() ? QStringLiteral("Hoja1") : title);
    }
    return {};
}

bool write(const QString &path, Format format, const Table &table, QString *error, const QString &title)
{
    const QByteArray bytes = encode(table, format, title);
    // Only the Excel writer returns an empty result, when the table is too large for the format.
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Demasiadas filas o columnas para el formato elegido.");
        return false;
    }
    QSaveFile file(path);
    // A failure to open, a short write or a failed commit all report the file's error, and the
    // target is left as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace exports
