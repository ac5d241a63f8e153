/*
 * Turns the cash closing of one working date, point of sale and prefix into figures to show and
 * print. ServicioCierre::lea runs the cierre_facturacion procedure, types its first row through
 * CierreFacturacion::desde and adds a separate count of subscriber exits, setting leido only after
 * both queries. resumen turns a closing into caption and text pairs for the screen. imprima loads
 * the closing format and prints it, with CodigosCierre answering each data code of the format from
 * a copy of the closing. horaLarga gives the times their printed form on both paths.
 */
#include "reports/cierreservicio.h"

#include "data/sesion.h"
#include "data/dm.h"
#include "data/tiposdocumento.h"
#include "core/dialogs.h"
#include "print/impresiondocumentos.h"
#include "print/printformat.h"
#include "print/reportjob.h"
#include "services/mensualidades.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace {

// Of the whole lot: the stays carry no point of sale of their exit.
const QString kSalidasMensualidad = QStringLiteral("Salidas de mensualidad sin cobro (todo el parqueadero)");

// A null count stays unset, so it prints as an empty text rather than 0.
std::optional<qint64> entero(const db::Value &v)
{
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toInt());
}

std::optional<QTime> hora(const db::Value &v)
{
    return v.isNull() ? std::nullopt : std::optional<QTime>(v.toTime());
}

// An unset count gives an empty text.
QString texto(const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); }

// Formats an amount for the screen through the same number rendering the printed format uses, in
// plain style.
QString monto(db::Money m) { return FormatRenderer::numero(db::Value(m), QStringLiteral("2"), CodeValue::Style::Plain); }

} // namespace

CierreFacturacion CierreFacturacion::desde(const db::Row &row)
{
    CierreFacturacion c;
    // With no row, the result is the default closing: hayFila false, all texts empty, counts unset
    // and amounts 0.
    if (row.isEmpty())
        return c;
    auto v = [&row](const QString &name) { return row.value(name); };
    auto m = [&row](const QString &name) { return row.value(name).toMoney(); };
    c.hayFila = true;
    c.autoriza = v(QStringLiteral("AUTORIZA")).toString();
    c.numini = v(QStringLiteral("NUMINI")).toString();
    c.numfin = v(QStringLiteral("NUMFIN")).toString();
    c.pref = v(QStringLiteral("PREF")).toString();
    c.puntovta = v(QStringLiteral("PUNTOVTA")).toString();
    c.nrofac = entero(v(QStringLiteral("NROFAC")));
    c.nroite = entero(v(QStringLiteral("NROITE")));
    c.nrodev = entero(v(QStringLiteral("NRODEV")));
    c.nrofactanul = entero(v(QStringLiteral("NROFACTANUL")));
    c.basefac = m(QStringLiteral("BASEFAC"));
    c.ivafac = m(QStringLiteral("IVAFAC"));
    c.totalfac = m(QStringLiteral("TOTALFAC"));
    c.basedev = m(QStringLiteral("BASEDEV"));
    c.ivadev = m(QStringLiteral("IVADEV"));
    c.totaldev = m(QStringLiteral("TOTALDEV"));
    c.baseneto = m(QStringLiteral("BASENETO"));
    c.ivaneto = m(QStringLiteral("IVANETO"));
    c.totalneto = m(QStringLiteral("TOTALNETO"));
    // Bracket columns are numbered 0 to 4 (BASEF0 to BASEF4) and go to the same index. Payment
    // form and cashier columns are numbered 1 to 5, so FORMAP1 lands at index 0.
    for (int k = 0; k < 5; ++k) {
        const QString n = QString::number(k);
        c.basef[k] = m(QStringLiteral("BASEF") + n);
        c.ivaf[k] = m(QStringLiteral("IVAF") + n);
        c.totalf[k] = m(QStringLiteral("TOTALF") + n);
        c.based[k] = m(QStringLiteral("BASED") + n);
        c.ivad[k] = m(QStringLiteral("IVAD") + n);
        c.totald[k] = m(QStringLiteral("TOTALD") + n);
        const QString uno = QString::number(k + 1);
        c.formap[k] = m(QStringLiteral("FORMAP") + uno);
        c.vendedor[k] = v(QStringLiteral("VENDEDOR") + uno).toString();
        c.vtavend[k] = m(QStringLiteral("VTAVEND") + uno);
    }
    c.cartera = m(QStringLiteral("CARTERA"));
    c.totalfacanul = m(QStringLiteral("TOTALFACANUL"));
    c.ivanul = m(QStringLiteral("IVANUL"));
    c.horaini = hora(v(QStringLiteral("HORAINI")));
    c.horafin = hora(v(QStringLiteral("HORAFIN")));
    c.formapotras = m(QStringLiteral("FORMAPOTRAS"));
    c.basefotras = m(QStringLiteral("BASEFOTRAS"));
    c.ivafotras = m(QStringLiteral("IVAFOTRAS"));
    c.descuadre = v(QStringLiteral("DESCUADRE")).toString();
    return c;
}

