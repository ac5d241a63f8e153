// The electronic equivalent document of an invoice without a database: its CUDE against a hash
// computed here from the annex's concatenation written out by hand, its XML read back, and its
// signature verified by the xmlsec1 command-line tool with a certificate made by the test.
#include "electronico/documento.h"
#include "electronico/firma.h"
#include "electronico/servicio.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

using db::Money;
using namespace electronico;

namespace {

Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// Per line: value before tax, VAT rate, VAT.
using Lineas = QList<std::tuple<Money, Money, Money>>;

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
    return p;
}

Parte cliente(const QString &nit)
{
    Parte p;
    p.identificacion = nit;
    p.tipo_identificacion = nit == kConsumidorFinal ? QStringLiteral("13") : QStringLiteral("31");
    p.dv = nit == kConsumidorFinal ? QString() : QStringLiteral("4");
    p.nombre = nit == kConsumidorFinal ? QStringLiteral("Consumidor final")
                                       : QStringLiteral("TRANSPORTES ANDINOS DEL CENTRO S.A.S.");
    return p;
}

Documento documento(const QString &numero, const QString &nit, const Lineas &lineas)
{
    Documento d;
    d.prefijo = QStringLiteral("PQ");
    d.numero = numero;
    d.fecha = QDate(2024, 5, 1);
    d.hora = QTime(10, 30, 5);
    d.emisor = empresa();
    d.adquirente = cliente(nit);
    d.caja = {QStringLiteral("POS-1"), QStringLiteral("Caja principal"), QStringLiteral("Cajero de demostración"),
              QStringLiteral("Sistema P.O.S."), QStringLiteral("17")};
    d.resolucion = {QStringLiteral("18764000012345"), QDate(2024, 1, 1), QDate(2025, 1, 1), QStringLiteral("PQ"),
                    QStringLiteral("000001"), QStringLiteral("100000")};
    d.software_id = QStringLiteral("56f2ae4e-9812-4fad-9255-08fcfcd5ccb0");
    d.pin = QStringLiteral("12345");
    int item = 0;
    for (const auto &[base, porcentaje, iva] : lineas)
        d.lineas.push_back({++item, QStringLiteral("PARQ-AUTO"), QStringLiteral("Servicio de parqueadero automóvil"),
                            Money::fromInteger(1), base, porcentaje, iva, Money()});
    return d;
}

// The element texts an XPath finds in a document.
QStringList busque(const QByteArray &bytes, const char *ruta)
{
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "d.xml", nullptr, 0);
    if (!doc)
        return {QStringLiteral("<no XML>")};
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    const std::pair<const char *, const char *> espacios[] = {
        {"i", "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"},
        {"cac", "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"},
        {"cbc", "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2"},
        {"ext", "urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2"},
        {"sts", "dian:gov:co:facturaelectronica:Structures-2-1"},
        {"ds", "http://www.w3.org/2000/09/xmldsig#"},
        {"xades", "http://uri.etsi.org/01903/v1.3.2#"},
        {"soap", "http://www.w3.org/2003/05/soap-envelope"},
        {"wsa", "http://www.w3.org/2005/08/addressing"},
        {"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd"}};
    for (const auto &[p, u] : espacios)
        xmlXPathRegisterNs(ctx, reinterpret_cast<const xmlChar *>(p), reinterpret_cast<const xmlChar *>(u));
    QStringList out;
    if (xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(ruta), ctx)) {
        for (int i = 0; r->nodesetval && i < r->nodesetval->nodeNr; ++i) {
            xmlChar *c = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
            out << QString::fromUtf8(reinterpret_cast<const char *>(c));
            xmlFree(c);
        }
        xmlXPathFreeObject(r);
    }
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return out;
}

