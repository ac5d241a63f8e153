/*
 * Signs electronic documents with a certificate loaded from a PKCS#12 file, and can make a
 * self-signed test certificate. Certificado::cargue reads the file once with OpenSSL, which checks
 * the password and keeps the X509, and once with xmlsec, which keeps the private key; both are
 * held in shared_ptr<void> with their own deleters, so copies of a Certificado share them.
 * firme_documento parses the XML and finds the empty ExtensionContent. It then builds a signature
 * template with three references (the whole document, the KeyInfo and the XAdES SignedProperties)
 * and adds the qualifying properties in an Object. Certificado::firme then computes the digests
 * and the signature value. inicie must run before any xmlsec call, and every entry point calls it.
 */
#include "electronico/firma.h"

#include "electronico/lectura.h"
#include "electronico/xml.h"

#include <QFile>
#include <QUuid>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace electronico {

namespace {

const char *const kPolitica = "https://facturaelectronica.dian.gov.co/politicadefirma/v2/politicadefirmav2.pdf";
const char *const kDescripcionPolitica = "Política de firma para facturas electrónicas de la República de Colombia";
// SHA-256 of the policy document, as the tax authority publishes it.
const char *const kHuellaPolitica = "dMoMvtcG5aIzgYo0tIsSQeVJBDnUnfSOfBpxXrmor0Y=";
const char *const kSha256 = "http://www.w3.org/2001/04/xmlenc#sha256";

// libxml2 and xmlsec take unsigned xmlChar strings; this only reinterprets the pointer.
const xmlChar *x(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

// xmlsec and its OpenSSL back end, once per process.
void inicie()
{
    // A function-local static runs its initializer once; if the lambda throws, the static counts
    // as uninitialised, so the next call tries again.
    static const bool listo = [] {
        xmlInitParser();
        if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            throw ErrorFirma(QStringLiteral("No se pudo iniciar la biblioteca de firmas XML."));
        return true;
    }();
    (void)listo;
}

X509 *x509(const std::shared_ptr<void> &p) { return static_cast<X509 *>(p.get()); }

// The memory BIO's buffer is not NUL-terminated, so its length n bounds the copy. The QString owns
// the copy before the caller frees the BIO.
QString texto_bio(BIO *bio)
{
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return QString::fromUtf8(data, int(n));
}

void digest(xmlNodePtr padre, const QString &valor)
{
    xml::atributo(xml::hijo(padre, xml::Ds, "DigestMethod"), "Algorithm", QString::fromLatin1(kSha256));
    xml::hijo(padre, xml::Ds, "DigestValue", valor);
}

// The SignedProperties Id, id + "-signedprops", must match the third reference added in
// firme_documento, so that the signature covers these properties.
void propiedades(xmlNodePtr objeto, const QString &id, const Certificado &c, const QDateTime &momento)
{
    xmlNodePtr calificadas = xml::hijo(objeto, xml::Xades, "QualifyingProperties");
    xml::atributo(calificadas, "Target", u'#' + id);
    xmlNodePtr firmadas = xml::hijo(calificadas, xml::Xades, "SignedProperties");
    xml::atributo(firmadas, "Id", id + QStringLiteral("-signedprops"));
    xmlNodePtr firma = xml::hijo(firmadas, xml::Xades, "SignedSignatureProperties");
    xml::hijo(firma, xml::Xades, "SigningTime", momento_colombia(momento).toString(Qt::ISODate));
    xmlNodePtr cert = xml::hijo(xml::hijo(firma, xml::Xades, "SigningCertificate"), xml::Xades, "Cert");
    // CertDigest is SHA-256 over the certificate's DER bytes, written in base64.
    unsigned char huella[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    const QByteArray der = c.der();
    EVP_Digest(der.constData(), std::size_t(der.size()), huella, &n, EVP_sha256(), nullptr);
    digest(xml::hijo(cert, xml::Xades, "CertDigest"),
           QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(huella), int(n)).toBase64()));
    xmlNodePtr serie = xml::hijo(cert, xml::Xades, "IssuerSerial");
    xml::hijo(serie, xml::Ds, "X509IssuerName", c.emisor());
    xml::hijo(serie, xml::Ds, "X509SerialNumber", c.serie());
    xmlNodePtr politica = xml::hijo(xml::hijo(firma, xml::Xades, "SignaturePolicyIdentifier"), xml::Xades,
                                    "SignaturePolicyId");
    xmlNodePtr idPolitica = xml::hijo(politica, xml::Xades, "SigPolicyId");
    xml::hijo(idPolitica, xml::Xades, "Identifier", QString::fromLatin1(kPolitica));
    xml::hijo(idPolitica, xml::Xades, "Description", QString::fromUtf8(kDescripcionPolitica));
    digest(xml::hijo(politica, xml::Xades, "SigPolicyHash"), QString::fromLatin1(kHuellaPolitica));
    xml::hijo(xml::hijo(xml::hijo(firma, xml::Xades, "SignerRole"), xml::Xades, "ClaimedRoles"), xml::Xades,
              "ClaimedRole", QStringLiteral("supplier"));
}

// An empty id adds no Id attribute. An empty uri still passes "" rather than null, and URI=""
// selects the whole document.
xmlNodePtr referencia(xmlNodePtr firma, const QString &id, const QString &uri, const char *tipo = nullptr)
{
    const QByteArray i = id.toUtf8(), u = uri.toUtf8();
    return xmlSecTmplSignatureAddReference(firma, xmlSecTransformSha256Id, id.isEmpty() ? nullptr : x(i.constData()),
                                           x(u.constData()), tipo ? x(tipo) : nullptr);
}

} // namespace

