#pragma once

// The tax authority's judgement of a signed POS document, as the stand-in service gives it: the
// rule code of the first rule the document breaks, empty when it passes. Each check reads the
// received XML on its own, apart from the program's code: the literals of the annex, the issuer's
// prefix in its legal entity, the CUDE recomputed from the document's fields and the software's
// PIN, the signing date against the issue date, each tax against its base and rate, the totals
// against lines and taxes, and the signature (the xmlsec1 tool).
// An adjustment note (a CreditNote) is judged alike, with its own literals and the reference to
// the document it annuls. Rule codes: DEAD01, DEAD02, DEAD03 and DEAD12a are the annex's for the
// POS document; the others follow the sale invoice annex's rules with the document's prefix
// (DE, or NA for a note).
#include "firma_xmlsec.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cmath>

class JuezDian {
public:
    JuezDian(xmlDocPtr doc) : m_doc(doc), m_ctx(xmlXPathNewContext(doc))
    {
        // OASIS's UBL names, written here apart from the program's so that a wrong byte there fails.
        const char *ubl = "urn:oasis:names:sp" "ecification:ubl:schema:xsd:";
        const std::pair<QByteArray, QByteArray> espacios[] = {
            {"i", QByteArray(ubl) + "Invoice-2"},
            {"cac", QByteArray(ubl) + "CommonAggregateComponents-2"},
            {"cbc", QByteArray(ubl) + "CommonBasicComponents-2"},
            {"ext", QByteArray(ubl) + "CommonExtensionComponents-2"},
            {"sts", "dian:gov:co:facturaelectronica:Structures-2-1"},
            {"xades", "http://uri.etsi.org/01903/v1.3.2#"}};
        for (const auto &[p, u] : espacios)
            xmlXPathRegisterNs(m_ctx, reinterpret_cast<const xmlChar *>(p.constData()),
                               reinterpret_cast<const xmlChar *>(u.constData()));
    }
    ~JuezDian()
    {
        xmlXPathFreeContext(m_ctx);
        xmlFreeDoc(m_doc);
    }

    QStringList todos(const char *ruta, xmlNodePtr desde = nullptr)
    {
        m_ctx->node = desde ? desde : xmlDocGetRootElement(m_doc);
        QStringList out;
        if (xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(ruta), m_ctx)) {
            for (int i = 0; r->nodesetval && i < r->nodesetval->nodeNr; ++i) {
                xmlChar *c = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
                out << QString::fromUtf8(reinterpret_cast<const char *>(c)).trimmed();
                xmlFree(c);
            }
            xmlXPathFreeObject(r);
        }
        return out;
    }
    QString uno(const char *ruta, xmlNodePtr desde = nullptr) { return todos(ruta, desde).value(0); }
    QList<xmlNodePtr> nodos(const char *ruta)
    {
        m_ctx->node = xmlDocGetRootElement(m_doc);
        QList<xmlNodePtr> out;
        if (xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(ruta), m_ctx)) {
            for (int i = 0; r->nodesetval && i < r->nodesetval->nodeNr; ++i)
                out << r->nodesetval->nodeTab[i];
            xmlXPathFreeObject(r);
        }
        return out;
    }

private:
    xmlDocPtr m_doc;
    xmlXPathContextPtr m_ctx;
};

// Centavos of an amount as the document writes it ("1470.59").
inline qint64 centavos_de(const QString &monto) { return std::llround(monto.toDouble() * 100); }

