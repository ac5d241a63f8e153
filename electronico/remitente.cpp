/*
 * Sends the electronic documents in the background. A timer tick or a direct call starts a round:
 * envie_pendientes gathers the due invoices of both queues into m_turno, and siguiente takes them
 * one at a time, building the signed SOAP request and posting it. The reply's finished signal
 * calls termine, which records the answer in the queue and resumes siguiente, so only one request
 * is in flight at a time. m_enviando keeps a new round from starting until the turn list runs dry
 * and ronda_terminada is emitted.
 */
#include "electronico/remitente.h"

#include "data/dm.h"
#include "electronico/firma.h"
#include "electronico/servicio.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace electronico {

Remitente::Remitente(Tfdm &dm, Configuracion config, QObject *parent, std::function<QDateTime()> reloj)
    : QObject(parent), m_dm(dm), m_config(std::move(config)), m_cola(dm, reloj), m_notas(dm, reloj, Clase::Nota),
      m_red(new QNetworkAccessManager(this))
{
    // Each timeout asks for a round; while a round is still running, the call returns at once.
    connect(&m_reloj, &QTimer::timeout, this, [this] { envie_pendientes(); });
}

Remitente::~Remitente() = default;

void Remitente::inicie(int segundos)
{
    // The first round runs now rather than after a full interval.
    m_reloj.start(segundos * 1000);
    envie_pendientes();
}

void Remitente::envie_pendientes(const QDateTime &ahora)
{
    if (m_enviando)
        return;
    // m_ahora is fixed for the whole round, so the due check, the claims and the records of
    // replies that arrive later all use the same moment.
    m_ahora = ahora.isValid() ? ahora : QDateTime::currentDateTime();
    try {
        // What a stopped program left without its document is built first.
        m_cola.complete(m_config);
        m_notas.complete(m_config);
        m_turno.clear();
        // The documents first: a note follows the document it annuls.
        for (Cola *cola : {&m_cola, &m_notas})
            for (qint64 factura : cola->vencidos(m_ahora))
                m_turno.emplace_back(cola, factura);
    } catch (...) {
        // A lost connection is told once per round, on the status line; the timer tries again.
        avise(std::current_exception());
        m_turno.clear();
    }
    // This is set even when gathering failed. siguiente then finds the list empty and emits
    // ronda_terminada, so every round that starts ends with that signal.
    m_enviando = true;
    siguiente();
}

void Remitente::siguiente()
{
    while (!m_turno.empty()) {
        const auto [cola, factura] = m_turno.front();
        m_turno.pop_front();
        try {
            // Held for a send and its answer; a program ended in the middle frees it after that.
            const int plazo = m_config.espera_segundos * 2 + 60;
            // tome claims the document until the deadline; false skips it. With espera_segundos 30
            // the claim lasts 30*2+60 = 120 seconds.
            if (!cola->tome(factura, m_ahora, m_ahora.addSecs(plazo)))
                continue;
            std::optional<Fila> fila = cola->fila(factura);
            // Signed here when the sale left it unsigned.
            if (!fila || !cola->firme(*fila, m_config))
                continue;
            const Certificado &certificado = cola->certificado(m_config);
            const QDateTime ahora = QDateTime::currentDateTimeUtc();
            Operacion operacion = Operacion::EstadoZip;
            QByteArray cuerpo;
            // A document already in the test set's validation only asks for its verdict by its ZIP
            // key. Any other document sends its signed XML inside a one-file ZIP.
            if (fila->estado == kEnValidacion) {
                cuerpo = sobre_estado_zip(m_config.url(), fila->clave_zip, certificado, ahora);
            } else {
                const QString base = cola->archivo(factura, m_config, ahora);
                const QString nombre = QStringLiteral("z") + base + QStringLiteral(".zip");
                const QString prefijo = fila->clase == Clase::Nota ? QStringLiteral("ncs") : QStringLiteral("ds");
                const QByteArray archivo = zip(prefijo + base + QStringLiteral(".xml"), fila->xml);
                // A row that carries a test set id goes to SendTestSetAsync; any other row goes to
                // SendBillSync.
                operacion = fila->set_pruebas.isEmpty() ? Operacion::Envio : Operacion::SetPruebas;
                cuerpo = operacion == Operacion::Envio
                             ? sobre_envio(m_config.url(), nombre, archivo, certificado, ahora)
                             : sobre_set_pruebas(m_config.url(), nombre, archivo, fila->set_pruebas, certificado, ahora);
            }
            QNetworkRequest peticion{QUrl(m_config.url())};
            peticion.setHeader(QNetworkRequest::ContentTypeHeader,
                               QStringLiteral("application/soap+xml; charset=utf-8; action=\"%1\"").arg(accion(operacion)));
            // The transfer timeout ends a silent reply with an error, so termine still runs and
            // the round goes on.
            peticion.setTransferTimeout(m_config.espera_segundos * 1000);
            QNetworkReply *reply = m_red->post(peticion, cuerpo);
            connect(reply, &QNetworkReply::finished, this,
                    [this, cola = cola, factura = factura, operacion, reply] { termine(*cola, factura, operacion, reply); });
            // The round stays open; termine resumes the loop when this reply finishes.
            return;
        } catch (const ErrorFirma &e) {
            try {
                // A signing failure is recorded on the document itself as not delivered, so it
                // shows in that document's row.
                cola->registre(factura, {Respuesta::Tipo::NoEntregado, e.mensaje(), {}}, m_ahora);
            } catch (...) {
                avise(std::current_exception());
            }
        } catch (...) {
            // Whatever went wrong with this document, the round goes on with the next.
            avise(std::current_exception());
        }
    }
    m_enviando = false;
    emit ronda_terminada();
}

void Remitente::avise(std::exception_ptr error)
{
    QString mensaje;
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError &e) {
        mensaje = e.message();
    } catch (const std::exception &e) {
        mensaje = QString::fromUtf8(e.what());
    } catch (...) {
        mensaje = QStringLiteral("error desconocido");
    }
    m_dm.EFondo(QStringLiteral("Envío de documentos electrónicos: ") + mensaje);
}

void Remitente::termine(Cola &cola, qint64 factura, Operacion operacion, QNetworkReply *reply)
{
    // deleteLater keeps the reply alive until control returns to the event loop, after it has been
    // read below.
    reply->deleteLater();
    Respuesta r;
    const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray cuerpo = reply->readAll();
    // Status 0 means no HTTP answer arrived, for example on a refused connection or a timeout, so
    // there is no body worth parsing.
    if (http == 0) {
        r.mensaje = QStringLiteral("No se pudo comunicar con la DIAN: ") + reply->errorString();
    } else {
        r = lea_respuesta(operacion, http, cuerpo);
    }
    try {
        cola.registre(factura, r, m_ahora);
    } catch (...) {
        avise(std::current_exception());
    }
    // This is called even when recording failed, so one bad document never ends the round.
    siguiente();
}

} // namespace electronico