Certificado Certificado::cargue(const QString &ruta, const QString &clave)
{
    QFile f(ruta);
    if (ruta.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw ErrorFirma(QStringLiteral("No se pudo leer el certificado de firma ") + ruta + u'.');
    Certificado c;
    const QByteArray pkcs12 = f.readAll();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(pkcs12.constData());
    // d2i_PKCS12 advances p. The PKCS12 structure and the key parsed here only validate the file
    // and the password: xmlsec loads its own copy of the key below.
    PKCS12 *p12 = d2i_PKCS12(nullptr, &p, long(pkcs12.size()));
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    const QByteArray pass = clave.toUtf8();
    // Success needs the parse to return 1 and to yield both a key and a certificate; a file
    // without either is rejected.
    const bool ok = p12 && PKCS12_parse(p12, pass.constData(), &key, &cert, nullptr) == 1 && key && cert;
    PKCS12_free(p12);
    EVP_PKEY_free(key);
    if (!ok) {
        X509_free(cert);
        throw ErrorFirma(QStringLiteral("El certificado de firma ") + ruta +
                         QStringLiteral(" no es un archivo PKCS#12 válido o su clave no es correcta."));
    }
    c.m_x509.reset(cert, [](void *v) { X509_free(static_cast<X509 *>(v)); });
    // The key is unwrapped once here (a key derivation of thousands of rounds), not at each signature.
    inicie();
    xmlSecKeyPtr llave = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte *>(pkcs12.constData()),
                                                      static_cast<xmlSecSize>(pkcs12.size()), xmlSecKeyDataFormatPkcs12,
                                                      pass.constData(), nullptr, nullptr);
    if (!llave)
        throw ErrorFirma(QStringLiteral("No se pudo leer la llave privada del certificado de firma."));
    c.m_llave.reset(llave, [](void *v) { xmlSecKeyDestroy(static_cast<xmlSecKeyPtr>(v)); });
    return c;
}

QByteArray Certificado::der() const
{
    unsigned char *out = nullptr;
    const int n = i2d_X509(x509(m_x509), &out);
    QByteArray r(reinterpret_cast<const char *>(out), n);
    OPENSSL_free(out);
    return r;
}

QByteArray Certificado::pem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, x509(m_x509));
    const QByteArray r = texto_bio(bio).toLatin1();
    BIO_free(bio);
    return r;
}

QString Certificado::emisor() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    // RFC 2253 order and escaping, minus ASN1_STRFLGS_ESC_MSB, so non-ASCII characters in the
    // issuer name are printed as UTF-8 instead of as escapes.
    X509_NAME_print_ex(bio, X509_get_issuer_name(x509(m_x509)), 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    const QString r = texto_bio(bio);
    BIO_free(bio);
    return r;
}

QString Certificado::serie() const
{
    // The serial goes through a BIGNUM because it can exceed 64 bits; it is printed in decimal.
    BIGNUM *bn = ASN1_INTEGER_to_BN(X509_get_serialNumber(x509(m_x509)), nullptr);
    char *dec = BN_bn2dec(bn);
    const QString r = QString::fromLatin1(dec);
    OPENSSL_free(dec);
    BN_free(bn);
    return r;
}

QDateTime Certificado::vence() const
{
    // Returns a null QDateTime when the notAfter time cannot be converted. tm_year counts from
    // 1900 and tm_mon from 0, so tm_mon 0 is January.
    struct tm t = {};
    if (ASN1_TIME_to_tm(X509_get0_notAfter(x509(m_x509)), &t) != 1)
        return QDateTime();
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec),
                     Qt::UTC);
}