// The verdict on `firmado` for the software whose PIN is `pin`; the signature is checked with the
// certificate `pem`, through the file `archivo`.
inline QString regla_dian(const QByteArray &firmado, const QString &pin, const QString &pem, const QString &archivo)
{
    xmlDocPtr doc = xmlReadMemory(firmado.constData(), int(firmado.size()), "d.xml", nullptr, XML_PARSE_NONET);
    if (!doc)
        return "Regla: ZB01, Rechazo: Fallo en el esquema XML del archivo";
    JuezDian j(doc);
    const bool nota = xmlStrEqual(xmlDocGetRootElement(doc)->name, reinterpret_cast<const xmlChar *>("CreditNote"));
    const QString r = nota ? "NA" : "DE";
    if (j.uno("/*/cbc:UBLVersionID") != "UBL 2.1")
        return "Regla: " + r + "AD01, Rechazo: No contiene el literal \"UBL 2.1\"";
    if (j.uno("/*/cbc:CustomizationID") != (nota ? "20" : "10"))
        return "Regla: " + r + "AD02, Rechazo: No contiene un tipo de operación válido";
    if (j.uno("/*/cbc:ProfileID") != (nota ? "DIAN 2.1: Nota de ajuste crédito al documento equivalente"
                                           : "DIAN 2.1: Documento Equivalente POS"))
        return "Regla: " + r + "AD03, Rechazo: No contiene el literal del perfil";
    if (j.uno(nota ? "/*/cbc:CreditNoteTypeCode" : "/*/cbc:InvoiceTypeCode") != (nota ? "94" : "20"))
        return "Regla: " + r + "AD12a, Rechazo: Tipo de documento no permitido";
    const QString id = j.uno("/*/cbc:ID");
    // A note names the document it annuls, by its number, CUDE and date, and why.
    if (nota && (j.uno("/*/cac:BillingReference/cac:InvoiceDocumentReference/cbc:UUID").size() != 96 ||
                 j.uno("/*/cac:BillingReference/cac:InvoiceDocumentReference/cbc:ID") !=
                     j.uno("/*/cac:DiscrepancyResponse/cbc:ReferenceID") ||
                 j.uno("/*/cac:BillingReference/cac:InvoiceDocumentReference/cbc:IssueDate").isEmpty() ||
                 j.uno("/*/cac:DiscrepancyResponse/cbc:ResponseCode") != "2"))
        return "Regla: NAAB01, Rechazo: No referencia el documento equivalente que ajusta";
    const char *dian = "/*/ext:UBLExtensions/ext:UBLExtension/ext:ExtensionContent/sts:DianExtensions";
    // The document's prefix is the authorisation's; a note's, the start of its number.
    const QString registrado =
        j.uno("/*/cac:AccountingSupplierParty/cac:Party/cac:PartyLegalEntity/cac:CorporateRegistrationScheme/cbc:ID");
    const QString prefijo =
        nota ? registrado : j.uno(QByteArray(dian).append("/sts:InvoiceControl/sts:AuthorizedInvoices/sts:Prefix").constData());
    if (prefijo.isEmpty() || !id.startsWith(prefijo) ||
        registrado != prefijo)
        return "Regla: " + r + "AJ73, Rechazo: El prefijo no corresponde al de la numeración del documento";

    // Totals against lines and taxes, each tax against its base and rate.
    const QStringList lineas = j.todos("/*/*[local-name()='InvoiceLine' or local-name()='CreditNoteLine']/cbc:LineExtensionAmount");
    qint64 sumaLineas = 0;
    for (const QString &l : lineas)
        sumaLineas += centavos_de(l);
    qint64 impuestos = 0, gravado = 0;
    for (xmlNodePtr total : j.nodos("//cac:TaxTotal")) {
        qint64 suma = 0;
        const QStringList bases = j.todos("cac:TaxSubtotal/cbc:TaxableAmount", total);
        const QStringList valores = j.todos("cac:TaxSubtotal/cbc:TaxAmount", total);
        const QStringList tasas = j.todos("cac:TaxSubtotal/cac:TaxCategory/cbc:Percent", total);
        for (int i = 0; i < valores.size(); ++i) {
            const double esperado = centavos_de(bases.value(i)) * tasas.value(i).toDouble() / 100.0;
            if (std::fabs(centavos_de(valores[i]) - esperado) > 0.5)
                return "Regla: " + r + "AS07, Rechazo: El valor del tributo no corresponde a la base por la tarifa";
            suma += centavos_de(valores[i]);
        }
        if (suma != centavos_de(j.uno("cbc:TaxAmount", total)))
            return "Regla: " + r + "AS01b, Rechazo: El total del tributo no corresponde a la suma de sus subtotales";
        if (total->parent == xmlDocGetRootElement(doc)) {
            impuestos += suma;
            for (const QString &b : bases)
                gravado += centavos_de(b);
        }
    }
    const char *t = "/*/cac:LegalMonetaryTotal/cbc:";
    const auto total = [&](const char *nombre) { return centavos_de(j.uno(QByteArray(t).append(nombre).constData())); };
    if (total("LineExtensionAmount") != sumaLineas || total("TaxExclusiveAmount") != gravado ||
        total("TaxInclusiveAmount") != sumaLineas + impuestos ||
        total("PayableAmount") != total("TaxInclusiveAmount") + total("PayableRoundingAmount"))
        return "Regla: " + r + "AU04, Rechazo: Los totales no corresponden a las líneas y los tributos";

    // The CUDE from the document's own fields and the software's PIN.
    const auto impuesto = [&](const char *codigo) {
        qint64 c = 0;
        for (xmlNodePtr n : j.nodos("/*/cac:TaxTotal"))
            if (j.uno("cac:TaxSubtotal/cac:TaxCategory/cac:TaxScheme/cbc:ID", n) == codigo)
                c += centavos_de(j.uno("cbc:TaxAmount", n));
        return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
    };
    const QString cadena =
        id + j.uno("/*/cbc:IssueDate") + j.uno("/*/cbc:IssueTime") + j.uno(QByteArray(t).append("LineExtensionAmount").constData()) +
        "01" + impuesto("01") + "04" + impuesto("04") + "03" + impuesto("03") + j.uno(QByteArray(t).append("PayableAmount").constData()) +
        j.uno("/*/cac:AccountingSupplierParty/cac:Party/cac:PartyTaxScheme/cbc:CompanyID") +
        j.uno("/*/cac:AccountingCustomerParty/cac:Party/cac:PartyTaxScheme/cbc:CompanyID") + pin +
        j.uno("/*/cbc:ProfileExecutionID");
    if (j.uno("/*/cbc:UUID") !=
        QString::fromLatin1(QCryptographicHash::hash(cadena.toUtf8(), QCryptographicHash::Sha384).toHex()))
        return "Regla: " + r + "AD06, Rechazo: Valor del CUDE no está calculado correctamente";

    // Signed on the day of issue, not before the issue.
    const QDateTime emitido = QDateTime::fromString(j.uno("/*/cbc:IssueDate") + "T" + j.uno("/*/cbc:IssueTime"),
                                                    Qt::ISODate);
    const QDateTime firmado_en = QDateTime::fromString(j.uno("//xades:SigningTime"), Qt::ISODate);
    if (!firmado_en.isValid() || firmado_en < emitido ||
        firmado_en.toOffsetFromUtc(-5 * 3600).date() != emitido.toOffsetFromUtc(-5 * 3600).date())
        return "Regla: " + r + "AD09e, Rechazo: La fecha de la firma no corresponde a la fecha de emisión";

    if (verifique_firma(firmado, archivo, pem, kIdsDocumento) != 0)
        return "Regla: ZE02, Rechazo: Valor de la firma inválido";
    return QString();
}
