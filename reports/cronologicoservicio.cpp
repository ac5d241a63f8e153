/*
 * Builds the chronological invoice report. A selection of dates, points of sale and prefixes
 * becomes one call to rep_comprobantes_fac, whose rows become report lines with two computed
 * columns. normalice fills the blanks of a selection, and error_puntos must pass before sentencia
 * puts the points into the statement text. The lines then go either to the TarvinoTot report of a
 * project file, printed or previewed through a ReportJob, or through tabla to an export file.
 */
#include "reports/cronologicoservicio.h"

#include "data/dm.h"
#include "data/sqltext.h"
#include "core/appdir.h"
#include "core/dialogs.h"
#include "print/renderers.h"
#include "print/reportjob.h"

#include <QRegularExpression>

namespace {

// Exports of more lines than this show their progress.
constexpr qsizetype kLineasConProgreso = 2000;

// The highest point of sale a selection reaches: an empty or larger upper point becomes this.
const QString kTope = QStringLiteral("99999");

bool soloDigitos(const QString &t)
{
    // Accepts ASCII digits only, at least one; an empty text fails.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    return digitos.match(t).hasMatch();
}

// A whole number above `limite`, compared as a number: "100000" is above "99999", "0100" is not.
bool mayorQue(const QString &t, const QString &limite)
{
    // Leading zeros are removed, but never the last digit: "000" becomes "0". At equal length the
    // texts compare as text, which for digits orders them as numbers. This holds only for texts of
    // digits.
    QString n = t;
    while (n.size() > 1 && n.startsWith(u'0'))
        n.remove(0, 1);
    return n.size() != limite.size() ? n.size() > limite.size() : n > limite;
}

QVariant celda(const db::Value &v)
{
    // Builds export cells: null stays empty, integers stay integers, money and doubles become
    // doubles, dates stay dates, and anything else becomes text.
    if (v.isNull())
        return {};
    if (v.is<qint64>())
        return QVariant(qlonglong(v.toInt()));
    if (v.is<db::Money>() || v.is<double>())
        return v.toDouble();
    if (v.is<QDate>())
        return v.toDate();
    return v.toString();
}

} // namespace

SeleccionCronologico SeleccionCronologico::porDefecto(const QDate &hoy)
{
    SeleccionCronologico s;
    // Covers the whole month of hoy, from its 1st to its last day; February of a leap year ends on
    // the 29th.
    s.desde = QDate(hoy.year(), hoy.month(), 1);
    s.hasta = QDate(hoy.year(), hoy.month(), hoy.daysInMonth());
    return s;
}

ServicioCronologico::ServicioCronologico(Tfdm &dm) : m_dm(dm) {}

SeleccionCronologico ServicioCronologico::normalice(SeleccionCronologico s)
{
    // Points are trimmed; prefixes are not.
    s.puntoDesde = s.puntoDesde.trimmed();
    s.puntoHasta = s.puntoHasta.trimmed();
    if (s.puntoDesde.isEmpty())
        s.puntoDesde = QStringLiteral("0");
    // An upper point that is not all digits is kept as typed, for error_puntos to reject.
    if (s.puntoHasta.isEmpty() || (soloDigitos(s.puntoHasta) && mayorQue(s.puntoHasta, kTope)))
        s.puntoHasta = kTope;
    // Applies only when both prefixes are empty; a single empty prefix is kept as it is.
    if (s.prefijoDesde.isEmpty() && s.prefijoHasta.isEmpty()) {
        s.prefijoDesde = QStringLiteral("0");
        s.prefijoHasta = QStringLiteral("zz");
    }
    return s;
}

QString ServicioCronologico::error_puntos(const SeleccionCronologico &s)
{
    // The procedure takes them as integers.
    const QString maximo = QString::number(std::numeric_limits<qint32>::max());
    // Both points must be digits and no greater than 2147483647. "2147483648", "-1" and an empty
    // text all give the message; an empty result means both passed.
    for (const QString &p : {s.puntoDesde, s.puntoHasta})
        if (!soloDigitos(p) || mayorQue(p, maximo))
            return QStringLiteral("Los puntos de venta deben ser números enteros.");
    return QString();
}

