#pragma once

#include "electronico/documento.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <libxml/tree.h>

#include <memory>
#include <stdexcept>

// The signatures the tax authority asks for, with xmlsec over OpenSSL: the XAdES-EPES enveloped
// signature of a document (RSA-SHA256, the authority's signing policy, signing time, certificate
// digest) and the WS-Security signature of the web service's envelope.
namespace electronico {

// A certificate that cannot be read or a signature that cannot be made; the message is Spanish.
class ErrorFirma : public ErrorDocumento {
public:
    using ErrorDocumento::ErrorDocumento;
};

// The signing certificate with its private key, from a PKCS#12 file.
class Certificado {
public:
    static Certificado cargue(const QString &ruta, const QString &clave);

    QByteArray der() const;            // the certificate, DER
    QByteArray pem() const;            // the certificate, PEM (for the web service's stand-ins)
    QString emisor() const;            // issuer name, RFC 2253
    QString serie() const;             // serial number, decimal
    QDateTime vence() const;

    // Signs the signature template `firma` of `doc` with this certificate's key; the template's
    // references must already be in place and the Id attributes declared.
    void firme(xmlDocPtr doc, xmlNodePtr firma) const;

private:
    std::shared_ptr<void> m_x509;   // X509 *
    std::shared_ptr<void> m_llave;  // xmlSecKeyPtr, duplicated for each signature
};

// Signs an electronic document: the signature goes into the last, empty ext:ExtensionContent.
// `momento` is the signing time. Throws ErrorFirma.
QByteArray firme_documento(const QByteArray &xml, const Certificado &certificado, const QDateTime &momento);

// A self-made RSA certificate for `nombre` in a PKCS#12 file protected by `clave`: for tests
// and for the demo installation, never for the tax authority's production environment.
void cree_certificado_prueba(const QString &ruta, const QString &clave, const QString &nombre);

} // namespace electronico
