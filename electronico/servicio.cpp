/*
 * Builds the signed SOAP 1.2 requests to the tax authority's service and reads its answers. sobre
 * assembles the envelope: a WS-Security timestamp, the certificate as a binary token, and the
 * WS-Addressing Action and To. It then adds an xmlsec signature template over the To element and
 * has the certificate sign it. sobre_envio, sobre_set_pruebas and sobre_estado_zip only choose the
 * operation and its parameters. zip packs one uncompressed file by hand using zlib's CRC.
 * lea_respuesta parses an answer and hands it to recibo_set or veredicto by operation, turning
 * faults and non-SOAP bodies into answers that carry only a message.
 */
#include "electronico/servicio.h"

#include "electronico/firma.h"
#include "electronico/xml.h"

#include <QUuid>

#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/transforms.h>

#include <zlib.h>

namespace electronico {

namespace {

const char *const kWsseBase = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-";

// Casts a C string for libxml2, whose API takes unsigned xmlChar pointers.
const xmlChar *x(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

// Appends v in little-endian order, as ZIP stores its numbers: 0x0201 gives the bytes 01 02.
void le16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

// The low half goes first, so 0x04034b50 is appended as 50 4b 03 04.
void le32(QByteArray &b, quint32 v)
{
    le16(b, quint16(v & 0xffff));
    le16(b, quint16(v >> 16));
}

// A fresh wsu:Id: the prefix followed by a UUID's 32 hex digits without braces or dashes, new on
// every call.
QString id(const char *prefijo) { return QString::fromLatin1(prefijo) + QUuid::createUuid().toString(QUuid::Id128); }

// Element texts by local name, whatever their namespace: the answer's prefixes vary.
void textos(xmlNodePtr n, const char *nombre, QStringList &out)
{
    // Walks the siblings and, depth first, their children, so every matching element of the
    // subtree is collected in document order, nested matches included.
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(n->name, x(nombre)))
            out << xml::texto(n).trimmed();
        textos(n->children, nombre, out);
    }
}

QString primero(xmlNodePtr raiz, const char *nombre)
{
    QStringList t;
    textos(raiz, nombre, t);
    // value(0) yields an empty string when nothing matched, which callers test with isEmpty.
    return t.value(0);
}

const char *nombre(Operacion operacion)
{
    switch (operacion) {
    case Operacion::Envio: return "SendBillSync";
    case Operacion::SetPruebas: return "SendTestSetAsync";
    case Operacion::EstadoZip: return "GetStatusZip";
    }
    // Only reached with a value outside the three enumerators.
    return "";
}

// The signed request of `operacion` with its parameters, in order.
QByteArray sobre(const QString &url, Operacion operacion, const std::vector<std::pair<const char *, QString>> &parametros,
                 const Certificado &certificado, const QDateTime &ahora)
{
    xml::Documento doc(xml::Soap, "Envelope");
    xmlNodePtr raiz = doc.raiz();
    xml::espacio(raiz, xml::Wcf);
    xmlNodePtr cabecera = xml::hijo(raiz, xml::Soap, "Header");
    xml::espacio(cabecera, xml::Wsa);
    xmlNodePtr seguridad = xml::hijo(cabecera, xml::Wsse, "Security");
    xml::espacio(seguridad, xml::Wsu);
    // Both times are written in UTC with a literal Z, so they must be converted first.
    const QDateTime utc = ahora.toUTC();
    xmlNodePtr sello = xml::hijo(seguridad, xml::Wsu, "Timestamp");
    xmlSetNsProp(sello, xml::espacio(sello, xml::Wsu), x("Id"), x(id("TS-").toUtf8().constData()));
    xml::hijo(sello, xml::Wsu, "Created", utc.toString(u"yyyy-MM-ddTHH:mm:ss.zzzZ"));
    // Expires is 60000 seconds after Created, which is about 16.7 hours.
    xml::hijo(sello, xml::Wsu, "Expires", utc.addSecs(60000).toString(u"yyyy-MM-ddTHH:mm:ss.zzzZ"));
    const QString token = id("X509-");
    xmlNodePtr bst = xml::hijo(seguridad, xml::Wsse, "BinarySecurityToken",
                               QString::fromLatin1(certificado.der().toBase64()));
    xml::atributo(bst, "EncodingType", QString::fromLatin1(kWsseBase) + QStringLiteral("soap-message-security-1.0#Base64Binary"));
    xml::atributo(bst, "ValueType", QString::fromLatin1(kWsseBase) + QStringLiteral("x509-token-profile-1.0#X509v3"));
    // This id is what the SecurityTokenReference below points to as "#" + token.
    xmlSetNsProp(bst, xml::espacio(bst, xml::Wsu), x("Id"), x(token.toUtf8().constData()));

    xml::hijo(cabecera, xml::Wsa, "Action", accion(operacion));
    xmlNodePtr para = xml::hijo(cabecera, xml::Wsa, "To", url);
    const QString paraId = id("id-");
    // The To element is the part that gets signed; the signature's reference below points at this
    // id.
    xmlSetNsProp(para, xml::espacio(para, xml::Wsu), x("Id"), x(paraId.toUtf8().constData()));

    xmlNodePtr cuerpo = xml::hijo(xml::hijo(raiz, xml::Soap, "Body"), xml::Wcf, nombre(operacion));
    for (const auto &[parametro, valor] : parametros)
        xml::hijo(cuerpo, xml::Wcf, parametro, valor);

    const QByteArray firmaId = id("SIG-").toUtf8();
    // The signature uses exclusive C14N and RSA-SHA256 under the ds prefix, and it goes inside the
    // Security header.
    xmlNodePtr firma = xmlSecTmplSignatureCreateNsPref(doc.doc(), xmlSecTransformExclC14NId,
                                                       xmlSecTransformRsaSha256Id, x(firmaId.constData()), x("ds"));
    xmlAddChild(seguridad, firma);
    // The listed prefixes are canonicalised inclusively, so their declarations take part in the
    // signed form even where exclusive C14N would leave them out.
    xmlSecTmplTransformAddC14NInclNamespaces(xmlSecTmplSignatureGetC14NMethodNode(firma), x("wsa soap wcf"));
    const QByteArray uri = (u'#' + paraId).toUtf8();
    xmlNodePtr ref = xmlSecTmplSignatureAddReference(firma, xmlSecTransformSha256Id, nullptr, x(uri.constData()), nullptr);
    xmlSecTmplTransformAddC14NInclNamespaces(xmlSecTmplReferenceAddTransform(ref, xmlSecTransformExclC14NId),
                                             x("soap wcf"));
    const QByteArray keyInfoId = id("KI-").toUtf8();
    // KeyInfo holds no key, only a SecurityTokenReference to the BinarySecurityToken.
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(firma, x(keyInfoId.constData()));
    xmlNodePtr str = xml::hijo(keyInfo, xml::Wsse, "SecurityTokenReference");
    xmlSetNsProp(str, xml::espacio(str, xml::Wsu), x("Id"), x(id("STR-").toUtf8().constData()));
    xmlNodePtr referencia = xml::hijo(str, xml::Wsse, "Reference");
    xml::atributo(referencia, "URI", u'#' + token);
    xml::atributo(referencia, "ValueType", QString::fromLatin1(kWsseBase) + QStringLiteral("x509-token-profile-1.0#X509v3"));
    // Signing comes last, because the digest covers the To element as written and needs the
    // finished template.
    certificado.firme(doc.doc(), firma);
    return doc.bytes();
}

// The verdict of SendBillSync and GetStatusZip: accepted, or rejected with its rules; rule 90
// (the authority already holds this document, accepted by an earlier send whose answer did not
// come back) counts as accepted.
Respuesta veredicto(xmlNodePtr raiz, const QString &valido, int estadoHttp)
{
    Respuesta r;
    // Without an IsValid element, the answer keeps Respuesta's default type and carries only this
    // message.
    if (valido.isEmpty()) {
        r.mensaje = QStringLiteral("El servicio respondió sin resultado de validación (HTTP %1).").arg(estadoHttp);
        return r;
    }
    QStringList reglas;
    // The rule messages are string elements under ErrorMessage, with no namespace.
    if (xmlNodePtr errores = xml::busque(raiz, xml::Ninguno, "ErrorMessage"))
        textos(errores->children, "string", reglas);
    const QString descripcion = primero(raiz, "StatusDescription");
    // The first line joins StatusCode and StatusDescription, trimmed when one of them is missing,
    // and one rule per line follows. The queue window shows only that first line in its cell.
    r.mensaje = (QStringList{QStringLiteral("%1 %2").arg(primero(raiz, "StatusCode"), descripcion).trimmed()} + reglas)
                    .join(u'\n');
    if (valido == QLatin1String("true")) {
        r.tipo = Respuesta::Tipo::Aceptado;
        return r;
    }
    // Matching both forms counts "Regla: 90, ..." and "Regla: 90 ..." but not "Regla: 900".
    for (const QString &regla : reglas)
        if (regla.startsWith(QLatin1String("Regla: 90,")) || regla.startsWith(QLatin1String("Regla: 90 ")))
            r.tipo = Respuesta::Tipo::Aceptado;
    if (r.tipo != Respuesta::Tipo::Aceptado)
        r.tipo = Respuesta::Tipo::Rechazado;
    return r;
}

// SendTestSetAsync answers the key of the ZIP it took, or why it refused it.
Respuesta recibo_set(xmlNodePtr raiz, int estadoHttp)
{
    Respuesta r;
    r.clave_zip = primero(raiz, "ZipKey");
    // A ZIP key means the test set took the ZIP; its verdict is asked for later through
    // GetStatusZip with that key.
    if (!r.clave_zip.isEmpty()) {
        r.tipo = Respuesta::Tipo::EnValidacion;
        r.mensaje = QStringLiteral("Recibido en el set de pruebas; en validación con la clave ") + r.clave_zip + u'.';
        return r;
    }
    QStringList motivos;
    textos(raiz, "ProcessedMessage", motivos);
    // Empty ProcessedMessage texts are dropped, so a refusal is declared only when some reason
    // text exists.
    motivos.removeAll(QString());
    if (motivos.isEmpty()) {
        r.mensaje = QStringLiteral("El servicio no devolvió la clave del set de pruebas (HTTP %1).").arg(estadoHttp);
        return r;
    }
    r.tipo = Respuesta::Tipo::Rechazado;
    r.mensaje = motivos.join(u'\n');
    return r;
}

} // namespace

