// The electronic equivalent document of an invoice without a database: its CUDE against a hash
// computed here from the annex's concatenation written out by hand, its XML read back, and its
// signature verified by the xmlsec1 command-line tool with a certificate made by the test.
#include "firma_xmlsec.h"
#include "juez_dian.h"

#include "electronico/documento.h"
#include "electronico/firma.h"
#include "electronico/servicio.h"
#include "electronico/xml.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

using db::Money;
using namespace electronico;

namespace {

// Turns a decimal literal into Money so the data rows read like amounts. The parse result is
// dereferenced without a check, so every literal passed here must be one Money::parse accepts.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// Per line: the amount collected, VAT included, and the VAT rate.
using Lineas = QList<std::pair<Money, Money>>;

// The issuer shared by every document in these tests. Its identification 900123456 is the first
// NIT in each expected CUDE concatenation, and its responsibilities string is what the cude slot
// expects back in TaxLevelCode.
Parte empresa()
{
    Parte p;
    p.identificacion = QStringLiteral("900123456");
    p.dv = QStringLiteral("8");
    p.tipo_identificacion = QStringLiteral("31");
    p.persona_juridica = true;
    p.nombre = QStringLiteral("Parqueadero Plaza Central S.A.S.");
    p.direccion = QStringLiteral("Calle 19 # 7-48");
    p.ciudad_codigo = QStringLiteral("11001");
    p.ciudad = QStringLiteral("Bogotá D.C.");
    p.responsabilidades = QStringLiteral("O-13;O-15");
    return p;
}

Parte cliente(const QString &nit)
{
    Parte p;
    p.identificacion = nit;
    // The final consumer gets identification type 13 and no check digit; any other NIT gets type
    // 31 and check digit 4. The cude slot expects these same codes in the acquirer's CompanyID
    // schemeName, so both places must change together.
    p.tipo_identificacion = nit == kConsumidorFinal ? QStringLiteral("13") : QStringLiteral("31");
    p.dv = nit == kConsumidorFinal ? QString() : QStringLiteral("4");
    p.nombre = nit == kConsumidorFinal ? QStringLiteral("Consumidor final")
                                       : QStringLiteral("TRANSPORTES ANDINOS DEL CENTRO S.A.S.");
    return p;
}

// Builds a complete document that differs between calls only in number, customer and lines.
// Everything else is fixed so that the expected concatenations in cude_data can be written out by
// hand.
Documento documento(const QString &numero, const QString &nit, const Lineas &lineas)
{
    Documento d;
    d.prefijo = QStringLiteral("PQ");
    d.numero = numero;
    // This date and time appear in every expected concatenation as "2024-05-0110:30:05-05:00". The
    // ubl output carries them as IssueDate "2024-05-01" and IssueTime "10:30:05-05:00".
    d.fecha = QDate(2024, 5, 1);
    d.hora = QTime(10, 30, 5);
    d.emisor = empresa();
    d.adquirente = cliente(nit);
    // These five values are what the cude slot expects, in this order, under
    // PuntoVenta/InformacionCajaVenta, followed by the document's base.
    d.caja = {QStringLiteral("POS-1"), QStringLiteral("Caja principal"), QStringLiteral("Cajero de demostración"),
              QStringLiteral("Sistema P.O.S."), QStringLiteral("17")};
    // The cude slot reads the authorisation number back as InvoiceAuthorization and the last
    // value, 100000, as AuthorizedInvoices/To.
    d.resolucion = {QStringLiteral("18764000012345"), QDate(2024, 1, 1), QDate(2025, 1, 1), QStringLiteral("PQ"),
                    QStringLiteral("000001"), QStringLiteral("100000")};
    // The software id and the PIN feed the security code: cude recomputes it as the SHA-384 of
    // software_id + "12345" + "PQ" + number. The PIN also appears as "12345" near the end of each
    // expected concatenation.
    d.software_id = QStringLiteral("56f2ae4e-9812-4fad-9255-08fcfcd5ccb0");
    d.pin = QStringLiteral("12345");
    // Each pair goes through linea_con_iva, which splits the collected amount into base and VAT.
    // The quantity is always 1, so the collected amount is also the line total.
    for (const auto &[total, porcentaje] : lineas) {
        Linea l = linea_con_iva(total, porcentaje);
        // Items are numbered from 1 in push order, because the size is read before push_back.
        l.item = int(d.lineas.size()) + 1;
        l.codigo = QStringLiteral("PARQ-AUTO");
        l.descripcion = QStringLiteral("Servicio de parqueadero automóvil");
        l.cantidad = Money::fromInteger(1);
        d.lineas.push_back(l);
    }
    return d;
}

// The element texts an XPath finds in a document.
QStringList busque(const QByteArray &bytes, const char *ruta)
{
    // If the bytes are not XML, the result is one marker entry instead of an empty list. That way
    // both value comparisons and "size() == 0" checks fail rather than pass silently.
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "d.xml", nullptr, 0);
    if (!doc)
        return {QStringLiteral("<no XML>")};
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    // All UBL namespace URIs share the kUrnUbl prefix and differ only in their schema suffix. The
    // byte arrays must outlive the registration below, because it is given their constData
    // pointers.
    const QByteArray ubl(electronico::xml::kUrnUbl);
    const QByteArray invoice = ubl + "schema:xsd:Invoice-2", cac = ubl + "schema:xsd:CommonAggregateComponents-2",
                     cbc = ubl + "schema:xsd:CommonBasicComponents-2", ext = ubl + "schema:xsd:CommonExtensionComponents-2",
                     nota = ubl + "schema:xsd:CreditNote-2";
    // These are the prefixes the tests' XPaths use. XPath matches by URI, so the document may use
    // other prefixes for the same namespaces.
    const std::pair<const char *, const char *> espacios[] = {
        {"i", invoice.constData()},
        {"n", nota.constData()},
        {"cac", cac.constData()},
        {"cbc", cbc.constData()},
        {"ext", ext.constData()},
        {"sts", "dian:gov:co:facturaelectronica:Structures-2-1"},
        {"ds", "http://www.w3.org/2000/09/xmldsig#"},
        {"xades", "http://uri.etsi.org/01903/v1.3.2#"},
        {"soap", "http://www.w3.org/2003/05/soap-envelope"},
        {"wsa", "http://www.w3.org/2005/08/addressing"},
        {"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd"}};
    for (const auto &[p, u] : espacios)
        xmlXPathRegisterNs(ctx, reinterpret_cast<const xmlChar *>(p), reinterpret_cast<const xmlChar *>(u));
    QStringList out;
    // An invalid expression gives a null result and so an empty list. nodesetval is null for
    // non-node results, which is why the loop tests it. For an attribute node, xmlNodeGetContent
    // yields its value, which is how the @schemeName and @Algorithm queries work.
    if (xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(ruta), ctx)) {
        for (int i = 0; r->nodesetval && i < r->nodesetval->nodeNr; ++i) {
            // For an element this returns all descendant text run together, so the tests use such
            // queries only on leaf elements, or count them with size().
            xmlChar *c = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
            out << QString::fromUtf8(reinterpret_cast<const char *>(c));
            // The string is allocated by libxml, so it is released with xmlFree after being copied
            // into a QString.
            xmlFree(c);
        }
        xmlXPathFreeObject(r);
    }
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return out;
}

