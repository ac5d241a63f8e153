/*
 * Prints the point of sale's entry ticket, its sales invoice and the adjustment note that annuls
 * an invoice, all through one ReportJob. The constructor loads the invoice and entry formats for
 * the session prefix and reads the preview option. entregue_* either prints at once or keeps one
 * pending document for imprima_pendiente. Each imprima_* reads its document into members and marks
 * which document is printing (m_ingresoEnImpresion, m_nota); ejecute then runs the job, whose
 * before-print and print callbacks read those members to pick the format, printer, title and
 * codes. Those members therefore have to be set before ejecute runs.
 */
#include "print/impresiondocumentos.h"

#include "core/dialogs.h"
#include "data/sesion.h"
#include "data/dm.h"
#include "data/sqltext.h"
#include "data/tiposdocumento.h"
#include "print/codigosdatos.h"
#include "print/formatrenderer.h"
#include "print/reportjob.h"


bool previsualizarDocumentos(Tfdm &dm)
{
    return dm.opcion(llaves::PrevisualizarImpresion);
}

void apliqueFormato(ReportJob &job, Tfdm &dm, const PrintFormat &format, bool previsualizar)
{
    // A job may print one document after another (ticket, then invoice): each takes its own
    // format's printer and paper, never those of the document before it.
    if (!previsualizar)
        job.selectPrinterByName(format.impresora.isEmpty() ? QString() : dm.nombre_impresora(format.impresora));
    // If either size is missing the job gets an empty size.
    job.paperSize = format.papelAncho && format.papelAlto ? QSizeF(*format.papelAncho, *format.papelAlto) : QSizeF();
}

ImpresionDocumentos::ImpresionDocumentos(Tfdm &dm, const Sesion &sesion, QObject *window)
    : m_dm(dm), m_sesion(sesion), m_window(window), m_job(std::make_unique<ReportJob>())
{
    // A database error is reported and construction goes on; any format not loaded keeps its
    // default state.
    try {
        m_factura = PrintFormat::load(dm.Quorbit(), TipoDocumento::Factura, sesion.prefijo);
        m_ingreso = PrintFormat::load(dm.Quorbit(), TipoDocumento::Ingreso, sesion.prefijo);
    } catch (const db::DbError &e) {
        dm.ENoManejada(e);
    }
    m_previsualizar = previsualizarDocumentos(dm);
    // The setup dialog is offered only when previewing.
    m_job->permissions.setupDialog = m_previsualizar;
    m_job->defaultDestination = ReportDestination::Printer;
    m_job->destination = ReportDestination::Printer;
    m_job->parentWindow = window;
}

ImpresionDocumentos::~ImpresionDocumentos() = default;

bool ImpresionDocumentos::entregue_tiquete(int parqId, const QString &placa)
{
    if (m_sesion.imprimir_al_grabar) {
        // Printing at once also drops any earlier pending document; the false answer tells the
        // caller to show no panel.
        m_pendiente = {};
        imprima_tiquete(parqId, placa);
        return false;
    }
    // This replaces any earlier pending document, so only one waits at a time.
    m_pendiente = {Pendiente::Tiquete, parqId, placa, {}};
    return true;
}

bool ImpresionDocumentos::entregue_factura(int factId, const QString &factNumero)
{
    if (m_sesion.imprimir_al_grabar) {
        m_pendiente = {};
        imprima_factura(factId, factNumero);
        return false;
    }
    m_pendiente = {Pendiente::Factura, factId, {}, factNumero};
    return true;
}

void ImpresionDocumentos::imprima_pendiente()
{
    // The pending document is cleared before it prints, so it is gone whatever the print returns.
    const Pendiente pendiente = m_pendiente;
    m_pendiente = {};
    if (pendiente.kind == Pendiente::Tiquete)
        imprima_tiquete(pendiente.id, pendiente.placa);
    else if (pendiente.kind == Pendiente::Factura)
        imprima_factura(pendiente.id, pendiente.numero);
}

void ImpresionDocumentos::descarte_pendiente() { m_pendiente = {}; }

bool ImpresionDocumentos::imprima_tiquete(int parqId, const QString &placa)
{
    // Reset first, so a failed or empty query never prints an earlier ticket's row.
    m_filaIngreso = db::Row();
    try {
        // The plate goes into the query through sqltext::text, and a negative id is sent as 0.
        const QList<db::Row> rows = m_dm.Quorbit().query(QStringLiteral("select * from impr_parqueadero(") +
                                                      sqltext::text(placa) + u',' + QString::number(qMax(0, parqId)) +
                                                      u')');
        if (!rows.isEmpty())
            m_filaIngreso = rows.first();
    } catch (const db::DbError &e) {
        m_dm.ENoManejada(e);
        return false;
    }
    m_placa = placa;
    // The flag is raised only for this run, so a later invoice run is not drawn as a ticket.
    m_ingresoEnImpresion = true;
    const bool done = ejecute();
    m_ingresoEnImpresion = false;
    return done;
}