QString accion(Operacion operacion)
{
    // For example, EstadoZip gives ".../IWcfDianCustomerServices/GetStatusZip". Remitente puts the
    // same string in the Content-Type action, and sobre puts it in wsa:Action.
    return QStringLiteral("http://wcf.dian.colombia/IWcfDianCustomerServices/") + QString::fromLatin1(nombre(operacion));
}

QByteArray zip(const QString &nombre, const QByteArray &contenido)
{
    const QByteArray n = nombre.toUtf8();
    // The CRC of the content goes in both headers. Without compression, the compressed and
    // uncompressed sizes are both the content's size.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(contenido.constData()), uInt(contenido.size())));
    QByteArray local;
    // This is the local file header, which precedes the data.
    le32(local, 0x04034b50);
    le16(local, 20);  // version needed
    le16(local, 0);   // flags
    le16(local, 0);   // stored
    le16(local, 0);   // time
    le16(local, 0x21);  // date: 1980-01-01
    le32(local, crc);
    le32(local, quint32(contenido.size()));
    le32(local, quint32(contenido.size()));
    le16(local, quint16(n.size()));
    le16(local, 0);
    // The name comes first, then the raw content right after the header, since method 0 stores it
    // as is.
    local += n;
    local += contenido;
    QByteArray central;
    le32(central, 0x02014b50);
    le16(central, 20);
    le16(central, 20);
    le16(central, 0);
    le16(central, 0);
    le16(central, 0);
    le16(central, 0x21);
    le32(central, crc);
    le32(central, quint32(contenido.size()));
    le32(central, quint32(contenido.size()));
    le16(central, quint16(n.size()));
    le16(central, 0);  // extra
    le16(central, 0);  // comment
    le16(central, 0);  // disk
    le16(central, 0);  // internal attributes
    le32(central, 0);  // external attributes
    // The only entry's local header starts the archive, hence offset 0.
    le32(central, 0);  // offset of the local header
    central += n;
    QByteArray fin;
    // This is the end-of-central-directory record: disk 0, one entry on this disk and one in
    // total, the directory's size, and its offset. The offset equals the local part's size because
    // the directory follows right after it.
    le32(fin, 0x06054b50);
    le16(fin, 0);
    le16(fin, 0);
    le16(fin, 1);
    le16(fin, 1);
    le32(fin, quint32(central.size()));
    le32(fin, quint32(local.size()));
    le16(fin, 0);
    return local + central + fin;
}

