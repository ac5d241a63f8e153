#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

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

// Told how far a long export has gone (done of total steps); answers false to stop it.
using Advance = std::function<bool(qint64 done, qint64 total)>;

// Why the table does not fit the format, with the format's real limit; empty when it fits.
// Only the spreadsheet has one: 256 columns.
QString fitError(const Table &table, Format format);

QByteArray toText(const Table &table);
QByteArray toCsv(const Table &table);
QByteArray toHtml(const Table &table, const QString &title = {});
QByteArray toRtf(const Table &table);
// An Excel 97-2003 workbook (BIFF8 in a compound file), with the row index and the string index
// that Excel expects. A sheet holds 65,536 rows: a longer table goes on in sheets "name (2)",
// "name (3)"..., each starting with the titles. Empty when the table does not fit (see fitError).
QByteArray toXls(const Table &table, const QString &sheetName = QStringLiteral("Hoja1"));

QByteArray encode(const Table &table, Format format, const QString &title = {});
// Writes the file in one pass, without holding it in memory. False with a reason in *error when
// it cannot be written; false with an empty *error when `advance` stopped it (no file is left).
bool write(const QString &path, Format format, const Table &table, QString *error = nullptr,
           const QString &title = {}, const Advance &advance = {});

} // namespace exports