// Adds the five formap amounts only; formapotras is not added.
db::Money CierreFacturacion::SumCaja() const
{
    db::Money sum;
    for (const db::Money &f : formap)
        sum += f;
    return sum;
}

QString horaLarga(const QTime &time)
{
    // An invalid time prints as nothing.
    if (!time.isValid())
        return QString();
    // The long format may name the time zone ("t"); a closing prints the clock time only.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    // A pattern such as "h:mm:ss AP t" loses the " t" with its blank, giving "h:mm:ss AP"; the
    // result is trimmed in case the zone stood at either end.
    QString pattern = QLocale().timeFormat(QLocale::LongFormat);
    pattern.replace(zone, QString());
    return QLocale().toString(time, pattern.trimmed());
}

// ---- data codes

CodigosCierre::CodigosCierre(CierreFacturacion cierre, QDate fecha, QString usuario, QString nombreUsuario)
    : m_cierre(std::move(cierre)), m_fecha(std::move(fecha)), m_usuario(std::move(usuario)),
      m_nombreUsuario(std::move(nombreUsuario))
{
}

std::optional<CodeValue> CodigosCierre::operator()(const QString &code) const
{
    const CierreFacturacion &c = m_cierre;
    // Numbered codes: the digit follows one blank; brackets 0 to 4, forms and cashiers 1 to 5.
    const qsizetype blank = code.lastIndexOf(u' ');
    // Only a code ending in one blank and one digit is numbered. "IVA FACTURAS TARIFA 3" gives the
    // name "IVA FACTURAS TARIFA" and k 3, so ivaf[3]; "TOTAL FORMA PAGO 1" gives formap[0].
    if (blank > 0 && blank == code.size() - 2 && code.back().isDigit()) {
        const QStringView name = QStringView(code).left(blank);
        const int k = code.back().digitValue();
        // Digit 5 is no bracket, and 0 is no payment form or cashier. Such codes fall through to
        // the table below, where they are not found either, so the result is nullopt.
        if (k <= 4) {
            if (name == u"BASE FACTURAS TARIFA")
                return CodeValue::numero(c.basef[k]);
            if (name == u"IVA FACTURAS TARIFA")
                return CodeValue::numero(c.ivaf[k]);
            if (name == u"BASE DEVOLUCIONES TARIFA")
                return CodeValue::numero(c.based[k]);
            if (name == u"IVA DEVOLUCIONES TARIFA")
                return CodeValue::numero(c.ivad[k]);
        }
        if (k >= 1 && k <= 5) {
            if (name == u"TOTAL FORMA PAGO")
                return CodeValue::numero(c.formap[k - 1]);
            if (name == u"VENDEDOR")
                return CodeValue::texto(c.vendedor[k - 1]);
            if (name == u"NETO VENDEDOR")
                return CodeValue::numero(c.vtavend[k - 1]);
        }
    }
    // The table is built once for all instances. Each entry takes the object it answers for, so no
    // entry holds on to one closing.
    static const QHash<QString, std::function<CodeValue(const CodigosCierre &)>> codigos = {
        {QStringLiteral("PREFIJO"), [](const CodigosCierre &s) { return CodeValue::texto(s.m_cierre.pref); }},
        {QStringLiteral("AUTORIZACION"), [](const CodigosCierre &s) { return CodeValue::texto(s.m_cierre.autoriza); }},
        {QStringLiteral("FECHA"), [](const CodigosCierre &s) { return CodeValue::texto(Tfdm::fecha(s.m_fecha)); }},
        {QStringLiteral("NUMERO INICIAL"), [](const CodigosCierre &s) { return CodeValue::texto(s.m_cierre.numini); }},
        {QStringLiteral("NUMERO FINAL"), [](const CodigosCierre &s) { return CodeValue::texto(s.m_cierre.numfin); }},
        {QStringLiteral("NUMERO FACTURAS"), [](const CodigosCierre &s) { return CodeValue::texto(texto(s.m_cierre.nrofac)); }},
        {QStringLiteral("NUMERO ANULADOS"),
         [](const CodigosCierre &s) { return CodeValue::texto(texto(s.m_cierre.nrofactanul)); }},
        {QStringLiteral("SALIDAS MENSUALIDAD"),
         [](const CodigosCierre &s) {
             // Empty only when the count was not read; a count of 0 still prints its caption.
             return CodeValue::texto(s.m_cierre.salidas_mensualidad
                                         ? QStringLiteral("Salidas de mensualidad sin cobro: ") +
                                               texto(s.m_cierre.salidas_mensualidad)
                                         : QString());
         }},
        {QStringLiteral("ITEMS FACTURADOS"), [](const CodigosCierre &s) { return CodeValue::texto(texto(s.m_cierre.nroite)); }},
        {QStringLiteral("ITEMS DEVUELTOS"), [](const CodigosCierre &s) { return CodeValue::texto(texto(s.m_cierre.nrodev)); }},
        {QStringLiteral("BASE FACTURAS"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.basefac); }},
        {QStringLiteral("IVA FACTURAS"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.ivafac); }},
        {QStringLiteral("TOTAL FACTURAS"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.totalfac); }},
        {QStringLiteral("BASE DEVOLUCIONES"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.basedev); }},
        {QStringLiteral("IVA DEVOLUCIONES"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.ivadev); }},
        {QStringLiteral("TOTAL DEVOLUCIONES"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.totaldev); }},
        {QStringLiteral("TOTAL ANULADO"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.totalfacanul); }},
        {QStringLiteral("IVA ANULADOS"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.ivanul); }},
        {QStringLiteral("BASE NETO"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.baseneto); }},
        {QStringLiteral("IVA NETO"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.ivaneto); }},
        {QStringLiteral("TOTAL NETO"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.totalneto); }},
        {QStringLiteral("TOTAL FORMAS PAGO"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.SumCaja()); }},
        {QStringLiteral("TOTAL CARTERA"), [](const CodigosCierre &s) { return CodeValue::numero(s.m_cierre.cartera); }},
        {QStringLiteral("PUNTO DE VENTA"), [](const CodigosCierre &s) { return CodeValue::texto(s.m_cierre.puntovta); }},
        {QStringLiteral("HORA INICIO"),
         [](const CodigosCierre &s) { return CodeValue::texto(s.m_cierre.horaini ? horaLarga(*s.m_cierre.horaini) : QString()); }},
        {QStringLiteral("HORA FIN"),
         [](const CodigosCierre &s) { return CodeValue::texto(s.m_cierre.horafin ? horaLarga(*s.m_cierre.horafin) : QString()); }},
        {QStringLiteral("NOMBRE USUARIO"), [](const CodigosCierre &s) { return CodeValue::texto(s.m_nombreUsuario); }},
        {QStringLiteral("CODIGO USUARIO"), [](const CodigosCierre &s) { return CodeValue::texto(s.m_usuario.toUpper()); }},
    };
    // A code the closing does not know gives nullopt, not an empty value.
    const auto it = codigos.constFind(code);
    if (it == codigos.constEnd())
        return std::nullopt;
    return it.value()(*this);
}

