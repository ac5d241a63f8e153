/*
 * Gives the point of sale a hook that queues each invoice at the current time, and gives printing
 * the invoice's CUDE and QR read from the queue; both do nothing when electronic issue is not
 * active.
 */
#include "electronico/ventanas/enlace.h"

#include "electronico/cola.h"
#include "electronico/configuracion.h"
#include "electronico/documento.h"
#include "electronico/qr.h"
#include "print/impresiondocumentos.h"

namespace electronico {

std::function<void(qint64, const QString &)> emision(Tfdm &dm)
{
    const Configuracion config = Configuracion::lea(dm);
    if (!config.activo)
        return {};
    return [&dm, config](qint64 factura, const QString &forma) {
        // A new Cola for each call, and the moment is the call's current time.
        Cola(dm).encole(factura, config, QDateTime::currentDateTime(), medio_pago(forma));
    };
}

void enlace_impresion(ImpresionDocumentos &impresion, Tfdm &dm)
{
    impresion.documento_electronico = [&dm](int factId) -> std::optional<ElectronicDocument> {
        const std::optional<Fila> fila = Cola(dm).fila(factId);
        // A row that has no CUDE yet prints without codes, as if it had no row at all.
        if (!fila || fila->cude.isEmpty())
            return std::nullopt;
        return ElectronicDocument{fila->cude, imagen_qr(fila->qr)};
    };
}

} // namespace electronico