QString ServicioCronologico::sentencia(const SeleccionCronologico &s)
{
    // The points go in unquoted, as integers, so error_puntos must have passed first. Dates,
    // prefixes and the voided flag go through sqltext.
    return QStringLiteral("select * from rep_comprobantes_fac(1,'N',") + sqltext::date(s.desde) + u',' +
           sqltext::date(s.hasta) + QStringLiteral(", ") + sqltext::text(s.prefijoDesde) + u',' +
           sqltext::text(s.prefijoHasta) + u',' + s.puntoDesde + u',' + s.puntoHasta + u',' +
           sqltext::text(db::yesNo(s.anulados)) + QStringLiteral(",0)");
}

QString ServicioCronologico::titulo(const SeleccionCronologico &s)
{
    // Without a title of its own, the result is "Facturas: Fechas:" followed by the two dates as
    // yyyy/MM/dd joined by "...".
    if (!s.titulo.isEmpty())
        return s.titulo;
    return QStringLiteral("Facturas:") + QStringLiteral(" Fechas:") + s.desde.toString(u"yyyy/MM/dd") +
           QStringLiteral("...") + s.hasta.toString(u"yyyy/MM/dd");
}

db::Money ServicioCronologico::subtotal(const db::Row &l)
{
    // TOTAL minus EXTRA and IVAMONTO, plus DTOMONTO: 119 minus 0 minus 19 plus 10 gives 110.
    return l.value(QStringLiteral("TOTAL")).toMoney() - l.value(QStringLiteral("EXTRA")).toMoney() -
           l.value(QStringLiteral("IVAMONTO")).toMoney() + l.value(QStringLiteral("DTOMONTO")).toMoney();
}

db::Money ServicioCronologico::neto(const db::Row &l)
{
    // TOTAL minus the three retentions: 119 minus 2.5 minus 0 minus 1 gives 115.5.
    return l.value(QStringLiteral("TOTAL")).toMoney() - l.value(QStringLiteral("RTFTEMONTO")).toMoney() -
           l.value(QStringLiteral("RTIVAMONTO")).toMoney() - l.value(QStringLiteral("RTICAMONTO")).toMoney();
}

QList<db::Row> ServicioCronologico::lineas(const SeleccionCronologico &s)
{
    const QList<db::Row> filas = m_dm.Quorbit().query(sentencia(s));
    // With no rows, the result is returned as is, without the two computed columns.
    if (filas.isEmpty())
        return filas;
    // All lines share one column list: the first row's columns plus Subtotal and Neto at the end.
    // Each row's values are copied, and the two computed values follow them.
    auto columnas = std::make_shared<db::Columns>(filas.first().columns());
    for (const char *calculada : {"Subtotal", "Neto"}) {
        db::Column c;
        c.name = c.field = QLatin1String(calculada);
        columnas->push_back(c);
    }
    const std::shared_ptr<const db::Columns> compartidas = columnas;
    QList<db::Row> out;
    out.reserve(filas.size());
    for (const db::Row &f : filas) {
        std::vector<db::Value> valores(compartidas->size());
        for (int i = 0; i < f.size(); ++i)
            valores[std::size_t(i)] = f.at(i);
        valores[std::size_t(f.size())] = subtotal(f);
        valores[std::size_t(f.size()) + 1] = neto(f);
        out.append(db::Row(compartidas, std::move(valores)));
    }
    return out;
}

exports::Table ServicioCronologico::tabla(const QList<db::Row> &lineas)
{
    exports::Table t;
    if (lineas.isEmpty())
        return t;
    // Headers are the first line's column names, so the computed columns are exported too. No
    // lines gives a table without headers.
    for (const db::Column &c : lineas.first().columns())
        t.headers << c.name;
    t.rows.reserve(lineas.size());
    for (const db::Row &l : lineas) {
        QVariantList cells;
        cells.reserve(l.size());
        for (int i = 0; i < l.size(); ++i)
            cells << celda(l.at(i));
        t.rows << cells;
    }
    return t;
}

