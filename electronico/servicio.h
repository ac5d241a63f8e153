#pragma once

#include "electronico/cola.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The tax authority's web service as the sender speaks it: SOAP 1.2 with WS-Addressing and a
// WS-Security header (timestamp, the certificate as binary token, an RSA-SHA256 signature of the
// addressing "To"). SendBillSync takes a ZIP with the signed document and answers its verdict;
// in the habilitación environment SendTestSetAsync takes it for a test set and answers a key,
// with which GetStatusZip is asked for the verdict later.
namespace electronico {

class Certificado;

enum class Operacion { Envio, SetPruebas, EstadoZip };

// The SOAP action of an operation: "http://wcf.dian.colombia/IWcfDianCustomerServices/SendBillSync", ...
QString accion(Operacion operacion);

// A ZIP archive holding one file, stored without compression.
QByteArray zip(const QString &nombre, const QByteArray &contenido);

// The signed requests to `url`, created at `ahora`: the ZIP `zip` (named `nombre`) sent for its
// verdict, or for the test set `setPruebas`; and the question for the verdict of the ZIP the
// service knows by `claveZip`.
QByteArray sobre_envio(const QString &url, const QString &nombre, const QByteArray &zip, const Certificado &certificado,
                       const QDateTime &ahora);
QByteArray sobre_set_pruebas(const QString &url, const QString &nombre, const QByteArray &zip,
                             const QString &setPruebas, const Certificado &certificado, const QDateTime &ahora);
QByteArray sobre_estado_zip(const QString &url, const QString &claveZip, const Certificado &certificado,
                            const QDateTime &ahora);

// What the service's answer to an operation says: accepted (or already accepted before),
// rejected with the messages of its rules, still in validation (with the key to ask again), or
// a fault or anything else that is no answer (not delivered).
Respuesta lea_respuesta(Operacion operacion, int estadoHttp, const QByteArray &cuerpo);

} // namespace electronico
