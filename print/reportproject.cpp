/*
 * Reads report project XML into list layouts and draws the selected layout onto a canvas. parse
 * walks the stream once, remembering the current report and whether it is inside the header or the
 * column list, so texts and lines count only in the header and columns only in the column list.
 * The caller then selects a report by name and supplies parameters and the rows for its
 * connection; print draws the header, one line per row and the optional summary, starting a new
 * page whenever the row position has passed the body's end.
 */
#include "print/reportproject.h"

#include "data/db/value.h"
#include "print/formatrenderer.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// A missing, unparsable, infinite or NaN attribute yields the fallback: ancho="abc" keeps the
// default width.
double number(const QXmlStreamAttributes &a, const char *name, double fallback)
{
    bool ok = false;
    const double v = a.value(QLatin1String(name)).toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

// Only the exact value "derecha" aligns right; any other value or none aligns left.
bool isRight(const QXmlStreamAttributes &a) { return a.value(QLatin1String("alinear")) == QLatin1String("derecha"); }

} // namespace

std::optional<ReportProject> ReportProject::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se encontró el archivo de reportes ") + path;
        return std::nullopt;
    }
    QString reason;
    std::optional<ReportProject> project = parse(file.readAll(), &reason);
    if (!project && error)
        *error = QStringLiteral("El archivo ") + QFileInfo(path).fileName() + QStringLiteral(" no es un proyecto de reportes: ") +
                 reason;
    return project;
}

std::optional<ReportProject> ReportProject::parse(const QByteArray &xml, QString *error)
{
    QXmlStreamReader in(xml);
    ReportProject project;
    Report *report = nullptr;
    enum class Section { None, Header, Columns } section = Section::None;
    bool root = false;
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement()) {
            const QStringView name = in.name();
            const QXmlStreamAttributes a = in.attributes();
            if (name == QLatin1String("proyecto")) {
                root = true;
                // A missing or unparsable version reads as 0 and is accepted; only versions above
                // 1 are refused.
                if (a.value(QLatin1String("version")).toInt() > 1) {
                    if (error)
                        *error = QStringLiteral("versión más reciente que la del programa");
                    return std::nullopt;
                }
            } else if (!root) {
                // A document whose first element is not the root stops here; root stays false, so
                // parse reports the missing element.
                break;
            } else if (name == QLatin1String("reporte")) {
                Report r;
                r.name = a.value(QLatin1String("nombre")).toString();
                r.connection = a.value(QLatin1String("conexion")).toString();
                r.paper = PageDocument::sanePaper(
                    QSizeF(number(a, "ancho", r.paper.width()), number(a, "alto", r.paper.height())));
                if (a.hasAttribute(QLatin1String("fuente")))
                    r.font = a.value(QLatin1String("fuente")).toString();
                r.size = number(a, "tamano", r.size);
                r.first = number(a, "inicio", r.first);
                // The default end follows the paper read just above, not the struct's 10.5: with
                // alto="8.5" the body ends at 8.0.
                r.last = number(a, "fin", r.paper.height() - 0.5);
                // A spacing of nothing would put every row on one line and never end a page.
                r.spacing = std::max(0.05, number(a, "interlinea", r.spacing));
                project.m_reports.append(r);
                // Re-taken after each append, since appending to the list can move the reports
                // already stored.
                report = &project.m_reports.last();
                section = Section::None;
            } else if (!report) {
                // Elements before the first report have nothing to attach to and are skipped.
                continue;
            } else if (name == QLatin1String("parametro")) {
                report->parameters << a.value(QLatin1String("nombre")).toString();
            } else if (name == QLatin1String("encabezado")) {
                section = Section::Header;
            } else if (name == QLatin1String("columnas")) {
                section = Section::Columns;
                report->titlesY = number(a, "y", report->titlesY);
            } else if (name == QLatin1String("texto") && section == Section::Header) {
                Text t;
                t.x = number(a, "x", 0);
                t.y = number(a, "y", 0);
                t.right = isRight(a);
                t.font = a.value(QLatin1String("fuente")).toString();
                t.size = number(a, "tamano", 0);
                // readElementText consumes the text's end element, so the loop never sees it.
                t.text = in.readElementText();
                report->header.append(t);
            } else if (name == QLatin1String("linea") && section == Section::Header) {
                report->lines.append({number(a, "x1", 0), number(a, "y1", 0), number(a, "x2", 0), number(a, "y2", 0)});
            } else if (name == QLatin1String("columna") && section == Section::Columns) {
                Column c;
                c.field = a.value(QLatin1String("campo")).toString();
                c.title = a.value(QLatin1String("titulo")).toString();
                c.x = number(a, "x", 0);
                c.right = isRight(a);
                c.length = int(number(a, "largo", 0));
                // decimals stays unset unless the attribute exists; a present but unparsable value
                // means 2 decimals.
                if (a.hasAttribute(QLatin1String("decimales")))
                    c.decimals = int(number(a, "decimales", 2));
                c.sum = db::isYes(a.value(QLatin1String("suma")).toString());
                c.sumKey = a.value(QLatin1String("suma_por")).toString();
                report->columns.append(c);
            } else if (name == QLatin1String("resumen")) {
                report->summary = true;
                report->summaryTitle = a.value(QLatin1String("titulo")).toString();
                report->summaryX = number(a, "x", 0);
            }
        } else if (in.isEndElement() &&
                   (in.name() == QLatin1String("encabezado") || in.name() == QLatin1String("columnas"))) {
            // Leaving either container stops later texts, lines or columns from being attached
            // until the next one opens.
            section = Section::None;
        }
    }
    if (in.hasError() || !root) {
        if (error)
            *error = in.hasError() ? in.errorString() : QStringLiteral("falta el elemento proyecto");
        return std::nullopt;
    }
    return project;
}

