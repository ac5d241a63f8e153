/*
 * Tests the export encoders and the Grid view. The export tests cover the file-name rule, the CSV,
 * text, HTML and RTF encodings, the spreadsheet writer with its column limit, large files and
 * extra sheets, and stopping mid-write. Spreadsheets are checked by reading them back with two
 * outside readers: LibreOffice converts them headless to flat OpenDocument XML, and an inline
 * Python xlrd script dumps them as JSON. If either tool is missing, the test fails with the
 * reason. PacketModel feeds rows in packets of 1000, so grid actions that need the whole result
 * must fetch the rest. Questions asked through the grid are answered by the ScriptedDialogs queue.
 */
#include "core/dialogs.h"
#include "core/exports.h"
#include "platform/grid.h"
#include "core/guard.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QSignalSpy>
#include <QMenu>
#include <QDir>

namespace {

// Three columns: a name, an amount shown right-aligned with its typed value for exports, and a flag.
QStandardItemModel *sample(QObject *parent)
{
    auto *m = new QStandardItemModel(0, 3, parent);
    m->setHorizontalHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Valor"), QStringLiteral("Activa")});
    const QList<std::tuple<QString, QString, QString>> rows = {
        {"Bogotá", "1200.50", "S"}, {"Cali", "300.25", "N"}, {"Cartagena", "10.00", "S"}, {"Armenia", "0.00", "S"}};
    for (const auto &[name, value, flag] : rows) {
        auto *v = new QStandardItem(value);
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // ExportRole carries the value as a double, so exports and sums use numbers while the cell
        // shows text. The four amounts add up to 1200.50 + 300.25 + 10.00 + 0.00 = 1510.75, which
        // the footer test expects.
        v->setData(value.toDouble(), Grid::ExportRole);
        m->appendRow({new QStandardItem(name), v, new QStandardItem(flag)});
    }
    return m;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields an empty array, the same as an empty file; callers treat
    // empty as failure.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The cells LibreOffice reads from a file, as (value type, value) per cell, through its flat
// OpenDocument conversion.
QList<QList<QPair<QString, QString>>> cellsSeenByLibreOffice(const QString &path, QString *why)
{
    // findExecutable searches PATH and returns an empty string when soffice is not found. The
    // empty result list then makes callers fail with `why`.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *why = QStringLiteral("LibreOffice is not installed");
        return {};
    }
    QTemporaryDir out;
    QProcess p;
    // The conversion runs with a profile created inside the temporary directory, so it does not
    // use the user's own LibreOffice profile.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + out.path() + QStringLiteral("/profile"),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fods"),
                      QStringLiteral("--outdir"), out.path(), path});
    // The wait lasts up to 300000 ms and its result is not checked; success is judged only by
    // whether the converted file exists.
    p.waitForFinished(300000);
    // The output is named after the input's complete base name, so lista.xls becomes lista.fods in
    // the output directory.
    const QString converted = out.path() + u'/' + QFileInfo(path).completeBaseName() + QStringLiteral(".fods");
    const QByteArray xml = readFile(converted);
    if (xml.isEmpty()) {
        *why = QStringLiteral("LibreOffice did not convert the file: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    QList<QList<QPair<QString, QString>>> result;
    QList<QPair<QString, QString>> cells;
    QXmlStreamReader r(xml);
    QString type, value, text;
    int repeat = 1;
    bool inCell = false;
    // A streaming parse. A row start clears the row, a cell start reads its repeat count, type and
    // typed value, paragraphs inside a cell build up its text, a cell end appends the pair once
    // per repeat, and a row end trims and stores the row.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.namespaceUri() == table && r.name() == QLatin1String("table-row")) {
            cells.clear();
        } else if (r.isStartElement() && r.namespaceUri() == table && r.name() == QLatin1String("table-cell")) {
            inCell = true;
            // A missing number-columns-repeated attribute reads as 0, and std::max turns that into
            // 1.
            repeat = std::max(1, r.attributes().value(table, QStringLiteral("number-columns-repeated")).toInt());
            type = r.attributes().value(office, QStringLiteral("value-type")).toString();
            // Float cells take office:value and date cells take office:date-value. Any other type
            // is filled from the paragraph text when the cell ends.
            value = type == QLatin1String("float") ? r.attributes().value(office, QStringLiteral("value")).toString()
                    : type == QLatin1String("date") ? r.attributes().value(office, QStringLiteral("date-value")).toString()
                                                    : QString();
            text.clear();
        } else if (r.isStartElement() && inCell && r.name() == QLatin1String("p")) {
            // Several paragraphs in one cell are joined with a newline.
            if (!text.isEmpty())
                text += u'\n';
            text += r.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (r.isEndElement() && r.namespaceUri() == table && r.name() == QLatin1String("table-cell")) {
            inCell = false;
            if (type != QLatin1String("float") && type != QLatin1String("date"))
                value = text;
            // A run of more than 20 untyped cells is dropped rather than expanded into that many
            // empty pairs.
            if (!(type.isEmpty() && repeat > 20))
                for (int i = 0; i < repeat; ++i)
                    cells << qMakePair(type, value);
        } else if (r.isEndElement() && r.namespaceUri() == table && r.name() == QLatin1String("table-row")) {
            // Trailing untyped cells are removed, and a row left empty is not stored. In the
            // spreadsheet test, for example, the third row shrinks to its code and its 0 because
            // the null date and empty note come back untyped.
            while (!cells.isEmpty() && cells.last().first.isEmpty())
                cells.removeLast();
            if (!cells.isEmpty())
                result << cells;
        }
    }
    return result;
}

