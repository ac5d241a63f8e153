#pragma once

#include "electronico/cola.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The tax authority's web service as the sender speaks it: SOAP 1.2 with WS-Addressing and a
// WS-Security header (timestamp, the certificate as binary token, an RSA-SHA256 signature of the
// addressing "To"), whose SendBillSync operation takes a ZIP with the signed document.
namespace electronico {

class Certificado;

inline const QString kAccionEnvio = QStringLiteral("http://wcf.dian.colombia/IWcfDianCustomerServices/SendBillSync");

// A ZIP archive holding one file, stored without compression.
QByteArray zip(const QString &nombre, const QByteArray &contenido);
// The file a document travels in: "z" + issuer NIT (10 digits) + "000" + year (2) + the
// invoice identifier in hexadecimal (8).
QString nombre_zip(const QString &nit, qint64 factura, const QDate &fecha);

// The signed request that sends `zip` (named `nombre`) to `url`, created at `ahora`.
QByteArray sobre_envio(const QString &url, const QString &nombre, const QByteArray &zip, const Certificado &certificado,
                       const QDateTime &ahora);

// What the service's answer says: accepted (or already accepted before), rejected with the
// messages of its rules, or a fault or anything else that is no answer (not delivered).
Respuesta lea_respuesta(int estadoHttp, const QByteArray &cuerpo);

} // namespace electronico
