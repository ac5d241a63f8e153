#pragma once

#include <QString>
#include <functional>

class ImpresionDocumentos;
class Tfdm;

// Where electronic issue meets the windows that sell and print. With electronic issue off
// (the configuration's default) both leave things as they are.
namespace electronico {

// The hook the point of sale calls after each stored invoice: the invoice's electronic document
// is built, signed and queued at once, before its paper prints. Empty when issue is off.
std::function<void(qint64 factura, const QString &forma_pago)> emision(Tfdm &dm);

// Gives the invoice's printed document its "CUDE" and "QR" codes from the queue.
void enlace_impresion(ImpresionDocumentos &impresion, Tfdm &dm);

} // namespace electronico
