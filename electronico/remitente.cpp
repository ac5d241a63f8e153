#include "electronico/remitente.h"

#include "data/dm.h"
#include "electronico/firma.h"
#include "electronico/servicio.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace electronico {

Remitente::Remitente(Tfdm &dm, Configuracion config, QObject *parent)
    : QObject(parent), m_dm(dm), m_config(std::move(config)), m_cola(dm), m_red(new QNetworkAccessManager(this))
{
    connect(&m_reloj, &QTimer::timeout, this, [this] { envie_pendientes(); });
}

Remitente::~Remitente() = default;

void Remitente::inicie(int segundos)
{
    m_reloj.start(segundos * 1000);
    envie_pendientes();
}

void Remitente::envie_pendientes(const QDateTime &ahora)
{
    if (m_enviando)
        return;
    m_ahora = ahora.isValid() ? ahora : QDateTime::currentDateTime();
    try {
        const std::vector<qint64> vencidos = m_cola.vencidos(m_ahora);
        m_turno.assign(vencidos.begin(), vencidos.end());
    } catch (const db::DbError &e) {
        // A lost connection is told once per round; the timer tries again.
        m_dm.ENoManejada(e);
        m_turno.clear();
    }
    m_enviando = true;
    siguiente();
}

void Remitente::siguiente()
{
    while (!m_turno.empty()) {
        const qint64 factura = m_turno.front();
        m_turno.pop_front();
        try {
            // Held for a send and its answer; a program ended in the middle frees it after that.
            const int plazo = m_config.espera_segundos * 2 + 60;
            if (!m_cola.tome(factura, m_ahora, m_ahora.addSecs(plazo)))
                continue;
            std::optional<Fila> fila = m_cola.fila(factura);
            // Signed here when the sale left it unsigned.
            if (!fila || !m_cola.firme(*fila, m_config))
                continue;
            const Certificado &certificado = m_cola.certificado(m_config);
            const QDateTime ahora = QDateTime::currentDateTimeUtc();
            Operacion operacion = Operacion::EstadoZip;
            QByteArray cuerpo;
            if (fila->estado == kEnValidacion) {
                cuerpo = sobre_estado_zip(m_config.url(), fila->clave_zip, certificado, ahora);
            } else {
                const QString nombre = nombre_zip(m_cola.emisor().identificacion, factura, fila->emision.date());
                const QString xmlNombre = QString(nombre).replace(0, 1, u'f').replace(QLatin1String(".zip"), QLatin1String(".xml"));
                const QByteArray archivo = zip(xmlNombre, fila->xml);
                operacion = fila->set_pruebas.isEmpty() ? Operacion::Envio : Operacion::SetPruebas;
                cuerpo = operacion == Operacion::Envio
                             ? sobre_envio(m_config.url(), nombre, archivo, certificado, ahora)
                             : sobre_set_pruebas(m_config.url(), nombre, archivo, fila->set_pruebas, certificado, ahora);
            }
            QNetworkRequest peticion{QUrl(m_config.url())};
            peticion.setHeader(QNetworkRequest::ContentTypeHeader,
                               QStringLiteral("application/soap+xml; charset=utf-8; action=\"%1\"").arg(accion(operacion)));
            peticion.setTransferTimeout(m_config.espera_segundos * 1000);
            QNetworkReply *reply = m_red->post(peticion, cuerpo);
            connect(reply, &QNetworkReply::finished, this,
                    [this, factura, operacion, reply] { termine(factura, operacion, reply); });
            return;
        } catch (const ErrorFirma &e) {
            m_cola.registre(factura, {Respuesta::Tipo::NoEntregado, e.mensaje(), {}}, m_ahora);
        } catch (const db::DbError &e) {
            m_dm.ENoManejada(e);
        }
    }
    m_enviando = false;
    emit ronda_terminada();
}

void Remitente::termine(qint64 factura, Operacion operacion, QNetworkReply *reply)
{
    reply->deleteLater();
    Respuesta r;
    const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray cuerpo = reply->readAll();
    if (http == 0) {
        r.mensaje = QStringLiteral("No se pudo comunicar con la DIAN: ") + reply->errorString();
    } else {
        r = lea_respuesta(operacion, http, cuerpo);
    }
    try {
        m_cola.registre(factura, r, m_ahora);
    } catch (const db::DbError &e) {
        m_dm.ENoManejada(e);
    }
    siguiente();
}

} // namespace electronico