// On failure QVERIFY records it and returns from this helper only, so the calling slot keeps
// running.
void escriba(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// The fixture owns a temporary directory with the test certificate (cert.p12 and cert.pem) and the
// scratch files the verifier and the judge write. The certificate is loaded once in initTestCase
// and dereferenced by most slots, so initTestCase must succeed first.
class tst_documento : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Empty until initTestCase fills it from Certificado::cargue.
    std::optional<Certificado> m_cert;

    // Writes the signed bytes to firmado.xml and checks them against cert.pem. 0 means the
    // signature verified. llaveDada is passed true only for the SOAP envelopes.
    int verifique(const QByteArray &firmado, const QStringList &ids, bool llaveDada = false)
    {
        return verifique_firma(firmado, m_dir.filePath("firmado.xml"), m_dir.filePath("cert.pem"), ids, llaveDada);
    }

private slots:
    // Creates a PKCS#12 with a password, loads it, and writes its PEM form. cert.pem must exist
    // before any verification or any call to regla_dian.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        cree_certificado_prueba(m_dir.filePath("cert.p12"), "clave de prueba", "Parqueadero Plaza Central S.A.S.");
        m_cert = Certificado::cargue(m_dir.filePath("cert.p12"), "clave de prueba");
        escriba(m_dir.filePath("cert.pem"), m_cert->pem());
    }

    // A wrong password and a missing file must both throw ErrorFirma rather than yield a
    // certificate.
    void certificado_errado()
    {
        QVERIFY_THROWS_EXCEPTION(ErrorFirma, Certificado::cargue(m_dir.filePath("cert.p12"), "otra clave"));
        QVERIFY_THROWS_EXCEPTION(ErrorFirma, Certificado::cargue(m_dir.filePath("no existe.p12"), "clave de prueba"));
    }

    // XAdES-EPES: the tool verifies it, one changed byte of the document makes it fail.
    void firma()
    {
        const Documento d = documento("1", kConsumidorFinal, {{m("1750"), m("19")}});
        // 15:30:05 UTC is 10:30:05 at UTC−5, which is why SigningTime below is expected as
        // "2024-05-01T10:30:05-05:00".
        const QDateTime momento(QDate(2024, 5, 1), QTime(15, 30, 5), Qt::UTC);
        const QByteArray firmado = firme_documento(ubl(d), *m_cert, momento);
        QCOMPARE(verifique(firmado, kIdsDocumento), 0);

        const char *propiedades = "//xades:SignedProperties/xades:SignedSignatureProperties";
        QCOMPARE(busque(firmado, QByteArray(propiedades).append("/xades:SigningTime").constData()),
                 QStringList{"2024-05-01T10:30:05-05:00"});
        // The expected certificate digest is the SHA-256 of the certificate's DER bytes, in
        // base64.
        const QString huella = QString::fromLatin1(QCryptographicHash::hash(m_cert->der(), QCryptographicHash::Sha256).toBase64());
        QCOMPARE(busque(firmado, QByteArray(propiedades).append("/xades:SigningCertificate/xades:Cert/xades:CertDigest/ds:DigestValue").constData()),
                 QStringList{huella});
        QCOMPARE(busque(firmado, QByteArray(propiedades).append("//xades:SigPolicyId/xades:Identifier").constData()),
                 QStringList{"https://facturaelectronica.dian.gov.co/politicadefirma/v2/politicadefirmav2.pdf"});
        // The policy digest is compared with a fixed literal, so it must not depend on the
        // document or the certificate.
        QCOMPARE(busque(firmado, QByteArray(propiedades).append("//xades:SigPolicyHash/ds:DigestValue").constData()),
                 QStringList{"dMoMvtcG5aIzgYo0tIsSQeVJBDnUnfSOfBpxXrmor0Y="});
        QCOMPARE(busque(firmado, "//ds:SignedInfo/ds:SignatureMethod/@Algorithm"),
                 QStringList{"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"});
        // SignedInfo must hold exactly three references.
        QCOMPARE(busque(firmado, "//ds:SignedInfo/ds:Reference").size(), 3);
        // The signature sits in the last extension, and the document is otherwise the same.
        QCOMPARE(busque(firmado, "/i:Invoice/ext:UBLExtensions/ext:UBLExtension[last()]/ext:ExtensionContent/ds:Signature").size(), 1);
        // Signing must leave the document's UUID equal to cude(d).
        QCOMPARE(busque(firmado, "/i:Invoice/cbc:UUID"), QStringList{electronico::cude(d)});

        QByteArray cambiado = firmado;
        // The search starts at the PayableAmount element, and index + 6 is the last digit of
        // "1750.00". The text becomes "1750.01", so the document's digest no longer matches and
        // the tool must report failure.
        const int total = cambiado.indexOf("<cbc:PayableAmount currencyID=\"COP\">1750.00<");
        QVERIFY(total > 0);
        cambiado[cambiado.indexOf("1750.00", total) + 6] = '1';
        QVERIFY(verifique(cambiado, kIdsDocumento) != 0);
    }

    // The web service's envelopes: the WS-Security signature of the addressing "To" verifies, a
    // changed address makes it fail, and the body is the operation with its parameters in order;
    // the ZIP a document travels in holds it as it is.
    void sobre_data()
    {
        // The operation is stored as an int because the column needs a registered type. parametros
        // lists the body's children in the order they must appear.
        QTest::addColumn<int>("operacion");
        QTest::addColumn<QStringList>("parametros");
        QTest::newRow("SendBillSync") << int(Operacion::Envio) << QStringList{"fileName", "contentFile"};
        QTest::newRow("SendTestSetAsync") << int(Operacion::SetPruebas)
                                          << QStringList{"fileName", "contentFile", "testSetId"};
        QTest::newRow("GetStatusZip") << int(Operacion::EstadoZip) << QStringList{"trackId"};
    }
    void sobre()
    {
        QFETCH(int, operacion);
        QFETCH(QStringList, parametros);
        const Operacion op = Operacion(operacion);
        const QByteArray documento = "<Invoice>firmado</Invoice>";
        // The entry is named "fv.xml", six bytes long. That is why the stored file's bytes are
        // expected at offset 30 + 6 below: the 30-byte local header, then the name, then the data.
        const QByteArray archivo = zip("fv.xml", documento);
        const QString url = "https://vpfe-hab.dian.gov.co/WcfDianCustomerServices.svc";
        const QDateTime ahora = QDateTime::currentDateTimeUtc();
        // Picks the envelope builder for the row's operation. "set-7" and "clave-9" are the values
        // the body checks expect.
        const QByteArray s = op == Operacion::Envio        ? sobre_envio(url, "z.zip", archivo, *m_cert, ahora)
                             : op == Operacion::SetPruebas ? sobre_set_pruebas(url, "z.zip", archivo, "set-7", *m_cert, ahora)
                                                           : sobre_estado_zip(url, "clave-9", *m_cert, ahora);
        QCOMPARE(verifique(s, kIdsSobre, true), 0);
        // The data tag doubles as the operation name, so the action must be the common prefix
        // followed by the tag.
        const QString nombre = QString::fromLatin1(QTest::currentDataTag());
        QCOMPARE(accion(op), "http://wcf.dian.colombia/IWcfDianCustomerServices/" + nombre);
        QCOMPARE(busque(s, "/soap:Envelope/soap:Header/wsa:Action"), QStringList{accion(op)});
        QCOMPARE(busque(s, "/soap:Envelope/soap:Header/wsa:To"), QStringList{url});
        QCOMPARE(busque(s, "/soap:Envelope/soap:Header/wsse:Security/wsse:BinarySecurityToken"),
                 QStringList{QString::fromLatin1(m_cert->der().toBase64())});
        const QMap<QString, QString> valores{{"fileName", "z.zip"},
                                             {"contentFile", QString::fromLatin1(archivo.toBase64())},
                                             {"testSetId", "set-7"},
                                             {"trackId", "clave-9"}};
        // Selects the children of the operation element by local name and namespace, independent
        // of prefixes. They come back in document order, so comparing with esperado also checks
        // parameter order.
        const QByteArray cuerpo = "/soap:Envelope/soap:Body/*[local-name()='" + nombre.toLatin1() +
                                  "' and namespace-uri()='http://wcf.dian.colombia']/*";
        QStringList esperado;
        for (const QString &p : parametros)
            esperado << valores.value(p);
        QCOMPARE(busque(s, cuerpo.constData()), esperado);
        // Each parameter must also be found by its own name with its own value.
        for (const QString &p : parametros)
            QCOMPARE(busque(s, (cuerpo + "[local-name()='" + p.toLatin1() + "']").constData()), QStringList{valores.value(p)});
        if (parametros.contains("contentFile")) {
            // A stored ZIP: the file's bytes follow its local header as they are.
            const QByteArray z = QByteArray::fromBase64(valores.value("contentFile").toLatin1());
            // "PK\x03\x04" is the ZIP local file header signature.
            QVERIFY(z.startsWith("PK\x03\x04"));
            QCOMPARE(z.mid(30 + 6, documento.size()), documento);
        }
        // wsa:To is among the signed parts, so swapping the address must make verification fail.
        QString cambiado = QString::fromUtf8(s);
        cambiado.replace(url, "https://otro.example/servicio");
        QVERIFY(verifique(cambiado.toUtf8(), kIdsSobre, true) != 0);
    }

    // The answers of the service to each operation, as the queue records them.
    void respuestas_data()
    {
        QTest::addColumn<int>("operacion");
        QTest::addColumn<int>("http");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("clave");
        // Builds a response envelope in the same shape as ServicioDian::conteste, with the result
        // content nested inside "<operation>Result".
        const auto sobre = [](const char *operacion, const QByteArray &contenido) {
            return "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><" + QByteArray(operacion) +
                   "Response xmlns=\"http://wcf.dian.colombia\"><" + operacion + "Result "
                   "xmlns:b=\"http://schemas.datacontract.org/2004/07/DianResponse\" "
                   "xmlns:c=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\" "
                   "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">" + contenido + "</" + operacion + "Result></" +
                   operacion + "Response></s:Body></s:Envelope>";
        };
        const int envio = int(Operacion::Envio), set = int(Operacion::SetPruebas), estado = int(Operacion::EstadoZip);
        const QByteArray aceptado = "<b:ErrorMessage/><b:IsValid>true</b:IsValid><b:StatusCode>00</b:StatusCode>"
                                    "<b:StatusDescription>Procesado Correctamente.</b:StatusDescription>";
        const QByteArray rechazado = "<b:ErrorMessage><c:string>Regla: FAD06, Rechazo: CUDE no válido</c:string>"
                                     "<c:string>Regla: FAJ44b, Rechazo: NIT errado</c:string></b:ErrorMessage>"
                                     "<b:IsValid>false</b:IsValid><b:StatusCode>99</b:StatusCode>"
                                     "<b:StatusDescription>Validación contiene errores en campos mandatorios."
                                     "</b:StatusDescription>";
        // For an accepted document the message is the status code, a space, and the status
        // description.
        QTest::newRow("aceptado") << envio << 200 << sobre("SendBillSync", aceptado) << int(Respuesta::Tipo::Aceptado)
                                  << "00 Procesado Correctamente." << QString();
        // For a rejection the message is the status line, then each ErrorMessage string on its own
        // line, in document order.
        QTest::newRow("rechazado") << envio << 200 << sobre("SendBillSync", rechazado) << int(Respuesta::Tipo::Rechazado)
                                   << "99 Validación contiene errores en campos mandatorios.\nRegla: FAD06, Rechazo: CUDE "
                                      "no válido\nRegla: FAJ44b, Rechazo: NIT errado"
                                   << QString();
        // A rule 90 answer has IsValid false, yet it must be read as Aceptado: the document was
        // accepted before. The message still carries the rule text.
        QTest::newRow("ya aceptado") << envio << 200
                                     << sobre("SendBillSync", "<b:ErrorMessage><c:string>Regla: 90, Rechazo: Documento "
                                                              "procesado anteriormente.</c:string></b:ErrorMessage><b:IsValid>"
                                                              "false</b:IsValid><b:StatusCode>99</b:StatusCode><b:Status"
                                                              "Description>Validación contiene errores en campos "
                                                              "mandatorios.</b:StatusDescription>")
                                     << int(Respuesta::Tipo::Aceptado)
                                     << "99 Validación contiene errores en campos mandatorios.\nRegla: 90, Rechazo: "
                                        "Documento procesado anteriormente."
                                     << QString();
        // A SOAP Fault with HTTP 500 is NoEntregado. The message quotes the fault's Reason text,
        // and the xml:lang attribute must not stop it from being read.
        QTest::newRow("falla") << envio << 500
                               << QByteArray("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
                                             "<s:Fault><s:Reason><s:Text xml:lang=\"es\">Error de seguridad</s:Text>"
                                             "</s:Reason></s:Fault></s:Body></s:Envelope>")
                               << int(Respuesta::Tipo::NoEntregado) << "El servicio rechazó el mensaje: Error de seguridad"
                               << QString();
        // A body that is not SOAP is NoEntregado, and the HTTP status goes into the message.
        QTest::newRow("no es SOAP") << envio << 502 << QByteArray("<html>Bad gateway") << int(Respuesta::Tipo::NoEntregado)
                                    << "El servicio respondió sin un mensaje SOAP (HTTP 502)." << QString();
        // This is the only row with a zip key: it must come back in clave_zip, and the answer
        // counts as EnValidacion.
        QTest::newRow("set recibido") << set << 200
                                      << sobre("SendTestSetAsync", "<b:ErrorMessageList i:nil=\"true\"/><b:ZipKey>"
                                                                   "3f2a-zip</b:ZipKey>")
                                      << int(Respuesta::Tipo::EnValidacion)
                                      << "Recibido en el set de pruebas; en validación con la clave 3f2a-zip." << "3f2a-zip";
        // An ErrorMessageList with a ProcessedMessage means the set was refused. That text alone
        // becomes the message.
        QTest::newRow("set desconocido") << set << 200
                                      << sobre("SendTestSetAsync", "<b:ErrorMessageList><c:XmlParamsResponseTrackId>"
                                                                   "<c:ProcessedMessage>Set de pruebas no encontrado."
                                                                   "</c:ProcessedMessage><c:Success>false</c:Success>"
                                                                   "</c:XmlParamsResponseTrackId></b:ErrorMessageList>"
                                                                   "<b:ZipKey i:nil=\"true\"/>")
                                      << int(Respuesta::Tipo::Rechazado) << "Set de pruebas no encontrado." << QString();
        // A 200 answer with neither a key nor errors cannot be used, so it counts as not
        // delivered.
        QTest::newRow("set sin clave") << set << 200 << sobre("SendTestSetAsync", "<b:ErrorMessageList i:nil=\"true\"/>")
                                       << int(Respuesta::Tipo::NoEntregado)
                                       << "El servicio no devolvió la clave del set de pruebas (HTTP 200)." << QString();
        // An empty StatusCode with IsValid false must not be read as a rejection; it is
        // EnValidacion with the description as the message.
        QTest::newRow("zip en proceso") << estado << 200
                                        << sobre("GetStatusZip", "<b:DianResponse><b:ErrorMessage i:nil=\"true\"/><b:IsValid>"
                                                                 "false</b:IsValid><b:StatusCode/><b:StatusDescription>"
                                                                 "Batch en proceso de validación.</b:StatusDescription>"
                                                                 "</b:DianResponse>")
                                        << int(Respuesta::Tipo::EnValidacion) << "Batch en proceso de validación."
                                        << QString();
        // GetStatusZip wraps the same verdict elements in DianResponse, and they map the same way
        // as SendBillSync's.
        QTest::newRow("zip aceptado") << estado << 200
                                      << sobre("GetStatusZip", "<b:DianResponse>" + aceptado + "</b:DianResponse>")
                                      << int(Respuesta::Tipo::Aceptado) << "00 Procesado Correctamente." << QString();
        QTest::newRow("zip rechazado") << estado << 200
                                       << sobre("GetStatusZip", "<b:DianResponse>" + rechazado + "</b:DianResponse>")
                                       << int(Respuesta::Tipo::Rechazado)
                                       << "99 Validación contiene errores en campos mandatorios.\nRegla: FAD06, Rechazo: "
                                          "CUDE no válido\nRegla: FAJ44b, Rechazo: NIT errado"
                                       << QString();
    }
    void respuestas()
    {
        QFETCH(int, operacion);
        QFETCH(int, http);
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, tipo);
        QFETCH(QString, mensaje);
        QFETCH(QString, clave);
        // The verdict is read from the operation, HTTP status and body only.
        const Respuesta r = lea_respuesta(Operacion(operacion), http, cuerpo);
        QCOMPARE(int(r.tipo), tipo);
        QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(r.clave_zip, clave);
    }

    // VAT 19 %, 5 % and 0 %, one rate or two, the final consumer and a named customer.
    void cude_data()
    {
        // Each cadena is prefix+number, date, time, base, then codes 01, 04 and 03 each followed
        // by an amount, then total, issuer NIT, acquirer id, PIN and a final "2". For the first
        // row that is PQ1 | 2024-05-01 | 10:30:05-05:00 | 1470.59 | 01 279.41 | 04 0.00 | 03 0.00
        // | 1750.00 | 900123456 | 222222222222 | 12345 | 2.
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("nit");
        QTest::addColumn<Lineas>("lineas");
        QTest::addColumn<QString>("cadena");
        // 1750 / 1.19 = 1470.588, which rounds to 1470.59. Its VAT is 1470.59 × 0.19 = 279.41, and
        // the two add to exactly 1750.00.
        QTest::newRow("19 %, consumidor final")
            << "1" << kConsumidorFinal << Lineas{{m("1750"), m("19")}}
            << "PQ12024-05-0110:30:05-05:001470.5901279.41040.00030.001750.00900123456222222222222123452";
        // 5000 / 1.05 = 4761.90 and its VAT is 238.10. A named customer puts its NIT where the
        // final consumer's 222222222222 would be.
        QTest::newRow("5 %, cliente") << "25" << "800197268" << Lineas{{m("5000"), m("5")}}
                                      << "PQ252024-05-0110:30:05-05:004761.9001238.10040.00030.005000.00"
                                         "900123456800197268123452";
        // At 0 % the base is the whole 3000.00 and the VAT is 0.00. The number 100000 is the top
        // of the authorised range.
        QTest::newRow("0 %, consumidor final") << "100000" << kConsumidorFinal << Lineas{{m("3000"), m("0")}}
                                               << "PQ1000002024-05-0110:30:05-05:003000.00010.00040.00030.00"
                                                  "3000.00900123456222222222222123452";
        // With two rates the string carries sums, not one entry per line. The bases 1470.59 +
        // 952.38 = 2422.97, the VATs 279.41 + 47.62 = 327.03, and the total is 2750.00.
        QTest::newRow("19 % y 5 %, cliente")
            << "7" << "800197268" << Lineas{{m("1750"), m("19")}, {m("1000"), m("5")}}
            << "PQ72024-05-0110:30:05-05:002422.9701327.03040.00030.002750.00900123456800197268123452";
        // 1650 / 1.19 = 1386.55 and its VAT 263.44: the centavo left goes to the rounding, the
        // payable amount stays what was collected.
        QTest::newRow("19 %, redondeo")
            << "8" << kConsumidorFinal << Lineas{{m("1650"), m("19")}}
            << "PQ82024-05-0110:30:05-05:001386.5501263.44040.00030.001650.00900123456222222222222123452";
    }
    void cude()
    {
        QFETCH(QString, numero);
        QFETCH(QString, nit);
        QFETCH(Lineas, lineas);
        QFETCH(QString, cadena);
        const Documento d = documento(numero, nit, lineas);
        // The concatenation is compared first, so a mismatch shows which field differs before it
        // disappears into the hash.
        QCOMPARE(cadena_cude(d), cadena);
        // The CUDE is the lowercase hex SHA-384 of the UTF-8 concatenation: 48 bytes, or 96
        // characters.
        const QString esperado =
            QString::fromLatin1(QCryptographicHash::hash(cadena.toUtf8(), QCryptographicHash::Sha384).toHex());
        QCOMPARE(electronico::cude(d), esperado);
        QCOMPARE(esperado.size(), 96);

        // The document carries it, and the fields the annex requires.
        const QByteArray x = ubl(d);
        QCOMPARE(busque(x, "/i:Invoice/cbc:UUID"), QStringList{esperado});
        QCOMPARE(busque(x, "/i:Invoice/cbc:UUID/@schemeName"), QStringList{"CUDE-SHA384"});
        QCOMPARE(busque(x, "/i:Invoice/cbc:ID"), QStringList{"PQ" + numero});
        QCOMPARE(busque(x, "/i:Invoice/cbc:InvoiceTypeCode"), QStringList{"20"});
        QCOMPARE(busque(x, "/i:Invoice/cbc:ProfileExecutionID"), QStringList{"2"});
        // The annex's literals of the POS document.
        QCOMPARE(busque(x, "/i:Invoice/cbc:CustomizationID"), QStringList{"10"});
        QCOMPARE(busque(x, "/i:Invoice/cbc:ProfileID"), QStringList{"DIAN 2.1: Documento Equivalente POS"});
        const char *emisor = "/i:Invoice/cac:AccountingSupplierParty";
        // The corporate registration scheme carries the document prefix.
        QCOMPARE(busque(x, QByteArray(emisor).append("/cac:Party/cac:PartyLegalEntity/cac:CorporateRegistrationScheme/cbc:ID").constData()),
                 QStringList{"PQ"});
        QCOMPARE(busque(x, QByteArray(emisor).append("/cbc:AdditionalAccountID").constData()), QStringList{"1"});
        QCOMPARE(busque(x, QByteArray(emisor).append("/cac:Party/cac:PartyTaxScheme/cbc:TaxLevelCode").constData()),
                 QStringList{"O-13;O-15"});
        // empresa() sets only city code 11001 and "Bogotá D.C.", yet the address is expected to
        // carry "Bogotá" and code "11".
        QCOMPARE(busque(x, QByteArray(emisor).append("/cac:Party/cac:PhysicalLocation/cac:Address/cbc:CountrySubentity").constData()),
                 QStringList{"Bogotá"});
        QCOMPARE(busque(x, QByteArray(emisor).append("/cac:Party/cac:PhysicalLocation/cac:Address/cbc:CountrySubentityCode").constData()),
                 QStringList{"11"});
        // A named acquirer is identified; the final consumer and the issuer are not.
        QCOMPARE(busque(x, QByteArray(emisor).append("/cac:Party/cac:PartyIdentification").constData()).size(), 0);
        // Only a named acquirer has a PartyIdentification; for the final consumer the query must
        // find nothing.
        QCOMPARE(busque(x, "/i:Invoice/cac:AccountingCustomerParty/cac:Party/cac:PartyIdentification/cbc:ID"),
                 nit == kConsumidorFinal ? QStringList() : QStringList{nit});
        // Each rate's VAT is its base x rate to the centavo; base, VAT and rounding add up to what
        // was collected.
        const QStringList bases = busque(x, "/i:Invoice/cac:TaxTotal/cac:TaxSubtotal/cbc:TaxableAmount");
        const QStringList ivas = busque(x, "/i:Invoice/cac:TaxTotal/cac:TaxSubtotal/cbc:TaxAmount");
        // Each row's lines have distinct rates, so there is one subtotal per line.
        QCOMPARE(bases.size(), lineas.size());
        Money suma;
        // Each VAT must equal base × rate / 100 rounded to the centavo. For 1386.55 at 19 % that
        // is 263.4445, which gives 263.44.
        for (int i = 0; i < bases.size(); ++i) {
            QCOMPARE(ivas[i], (*Money::parse(bases[i]) * lineas[i].second / Money::fromInteger(100))
                                  .roundedToPowerOfTen(-2).toString(2));
            suma += *Money::parse(bases[i]) + *Money::parse(ivas[i]);
        }
        Money cobrado;
        for (const auto &[t, p] : lineas)
            cobrado += t;
        const QStringList redondeo = busque(x, "/i:Invoice/cac:LegalMonetaryTotal/cbc:PayableRoundingAmount");
        // The rounding element may be absent, and then it counts as zero. In the rounding row,
        // 1386.55 + 263.44 = 1649.99 and a rounding of 0.01 brings it to the 1650.00 collected.
        QCOMPARE(suma + (redondeo.isEmpty() ? Money() : *Money::parse(redondeo[0])), cobrado);
        // TaxInclusiveAmount is base plus VAT before rounding, so 1649.99 in that row, while
        // PayableAmount below stays d.total().
        QCOMPARE(busque(x, "/i:Invoice/cac:LegalMonetaryTotal/cbc:TaxInclusiveAmount"), QStringList{monto(suma)});
        QCOMPARE(busque(x, "/i:Invoice/cbc:IssueDate"), QStringList{"2024-05-01"});
        QCOMPARE(busque(x, "/i:Invoice/cbc:IssueTime"), QStringList{"10:30:05-05:00"});
        QCOMPARE(busque(x, "/i:Invoice/cac:AccountingSupplierParty/cac:Party/cac:PartyTaxScheme/cbc:CompanyID"),
                 QStringList{"900123456"});
        // Even the final consumer's identifier is written as CompanyID. Its schemeName is the type
        // cliente() chose.
        QCOMPARE(busque(x, "/i:Invoice/cac:AccountingCustomerParty/cac:Party/cac:PartyTaxScheme/cbc:CompanyID"),
                 QStringList{nit});
        QCOMPARE(busque(x, "/i:Invoice/cac:AccountingCustomerParty/cac:Party/cac:PartyTaxScheme/cbc:CompanyID/@schemeName"),
                 QStringList{nit == kConsumidorFinal ? "13" : "31"});
        QCOMPARE(busque(x, "/i:Invoice/cac:LegalMonetaryTotal/cbc:PayableAmount"), QStringList{monto(d.total())});
        QCOMPARE(busque(x, "/i:Invoice/cac:LegalMonetaryTotal/cbc:LineExtensionAmount"), QStringList{monto(d.base())});
        QCOMPARE(busque(x, "/i:Invoice/cac:InvoiceLine/cbc:ID").size(), lineas.size());
        QCOMPARE(busque(x, "/i:Invoice/cbc:LineCountNumeric"), QStringList{QString::number(lineas.size())});
        // VAT by rate: one subtotal per rate, their sum the VAT of the document.
        QStringList porcentajes;
        // One Percent per line, in line order, formatted by monto.
        for (const auto &[t, p] : lineas)
            porcentajes << monto(p);
        QCOMPARE(busque(x, "/i:Invoice/cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/cbc:Percent"), porcentajes);
        QCOMPARE(busque(x, "/i:Invoice/cac:TaxTotal/cbc:TaxAmount"), QStringList{monto(d.total_iva())});
        // The DIAN extensions: authorisation, software, security code and QR.
        const char *dian = "/i:Invoice/ext:UBLExtensions/ext:UBLExtension/ext:ExtensionContent/sts:DianExtensions";
        QCOMPARE(busque(x, QByteArray(dian).append("/sts:InvoiceControl/sts:InvoiceAuthorization").constData()),
                 QStringList{"18764000012345"});
        QCOMPARE(busque(x, QByteArray(dian).append("/sts:InvoiceControl/sts:AuthorizedInvoices/sts:To").constData()),
                 QStringList{"100000"});
        QCOMPARE(busque(x, QByteArray(dian).append("/sts:SoftwareProvider/sts:SoftwareID").constData()),
                 QStringList{d.software_id});
        // Recomputes the software security code from the software id, the PIN "12345", the prefix
        // and the number.
        const QString seguridad = QString::fromLatin1(
            QCryptographicHash::hash((d.software_id + "12345PQ" + numero).toUtf8(), QCryptographicHash::Sha384).toHex());
        QCOMPARE(busque(x, QByteArray(dian).append("/sts:SoftwareSecurityCode").constData()), QStringList{seguridad});
        QCOMPARE(busque(x, QByteArray(dian).append("/sts:QRCode").constData()), QStringList{contenido_qr(d, esperado)});
        // The POS box.
        QCOMPARE(busque(x, "//i:PuntoVenta/i:InformacionCajaVenta/i:Value"),
                 (QStringList{QStringLiteral("POS-1"), QStringLiteral("Caja principal"),
                              QStringLiteral("Cajero de demostración"), QStringLiteral("Sistema P.O.S."),
                              QStringLiteral("17"), monto(d.base())}));
        // Room for the signature: the last extension is empty.
        QCOMPARE(busque(x, "/i:Invoice/ext:UBLExtensions/ext:UBLExtension[last()]/ext:ExtensionContent/*").size(), 0);
    }

    // The stand-in's judgement, as the tax authority's: our signed document passes, and a
    // document with each fault is refused with the code of the rule it breaks.
    void juicio_data()
    {
        // desde is replaced by hacia in the ubl text, before signing or, when despues is true,
        // after it. pin is what the judge recomputes the CUDE with, firma is the signing moment,
        // and regla is the expected rule code, with empty meaning accepted.
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hacia");
        QTest::addColumn<bool>("despues");  // changed after the signature
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QDateTime>("firma");
        QTest::addColumn<QString>("regla");
        // 15:30:06 UTC is 10:30:06 local, one second after the document's 10:30:05.
        const QDateTime enSeguida(QDate(2024, 5, 1), QTime(15, 30, 6), Qt::UTC);
        QTest::newRow("el nuestro") << QString() << QString() << false << "12345" << enSeguida << QString();
        QTest::newRow("perfil") << ">DIAN 2.1: Documento Equivalente POS<" << ">DIAN 2.1: documento equivalente electrónico<"
                                << false << "12345" << enSeguida << "DEAD03";
        QTest::newRow("operación") << "<cbc:CustomizationID>10<" << "<cbc:CustomizationID>11<" << false << "12345"
                                   << enSeguida << "DEAD02";
        QTest::newRow("tipo") << "<cbc:InvoiceTypeCode>20<" << "<cbc:InvoiceTypeCode>01<" << false << "12345" << enSeguida
                              << "DEAD12a";
        QTest::newRow("prefijo") << "<cac:CorporateRegistrationScheme><cbc:ID>PQ<"
                                 << "<cac:CorporateRegistrationScheme><cbc:ID>PX<" << false << "12345" << enSeguida
                                 << "DEAJ73";
        // Every occurrence of 279.41 is replaced, since QByteArray::replace changes all matches.
        QTest::newRow("impuesto") << ">279.41<" << ">279.00<" << false << "12345" << enSeguida << "DEAS07";
        // Only the payable amount is changed; the closing tag keeps the replacement from touching
        // other 1750.00 values.
        QTest::newRow("total") << ">1750.00</cbc:PayableAmount>" << ">1751.00</cbc:PayableAmount>" << false << "12345"
                               << enSeguida << "DEAU04";
        // The document is signed correctly, but the judge recomputes the CUDE with PIN 54321, so
        // it does not match the UUID.
        QTest::newRow("CUDE de otro PIN") << QString() << QString() << false << "54321" << enSeguida << "DEAD06";
        // 05:00:01 UTC on 2 May is 00:00:01 local on 2 May, a day after the issue date.
        QTest::newRow("firmado al otro día") << QString() << QString() << false << "12345"
                                             << QDateTime(QDate(2024, 5, 2), QTime(5, 0, 1), Qt::UTC) << "DEAD09e";
        // 15:30:04 UTC is 10:30:04 local, one second before the issue time.
        QTest::newRow("firmado antes") << QString() << QString() << false << "12345"
                                       << QDateTime(QDate(2024, 5, 1), QTime(15, 30, 4), Qt::UTC) << "DEAD09e";
        // A change made after signing breaks the signature's digest, and that fault is reported
        // instead of a business rule.
        QTest::newRow("firma") << ">Caja principal<" << ">Caja Principal<" << true << "12345" << enSeguida << "ZE02";
    }
    void juicio()
    {
        QFETCH(QString, desde);
        QFETCH(QString, hacia);
        QFETCH(bool, despues);
        QFETCH(QString, pin);
        QFETCH(QDateTime, firma);
        QFETCH(QString, regla);
        const Documento d = documento("1", kConsumidorFinal, {{m("1750"), m("19")}});
        // QVERIFY2 sits in an inner void lambda because on failure it returns, which cannot
        // compile in a lambda returning QByteArray. A failure is recorded, and the replacement
        // still runs.
        const auto cambie = [&](QByteArray x) {
            if (!desde.isEmpty()) {
                [&] { QVERIFY2(x.contains(desde.toUtf8()), qPrintable(desde)); }();
                x.replace(desde.toUtf8(), hacia.toUtf8());
            }
            return x;
        };
        // Changing the document before signing gives a valid signature over bad content, so only
        // the business rule is tested. Changing it after signing tests the signature itself.
        QByteArray x = despues ? ubl(d) : cambie(ubl(d));
        x = firme_documento(x, *m_cert, firma);
        if (despues)
            x = cambie(x);
        const QString r = regla_dian(x, pin, m_dir.filePath("cert.pem"), m_dir.filePath("juzgado.xml"));
        // The trailing comma makes the whole code match, so a result such as "DEAD09e" cannot
        // satisfy an expected "DEAD09".
        QVERIFY2(regla.isEmpty() ? r.isEmpty() : r.startsWith("Regla: " + regla + ","), qPrintable(r));
    }

    // The adjustment note that annuls a document: a CreditNote with the annex's literals, its own
    // number and moment, the reference to the document by number, CUDE and date, its CUDE by
    // the same concatenation; the stand-in accepts it, and refuses it without its reference.
    void nota()
    {
        const Documento factura = documento("1", "800197268", {{m("1750"), m("19")}});
        // The note copies the invoice's parties and amounts, so its concatenation differs only in
        // prefix, number and time: NA3 and 11:00:00-05:00.
        Documento d = factura;
        d.anula = Referencia{factura.id(), electronico::cude(factura), factura.fecha, QStringLiteral("Cobro equivocado")};
        d.prefijo = QStringLiteral("NA");
        d.numero = QStringLiteral("3");
        d.hora = QTime(11, 0, 0);
        const QString cadena = "NA32024-05-0111:00:00-05:001470.5901279.41040.00030.001750.00900123456800197268123452";
        QCOMPARE(cadena_cude(d), cadena);
        const QString c = QString::fromLatin1(QCryptographicHash::hash(cadena.toUtf8(), QCryptographicHash::Sha384).toHex());
        QCOMPARE(electronico::cude(d), c);
        // 16:00:01 UTC is 11:00:01 local, one second after the note's time.
        const QByteArray x = firme_documento(ubl(d), *m_cert, QDateTime(QDate(2024, 5, 1), QTime(16, 0, 1), Qt::UTC));
        // Prefixes each path with the CreditNote root.
        const auto n = [&x](const char *ruta) {
            return busque(x, (QByteArray("/n:CreditNote/") + ruta).constData());
        };
        QCOMPARE(n("cbc:CustomizationID"), QStringList{"20"});
        QCOMPARE(n("cbc:ProfileID"), QStringList{"DIAN 2.1: Nota de ajuste crédito al documento equivalente"});
        QCOMPARE(n("cbc:ID"), QStringList{"NA3"});
        QCOMPARE(n("cbc:UUID"), QStringList{c});
        QCOMPARE(n("cbc:CreditNoteTypeCode"), QStringList{"94"});
        QCOMPARE(n("cac:DiscrepancyResponse/cbc:ResponseCode"), QStringList{"2"});
        QCOMPARE(n("cac:DiscrepancyResponse/cbc:Description"), QStringList{"Cobro equivocado"});
        QCOMPARE(n("cac:BillingReference/cac:InvoiceDocumentReference/cbc:ID"), QStringList{"PQ1"});
        QCOMPARE(n("cac:BillingReference/cac:InvoiceDocumentReference/cbc:UUID"), QStringList{electronico::cude(factura)});
        QCOMPARE(n("cac:BillingReference/cac:InvoiceDocumentReference/cbc:IssueDate"), QStringList{"2024-05-01"});
        QCOMPARE(n("cac:CreditNoteLine/cbc:CreditedQuantity"), QStringList{"1.00"});
        QCOMPARE(n("cac:LegalMonetaryTotal/cbc:PayableAmount"), QStringList{"1750.00"});
        // Only the DIAN's extension and the signature; no authorisation of the invoices.
        QCOMPARE(n("ext:UBLExtensions/ext:UBLExtension").size(), 2);
        QCOMPARE(n("ext:UBLExtensions/ext:UBLExtension/ext:ExtensionContent/sts:DianExtensions/sts:InvoiceControl").size(), 0);
        QCOMPARE(regla_dian(x, "12345", m_dir.filePath("cert.pem"), m_dir.filePath("nota.xml")), QString());
        // Removing every occurrence of the invoice's CUDE empties the reference's UUID. The note
        // is signed after the change, so only the missing reference can be refused.
        QByteArray sinReferencia = ubl(d);
        sinReferencia.replace(electronico::cude(factura).toUtf8(), "");
        QVERIFY(regla_dian(firme_documento(sinReferencia, *m_cert, QDateTime(QDate(2024, 5, 1), QTime(16, 0, 1), Qt::UTC)),
                           "12345", m_dir.filePath("cert.pem"), m_dir.filePath("nota.xml"))
                    .startsWith("Regla: NAAB01,"));
    }

    // The annex's published examples, from its own literal values: the CUDE of its credit note
    // example and the software security code of its example document.
    void vectores_del_anexo()
    {
        // Only the fields that the CUDE and the security code read are set. The results are
        // compared with literal values.
        Documento d;
        d.prefijo = QStringLiteral("811000");
        d.numero = QStringLiteral("7871");
        d.fecha = QDate(2019, 1, 12);
        d.hora = QTime(7, 0, 0);
        d.emisor.identificacion = QStringLiteral("900373076");
        d.adquirente.identificacion = QStringLiteral("8355990");
        d.lineas.push_back(linea_con_iva(m("5950"), m("19")));
        d.pin = QStringLiteral("12301");
        d.ambiente = QStringLiteral("1");
        QCOMPARE(electronico::cude(d), QStringLiteral("907e4444decc9e59c160a2fb3b6659b33dc5b632a5008922b9a62f83f757b1c448"
                                                     "e47f5867f2b50dbdb96f48c7681168"));
        // The same document is reused for the security code, changing only the fields that code
        // reads.
        d.prefijo = QStringLiteral("SETP");
        d.numero = QStringLiteral("990000002");
        d.software_id = QStringLiteral("56f2ae4e-9812-4fad-9255-08fcfcd5ccb0");
        d.pin = QStringLiteral("20191");
        QCOMPARE(codigo_seguridad(d), QStringLiteral("a8d18e4e5aa00b44a0b1f9ef413ad8215116bd3ce91730d580eaed795c83b5a32fe6"
                                                     "f0823abc71400b3d59eb542b7de8"));
        // The annex's file name example: its NIT, provider 000, year 2020, first file.
        QCOMPARE("ds" + nombre_base("800197268", "000", 2020, 1), QStringLiteral("ds08001972680002000000001"));
        // The NIT is padded to ten digits (0900123456), the provider to three (007), and the year
        // is cut to two (24). The file number 26 becomes eight hex digits, 0000001a.
        QCOMPARE("z" + nombre_base("900123456", "7", 2024, 26), QStringLiteral("z0900123456007240000001a"));
    }

    // Base and VAT to the centavo from what was collected: the issue's example of $10.000 and
    // amounts where the centavos of base x rate leave one over.
    void impuestos_data()
    {
        // Each row gives a collected total and a rate, with the base and VAT expected as text with
        // two decimals.
        QTest::addColumn<Money>("total");
        QTest::addColumn<Money>("porcentaje");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("iva");
        // 10000 / 1.19 = 8403.36 and 8403.36 × 0.19 = 1596.64, which add back to exactly 10000.00.
        QTest::newRow("10.000 al 19 %") << m("10000") << m("19") << "8403.36" << "1596.64";
        // 1386.55 + 263.44 = 1649.99, one centavo under the total.
        QTest::newRow("1.650 al 19 %") << m("1650") << m("19") << "1386.55" << "263.44";
        QTest::newRow("5.000 al 5 %") << m("5000") << m("5") << "4761.90" << "238.10";
        QTest::newRow("3.000 al 0 %") << m("3000") << m("0") << "3000.00" << "0.00";
        // 1750000 / 1.19 = 1470588.24 and its VAT is 279411.77, adding to 1750000.01, one centavo
        // over.
        QTest::newRow("1.750.000 al 19 %") << m("1750000") << m("19") << "1470588.24" << "279411.77";
    }
    void impuestos()
    {
        QFETCH(Money, total);
        QFETCH(Money, porcentaje);
        QFETCH(QString, base);
        QFETCH(QString, iva);
        const Linea l = linea_con_iva(total, porcentaje);
        QCOMPARE(monto(l.base), base);
        QCOMPARE(monto(l.iva), iva);
        // The line keeps the collected total exactly; only base plus VAT may be off, by at most
        // one centavo either way.
        QCOMPARE(l.total, total);
        QVERIFY(total - l.base - l.iva <= m("0.01") && total - l.base - l.iva >= m("-0.01"));
    }

    // A sale at 23:59:59 in Colombia is of that day, whatever the workstation's zone.
    void momento_en_colombia()
    {
        // 04:59:59 UTC on 2 May is 23:59:59 on 1 May at UTC−5.
        const QDateTime utc(QDate(2024, 5, 2), QTime(4, 59, 59), Qt::UTC);
        QCOMPARE(momento_colombia(utc).date(), QDate(2024, 5, 1));
        QCOMPARE(momento_colombia(utc).time(), QTime(23, 59, 59));
        // The same instant written with a +9 h offset must give the same day, because the
        // conversion goes by the instant and not the offset it carries.
        QCOMPARE(momento_colombia(utc.toOffsetFromUtc(3600 * 9)).date(), QDate(2024, 5, 1));
        QCOMPARE(momento_colombia(utc).toString(Qt::ISODate), QStringLiteral("2024-05-01T23:59:59-05:00"));
    }

    // The QR text is newline-separated fields with the document's amounts, ending with the CUDE
    // and a search URL. Setting ambiente to "1" switches that URL to another host.
    void qr()
    {
        Documento d = documento("1", kConsumidorFinal, {{m("1750"), m("19")}});
        const QString c = electronico::cude(d);
        QCOMPARE(contenido_qr(d, c),
                 "NumFac=PQ1\nFecFac=2024-05-01\nHorFac=10:30:05-05:00\nNitFac=900123456\nDocAdq=222222222222\n"
                 "ValFac=1470.59\nValIva=279.41\nValOtroIm=0.00\nValTolFac=1750.00\nCUDE=" + c +
                 "\nQRCode=https://catalogo-vpfe-hab.dian.gov.co/document/searchqr?documentkey=" + c);
        d.ambiente = QStringLiteral("1");
        QVERIFY(contenido_qr(d, c).endsWith("https://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey=" + c));
    }
};

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(tst_documento)
#include "tst_documento.moc"
