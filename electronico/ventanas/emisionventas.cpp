/*
 * Joins electronic issue to selling and printing. Each entry point first reads Configuracion, and
 * does nothing when it is not active. emision hands the point of sale a hook that queues each
 * stored invoice on one shared Cola. inicie_envios starts a Remitente and a one-minute timer that
 * warns about late documents. enlace_impresion fills the print object's two callbacks from queue
 * rows.
 */
#include "electronico/ventanas/emisionventas.h"

#include "electronico/cola.h"
#include "electronico/configuracion.h"
#include "electronico/documento.h"
#include "electronico/qr.h"
#include "electronico/remitente.h"
#include "data/dm.h"
#include "print/impresiondocumentos.h"

#include <QTimer>

#include <memory>

namespace electronico {

std::function<void(qint64, const QString &, const QDateTime &)> emision(Tfdm &dm, std::function<QDateTime()> reloj)
{
    // Read once, when the hook is made: the lambda keeps this copy, so a later change to the
    // configuration does not reach a hook already handed out.
    const Configuracion config = Configuracion::lea(dm);
    if (!config.activo)
        return {};
    // One queue for the hook's life: it reads the issuer and unwraps the certificate once.
    auto cola = std::make_shared<Cola>(dm, reloj);
    // The document is issued at the sale's moment, the one that dated its invoice.
    return [cola, config](qint64 factura, const QString &forma, const QDateTime &momento) {
        // medio_pago turns the sale's payment form text into the document's means of payment
        // before the invoice is queued.
        cola->encole(factura, config, momento, medio_pago(forma));
    };
}

QString aviso_atrasados(int documentos, int minutos)
{
    // Zero or a negative count gives the empty string, which inicie_envios takes as nothing to
    // warn about.
    if (documentos <= 0)
        return QString();
    // For example, 3 documents and 15 minutes give "Hay 3 documento(s) electrónico(s) sin
    // respuesta de la DIAN desde hace más de 15 minutos."
    return QStringLiteral("Hay %1 documento(s) electrónico(s) sin respuesta de la DIAN desde hace más de %2 minutos.")
        .arg(documentos)
        .arg(minutos);
}

void inicie_envios(Tfdm &dm, QObject *padre)
{
    const Configuracion config = Configuracion::lea(dm);
    if (!config.activo)
        return;
    (new Remitente(dm, config, padre))->inicie(60);
    auto *reloj = new QTimer(padre);
    // Each tick counts the rows older than minutos_aviso minutes before now. With minutos_aviso 15
    // and a tick at 10:30, the cutoff is 10:15.
    QObject::connect(reloj, &QTimer::timeout, padre, [&dm, config] {
        const QString aviso = aviso_atrasados(
            Cola(dm).atrasados(QDateTime::currentDateTime().addSecs(-60 * qint64(config.minutos_aviso))),
            config.minutos_aviso);
        if (!aviso.isEmpty())
            dm.mostrar_advertencia(aviso);
    });
    // 60 000 ms, so the first check comes a minute after the start, not at once.
    reloj->start(60 * 1000);
}

namespace {

DocumentoElectronico impreso(const Fila &fila)
{
    // A row with no QR text gets a null QImage, and imagen_qr is not called; the contingency
    // legend comes from the row's state.
    return DocumentoElectronico{fila.cude, fila.qr.isEmpty() ? QImage() : imagen_qr(fila.qr), leyenda_contingencia(fila.estado)};
}

} // namespace

void enlace_impresion(ImpresionDocumentos &impresion, Tfdm &dm)
{
    impresion.documento_electronico = [&dm](int factId) -> std::optional<DocumentoElectronico> {
        const std::optional<Fila> fila = Cola(dm).fila(factId, false);
        if (!fila)
            return std::nullopt;
        return impreso(*fila);
    };
    impresion.nota_de_ajuste = [&dm](int factId) -> std::optional<NotaAjuste> {
        // The note comes from a Cola of Clase::Nota and its invoice from the default queue, both
        // under the same factId; if either is missing, the note gets no codes.
        const std::optional<Fila> nota = Cola(dm, {}, Clase::Nota).fila(factId, false);
        const std::optional<Fila> factura = Cola(dm).fila(factId, false);
        if (!nota || !factura)
            return std::nullopt;
        // The prefix it was numbered under, even if the configuration names another since.
        const QString prefijo = nota->numero.chopped(std::min<qsizetype>(nota->numero.size(), QString::number(nota->nota).size()));
        // Dates as the note's document says them: each moment in Colombia.
        return NotaAjuste{prefijo,
                              nota->numero,
                              momento_colombia(nota->emision),
                              nota->motivo,
                              factura->numero,
                              momento_colombia(factura->emision).date(),
                              factura->cude,
                              impreso(*nota)};
    };
}

} // namespace electronico