QStringList ReportProject::reportNames() const
{
    QStringList names;
    for (const Report &r : m_reports)
        names << r.name;
    return names;
}

bool ReportProject::selectReport(const QString &name)
{
    // With duplicate names the first report wins; an unknown name gives -1, so selected() returns
    // nullptr.
    m_selected = int(reportNames().indexOf(name));
    return m_selected >= 0;
}

const ReportProject::Report *ReportProject::selected() const
{
    return m_selected >= 0 && m_selected < m_reports.size() ? &m_reports.at(m_selected) : nullptr;
}

void ReportProject::setParameter(const QString &name, const QString &value) { m_parameters.insert(name, value); }

void ReportProject::setData(const QString &connection, const QList<db::Row> &rows) { m_data.insert(connection, rows); }

QSizeF ReportProject::paper() const { return selected() ? selected()->paper : PageDocument::letter(); }

QString ReportProject::expand(const QString &text, int page) const
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // A brace with no closing brace later in the text is copied literally; a name that is
        // neither PAGINA nor a set parameter expands to an empty string.
        const int close = text.at(i) == u'{' ? int(text.indexOf(u'}', i)) : -1;
        if (close < 0) {
            out += text.at(i);
            continue;
        }
        const QString name = text.mid(i + 1, close - i - 1);
        out += name == QLatin1String("PAGINA") ? QString::number(page) : m_parameters.value(name);
        // Jumps to the closing brace; the loop's increment then continues just after it, so "Pág.
        // {PAGINA}" on page 2 gives "Pág. 2".
        i = close;
    }
    return out;
}

void ReportProject::print(Canvas &canvas) const
{
    const Report *r = selected();
    if (!r)
        return;
    // A connection without data gives no rows, yet the header and the summary are still drawn.
    const QList<db::Row> rows = m_data.value(r->connection);
    int page = 1;
    auto put = [&canvas](bool right, double x, double y, const QString &text) {
        if (right)
            canvas.textRight(x, y, text);
        else
            canvas.textLeft(x, y, text);
    };
    auto pageHeader = [&] {
        canvas.setPen(1);
        for (const Line &l : r->lines) {
            canvas.moveTo(l.x1, l.y1);
            canvas.lineTo(l.x2, l.y2);
        }
        for (const Text &t : r->header) {
            // A text without its own font or size uses the report's; the report font is restored
            // afterwards for the titles.
            canvas.setFont(t.font.isEmpty() ? r->font : t.font, t.size > 0 ? t.size : r->size);
            put(t.right, t.x, t.y, expand(t.text, page));
        }
        canvas.setFont(r->font, r->size);
        for (const Column &c : r->columns)
            put(c.right, c.x, r->titlesY, c.title);
    };
    auto cell = [](const Column &c, const db::Value &v) {
        // With decimals the value is formatted as a number and largo does not apply.
        if (c.decimals)
            return FormatRenderer::numero(v, QString::number(*c.decimals), CodeValue::Style::Plain);
        const QString text = FormatRenderer::texto(v);
        return c.length > 0 ? text.left(c.length) : text;
    };
    double y = r->first;
    // A new page once the previous line went past the body's last line.
    auto pageBreak = [&] {
        // The check on first keeps a page from breaking before it holds any row. With first 1.3,
        // last 8.0 and spacing 0.18 the 38th row sits at 7.96; y then becomes 8.14, so the 39th
        // row starts a new page.
        if (y > r->last && y > r->first) {
            canvas.newPage();
            ++page;
            pageHeader();
            y = r->first;
        }
    };
    pageHeader();
    // Totals and the previous row's key, both per column index.
    QHash<int, db::Money> sums;
    QHash<int, db::Value> sumKeys;
    for (const db::Row &row : rows) {
        pageBreak();
        canvas.setFont(r->font, r->size);
        for (int i = 0; i < r->columns.size(); ++i) {
            const Column &c = r->columns.at(i);
            const db::Value v = row.value(c.field);
            if (c.sum) {
                const db::Value key = c.sumKey.isEmpty() ? db::Value() : row.value(c.sumKey);
                // A null key, including a column without suma_por, adds every row; otherwise a
                // value is added only when the key differs from the previous row's. Keys A, A, B,
                // A with amounts 5, 5, 7, 5 add 5, 7 and 5, giving 17.
                if (key.isNull() || !(sumKeys.value(i) == key))
                    sums[i] += v.toMoney();
                // Stored on every row, so only the immediately preceding row is compared, not all
                // keys seen before.
                sumKeys.insert(i, key);
            }
            put(c.right, c.x, y, cell(c, v));
        }
        y += r->spacing;
    }
    if (!r->summary)
        return;
    // Rows that filled the page push the summary onto a new page with its header.
    pageBreak();
    canvas.setFont(r->font, r->size);
    // Half a spacing below the next free row line; the title is always left-aligned at summaryX.
    const double sumY = y + r->spacing / 2;
    canvas.textLeft(r->summaryX, sumY, expand(r->summaryTitle, page));
    for (int i = 0; i < r->columns.size(); ++i) {
        const Column &c = r->columns.at(i);
        if (c.sum)
            put(c.right, c.x, sumY, cell(c, sums.value(i)));
    }
}