CodeLookup CodigosCierre::lookup() const
{
    // The lookup refers to this object, which must outlive every call. The row and the other two
    // arguments are ignored.
    return [this](const QString &code, const db::Row &, int, bool) { return (*this)(code); };
}

// ---- the closing

ServicioCierre::ServicioCierre(Tfdm &dm, const Sesion &sesion) : m_dm(dm), m_sesion(sesion) {}

// Takes three parameters, bound in the order parametros gives them.
QString ServicioCierre::sentencia() { return QStringLiteral("select * from cierre_facturacion(?, ?, ?)"); }

QList<db::Value> ServicioCierre::parametros(const QDate &fecha, const QString &puntoVenta, const QString &prefijo)
{
    // The point of sale is trimmed and read as an integer: " 12 " gives 12, and "A1" gives 0.
    return {fecha, puntoVenta.trimmed().toLongLong(), prefijo};
}

void ServicioCierre::lea()
{
    // Only the first row is used. No rows gives the default closing with hayFila false.
    const QList<db::Row> rows =
        m_dm.Quorbit().query(sentencia(), parametros(m_sesion.fecha_trabajo, m_sesion.punto_venta, m_sesion.prefijo));
    m_cierre = CierreFacturacion::desde(rows.isEmpty() ? db::Row() : rows.first());
    // Set after desde, which starts from a fresh closing and would otherwise leave it unset. It
    // counts the lot's stays with no invoice that ended on the working date, with no filter on
    // point of sale or prefix.
    m_cierre.salidas_mensualidad =
        m_dm.Quorbit()
            .queryFirst(QStringLiteral("select count(*) from parqueadero where parq_factura = ? and parq_fecfin = ?"),
                        {mensualidades::kSinFactura, m_sesion.fecha_trabajo})
            .at(0)
            .toInt();
    // Reached only when both queries returned. If either throws, leido keeps its previous value.
    m_leido = true;
}