// The cells a second reader, Python's xlrd, reads from a workbook: per row, per cell null, a
// number, "date:yyyy-mm-ddThh:mm:ss" or the text. Its warnings about the file's structure go to
// *warnings.
// Every sheet of a workbook as xlrd reads it: {"name", "rows"}, the cells typed as xlrdValue.
QJsonArray sheetsSeenByXlrd(const QString &path, QString *why, QString *warnings)
{
    // Uses /usr/bin/python3 if it exists, and otherwise whichever python3 PATH finds.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                            : QStringLiteral("python3");
    // The script maps empty cells to None, numbers to floats, dates to "date:" plus ISO date-time,
    // and anything else to its value. It drops trailing Nones from each row and captures xlrd's
    // log in a string, so structural warnings can be checked.
    const QString script = QStringLiteral(
        "import sys, json, io, xlrd\n"
        "log = io.StringIO()\n"
        "book = xlrd.open_workbook(sys.argv[1], logfile=log)\n"
        "sheets = []\n"
        "for sheet in book.sheets():\n"
        "    rows = []\n"
        "    for r in range(sheet.nrows):\n"
        "        row = []\n"
        "        for c in range(sheet.ncols):\n"
        "            cell = sheet.cell(r, c)\n"
        "            if cell.ctype == xlrd.XL_CELL_EMPTY: row.append(None)\n"
        "            elif cell.ctype == xlrd.XL_CELL_NUMBER: row.append(cell.value)\n"
        "            elif cell.ctype == xlrd.XL_CELL_DATE:\n"
        "                row.append('date:' + xlrd.xldate.xldate_as_datetime(cell.value, book.datemode).isoformat())\n"
        "            else: row.append(cell.value)\n"
        "        while row and row[-1] is None: row.pop()\n"
        "        rows.append(row)\n"
        "    sheets.append({'name': sheet.name, 'rows': rows})\n"
        "json.dump({'sheets': sheets, 'log': log.getvalue()}, sys.stdout)\n");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, path});
    // Large workbooks are given up to 600000 ms.
    p.waitForFinished(600000);
    const QJsonObject result = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    // A non-zero exit or output that is not a JSON object counts as failure. `why` then carries
    // stderr, and an empty array is returned.
    if (p.exitCode() != 0 || result.isEmpty()) {
        *why = QStringLiteral("xlrd did not read the file (Debian package python3-xlrd): ") +
               QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    *warnings = result.value(QStringLiteral("log")).toString();
    return result.value(QStringLiteral("sheets")).toArray();
}

// The rows of a workbook's first sheet as xlrd reads them.
QJsonArray cellsSeenByXlrd(const QString &path, QString *why, QString *warnings)
{
    // On failure the array is empty, at(0) gives an undefined value, and the chain ends in an
    // empty rows array, which callers treat as failure.
    return sheetsSeenByXlrd(path, why, warnings).at(0).toObject().value(QStringLiteral("rows")).toArray();
}

// A table as long and wide as asked, of texts that are all different, numbers, dates and empty
// cells, like the lists and the voucher report.
exports::Table bigTable(int rows, int columns)
{
    exports::Table t;
    for (int c = 0; c < columns; ++c)
        t.headers << QStringLiteral("Columna %1").arg(c);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (int c = 0; c < columns; ++c) {
            // The columns cycle in sixes: unique text, a double r*1.25+c, a date 2014-01-01 plus
            // r%400 days, a leading-zero text that is null every fifth row, a qlonglong r*1000-c,
            // and long text. Row 3, for example, has 3.75 + 1 = 4.75 in column 1 and 2996 in
            // column 4.
            switch (c % 6) {
            case 0: row << QStringLiteral("Peña %1-%2").arg(r).arg(c); break;
            case 1: row << r * 1.25 + c; break;
            case 2: row << QDate(2014, 1, 1).addDays(r % 400); break;
            case 3: row << (r % 5 == 0 ? QVariant() : QVariant(QStringLiteral("0%1").arg(r))); break;
            case 4: row << qlonglong(r) * 1000 - c; break;
            default: row << QStringLiteral("Texto largo de la fila %1 y la columna %2").arg(r).arg(c); break;
            }
        }
        t.rows << row;
    }
    return t;
}

// The cell as xlrd gives it back.
QJsonValue xlrdValue(const QVariant &v)
{
    // Maps a table value to what the xlrd script prints. Null becomes null; a date gets
    // "T00:00:00" because xlrd returns a date-time; qlonglong and double become doubles because
    // xlrd numbers are floats; anything else becomes its string.
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    if (v.typeId() == QMetaType::QDate)
        return QStringLiteral("date:") + v.toDate().toString(Qt::ISODate) + QStringLiteral("T00:00:00");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    return v.toString();
}

// A source that reads its rows in packets of 1000, as a data set's grid does: names
// "CLIENTE 0000" onwards and their numbers.
class PacketModel : public QAbstractTableModel {
public:
    // Starts with no rows; rows appear only through fetchMore.
    PacketModel(int total, QObject *parent) : QAbstractTableModel(parent), m_total(total) {}
    // Only rows already fetched are counted.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_read; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Names are padded to four digits, so row 7 is "CLIENTE 0007"; column 1 holds the row
        // number.
        return index.column() == 0 ? QVariant(QStringLiteral("CLIENTE %1").arg(index.row(), 4, 10, QChar(u'0')))
                                   : QVariant(qlonglong(index.row()));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("Nombre") : QStringLiteral("Número");
        return {};
    }
    // More can be fetched while fewer than m_total rows have been read.
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_read < m_total; }
    // The next packet fails, as on a lost connection, and the rest is gone.
    bool failing = false;
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid())
            return;
        // m_total is cut to the rows already read before throwing, so canFetchMore is false
        // afterward and no further fetch is offered.
        if (failing) {
            m_total = m_read;
            throw std::runtime_error("connection lost");
        }
        // Each packet adds up to 1000 rows. With 2500 rows the packets are 0–999, 1000–1999 and
        // 2000–2499.
        const int next = std::min(m_total, m_read + 1000);
        // The begin/end pair tells the proxy and the view which rows were added.
        beginInsertRows({}, m_read, next - 1);
        m_read = next;
        endInsertRows();
    }

