#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Writing a table of rows to a file in one of the five formats that the lists and the voucher
// report offer. A cell keeps its type: integers and doubles are numbers, QDate and QDateTime are
// dates, anything else is text.
namespace exports {

enum class Format { Text = 1, Csv = 2, Html = 3, Rtf = 4, Excel = 5 };

struct Table {
    QStringList headers;
    QList<QVariantList> rows;
};

// The five save-dialog filters in Qt style, in the order of Format.
QStringList filters();
// The format of a filter index (0 = first filter) of filters().
Format formatOfFilter(int filterIndex);
// "txt", "csv", "htm", "rtf", "xls".
QString extension(Format format);
// The chosen name with "." + extension appended unless it already ends in the extension's three
// letters (compared in upper case): "ventas" -> "ventas.xls", "ventas.XLS" unchanged.
QString fileNameFor(const QString &chosen, Format format);

// Text of a cell as the text formats write it: dates yyyy/mm/dd, numbers with '.' as decimal mark.
QString cellText(const QVariant &cell);

QByteArray toText(const Table &table);
QByteArray toCsv(const Table &table);
QByteArray toHtml(const Table &table, const QString &title = {});
QByteArray toRtf(const Table &table);
// An Excel 97-2003 workbook (BIFF8 in a compound file) with one sheet. Empty when the table does
// not fit the format (more than 65536 rows or 256 columns).
QByteArray toXls(const Table &table, const QString &sheetName = QStringLiteral("Hoja1"));

QByteArray encode(const Table &table, Format format, const QString &title = {});
// Writes the file; false with a reason in *error when it cannot be written.
bool write(const QString &path, Format format, const Table &table, QString *error = nullptr,
           const QString &title = {});

} // namespace exports
