#pragma once

#include <QDateTime>
#include <QDateTime>
#include <QString>
#include <functional>

class ImpresionDocumentos;
class QObject;
class Tfdm;

// Where electronic issue meets the windows that sell and print. With electronic issue off
// (the configuration's default) both leave things as they are.
namespace electronico {

// The hook the point of sale calls after each stored invoice: the invoice's electronic document
// is built, signed and queued at once with its CUDE and QR, before its paper prints, issued at the
// sale's `momento`; `reloj` is the signature's clock (the current time when empty). Empty when
// issue is off.
std::function<void(qint64 factura, const QString &forma_pago, const QDateTime &momento)>
emision(Tfdm &dm, std::function<QDateTime()> reloj = {});

// After the sign-in: the sender drains the queue every minute, and the status line warns while
// documents wait longer than the configured minutes. Owned by `padre`. Nothing when issue is off.
void inicie_envios(Tfdm &dm, QObject *padre);

// The status line's warning about documents waiting; empty when none waits too long.
QString aviso_atrasados(int documentos, int minutos);

// Gives the invoice's printed document its "CUDE", "QR" and "CONTINGENCIA" codes from the queue,
// and the printed adjustment note its own and those of the invoice's document it annuls.
void enlace_impresion(ImpresionDocumentos &impresion, Tfdm &dm);

} // namespace electronico