void escriba(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class tst_documento : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::optional<Certificado> m_cert;

    // The xmlsec1 tool's verdict on a signed file; `ids` are the elements whose Id attribute
    // references point at. A document carries its certificate, which the tool must trust; the
    // envelope names its token in a way the tool does not follow, so it is given the key.
    int verifique(const QByteArray &firmado, const QStringList &ids, bool llaveDada = false)
    {
        escriba(m_dir.filePath("firmado.xml"), firmado);
        QStringList args{"--verify", llaveDada ? "--pubkey-cert-pem" : "--trusted-pem", m_dir.filePath("cert.pem")};
        for (const QString &id : ids)
            args << "--id-attr:Id" << id;
        args << m_dir.filePath("firmado.xml");
        QProcess p;
        p.start("xmlsec1", args);
        if (!p.waitForFinished(60000))
            return -1;
        if (p.exitCode() != 0)
            qInfo().noquote() << p.readAllStandardError().right(600);
        return p.exitCode();
    }

    const QStringList kIdsDocumento{"http://uri.etsi.org/01903/v1.3.2#:SignedProperties",
                                    "http://www.w3.org/2000/09/xmldsig#:KeyInfo"};

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        cree_certificado_prueba(m_dir.filePath("cert.p12"), "clave de prueba", "Parqueadero Plaza Central S.A.S.");
        m_cert = Certificado::cargue(m_dir.filePath("cert.p12"), "clave de prueba");
        escriba(m_dir.filePath("cert.pem"), m_cert->pem());
    }

    void certificado_errado()
    {
        QVERIFY_THROWS_EXCEPTION(ErrorFirma, Certificado::cargue(m_dir.filePath("cert.p12"), "otra clave"));
        QVERIFY_THROWS_EXCEPTION(ErrorFirma, Certificado::cargue(m_dir.filePath("no existe.p12"), "clave de prueba"));
    }

    // XAdES-EPES: the tool verifies it, one changed byte of the document makes it fail.
    void firma()
    {
        const Documento d = documento("1", kConsumidorFinal, {{m("1470.59"), m("19"), m("279.41")}});
        const QDateTime momento(QDate(2024, 5, 1), QTime(15, 30, 5), Qt::UTC);
        const QByteArray firmado = firme_documento(ubl(d), *m_cert, momento);
        QCOMPARE(verifique(firmado, kIdsDocumento), 0);

        const char *propiedades = "//xades:SignedProperties/xades:SignedSignatureProperties";
        QCOMPARE(busque(firmado, QByteArray(propiedades).append("/xades:SigningTime").constData()),
                 QStringList{"2024-05-01T10:30:05-05:00"});
        const QString huella = QString::fromLatin1(QCryptographicHash::hash(m_cert->der(), QCryptographicHash::Sha256).toBase64());
        QCOMPARE(busque(firmado, QByteArray(propiedades).append("/xades:SigningCertificate/xades:Cert/xades:CertDigest/ds:DigestValue").constData()),
                 QStringList{huella});
        QCOMPARE(busque(firmado, QByteArray(propiedades).append("//xades:SigPolicyId/xades:Identifier").constData()),
                 QStringList{"https://facturaelectronica.dian.gov.co/politicadefirma/v2/politicadefirmav2.pdf"});
        QCOMPARE(busque(firmado, QByteArray(propiedades).append("//xades:SigPolicyHash/ds:DigestValue").constData()),
                 QStringList{"dMoMvtcG5aIzgYo0tIsSQeVJBDnUnfSOfBpxXrmor0Y="});
        QCOMPARE(busque(firmado, "//ds:SignedInfo/ds:SignatureMethod/@Algorithm"),
                 QStringList{"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"});
        QCOMPARE(busque(firmado, "//ds:SignedInfo/ds:Reference").size(), 3);
        // The signature sits in the last extension, and the document is otherwise the same.
        QCOMPARE(busque(firmado, "/i:Invoice/ext:UBLExtensions/ext:UBLExtension[last()]/ext:ExtensionContent/ds:Signature").size(), 1);
        QCOMPARE(busque(firmado, "/i:Invoice/cbc:UUID"), QStringList{electronico::cude(d)});

        QByteArray cambiado = firmado;
        const int total = cambiado.indexOf("<cbc:PayableAmount currencyID=\"COP\">1750.00<");
        QVERIFY(total > 0);
        cambiado[cambiado.indexOf("1750.00", total) + 6] = '1';
        QVERIFY(verifique(cambiado, kIdsDocumento) != 0);
    }

    // The web service's envelope: its WS-Security signature of the addressing "To" verifies,
    // and the ZIP it carries holds the signed document.
    void sobre()
    {
        const QByteArray documento = "<Invoice>firmado</Invoice>";
        const QByteArray archivo = zip("fv.xml", documento);
        const QString url = "https://vpfe-hab.dian.gov.co/WcfDianCustomerServices.svc";
        const QByteArray s = sobre_envio(url, "z.zip", archivo, *m_cert, QDateTime::currentDateTimeUtc());
        QCOMPARE(verifique(s, {"http://www.w3.org/2005/08/addressing:To"}, true), 0);
        QCOMPARE(busque(s, "/soap:Envelope/soap:Header/wsa:Action"), QStringList{kAccionEnvio});
        QCOMPARE(busque(s, "/soap:Envelope/soap:Header/wsa:To"), QStringList{url});
        QCOMPARE(busque(s, "/soap:Envelope/soap:Header/wsse:Security/wsse:BinarySecurityToken"),
                 QStringList{QString::fromLatin1(m_cert->der().toBase64())});
        const QStringList contenido = busque(s, "/soap:Envelope/soap:Body/*/*[local-name()='contentFile']");
        QCOMPARE(contenido.size(), 1);
        const QByteArray z = QByteArray::fromBase64(contenido.first().toLatin1());
        QCOMPARE(z, archivo);
        // A stored ZIP: the file's bytes follow its local header as they are.
        QVERIFY(z.startsWith("PK\x03\x04"));
        QCOMPARE(z.mid(30 + 6, documento.size()), documento);
        QString cambiado = QString::fromUtf8(s);
        cambiado.replace(url, "https://otro.example/servicio");
        QVERIFY(verifique(cambiado.toUtf8(), {"http://www.w3.org/2005/08/addressing:To"}, true) != 0);
    }

    // The answers of the service, as the queue records them.
    void respuestas_data()
    {
        QTest::addColumn<int>("http");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mensaje");
        const QByteArray inicio = "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
                                  "<SendBillSyncResponse xmlns=\"http://wcf.dian.colombia\"><SendBillSyncResult "
                                  "xmlns:b=\"http://schemas.datacontract.org/2004/07/DianResponse\" "
                                  "xmlns:c=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\">";
        const QByteArray fin = "</SendBillSyncResult></SendBillSyncResponse></s:Body></s:Envelope>";
        QTest::newRow("aceptado") << 200
                                  << inicio + "<b:ErrorMessage/><b:IsValid>true</b:IsValid><b:StatusCode>00</b:StatusCode>"
                                              "<b:StatusDescription>Procesado Correctamente.</b:StatusDescription>" + fin
                                  << int(Respuesta::Tipo::Aceptado) << "00 Procesado Correctamente.";
        QTest::newRow("rechazado") << 200
                                   << inicio + "<b:ErrorMessage><c:string>Regla: FAD06, Rechazo: CUDE no válido</c:string>"
                                               "<c:string>Regla: FAJ44b, Rechazo: NIT errado</c:string></b:ErrorMessage>"
                                               "<b:IsValid>false</b:IsValid><b:StatusCode>99</b:StatusCode>"
                                               "<b:StatusDescription>Validación contiene errores en campos mandatorios."
                                               "</b:StatusDescription>" + fin
                                   << int(Respuesta::Tipo::Rechazado)
                                   << "99 Validación contiene errores en campos mandatorios.\nRegla: FAD06, Rechazo: CUDE "
                                      "no válido\nRegla: FAJ44b, Rechazo: NIT errado";
        QTest::newRow("ya aceptado") << 200
                                     << inicio + "<b:ErrorMessage><c:string>Regla: 90, Rechazo: Documento procesado "
                                                 "anteriormente.</c:string></b:ErrorMessage><b:IsValid>false</b:IsValid>"
                                                 "<b:StatusCode>99</b:StatusCode><b:StatusDescription>Validación contiene "
                                                 "errores en campos mandatorios.</b:StatusDescription>" + fin
                                     << int(Respuesta::Tipo::Aceptado)
                                     << "99 Validación contiene errores en campos mandatorios.\nRegla: 90, Rechazo: "
                                        "Documento procesado anteriormente.";
        QTest::newRow("falla") << 500
                               << QByteArray("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
                                             "<s:Fault><s:Reason><s:Text xml:lang=\"es\">Error de seguridad</s:Text>"
                                             "</s:Reason></s:Fault></s:Body></s:Envelope>")
                               << int(Respuesta::Tipo::NoEntregado) << "El servicio rechazó el mensaje: Error de seguridad";
        QTest::newRow("no es SOAP") << 502 << QByteArray("<html>Bad gateway") << int(Respuesta::Tipo::NoEntregado)
                                    << "El servicio respondió sin un mensaje SOAP (HTTP 502).";
    }
    void respuestas()
    {
        QFETCH(int, http);
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, tipo);
        QFETCH(QString, mensaje);
        const Respuesta r = lea_respuesta(http, cuerpo);
        QCOMPARE(int(r.tipo), tipo);
        QCOMPARE(r.mensaje, mensaje);
    }

    // VAT 19 %, 5 % and 0 %, one rate or two, the final consumer and a named customer.
    void cude_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("nit");
        QTest::addColumn<Lineas>("lineas");
        QTest::addColumn<QString>("cadena");
        QTest::newRow("19 %, consumidor final")
            << "1" << kConsumidorFinal << Lineas{{m("1470.59"), m("19"), m("279.41")}}
            << "PQ12024-05-0110:30:05-05:001470.5901279.41040.00030.001750.00900123456222222222222123452";
        QTest::newRow("5 %, cliente") << "25" << "800197268" << Lineas{{m("4761.90"), m("5"), m("238.10")}}
                                      << "PQ252024-05-0110:30:05-05:004761.9001238.10040.00030.005000.00"
                                         "900123456800197268123452";
        QTest::newRow("0 %, consumidor final") << "100000" << kConsumidorFinal << Lineas{{m("3000"), m("0"), m("0")}}
                                               << "PQ1000002024-05-0110:30:05-05:003000.00010.00040.00030.00"
                                                  "3000.00900123456222222222222123452";
        QTest::newRow("19 % y 5 %, cliente")
            << "7" << "800197268" << Lineas{{m("1470.59"), m("19"), m("279.41")}, {m("952.38"), m("5"), m("47.62")}}
            << "PQ72024-05-0110:30:05-05:002422.9701327.03040.00030.002750.00900123456800197268123452";
    }
    void cude()
    {
        QFETCH(QString, numero);
        QFETCH(QString, nit);
        QFETCH(Lineas, lineas);
        QFETCH(QString, cadena);
        const Documento d = documento(numero, nit, lineas);
        QCOMPARE(cadena_cude(d), cadena);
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
        QCOMPARE(busque(x, "/i:Invoice/cbc:IssueDate"), QStringList{"2024-05-01"});
        QCOMPARE(busque(x, "/i:Invoice/cbc:IssueTime"), QStringList{"10:30:05-05:00"});
        QCOMPARE(busque(x, "/i:Invoice/cac:AccountingSupplierParty/cac:Party/cac:PartyTaxScheme/cbc:CompanyID"),
                 QStringList{"900123456"});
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
        for (const auto &[b, p, i] : lineas)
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

    void qr()
    {
        Documento d = documento("1", kConsumidorFinal, {{m("1470.59"), m("19"), m("279.41")}});
        const QString c = electronico::cude(d);
        QCOMPARE(contenido_qr(d, c),
                 "NumFac=PQ1\nFecFac=2024-05-01\nHorFac=10:30:05-05:00\nNitFac=900123456\nDocAdq=222222222222\n"
                 "ValFac=1470.59\nValIva=279.41\nValOtroIm=0.00\nValTolFac=1750.00\nCUDE=" + c +
                 "\nQRCode=https://catalogo-vpfe-hab.dian.gov.co/document/searchqr?documentkey=" + c);
        d.ambiente = QStringLiteral("1");
        QVERIFY(contenido_qr(d, c).endsWith("https://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey=" + c));
    }
};

QTEST_APPLESS_MAIN(tst_documento)
#include "tst_documento.moc"
