#pragma once

#include "electronico/configuracion.h"
#include "electronico/documento.h"

#include <QDateTime>
#include <optional>

class Tfdm;

namespace electronico {

// The document of stored invoice `factId` issued by `emisor` (see lea_emisor), read from the
// company database: the invoice's lines, its customer (the final consumer when it names none or
// an unknown one), the point of sale and its cashier, the authorisation of its prefix, its lines
// but the annulled ones. Its date and time are `emision`'s in Colombia. Empty when the invoice
// does not exist; ErrorDocumento for a line with a tax the document cannot express.
std::optional<Documento> lea_documento(Tfdm &dm, const Configuracion &config, const Parte &emisor, qint64 factId,
                                       const QDateTime &emision, const QString &medio_pago = QStringLiteral("10"));

// The signed-in company as the issuer of its documents: the company record's name, NIT and
// address, the city the configuration suggests for third parties, and from the electronic issue's
// configuration the organisation type and fiscal responsibilities of the owner's RUT.
Parte lea_emisor(Tfdm &dm);

} // namespace electronico