void Certificado::firme(xmlDocPtr doc, xmlNodePtr firma) const
{
    inicie();
    // The signing context destroys its signKey, so each signature gets a duplicate; the key loaded
    // once in cargue survives for later documents.
    xmlSecKeyPtr key = xmlSecKeyDuplicate(static_cast<xmlSecKeyPtr>(m_llave.get()));
    if (!key)
        throw ErrorFirma(QStringLiteral("No se pudo leer la llave privada del certificado de firma."));
    // Declares Id as an ID attribute across the document, so the "#…-keyinfo" and "#…-signedprops"
    // references can be resolved while signing.
    static const xmlChar *ids[] = {x("Id"), nullptr};
    xmlSecAddIDs(doc, xmlDocGetRootElement(doc), ids);
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    ctx->signKey = key;  // the context frees it
    const int r = xmlSecDSigCtxSign(ctx, firma);
    xmlSecDSigCtxDestroy(ctx);
    if (r < 0)
        throw ErrorFirma(QStringLiteral("No se pudo firmar el documento electrónico."));
}

QByteArray firme_documento(const QByteArray &bytes, const Certificado &certificado, const QDateTime &momento)
{
    inicie();
    xml::Documento doc = xml::Documento::lea(bytes);
    xmlNodePtr extensiones = xml::busque(doc.raiz(), xml::Ext, "UBLExtensions");
    xmlNodePtr lugar = nullptr;
    // Keeps the ExtensionContent of the last element child of UBLExtensions; earlier extensions
    // are left alone.
    for (xmlNodePtr n = extensiones ? extensiones->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            lugar = xml::busque(n, xml::Ext, "ExtensionContent");
    // The slot must exist and be empty, so an already signed document is refused instead of being
    // signed twice.
    if (!lugar || xmlFirstElementChild(lugar))
        throw ErrorFirma(QStringLiteral("El documento no tiene lugar para la firma."));

    // A fresh UUID for each signature; every other Id and reference in the signature is derived
    // from it.
    const QString id = QStringLiteral("xmldsig-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray idUtf8 = id.toUtf8();
    // Inclusive C14N for SignedInfo and RSA-SHA256 for the value, with elements under the "ds"
    // prefix.
    xmlNodePtr firma = xmlSecTmplSignatureCreateNsPref(doc.doc(), xmlSecTransformInclC14NId,
                                                       xmlSecTransformRsaSha256Id, x(idUtf8.constData()), x("ds"));
    xmlAddChild(lugar, firma);
    // The whole-document reference needs the enveloped transform, or the digest would cover the
    // signature being written into it.
    xmlNodePtr todo = referencia(firma, id + QStringLiteral("-ref0"), QString());
    xmlSecTmplReferenceAddTransform(todo, xmlSecTransformEnvelopedId);
    referencia(firma, QString(), u'#' + id + QStringLiteral("-keyinfo"));
    // The Type URI marks this reference as the XAdES SignedProperties.
    referencia(firma, QString(), u'#' + id + QStringLiteral("-signedprops"),
               "http://uri.etsi.org/01903#SignedProperties");
    const QByteArray keyInfoId = (id + QStringLiteral("-keyinfo")).toUtf8();
    // KeyInfo takes the Id that the second reference points at. Its empty X509Certificate is
    // filled from the signing key when firme signs.
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(firma, x(keyInfoId.constData()));
    xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(keyInfo));
    // The Object and its properties must be complete before firme, because their digest is
    // computed at signing time.
    propiedades(xmlSecTmplSignatureAddObject(firma, nullptr, nullptr, nullptr), id, certificado, momento);
    certificado.firme(doc.doc(), firma);
    return doc.bytes();
}

void cree_certificado_prueba(const QString &ruta, const QString &clave, const QString &nombre)
{
    EVP_PKEY *key = EVP_RSA_gen(2048);
    X509 *cert = X509_new();
    // Current seconds masked to 31 bits keeps the serial positive and within a long.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), long(QDateTime::currentSecsSinceEpoch() & 0x7fffffff));
    // Valid from one day back to five years ahead, so a clock running slightly behind still finds
    // it valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 5L * 365 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    const QByteArray cn = nombre.toUtf8();
    X509_NAME_add_entry_by_txt(name, "C", MBSTRING_ASC, x("CO"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, x(cn.constData()), -1, -1, 0);
    // Issuer equals subject and it is signed with its own key: a self-signed certificate.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    const QByteArray pass = clave.toUtf8(), alias = cn;
    // The zeros choose OpenSSL's default encryption algorithms, iteration counts and key usage;
    // the CN is used as the friendly name.
    PKCS12 *p12 = PKCS12_create(pass.constData(), alias.constData(), key, cert, nullptr, 0, 0, 0, 0, 0);
    unsigned char *out = nullptr;
    const int n = p12 ? i2d_PKCS12(p12, &out) : -1;
    QByteArray bytes = n > 0 ? QByteArray(reinterpret_cast<const char *>(out), n) : QByteArray();
    OPENSSL_free(out);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(key);
    QFile f(ruta);
    // Throws if encoding produced nothing, if the file cannot be opened, or if fewer bytes were
    // written than encoded.
    if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw ErrorFirma(QStringLiteral("No se pudo crear el certificado de prueba ") + ruta + u'.');
}

} // namespace electronico