private:
    int m_total;
    int m_read = 0;
};

} // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    // ---- exports

    void extensionRule_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("written");
        // The rows show the numbering: formats 1 to 5 are text, CSV, HTML, RTF and spreadsheet.
        // The extension is added unless the name's last three letters already match it, ignoring
        // case. So "ventas.html" ends in "tml" and gains ".htm", while "informe_xls" is kept as it
        // is.
        QTest::newRow("spreadsheet, no extension") << "ventas" << 5 << "ventas.xls";
        QTest::newRow("spreadsheet, upper case") << "ventas.XLS" << 5 << "ventas.XLS";
        QTest::newRow("html filter, .html name") << "ventas.html" << 3 << "ventas.html.htm";
        QTest::newRow("text") << "Terceros" << 1 << "Terceros.txt";
        QTest::newRow("csv already") << "a.csv" << 2 << "a.csv";
        QTest::newRow("rtf after other extension") << "a.txt" << 4 << "a.txt.rtf";
        QTest::newRow("only the last three letters count") << "informe_xls" << 5 << "informe_xls";
    }
    void extensionRule()
    {
        QFETCH(QString, chosen);
        QFETCH(int, format);
        QFETCH(QString, written);
        QCOMPARE(exports::fileNameFor(chosen, exports::Format(format)), written);
    }

    // Fields with a comma, quote, CR or LF are quoted, with inner quotes doubled. Text starting
    // with =, +, -, @, a tab or CR gets an apostrophe first, and the result is then quoted if it
    // needs it, as in the formula and carriage-return-first rows.
    void csvQuotesAsTheRfcSays_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Cali" << "Cali";
        QTest::newRow("comma") << "Perez, Juan" << "\"Perez, Juan\"";
        QTest::newRow("quote") << "O\"Brien" << "\"O\"\"Brien\"";
        QTest::newRow("line break") << "a\nb" << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"";
        QTest::newRow("single quote stays") << "D'Angelo" << "D'Angelo";
        QTest::newRow("empty") << "" << "";
        // Texts a spreadsheet would run as formulas open as text.
        QTest::newRow("formula") << "=HYPERLINK(\"http://x.co\",\"Ver\")"
                                 << "\"'=HYPERLINK(\"\"http://x.co\"\",\"\"Ver\"\")\"";
        QTest::newRow("plus") << "+57 300 1234567" << "'+57 300 1234567";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("tab first") << "\t=1" << "'\t=1";
        QTest::newRow("carriage return first") << "\r=1" << "\"'\r=1\"";
        QTest::newRow("equals inside") << "a=b" << "a=b";
    }
    void csvQuotesAsTheRfcSays()
    {
        QFETCH(QString, cell);
        QFETCH(QString, field);
        exports::Table t{{QStringLiteral("A"), QStringLiteral("B")}, {{cell, 7}}};
        // The encoded CSV carries a byte order mark, which is removed before comparing.
        const QString csv = QString::fromUtf8(exports::toCsv(t)).remove(QChar(0xFEFF));
        // Each record ends in CRLF, and the number 7 is written as it is.
        QCOMPARE(csv, QStringLiteral("A,B\r\n") + field + QStringLiteral(",7\r\n"));
    }

    // Numbers and dates are not texts: a negative amount stays a number.
    void csvKeepsNegativeNumbers()
    {
        // The header "=A" is text and gets the apostrophe; -5 and -2.5 are numbers and stay bare;
        // a date is written as yyyy/MM/dd.
        exports::Table t{{QStringLiteral("=A")}, {{-5}, {-2.5}, {QDate(2014, 5, 31)}}};
        const QString csv = QString::fromUtf8(exports::toCsv(t)).remove(QChar(0xFEFF));
        QCOMPARE(csv, QStringLiteral("'=A\r\n-5\r\n-2.5\r\n2014/05/31\r\n"));
    }

    // Text output is tab-separated with CRLF, and a null cell is empty. HTML escapes angle
    // brackets but not braces. RTF escapes braces and writes ñ as a Unicode escape with a ?
    // fallback.
    void textHtmlAndRtfCarryTheCells()
    {
        exports::Table t{{QStringLiteral("Nombre"), QStringLiteral("Fecha")},
                         {{QStringLiteral("Peña <S.A.> {x}"), QDate(2014, 5, 31)}, {QStringLiteral("Ana"), QVariant()}}};
        QCOMPARE(QString::fromUtf8(exports::toText(t)),
                 QStringLiteral("Nombre\tFecha\r\nPeña <S.A.> {x}\t2014/05/31\r\nAna\t\r\n"));
        const QString html = QString::fromUtf8(exports::toHtml(t, QStringLiteral("Terceros")));
        QVERIFY(html.contains(QStringLiteral("<td>Peña &lt;S.A.&gt; {x}</td><td>2014/05/31</td>")));
        QVERIFY(html.contains(QStringLiteral("<th>Nombre</th><th>Fecha</th>")));
        const QByteArray rtf = exports::toRtf(t);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("Pe\\u241?a <S.A.> \\{x\\}"));
    }

    void spreadsheetOpensWithTheSameCells()
    {
        QTemporaryDir dir;
        const QString longText(300, u'x');
        exports::Table t;
        t.headers = {QStringLiteral("Código"), QStringLiteral("Valor"), QStringLiteral("Fecha"), QStringLiteral("Nota")};
        t.rows << QVariantList{QStringLiteral("00123"), 1200.5, QDate(2014, 5, 31), QStringLiteral("Peña, \"S.A.\"")};
        t.rows << QVariantList{QStringLiteral("B"), qlonglong(-7), QDate(2000, 2, 29), longText};
        t.rows << QVariantList{QStringLiteral("00123"), 0, QVariant(), QString()};
        const QString path = dir.filePath(QStringLiteral("lista.xls"));
        QString error;
        QVERIFY2(exports::write(path, exports::Format::Excel, t, &error, QStringLiteral("Terceros")), qPrintable(error));
        // The written file must begin with this fixed eight-byte signature.
        QVERIFY(readFile(path).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));

        QString why;
        const auto cells = cellsSeenByLibreOffice(path, &why);
        if (cells.isEmpty())
            QFAIL(qPrintable(why));
        using C = QPair<QString, QString>;
        // LibreOffice must see "00123" as a string with its leading zeros, amounts as floats,
        // dates as dates, and the 300-character text whole. The last row keeps only its first two
        // cells because its null date and empty note are trimmed.
        const QList<QList<C>> expected = {
            {C("string", "Código"), C("string", "Valor"), C("string", "Fecha"), C("string", "Nota")},
            {C("string", "00123"), C("float", "1200.5"), C("date", "2014-05-31"), C("string", "Peña, \"S.A.\"")},
            {C("string", "B"), C("float", "-7"), C("date", "2000-02-29"), C("string", longText)},
            {C("string", "00123"), C("float", "0")},
        };
        QCOMPARE(cells, expected);
    }

    void manyStringsSpanContinueRecords()
    {
        // Enough distinct text to run the shared-string table over several records.
        QTemporaryDir dir;
        exports::Table t;
        t.headers = {QStringLiteral("Texto")};
        for (int i = 0; i < 600; ++i)
            t.rows << QVariantList{QStringLiteral("fila %1 ").arg(i) + QString(20, QChar(u'a' + i % 26))};
        const QString path = dir.filePath(QStringLiteral("largo.xls"));
        QVERIFY(exports::write(path, exports::Format::Excel, t));
        QString why;
        const auto cells = cellsSeenByLibreOffice(path, &why);
        if (cells.isEmpty())
            QFAIL(qPrintable(why));
        // One title row plus 600 data rows.
        QCOMPARE(cells.size(), 601);
        for (int i = 0; i < 600; ++i)
            QCOMPARE(cells[i + 1].value(0).second, t.rows[i][0].toString());
    }

    void spreadsheetRefusesWhatItCannotHold()
    {
        exports::Table t;
        t.headers = QStringList(257, QStringLiteral("c"));
        // 257 columns is one more than the limit named in the message, so toXls returns nothing,
        // write fails and the error gives both counts.
        QVERIFY(exports::toXls(t).isEmpty());
        QString error;
        QVERIFY(!exports::write(QDir::temp().filePath(QStringLiteral("nunca.xls")), exports::Format::Excel, t, &error));
        QCOMPARE(error, QStringLiteral("Un libro de Excel admite hasta 256 columnas; la selección tiene 257 columnas."));
    }

    // Past 7 MB the allocation table needs its own index (DIFAT); both readers must agree on
    // every cell of a long list and of a wide month of the voucher report.
    void largeSpreadsheetsReadBackWhole_data()
    {
        // Both shapes produce files over 7.5 MB.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("30,000 rows by 8 columns") << 30000 << 8;
        QTest::newRow("4,000 rows by 55 columns") << 4000 << 55;
    }
    void largeSpreadsheetsReadBackWhole()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QTemporaryDir dir;
        const exports::Table t = bigTable(rows, columns);
        const QString path = dir.filePath(QStringLiteral("grande.xls"));
        QString error;
        QVERIFY2(exports::write(path, exports::Format::Excel, t, &error, QStringLiteral("Comprobantes")), qPrintable(error));
        // Checks that the file really passed that size, so the case the test is about is
        // exercised.
        QVERIFY(QFileInfo(path).size() > 7500000);

        QString why, warnings;
        const QJsonArray xlrd = cellsSeenByXlrd(path, &why, &warnings);
        if (xlrd.isEmpty())
            QFAIL(qPrintable(why));
        // xlrd's log must be empty, so any warning about the file's structure fails the test.
        QCOMPARE(warnings, QString());
        QCOMPARE(xlrd.size(), rows + 1);
        QCOMPARE(xlrd.at(0).toArray().at(columns - 1).toString(), t.headers.last());
        for (int r = 0; r < rows; ++r) {
            const QJsonArray row = xlrd.at(r + 1).toArray();
            for (int c = 0; c < columns; ++c)
                if (row.at(c) != xlrdValue(t.rows[r][c]))
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2").arg(r).arg(c)));
        }

        const auto office = cellsSeenByLibreOffice(path, &why);
        if (office.isEmpty())
            QFAIL(qPrintable(why));
        QCOMPARE(office.size(), rows + 1);
        // LibreOffice is checked on the first, middle and last data rows only, in the first and
        // last columns; the last column is compared with its cellText form.
        for (int r : {0, rows / 2, rows - 1}) {
            QCOMPARE(office[r + 1].value(0).second, t.rows[r][0].toString());
            QCOMPARE(office[r + 1].value(columns - 1).second, exports::cellText(t.rows[r][columns - 1]));
        }
    }

    // A sheet holds 65,536 rows, titles included; the rest of a longer table goes on in further
    // sheets, each starting with the titles, and no row is lost or repeated at the seams.
    void spreadsheetGoesOnInFurtherSheets()
    {
        QTemporaryDir dir;
        exports::Table t;
        t.headers = {QStringLiteral("N"), QStringLiteral("Texto")};
        const auto fill = [&t](int rows) {
            t.rows.clear();
            for (int r = 0; r < rows; ++r)
                t.rows << QVariantList{r, QStringLiteral("fila %1").arg(r)};
        };
        struct Case {
            int rows;
            QStringList names;
        };
        // 65535 data rows plus the titles exactly fill one sheet. 2*65535+2 = 131072 rows fill two
        // sheets and put two rows on a third, named with " (2)" and " (3)".
        for (const Case &c : {Case{65535, {QStringLiteral("Comprobantes")}},
                              Case{2 * 65535 + 2, {QStringLiteral("Comprobantes"), QStringLiteral("Comprobantes (2)"),
                                                   QStringLiteral("Comprobantes (3)")}}}) {
            fill(c.rows);
            const QString path = dir.filePath(QStringLiteral("hojas.xls"));
            QString error;
            QVERIFY2(exports::write(path, exports::Format::Excel, t, &error, QStringLiteral("Comprobantes")),
                     qPrintable(error));
            QString why, warnings;
            const QJsonArray sheets = sheetsSeenByXlrd(path, &why, &warnings);
            if (sheets.isEmpty())
                QFAIL(qPrintable(why));
            QCOMPARE(warnings, QString());
            QCOMPARE(sheets.size(), c.names.size());
            // `next` counts data rows across sheets. Row 0 of each sheet must be the titles, and
            // the numbering must carry on across sheets, so a lost or repeated row at a seam shows
            // as a mismatch.
            int next = 0;
            for (int k = 0; k < sheets.size(); ++k) {
                const QJsonObject sheet = sheets.at(k).toObject();
                QCOMPARE(sheet.value(QStringLiteral("name")).toString(), c.names[k]);
                const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();
                QVERIFY(rows.size() <= 65536);
                QCOMPARE(rows.at(0).toArray().at(1).toString(), QStringLiteral("Texto"));
                for (int r = 1; r < rows.size(); ++r, ++next) {
                    if (rows.at(r).toArray().at(0).toDouble() != next ||
                        rows.at(r).toArray().at(1).toString() != QStringLiteral("fila %1").arg(next))
                        QFAIL(qPrintable(QStringLiteral("sheet %1, row %2").arg(k).arg(r)));
                }
            }
            // Every data row was seen exactly once in total.
            QCOMPARE(next, c.rows);
        }
        // LibreOffice reads the three sheets' rows one after the other.
        QString why;
        // The second case overwrote hojas.xls, so this reads the three-sheet file.
        const auto office = cellsSeenByLibreOffice(dir.filePath(QStringLiteral("hojas.xls")), &why);
        if (office.isEmpty())
            QFAIL(qPrintable(why));
        // 65536 + 65536 + 3 rows: two full sheets, then the third sheet's titles and two rows.
        // Index 65535 is the last row of the first sheet ("fila 65534"), index 65536 is the second
        // sheet's titles, and the last row is "fila 131071".
        QCOMPARE(office.size(), 65536 + 65536 + 3);
        QCOMPARE(office[65535].value(1).second, QStringLiteral("fila 65534"));
        QCOMPARE(office[65536].value(1).second, QStringLiteral("Texto"));
        QCOMPARE(office.last().value(1).second, QStringLiteral("fila 131071"));
    }

    void stoppedExportLeavesNoFile_data()
    {
        QTest::addColumn<int>("format");
        // One data row per format, from 1 to 5, named by its extension.
        for (int f = 1; f <= 5; ++f)
            QTest::newRow(qPrintable(exports::extension(exports::Format(f)))) << f;
    }
    void stoppedExportLeavesNoFile()
    {
        QFETCH(int, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("parado"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antes");
        old.close();
        qint64 seen = 0;
        QString error = QStringLiteral("sin tocar");
        // The progress callback returns false once `done` reaches 1000, which stops the write.
        // write then returns false and sets the error to empty, replacing "sin tocar", so a stop
        // is not reported as an error.
        QVERIFY(!exports::write(path, exports::Format(format), bigTable(3000, 3), &error, {},
                                [&seen](qint64 done, qint64) {
                                    seen = done;
                                    return done < 1000;
                                }));
        QCOMPARE(error, QString());
        QVERIFY(seen >= 1000);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("antes"));  // the earlier file stays as it was
    }

    // ---- the grid

    void proxyPassesTheModelTester()
    {
        Grid grid;
        auto *m = sample(&grid);
        grid.setModel(m);
        grid.setCheckColumn(2, true);
        // The tester checks the proxy's consistency through every change below: filtering,
        // sorting, an insert, a remove, a check-state edit and turning the filter off.
        QAbstractItemModelTester tester(grid.proxy(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.setFilterRowVisible(true);
        grid.filterEdit(0)->setText(QStringLiteral("ca"));
        // "ca" keeps Cali and Cartagena.
        QCOMPARE(grid.proxy()->rowCount(), 2);
        grid.setTitleClick(Grid::TitleClick::Sort);
        // sectionClicked is a signal, so emitting it directly acts as a click on the title without
        // showing the widget.
        grid.horizontalHeader()->sectionClicked(0);
        m->appendRow({new QStandardItem(QStringLiteral("Caucasia")), new QStandardItem(QStringLiteral("1")),
                      new QStandardItem(QStringLiteral("N"))});
        m->removeRow(0);
        grid.proxy()->setData(grid.proxy()->index(0, 2), int(Qt::Checked), Qt::CheckStateRole);
        grid.setFilterRowVisible(false);
        // Four rows again, because one was appended and one removed.
        QCOMPARE(grid.proxy()->rowCount(), 4);
    }

    // Each action starts on a fresh grid that has read only the first packet.
    void wholeResultBehindTheFirstPacket()
    {
        // Builds a grid over 2500 rows with the first packet fetched before setModel, so the proxy
        // starts with 1000 rows. The long search timeout keeps the typed search text from
        // resetting during the test.
        auto grid = [] {
            auto *g = new Grid;
            auto *m = new PacketModel(2500, g);
            m->fetchMore({});
            g->setModel(m);
            g->setSearchTimeout(60000);
            g->setCurrentIndex(g->proxy()->index(0, 0));
            return std::unique_ptr<Grid>(g);
        };
        auto name = [](Grid &g, int row) { return g.proxy()->index(row, 0).data().toString(); };

        auto last = grid();
        QCOMPARE(last->proxy()->rowCount(), 1000);
        // Going to the last row fetches the remaining packets, reaching row 2499.
        last->goToLast();
        QCOMPARE(last->currentIndex().row(), 2499);
        QCOMPARE(name(*last, last->currentIndex().row()), QStringLiteral("CLIENTE 2499"));

        auto sorted = grid();
        sorted->setTitleClick(Grid::TitleClick::Sort);
        // The first click sorts ascending and the second descending. The sort needs all 2500 rows,
        // so CLIENTE 2499 comes first.
        sorted->horizontalHeader()->sectionClicked(0);
        sorted->horizontalHeader()->sectionClicked(0);
        QCOMPARE(name(*sorted, 0), QStringLiteral("CLIENTE 2499"));
        QCOMPARE(sorted->proxy()->rowCount(), 2500);

        auto searched = grid();
        // The typed text matches without regard to case and first matches CLIENTE 2400, which is
        // in the third packet.
        searched->keyboardSearch(QStringLiteral("cliente 24"));
        QCOMPARE(name(*searched, searched->currentIndex().row()), QStringLiteral("CLIENTE 2400"));
        QCOMPARE(searched->proxy()->rowCount(), 2500);  // read as far as the match
        // No row after 2400 contains "0999", so the search wraps to row 999.
        QVERIFY(searched->findNext(QStringLiteral("0999")));
        QCOMPARE(searched->currentIndex().row(), 999);  // wrapped to the top

        auto found = grid();
        // Row 1500 is in the second packet, so finding it needs a fetch.
        QVERIFY(found->findNext(QStringLiteral("1500")));
        QCOMPARE(found->currentIndex().row(), 1500);

        auto filtered = grid();
        filtered->setFilterRowVisible(true);
        // "cliente 249" keeps rows 2490 to 2499, 10 in all, and that takes every packet.
        filtered->filterEdit(0)->setText(QStringLiteral("cliente 249"));
        QCOMPARE(filtered->proxy()->rowCount(), 10);
        QCOMPARE(name(*filtered, 9), QStringLiteral("CLIENTE 2499"));

        auto everything = grid();
        everything->setMultiSelect(true);
        everything->selectEverything();
        // Selecting everything and building the print job both take all 2500 rows, not just the
        // first 1000.
        QCOMPARE(everything->selectedTable().rows.size(), 2500);
        auto printed = grid();
        QCOMPARE(printed->printJob().rows.size(), 2500);
    }

    void aFailedReadIsReportedAndStops()
    {
        QStringList reported;
        // The handler rethrows the exception it is given and records what().
        setUnhandledErrorHandler([&reported](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                reported << QString::fromLatin1(x.what());
            }
        });
        Grid grid;
        auto *m = new PacketModel(2500, &grid);
        m->fetchMore({});
        grid.setModel(m);
        // From here on the second packet throws.
        m->failing = true;
        grid.goToLast();
        // The handler is cleared before `reported` goes out of scope.
        setUnhandledErrorHandler({});
        QCOMPARE(reported, QStringList{QStringLiteral("connection lost")});
        QCOMPARE(grid.currentIndex().row(), 999);  // the last row read
    }

    void checkColumnsShowFlags()
    {
        Grid grid;
        auto *m = sample(&grid);
        grid.setModel(m);
        grid.setCheckColumn(2, true);
        // "S" shows as Checked and "N" as Unchecked.
        QCOMPARE(grid.proxy()->data(grid.proxy()->index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(grid.proxy()->data(grid.proxy()->index(1, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(grid.proxy()->flags(grid.proxy()->index(1, 2)) & Qt::ItemIsUserCheckable);
        QVERIFY(grid.proxy()->setData(grid.proxy()->index(1, 2), int(Qt::Checked), Qt::CheckStateRole));
        // Checking a box writes "S" back to the source item.
        QCOMPARE(m->item(1, 2)->text(), QStringLiteral("S"));
        grid.setCheckColumn(2, false);
        // Turning the check column off also removes the checkable flag.
        QVERIFY(!(grid.proxy()->flags(grid.proxy()->index(1, 2)) & Qt::ItemIsUserCheckable));
    }

    void incrementalSearchInTheCurrentColumn()
    {
        Grid grid;
        grid.setModel(sample(&grid));
        grid.setSearchTimeout(60000);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.proxy()->index(0, 0));
        // "ca" moves to Cali, the first match. Adding "r" makes "car", which Cali no longer
        // matches, so the current row moves to Cartagena.
        QTest::keyClicks(&grid, QStringLiteral("ca"));
        QCOMPARE(grid.currentIndex().row(), 1);  // Cali
        QTest::keyClicks(&grid, QStringLiteral("r"));
        QCOMPARE(grid.currentIndex().row(), 2);  // Cartagena
        QCOMPARE(grid.searchText(), QStringLiteral("car"));
        // After the time-out a key starts a new search.
        grid.setSearchTimeout(0);
        QTest::qWait(5);
        QTest::keyClicks(&grid, QStringLiteral("a"));
        QCOMPARE(grid.searchText(), QStringLiteral("a"));
        QCOMPARE(grid.currentIndex().row(), 3);  // Armenia
    }

    void findDialogMovesToTheNextMatch()
    {
        ScriptedDialogs dialogs;
        Grid grid;
        grid.setModel(sample(&grid));
        grid.setFindEnabled(true);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.proxy()->index(0, 0));
        dialogs.answerText(QStringLiteral("TAG"));
        // Ctrl+F asks for text through a TextInput dialog; "TAG" is found in Cartagena without
        // regard to case.
        QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(grid.currentIndex().row(), 2);  // Cartagena
        QCOMPARE(dialogs.texts(DialogKind::TextInput), QStringList{QStringLiteral("Texto a buscar:")});
        QVERIFY(grid.findNext(QStringLiteral("a")));  // wraps past the end
        QCOMPARE(grid.currentIndex().row(), 3);
        QVERIFY(grid.findNext(QStringLiteral("a")));
        // From Armenia the search wraps to Bogotá, whose "á" is not a plain "a", and goes on to
        // Cali.
        QCOMPARE(grid.currentIndex().row(), 1);  // Bogotá has no plain a
        dialogs.answerText(QStringLiteral("zzz"));
        QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(grid.currentIndex().row(), 1);
        // A search with no match leaves the current row where it was and beeps once.
        QCOMPARE(dialogs.beeps(), 1);
    }

    void titleClickSortsOrSignals()
    {
        Grid grid;
        grid.setModel(sample(&grid));
        QSignalSpy clicked(&grid, &Grid::titleClicked);
        // In Signal mode a title click emits titleClicked with the column and does not sort.
        grid.setTitleClick(Grid::TitleClick::Signal);
        grid.horizontalHeader()->sectionClicked(1);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 1);
        QCOMPARE(grid.proxy()->index(0, 0).data().toString(), QStringLiteral("Bogotá"));

        grid.setTitleClick(Grid::TitleClick::Sort);
        // In Sort mode the first click sorts ascending (Armenia first) and the second descending
        // (Cartagena first), and neither click emits the signal.
        grid.horizontalHeader()->sectionClicked(0);
        QCOMPARE(grid.proxy()->index(0, 0).data().toString(), QStringLiteral("Armenia"));
        grid.horizontalHeader()->sectionClicked(0);
        QCOMPARE(grid.proxy()->index(0, 0).data().toString(), QStringLiteral("Cartagena"));
        QCOMPARE(clicked.size(), 1);
    }

    void footerSumsTheShownRows()
    {
        Grid grid;
        grid.setModel(sample(&grid));
        grid.setFooterSum(1);
        // The sum uses the ExportRole values: 1510.75.
        QCOMPARE(grid.footerText(1), QStringLiteral("1510.75"));
        grid.setFilterRowVisible(true);
        grid.filterEdit(0)->setText(QStringLiteral("ca"));
        // Only the rows shown are summed: Cali 300.25 + Cartagena 10.00 = 310.25. Column 0 has no
        // footer sum and shows nothing.
        QCOMPARE(grid.footerText(1), QStringLiteral("310.25"));
        QCOMPARE(grid.footerText(0), QString());
    }

    void enterOnAReadOnlyGridAsksToSelect()
    {
        Grid grid;
        grid.setModel(sample(&grid));
        QSignalSpy enter(&grid, &Grid::returnPressed);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.proxy()->index(0, 0));
        // On a grid with no edit triggers, Return emits returnPressed.
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(enter.size(), 1);
        // An editable grid moves to the next cell instead.
        grid.setEditTriggers(QAbstractItemView::DoubleClicked);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(enter.size(), 1);
        QCOMPARE(grid.currentIndex().column(), 1);
    }

    void copyAndContextMenu()
    {
        Grid grid;
        grid.setModel(sample(&grid));
        grid.setMultiSelect(true);
        grid.setContextMenuEnabled(true);
        QStringList captions;
        for (QAction *a : grid.contextMenu()->actions())
            captions << a->text();
        // The context menu has these four actions in this order.
        QCOMPARE(captions, (QStringList{"&Copiar", "Se&lecccionar todo", "&Imprimir", "&Guardar selección"}));
        grid.selectionModel()->select(grid.proxy()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid.selectionModel()->select(grid.proxy()->index(3, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid.copySelection();
        // Rows 1 and 3 are copied with tabs between cells and a newline between rows. Amounts come
        // from the export value, so "0.00" is copied as 0.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Cali\t300.25\tN\nArmenia\t0\tS"));
        grid.selectEverything();
        QCOMPARE(grid.selectedTable().rows.size(), 4);
    }

    void exportsTakeEachCellsOwnValue()
    {
        // A code shown right-aligned, an amount shown with separators, a text that looks like a
        // date, a real date.
        QStandardItemModel m(0, 4);
        m.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Valor"), QStringLiteral("Nota"),
                                     QStringLiteral("Fecha")});
        auto *codigo = new QStandardItem(QStringLiteral("00123"));
        codigo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *valor = new QStandardItem(QStringLiteral("1,200.50"));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The amount's export value is used instead of its displayed text with separators.
        valor->setData(1200.5, Grid::ExportRole);
        auto *fecha = new QStandardItem;
        fecha->setData(QDate(2014, 5, 31), Qt::DisplayRole);
        m.appendRow({codigo, valor, new QStandardItem(QStringLiteral("2014/05/31")), fecha});
        Grid grid;
        grid.setModel(&m);
        // Each cell keeps its own type: the right-aligned code stays text, the amount becomes its
        // export double, the text that looks like a date stays text and the real date stays a
        // QDate.
        QCOMPARE(grid.selectedTable().rows.first(),
                 (QVariantList{QStringLiteral("00123"), 1200.5, QStringLiteral("2014/05/31"), QDate(2014, 5, 31)}));
    }

    void largeExportShowsProgressAndCanBeStopped()
    {
        ScriptedDialogs dialogs;
        QTemporaryDir dir;
        Grid grid;
        // 4500 rows with only the first packet fetched; filter 4 is the spreadsheet format.
        auto *m = new PacketModel(4500, &grid);
        m->fetchMore({});
        grid.setModel(m);
        grid.setExportName(QStringLiteral("Clientes"));
        grid.selectEverything();
        dialogs.answerFile(dir.filePath(QStringLiteral("todos")), 4);
        // Progress counts rows read and then rows written, 4500 + 4500 = 9000, so stopping at 6000
        // falls in the writing phase.
        dialogs.stopProgressAt(6000);  // while writing
        QVERIFY(!grid.saveSelection());
        QCOMPARE(dialogs.texts(DialogKind::Progress), QStringList{QStringLiteral("Guardando la selección...")});
        QVERIFY(dialogs.progressShown().last() >= 6000);
        // A stopped save leaves no file and shows no error.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("todos.xls"))));
        QVERIFY(dialogs.texts(DialogKind::Error).isEmpty());

        dialogs.answerFile(dir.filePath(QStringLiteral("todos")), 4);
        QVERIFY(grid.saveSelection());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("todos.xls"))));
        QCOMPARE(dialogs.texts(DialogKind::Progress).size(), 2);
        // A full save reports 9000: 4500 rows read plus 4500 rows written.
        QCOMPARE(dialogs.progressShown().last(), 9000);  // rows read, then rows written

        // A few rows go without a progress window.
        grid.selectRow(3);
        dialogs.answerFile(dir.filePath(QStringLiteral("una")), 1);
        QVERIFY(grid.saveSelection());
        // Saving one row as text shows no progress dialog, so the count stays at 2.
        QCOMPARE(dialogs.texts(DialogKind::Progress).size(), 2);
    }

    void saveSelectionWritesTheChosenFormat_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        // The filter index is one less than the format number used in extensionRule, so index 4 is
        // the spreadsheet.
        QTest::newRow("text") << 0 << "lista" << "lista.txt";
        QTest::newRow("csv") << 1 << "lista" << "lista.csv";
        QTest::newRow("html") << 2 << "lista.html" << "lista.html.htm";
        QTest::newRow("rtf") << 3 << "lista.RTF" << "lista.RTF";
        QTest::newRow("spreadsheet") << 4 << "lista" << "lista.xls";
    }
    void saveSelectionWritesTheChosenFormat()
    {
        QFETCH(int, filter);
        QFETCH(QString, name);
        QFETCH(QString, written);
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        Grid grid;
        grid.setModel(sample(&grid));
        grid.setCheckColumn(2);
        grid.setExportName(QStringLiteral("Ciudades"));
        grid.selectRow(1);
        dialogs.answerFile(dir.filePath(name), filter);
        QVERIFY(grid.saveSelection());
        QCOMPARE(dialogs.fileRequests().size(), 1);
        // The file dialog is offered the export name and the full list of export filters.
        QCOMPARE(dialogs.fileRequests().at(0).fileName, QStringLiteral("Ciudades"));
        QCOMPARE(dialogs.fileRequests().at(0).filters, exports::filters());
        const QByteArray bytes = readFile(dir.filePath(written));
        // The file holds exactly what exports::encode produces for the selection in the format of
        // the chosen filter.
        QCOMPARE(bytes, exports::encode(grid.selectedTable(), exports::formatOfFilter(filter), "Ciudades"));
        // Only row 1 is selected, and the check column's flag is still exported as its text "N".
        QCOMPARE(grid.selectedTable().rows, (QList<QVariantList>{{QStringLiteral("Cali"), 300.25, QStringLiteral("N")}}));
    }

    void printingGoesThroughTheHandler()
    {
        GridPrintJob printed;
        // The handler receives the job in place of printing and reports success.
        Grid::setPrintHandler([&](const GridPrintJob &job) {
            printed = job;
            return true;
        });
        Grid grid;
        grid.setModel(sample(&grid));
        grid.setExportName(QStringLiteral("Terceros"));
        QVERIFY(grid.printGrid());
        // The handler is cleared before `printed` goes out of scope.
        Grid::setPrintHandler({});
        QCOMPARE(printed.title, QStringLiteral("Terceros"));
        QCOMPARE(printed.pageHeader, QStringLiteral("Page. &[Page]"));
        QCOMPARE(printed.rows.size(), 4);
        // Printed rows are strings, and the amount comes from its export value, so it prints as
        // 1200.5.
        QCOMPARE(printed.rows.at(0), (QStringList{"Bogotá", "1200.5", "S"}));
        // "&[Page]" becomes the page number and "%[Today]" the date as yyyy/MM/dd.
        QCOMPARE(Grid::pageHeaderText(QStringLiteral("Page. &[Page] %[Today]"), 3, QDate(2014, 5, 1)),
                 QStringLiteral("Page. 3 2014/05/01"));
    }

    void printingWithoutHandlerAsksForAPrinter()
    {
        ScriptedDialogs dialogs;
        dialogs.cancelPrinter();
        Grid grid;
        grid.setModel(sample(&grid));
        // With no print handler the grid asks for a printer, and a cancelled choice makes
        // printGrid return false.
        QVERIFY(!grid.printGrid());
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().at(0).kind, DialogKind::Printer);
    }
};

// QTEST_MAIN supplies main(), and the moc include builds the Q_OBJECT class defined in this file.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