QString ServicioCronologico::archivo_proyecto()
{
    return ApplicationDirectory::filePath(QStringLiteral("facturacion/Reportes/tarvino.rav"));
}

std::optional<ReportProject> ServicioCronologico::proyecto(const QList<db::Row> &lineas, const QString &titulo,
                                                           QString *error)
{
    const QString archivo = archivo_proyecto();
    // A project that fails to load returns nullopt, with load's error.
    std::optional<ReportProject> p = ReportProject::load(archivo, error);
    if (!p)
        return p;
    if (!p->selectReport(QStringLiteral("TarvinoTot"))) {
        if (error)
            *error = QStringLiteral("El archivo ") + archivo + QStringLiteral(" no tiene el reporte TarvinoTot");
        return std::nullopt;
    }
    // Company name, title and user name are report parameters; the lines become the RComproba data
    // set.
    p->setParameter(QStringLiteral("Compania"),
                    m_dm.configuracion(llaves::NombreCompania));
    p->setParameter(QStringLiteral("Titulo"), titulo);
    p->setParameter(QStringLiteral("Usuario"), m_dm.sesion().nombre_usuario);
    p->setData(QStringLiteral("RComproba"), lineas);
    return p;
}

bool ServicioCronologico::imprima(const ReportProject &proyecto, QObject *ventana)
{
    ReportJob job;
    job.parentWindow = ventana;
    job.defaultDestination = ReportDestination::Preview;
    job.previewMaximized = true;
    job.modalPreview = true;
    job.title = QStringLiteral("Reportes de inventario");
    job.paperSize = proyecto.paper();
    job.generatingText = QStringLiteral("Generando página %p");
    job.printingText = QStringLiteral("Imprimiendo página %p");
    job.formats = {{QStringLiteral("Web Page (HTML)"), QStringLiteral("*.html;*.htm"), render::htmlFile},
                   {QStringLiteral("Adobe Acrobat (PDF)"), QStringLiteral("*.pdf"), render::pdf},
                   {QStringLiteral("Texto plano (TXT)"), QStringLiteral("*.txt"), render::txt}};
    // onPrint refers to proyecto, a reference the caller keeps alive during this call.
    job.onPrint = [&proyecto](Canvas &canvas) { proyecto.print(canvas); };
    return job.execute();
}

bool ServicioCronologico::exporte(const QList<db::Row> &lineas, const QString &titulo)
{
    FileDialogRequest pedido;
    pedido.fileName = QStringLiteral("Tarvinovta");
    pedido.filters = exports::filters();
    const FileChoice eleccion = Dialogs::current().saveFile(pedido);
    // A cancelled dialog returns false, and nothing is written.
    if (!eleccion.accepted())
        return false;
    const exports::Format formato = exports::formatOfFilter(eleccion.filterIndex);
    const QString archivo = exports::fileNameFor(eleccion.path, formato);
    // A month of a busy lot takes a while: the cashier sees it advance and may stop it.
    std::unique_ptr<Progress> ventana;
    exports::Advance avance;
    // Without the window, avance stays empty, so write reports no progress.
    if (lineas.size() > kLineasConProgreso) {
        ventana = Dialogs::current().progress(QStringLiteral("Exportando las líneas..."), titulo);
        avance = [&ventana](qint64 hecho, qint64 total) { return ventana->advance(hecho, total); };
    }
    QString error;
    if (!exports::write(archivo, formato, tabla(lineas), &error, titulo, avance)) {
        // The progress window closes before any error dialog opens.
        ventana.reset();
        // Stopped by the user: nothing to tell.
        if (!error.isEmpty())
            Dialogs::current().error(QStringLiteral("No se pudo grabar el archivo ") + archivo + QStringLiteral(": ") + error);
        return false;
    }
    return true;
}