bool ImpresionDocumentos::imprima_factura(int factId, const QString &factNumero)
{
    try {
        m_filas = m_dm.Quorbit().query(QStringLiteral("select * from impr_factura(") + QString::number(factId) +
                                     QStringLiteral(",0)"));
        m_usuario_registro = CodigosFactura::usuario_registro(m_dm.Quorbit(), factId);
        m_resolucion = CodigosFactura::resolucion(m_dm.Quorbit(), factId);
        // With no callback set there is no electronic document; a database error the callback
        // throws is handled like the queries' errors.
        m_electronico = documento_electronico ? documento_electronico(factId) : std::nullopt;
    } catch (const db::DbError &e) {
        m_dm.ENoManejada(e);
        return false;
    }
    m_numero = factNumero;
    m_ingresoEnImpresion = false;
    const bool done = ejecute();
    // The rows are dropped once the run ends.
    m_filas.clear();
    return done;
}

bool ImpresionDocumentos::imprima_nota(int factId)
{
    std::optional<NotaAjuste> nota;
    try {
        // With no callback, or no note for the invoice, nothing prints and the answer is false.
        nota = nota_de_ajuste ? nota_de_ajuste(factId) : std::nullopt;
        if (!nota)
            return false;
        // The note's format is loaded on each call under the note's prefix and replaces the one
        // before.
        m_formatoNota = PrintFormat::load(m_dm.Quorbit(), TipoDocumento::Factura, nota->prefijo);
        if (m_formatoNota.exists) {
            m_filas = m_dm.Quorbit().query(QStringLiteral("select * from impr_factura(") + QString::number(factId) +
                                         QStringLiteral(",0)"));
            m_usuario_registro = CodigosFactura::usuario_registro(m_dm.Quorbit(), factId);
        }
    } catch (const db::DbError &e) {
        m_dm.ENoManejada(e);
        return false;
    }
    if (!m_formatoNota.exists) {
        Dialogs::current().information(QStringLiteral("No se encontró el formato de impresión de la nota de ajuste "
                                                      "(el de la factura de venta con el prefijo ") +
                                       nota->prefijo + QStringLiteral(")."));
        return false;
    }
    // m_nota is set only after every check has passed, and reset after the run, so later invoice
    // runs use the invoice's format.
    m_nota = std::move(nota);
    m_ingresoEnImpresion = false;
    const bool done = ejecute();
    m_nota.reset();
    m_filas.clear();
    return done;
}

bool ImpresionDocumentos::ejecute()
{
    // m_window is a QPointer, so a window that has been destroyed gives a null parent.
    m_job->parentWindow = m_window;
    m_job->beforePrint = [this](ReportJob &job) { RvSystem1BeforePrint(job); };
    m_job->onPrint = [this](Canvas &canvas) { RvSystem1Print(canvas); };
    // The page progress leaves the status line as it found it.
    StatusLine &status = m_dm.statusLine();
    const QString before = status.text();
    bool shown = false;
    // The callback holds references to locals of this call, so it is cleared after execute to keep
    // it from running later.
    m_job->onStatus = [&status, &shown](const QString &text) {
        status.setTextOnly(text);
        shown = true;
    };
    const bool done = m_job->execute();
    // The earlier status text comes back only if a progress text replaced it.
    if (shown)
        status.setTextOnly(before);
    m_job->onStatus = nullptr;
    return done;
}

void ImpresionDocumentos::RvSystem1BeforePrint(ReportJob &job)
{
    // The ticket flag is checked first, then the note, then the invoice.
    apliqueFormato(job, m_dm, m_ingresoEnImpresion ? m_ingreso : m_nota ? m_formatoNota : m_factura, m_previsualizar);
    job.title = m_ingresoEnImpresion ? QStringLiteral("Tiquete parqueadero ") + m_placa
                : m_nota             ? QStringLiteral("Nota de ajuste No. ") + m_nota->numero
                                     : QStringLiteral("Factura de venta No. ") + m_numero;
}

void ImpresionDocumentos::RvSystem1Print(Canvas &canvas)
{
    if (m_ingresoEnImpresion) {
        const CodigosTiquete codes(ContextoDocumento::de(m_dm), m_placa);
        FormatRenderer(m_ingreso).imprime_encabezadoi(canvas, m_filaIngreso, codes.lookup());
    } else {
        // The codes are built on each print from the members the imprima_* call set.
        CodigosFactura codes(ContextoDocumento::de(m_dm), m_filas, m_usuario_registro, m_electronico, m_nota);
        // A note is not numbered by the invoice's resolution.
        if (!m_nota)
            codes.ponga_resolucion(m_resolucion);
        // A note draws the rows of the invoice it annuls with the note's own format.
        FormatRenderer(m_nota ? m_formatoNota : m_factura).printDocument(canvas, m_filas, codes.lookup());
    }
}