QList<std::pair<QString, QString>> ServicioCierre::resumen(const CierreFacturacion &c)
{
    // The screen list runs in this order: identification, times and counts, totals, then the five
    // payment forms, brackets 0 to 4 and the named cashiers.
    QList<std::pair<QString, QString>> r = {
        {QStringLiteral("Punto de venta"), c.puntovta},
        {QStringLiteral("Prefijo"), c.pref},
        {QStringLiteral("Facturas"), texto(c.nrofac)},
        {QStringLiteral("Número inicial"), c.numini},
        {QStringLiteral("Número final"), c.numfin},
        {QStringLiteral("Hora inicio"), c.horaini ? horaLarga(*c.horaini) : QString()},
        {QStringLiteral("Hora fin"), c.horafin ? horaLarga(*c.horafin) : QString()},
        {QStringLiteral("Facturas anuladas"), texto(c.nrofactanul)},
        {QStringLiteral("Total anulado"), monto(c.totalfacanul)},
        {QStringLiteral("Base facturas"), monto(c.basefac)},
        {QStringLiteral("IVA facturas"), monto(c.ivafac)},
        {QStringLiteral("Total facturas"), monto(c.totalfac)},
        {QStringLiteral("Total devoluciones"), monto(c.totaldev)},
        {QStringLiteral("Total neto"), monto(c.totalneto)},
        {kSalidasMensualidad, texto(c.salidas_mensualidad)},
    };
    for (int k = 0; k < 5; ++k)
        r.append({QStringLiteral("Forma de pago %1").arg(k + 1), monto(c.formap[k])});
    // The "de ella" lines appear only when there is something in them.
    if (c.formapotras != db::Money())
        r.append({QStringLiteral("  de ella, otras formas de pago"), monto(c.formapotras)});
    r.append({QStringLiteral("Total formas de pago"), monto(c.SumCaja())});
    r.append({QStringLiteral("Cartera"), monto(c.cartera)});
    for (int k = 0; k < 5; ++k)
        r.append({QStringLiteral("Base tarifa %1").arg(k), monto(c.basef[k])});
    // Shown when either the base or the IVA of the other rates is nonzero, but only the base is
    // listed.
    if (c.basefotras != db::Money() || c.ivafotras != db::Money())
        r.append({QStringLiteral("  de ella, otras tarifas de IVA"), monto(c.basefotras)});
    // Cashier slots without a name are left out, whatever their amount.
    for (int k = 0; k < 5; ++k)
        if (!c.vendedor[k].isEmpty())
            r.append({c.vendedor[k], monto(c.vtavend[k])});
    return r;
}

bool ServicioCierre::imprima(QObject *ventana)
{
    // The format is chosen by document type and by the session's prefix.
    PrintFormat formato = PrintFormat::load(m_dm.Quorbit(), TipoDocumento::Cierre, m_sesion.prefijo);
    if (!formato.exists) {
        Dialogs::current().information(QStringLiteral("No se encontró el formato de impresión."));
        return false;
    }
    // The closing draws lines, boxes and texts; images and any other line item stay off the paper.
    formato.lineas.removeIf([](const FormatLineItem &l) {
        return l.tipo != QLatin1String("L") && l.tipo != QLatin1String("C") && l.tipo != QLatin1String("T");
    });
    // Read here for the setup permission; beforePrint reads it again when the job runs.
    const bool previsualizar = previsualizarDocumentos(m_dm);
    // The codes get a copy of the closing as last read, with the session's working date and user.
    const CodigosCierre codigos(m_cierre, m_sesion.fecha_trabajo, m_sesion.usuario, m_sesion.nombre_usuario);

    ReportJob job;
    job.parentWindow = ventana;
    job.permissions.setupDialog = previsualizar;
    job.defaultDestination = ReportDestination::Printer;
    job.formats = {ReportFileFormat::rtf(), ReportFileFormat::txt()};
    // beforePrint and onPrint hold references to formato, codigos and this. Those are valid only
    // while this call has not returned.
    job.beforePrint = [this, &formato](ReportJob &j) {
        apliqueFormato(j, m_dm, formato, previsualizarDocumentos(m_dm));
        j.title = QStringLiteral("CIERRE FACTURACION DE ") + Tfdm::fecha(m_sesion.fecha_trabajo);
    };
    job.onPrint = [&formato, &codigos](Canvas &canvas) {
        // The whole closing is the format's header, drawn over an empty row: every value comes
        // from the codes.
        FormatRenderer(formato).printHeader(canvas, db::Row(), codigos.lookup());
    };
    return job.execute();
}
