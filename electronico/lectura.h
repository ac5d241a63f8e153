#pragma once

#include "electronico/configuracion.h"
#include "electronico/documento.h"

#include <QDateTime>
#include <optional>

class Tfdm;

namespace electronico {

// The document of stored invoice `factId` issued by `emisor` (see lea_emisor), read from the
// company database: the invoice's lines, its customer (the final consumer when it names none or
// an unknown one), the point of sale and its cashier, the authorisation of its prefix. The
// document's date is the invoice's; its time is `emision`'s in Colombia (UTC-05:00). Empty when
// the invoice does not exist.
std::optional<Documento> lea_documento(Tfdm &dm, const Configuracion &config, const Parte &emisor, qint64 factId,
                                       const QDateTime &emision, const QString &medio_pago = QStringLiteral("10"));

// The signed-in company as the issuer of its documents: the company record's name, NIT and
// address, and the city the configuration suggests for third parties.
Parte lea_emisor(Tfdm &dm);

// The NIT and its check digit as the company record writes them ("900123456-8"); the check
// digit is computed when the record has none.
std::pair<QString, QString> nit_y_dv(const QString &nit);
// The check digit of a NIT (the tax authority's weights, modulo 11).
QString digito_verificacion(const QString &nit);

// A moment as Colombia's clock reads it.
QDateTime hora_colombia(const QDateTime &momento);

} // namespace electronico