QByteArray sobre_envio(const QString &url, const QString &nombre, const QByteArray &zip, const Certificado &certificado,
                       const QDateTime &ahora)
{
    return sobre(url, Operacion::Envio,
                 {{"fileName", nombre}, {"contentFile", QString::fromLatin1(zip.toBase64())}}, certificado, ahora);
}

QByteArray sobre_set_pruebas(const QString &url, const QString &nombre, const QByteArray &zip,
                             const QString &setPruebas, const Certificado &certificado, const QDateTime &ahora)
{
    return sobre(url, Operacion::SetPruebas,
                 {{"fileName", nombre}, {"contentFile", QString::fromLatin1(zip.toBase64())}, {"testSetId", setPruebas}},
                 certificado, ahora);
}

QByteArray sobre_estado_zip(const QString &url, const QString &claveZip, const Certificado &certificado,
                            const QDateTime &ahora)
{
    return sobre(url, Operacion::EstadoZip, {{"trackId", claveZip}}, certificado, ahora);
}

Respuesta lea_respuesta(Operacion operacion, int estadoHttp, const QByteArray &cuerpo)
{
    Respuesta r;
    std::optional<xml::Documento> doc;
    try {
        // A body that does not parse makes lea throw runtime_error; it is answered with the HTTP
        // status only.
        doc = xml::Documento::lea(cuerpo);
    } catch (const std::runtime_error &) {
        r.mensaje = QStringLiteral("El servicio respondió sin un mensaje SOAP (HTTP %1).").arg(estadoHttp);
        return r;
    }
    xmlNodePtr raiz = doc->raiz();
    // A SOAP Fault comes before any other reading, and its Text elements, joined by spaces, give
    // the reasons.
    if (xml::busque(raiz, xml::Soap, "Fault")) {
        QStringList razones;
        textos(raiz, "Text", razones);
        r.mensaje = QStringLiteral("El servicio rechazó el mensaje: ") + razones.join(QStringLiteral(" "));
        return r;
    }
    // The test set answers with a key instead of a verdict.
    if (operacion == Operacion::SetPruebas)
        return recibo_set(raiz, estadoHttp);
    const QString valido = primero(raiz, "IsValid");
    // A ZIP still being validated has no status code yet, only its description.
    if (operacion == Operacion::EstadoZip && valido == QLatin1String("false") && primero(raiz, "StatusCode").isEmpty()) {
        r.tipo = Respuesta::Tipo::EnValidacion;
        r.mensaje = primero(raiz, "StatusDescription");
        return r;
    }
    // The remaining cases are SendBillSync, and GetStatusZip once validation has ended.
    return veredicto(raiz, valido, estadoHttp);
}

} // namespace electronico
