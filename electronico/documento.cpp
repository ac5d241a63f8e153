/*
 * Turns a Documento, either a POS equivalent document or, when `anula` is set, its adjustment
 * note, into UBL 2.1 XML, and supplies the figures around it: totals, VAT per rate, the CUDE hash,
 * the security code, the QR content, the payment-means code and the file-name base. ubl computes
 * the CUDE first, then appends the root's children in a fixed order through the xml helpers,
 * delegating to file-local builders for extensions, parties, tax totals and lines. Documento's
 * totals are recomputed from `lineas` on every call, so the CUDE, the QR and the XML amounts all
 * come from the same sums. Money arithmetic works on raw fixed-point values widened to 128 bits
 * and rounded through quotientRounded.
 */
#include "electronico/documento.h"

#include "data/lugares.h"

#include "electronico/xml.h"

#include <openssl/evp.h>

#include <QStringList>

#include <algorithm>

namespace electronico {

namespace {

const char *const kDian = "CO, DIAN (Dirección de Impuestos y Aduanas Nacionales)";
// The tax authority's own NIT: the provider of the authorisation of every document.
const char *const kNitDian = "800197268";

// Tags an identifier with the scheme agency's ID and name; used on the provider, software,
// security-code and authorisation-provider IDs and on party identifications.
void agencia(xmlNodePtr node)
{
    xml::atributo(node, "schemeAgencyID", QStringLiteral("195"));
    xml::atributo(node, "schemeAgencyName", QString::fromUtf8(kDian));
}

// Every monetary element goes through here: two decimals via monto, tagged with currency COP.
void valor(xmlNodePtr padre, const char *nombre, db::Money amount)
{
    xml::atributo(xml::hijo(padre, xml::Cbc, nombre, monto(amount)), "currencyID", QStringLiteral("COP"));
}

// Name/Value pairs of the annex's POS extensions.
void pares(xmlNodePtr padre, const std::vector<std::pair<QString, QString>> &datos)
{
    // Name and Value are written as flat siblings in the pairs' order, with no wrapper per pair.
    for (const auto &[n, v] : datos) {
        xml::hijo(padre, xml::Ninguno, "Name", n);
        xml::hijo(padre, xml::Ninguno, "Value", v);
    }
}

// Each call appends a new UBLExtension, so the order of calls fixes the order of the extensions.
xmlNodePtr extension(xmlNodePtr extensiones)
{
    return xml::hijo(xml::hijo(extensiones, xml::Ext, "UBLExtension"), xml::Ext, "ExtensionContent");
}

// `c` is the CUDE ubl already computed, passed in so the QR here carries the same value as the
// root's UUID.
void dian_extensions(xmlNodePtr contenido, const Documento &d, const QString &c)
{
    xmlNodePtr dian = xml::hijo(contenido, xml::Sts, "DianExtensions");
    // A note is numbered apart from the authorisation of the invoices.
    if (!d.anula) {
        xmlNodePtr control = xml::hijo(dian, xml::Sts, "InvoiceControl");
        xml::hijo(control, xml::Sts, "InvoiceAuthorization", d.resolucion.numero);
        xmlNodePtr periodo = xml::hijo(control, xml::Sts, "AuthorizationPeriod");
        xml::hijo(periodo, xml::Cbc, "StartDate", d.resolucion.desde.toString(Qt::ISODate));
        xml::hijo(periodo, xml::Cbc, "EndDate", d.resolucion.hasta.toString(Qt::ISODate));
        xmlNodePtr autorizadas = xml::hijo(control, xml::Sts, "AuthorizedInvoices");
        xml::hijo(autorizadas, xml::Sts, "Prefix", d.resolucion.prefijo);
        // The range limits go through toLongLong, so a stored value with leading zeros is written
        // as a plain number.
        xml::hijo(autorizadas, xml::Sts, "From", QString::number(d.resolucion.inicial.toLongLong()));
        xml::hijo(autorizadas, xml::Sts, "To", QString::number(d.resolucion.final.toLongLong()));
    }

    xmlNodePtr pais = xml::hijo(xml::hijo(dian, xml::Sts, "InvoiceSource"), xml::Cbc, "IdentificationCode",
                                QStringLiteral("CO"));
    xml::atributo(pais, "listAgencyID", QStringLiteral("6"));
    xml::atributo(pais, "listAgencyName", QStringLiteral("United Nations Economic Commission for Europe"));
    xml::atributo(pais, "listSchemeURI",
                  QLatin1String(xml::kUrnUbl) + QStringLiteral("codelist:gc:CountryIdentificationCode-2.1"));

    // The issuer's own identification and check digit are given as the software provider's ID.
    xmlNodePtr proveedor = xml::hijo(dian, xml::Sts, "SoftwareProvider");
    xmlNodePtr nit = xml::hijo(proveedor, xml::Sts, "ProviderID", d.emisor.identificacion);
    agencia(nit);
    xml::atributo(nit, "schemeID", d.emisor.dv);
    xml::atributo(nit, "schemeName", QStringLiteral("31"));
    agencia(xml::hijo(proveedor, xml::Sts, "SoftwareID", d.software_id));
    // The security code is the SHA-384 of software ID, PIN and document ID, from codigo_seguridad.
    agencia(xml::hijo(dian, xml::Sts, "SoftwareSecurityCode", codigo_seguridad(d)));
    xmlNodePtr autoriza = xml::hijo(xml::hijo(dian, xml::Sts, "AuthorizationProvider"), xml::Sts,
                                    "AuthorizationProviderID", QString::fromLatin1(kNitDian));
    agencia(autoriza);
    xml::atributo(autoriza, "schemeID", QStringLiteral("4"));
    xml::atributo(autoriza, "schemeName", QStringLiteral("31"));
    xml::hijo(dian, xml::Sts, "QRCode", contenido_qr(d, c));
}

// Appends three extensions after the DIAN's, each a wrapper holding flat Name/Value pairs: the
// software maker, the buyer's benefits with zero points, and the till, whose subtotal is the base
// before VAT.
void pos_extensions(xmlNodePtr extensiones, const Documento &d)
{
    pares(xml::hijo(xml::hijo(extension(extensiones), xml::Ninguno, "FabricanteSoftware"), xml::Ninguno,
                    "InformacionDelFabricanteDelSoftware"),
          {{QStringLiteral("NombreApellido"), QStringLiteral("Orvane")},
           {QStringLiteral("RazonSocial"), QStringLiteral("Orvane")},
           {QStringLiteral("NombreSoftware"), QStringLiteral("Parqueaderos - Quorbit 2009")}});
    pares(xml::hijo(xml::hijo(extension(extensiones), xml::Ninguno, "BeneficiosComprador"), xml::Ninguno,
                    "InformacionBeneficiosComprador"),
          {{QStringLiteral("Codigo"), d.adquirente.identificacion},
           {QStringLiteral("NombresApellidos"), d.adquirente.nombre},
           {QStringLiteral("Puntos"), QStringLiteral("0")}});
    pares(xml::hijo(xml::hijo(extension(extensiones), xml::Ninguno, "PuntoVenta"), xml::Ninguno,
                    "InformacionCajaVenta"),
          {{QStringLiteral("PlacaCaja"), d.caja.placa},
           {QStringLiteral("UbicaciónCaja"), d.caja.ubicacion},
           {QStringLiteral("Cajero"), d.caja.cajero},
           {QStringLiteral("TipoCaja"), d.caja.tipo},
           {QStringLiteral("CódigoVenta"), d.caja.codigo_venta},
           {QStringLiteral("SubTotal"), monto(d.base())}});
}

void esquema_tributario(xmlNodePtr padre, const Parte &p)
{
    xmlNodePtr esquema = xml::hijo(padre, xml::Cac, "TaxScheme");
    // A registered company is responsible for VAT; the final consumer answers "does not apply".
    const bool iva = p.identificacion != kConsumidorFinal;
    xml::hijo(esquema, xml::Cbc, "ID", iva ? QStringLiteral("01") : QStringLiteral("ZZ"));
    xml::hijo(esquema, xml::Cbc, "Name", iva ? QStringLiteral("IVA") : QStringLiteral("No aplica"));
}

void identificacion(xmlNodePtr padre, const Parte &p)
{
    // The check digit goes in only for identification type "31"; other types carry just the scheme
    // name.
    xmlNodePtr id = xml::hijo(padre, xml::Cbc, "CompanyID", p.identificacion);
    agencia(id);
    if (p.tipo_identificacion == QLatin1String("31"))
        xml::atributo(id, "schemeID", p.dv);
    xml::atributo(id, "schemeName", p.tipo_identificacion);
}

void direccion(xmlNodePtr padre, const char *nombre, const Parte &p)
{
    xmlNodePtr dir = xml::hijo(padre, xml::Cac, nombre);
    // Without a city code, city, department and department code are all left out; the department
    // code is the city code's first two characters, e.g. "05001" gives "05".
    if (!p.ciudad_codigo.isEmpty()) {
        xml::hijo(dir, xml::Cbc, "ID", p.ciudad_codigo);
        xml::hijo(dir, xml::Cbc, "CityName", p.ciudad);
        xml::hijo(dir, xml::Cbc, "CountrySubentity", lugares::departamento(p.ciudad_codigo));
        xml::hijo(dir, xml::Cbc, "CountrySubentityCode", p.ciudad_codigo.left(2));
    }
    xml::hijo(xml::hijo(dir, xml::Cac, "AddressLine"), xml::Cbc, "Line", p.direccion);
    xmlNodePtr pais = xml::hijo(dir, xml::Cac, "Country");
    xml::hijo(pais, xml::Cbc, "IdentificationCode", QStringLiteral("CO"));
    xml::atributo(xml::hijo(pais, xml::Cbc, "Name", QStringLiteral("Colombia")), "languageID", QStringLiteral("es"));
}

// `prefijo`, for the issuer only: its legal entity names the document's prefix. A named
// acquirer is identified by its document as well.
void parte(xmlNodePtr raiz, const char *nombre, const Parte &p, const QString &prefijo = QString())
{
    xmlNodePtr rol = xml::hijo(raiz, xml::Cac, nombre);
    // 1 for a legal entity, 2 otherwise.
    xml::hijo(rol, xml::Cbc, "AdditionalAccountID", p.persona_juridica ? QStringLiteral("1") : QStringLiteral("2"));
    xmlNodePtr party = xml::hijo(rol, xml::Cac, "Party");
    // Only a caller that passes no prefix (the acquirer) gets PartyIdentification, and not when it
    // is the final consumer; the issuer never does.
    if (prefijo.isEmpty() && p.identificacion != kConsumidorFinal) {
        xmlNodePtr id = xml::hijo(xml::hijo(party, xml::Cac, "PartyIdentification"), xml::Cbc, "ID", p.identificacion);
        agencia(id);
        if (p.tipo_identificacion == QLatin1String("31"))
            xml::atributo(id, "schemeID", p.dv);
        xml::atributo(id, "schemeName", p.tipo_identificacion);
    }
    xml::hijo(xml::hijo(party, xml::Cac, "PartyName"), xml::Cbc, "Name", p.nombre);
    // Both addresses hinge on a non-empty street address, so a party without one gets neither
    // PhysicalLocation nor RegistrationAddress, even with a city code.
    if (!p.direccion.isEmpty())
        direccion(xml::hijo(party, xml::Cac, "PhysicalLocation"), "Address", p);
    xmlNodePtr fiscal = xml::hijo(party, xml::Cac, "PartyTaxScheme");
    xml::hijo(fiscal, xml::Cbc, "RegistrationName", p.nombre);
    identificacion(fiscal, p);
    // An empty responsibilities field falls back to R-99-PN.
    xml::atributo(xml::hijo(fiscal, xml::Cbc, "TaxLevelCode",
                            p.responsabilidades.isEmpty() ? QStringLiteral("R-99-PN") : p.responsabilidades),
                  "listName", QStringLiteral("48"));
    if (!p.direccion.isEmpty())
        direccion(fiscal, "RegistrationAddress", p);
    esquema_tributario(fiscal, p);
    xmlNodePtr legal = xml::hijo(party, xml::Cac, "PartyLegalEntity");
    xml::hijo(legal, xml::Cbc, "RegistrationName", p.nombre);
    identificacion(legal, p);
    // The prefix is only passed for the issuer, so only its legal entity carries
    // CorporateRegistrationScheme.
    if (!prefijo.isEmpty())
        xml::hijo(xml::hijo(legal, xml::Cac, "CorporateRegistrationScheme"), xml::Cbc, "ID", prefijo);
    if (!p.correo.isEmpty())
        xml::hijo(xml::hijo(party, xml::Cac, "Contact"), xml::Cbc, "ElectronicMail", p.correo);
}

void subtotal_impuesto(xmlNodePtr total, const Impuesto &i)
{
    // One subtotal per Impuesto entry: its base, its amount and its percentage under the entry's
    // code.
    xmlNodePtr sub = xml::hijo(total, xml::Cac, "TaxSubtotal");
    valor(sub, "TaxableAmount", i.base);
    valor(sub, "TaxAmount", i.valor);
    xmlNodePtr categoria = xml::hijo(sub, xml::Cac, "TaxCategory");
    xml::hijo(categoria, xml::Cbc, "Percent", monto(i.porcentaje));
    xmlNodePtr esquema = xml::hijo(categoria, xml::Cac, "TaxScheme");
    xml::hijo(esquema, xml::Cbc, "ID", i.codigo);
    xml::hijo(esquema, xml::Cbc, "Name", QStringLiteral("IVA"));
}

// One TaxTotal per tax, with a subtotal per rate.
void totales_impuestos(xmlNodePtr padre, const std::vector<Impuesto> &impuestos)
{
    // Codes are collected in first-seen order, so TaxTotals follow the input's order; each
    // TaxTotal's amount is the sum of its subtotals, e.g. two code-01 entries worth 190.00 and
    // 50.00 give one TaxTotal of 240.00 with two subtotals.
    std::vector<QString> codigos;
    for (const Impuesto &i : impuestos)
        if (std::find(codigos.begin(), codigos.end(), i.codigo) == codigos.end())
            codigos.push_back(i.codigo);
    for (const QString &codigo : codigos) {
        xmlNodePtr total = xml::hijo(padre, xml::Cac, "TaxTotal");
        db::Money suma;
        for (const Impuesto &i : impuestos)
            if (i.codigo == codigo)
                suma += i.valor;
        valor(total, "TaxAmount", suma);
        for (const Impuesto &i : impuestos)
            if (i.codigo == codigo)
                subtotal_impuesto(total, i);
    }
}

void linea(xmlNodePtr raiz, const Linea &l, bool nota)
{
    // The same builder serves invoices and notes; only the element names switch on `nota`.
    xmlNodePtr n = xml::hijo(raiz, xml::Cac, nota ? "CreditNoteLine" : "InvoiceLine");
    xml::hijo(n, xml::Cbc, "ID", QString::number(l.item));
    // 94: units, the annex's code for services sold by the unit.
    xml::atributo(xml::hijo(n, xml::Cbc, nota ? "CreditedQuantity" : "InvoicedQuantity", l.cantidad.toString(2)),
                  "unitCode", QStringLiteral("94"));
    valor(n, "LineExtensionAmount", l.base);
    // Each line carries a single-entry tax total built from its own stored base and VAT, while the
    // document's totals recompute VAT per rate through impuestos().
    totales_impuestos(n, {{QStringLiteral("01"), l.iva_porcentaje, l.base, l.iva}});
    xmlNodePtr item = xml::hijo(n, xml::Cac, "Item");
    xml::hijo(item, xml::Cbc, "Description", l.descripcion);
    xmlNodePtr codigo = xml::hijo(xml::hijo(item, xml::Cac, "StandardItemIdentification"), xml::Cbc, "ID", l.codigo);
    xml::atributo(codigo, "schemeID", QStringLiteral("999"));
    xml::atributo(codigo, "schemeName", QStringLiteral("Estándar de adopción del contribuyente"));
    xmlNodePtr precio = xml::hijo(n, xml::Cac, "Price");
    // The unit price is the line's base over its quantity; a zero quantity writes the base itself
    // rather than dividing by zero.
    const db::Money unitario = l.cantidad != db::Money() ? l.base / l.cantidad : l.base;
    valor(precio, "PriceAmount", unitario);
    xml::atributo(xml::hijo(precio, xml::Cbc, "BaseQuantity", l.cantidad.toString(2)), "unitCode",
                  QStringLiteral("94"));
}

} // namespace

QString Documento::fecha_texto() const { return fecha.toString(Qt::ISODate); }

// The offset is a fixed -05:00 appended to the stored time; `hora` is written as is, not
// converted.
QString Documento::hora_texto() const { return hora.toString(u"HH:mm:ss") + QStringLiteral("-05:00"); }

// Sum of the lines' bases, VAT excluded.
db::Money Documento::base() const
{
    db::Money s;
    for (const Linea &l : lineas)
        s += l.base;
    return s;
}

// Sums the VAT that impuestos() recomputes per rate on summed bases, not the lines' own `iva`, so
// the two can differ by rounding.
db::Money Documento::total_iva() const
{
    db::Money s;
    for (const Impuesto &i : impuestos())
        s += i.valor;
    return s;
}

db::Money Documento::total() const
{
    db::Money s;
    for (const Linea &l : lineas)
        s += l.total;
    return s;
}

// Whatever the lines' totals hold beyond base plus VAT; e.g. lines totalling 11900.00 with base
// 10000.00 and VAT 1900.00 give 0, and ubl then writes no PayableRoundingAmount.
db::Money Documento::redondeo() const { return total() - base() - total_iva(); }

// Groups lines by VAT percentage in first-seen order, adding their bases, then computes each
// group's VAT once on the summed base; every group gets code 01.
std::vector<Impuesto> Documento::impuestos() const
{
    std::vector<Impuesto> r;
    for (const Linea &l : lineas) {
        auto igual = std::find_if(r.begin(), r.end(), [&l](const Impuesto &o) { return o.porcentaje == l.iva_porcentaje; });
        if (igual == r.end())
            r.push_back({QStringLiteral("01"), l.iva_porcentaje, l.base, {}});
        else
            igual->base += l.base;
    }
    for (Impuesto &i : r)
        i.valor = impuesto(i.base, i.porcentaje);
    return r;
}

// Multiplies the raw base by the raw percentage and divides by 100 times kFactor, widened to 128
// bits so the product cannot overflow; e.g. base 10000.00 at 19 gives 1900.00.
db::Money impuesto(db::Money base, db::Money porcentaje)
{
    return db::Money::quotientRounded(static_cast<__int128>(base.raw()) * porcentaje.raw(),
                                      static_cast<__int128>(100) * db::Money::kFactor, -2);
}

// Splits a VAT-inclusive total as base = total × 100 / (100 + percentage) on raw values, then
// computes VAT on that base; e.g. 11900.00 at 19 gives base 10000.00 and VAT 1900.00, and any
// rounding gap shows up in Documento::redondeo.
Linea linea_con_iva(db::Money total, db::Money porcentaje)
{
    Linea l;
    l.total = total;
    l.iva_porcentaje = porcentaje;
    l.base = db::Money::quotientRounded(static_cast<__int128>(total.raw()) * 100 * db::Money::kFactor,
                                        static_cast<__int128>(100) * db::Money::kFactor + porcentaje.raw(), -2);
    l.iva = impuesto(l.base, porcentaje);
    return l;
}

// The NIT's last 10 characters zero-padded to 10, the provider's last 3 padded to 3, the year's
// last two digits, then the counter as 8 lowercase hex digits; e.g. NIT "123456789" gives
// "0123456789" and counter 26 gives "0000001a".
QString nombre_base(const QString &nit, const QString &proveedor, int anio, qint64 consecutivo)
{
    return nit.right(10).rightJustified(10, u'0') + proveedor.right(3).rightJustified(3, u'0') +
           QStringLiteral("%1").arg(anio % 100, 2, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(consecutivo, 8, 16, QLatin1Char('0'));
}

// Substring matches on the uppercased text, tried in order: cash, card (49 when DÉBITO or DEBITO
// also appears, else 48), cheque, transfer; anything else gives ZZZ. E.g. "Tarjeta débito" gives
// 49.
QString medio_pago(const QString &forma)
{
    const QString f = forma.toUpper();
    if (f.contains(QLatin1String("EFECTIVO")))
        return QStringLiteral("10");
    if (f.contains(QLatin1String("TARJETA")))
        return f.contains(QStringLiteral("DÉBITO")) || f.contains(QLatin1String("DEBITO")) ? QStringLiteral("49")
                                                                                          : QStringLiteral("48");
    if (f.contains(QLatin1String("CHEQUE")))
        return QStringLiteral("20");
    if (f.contains(QLatin1String("TRANSFERENCIA")))
        return QStringLiteral("47");
    return QStringLiteral("ZZZ");
}

// Always two decimals, the form every amount takes in the XML, the CUDE string and the QR.
QString monto(db::Money amount) { return amount.toString(2); }

// Concatenates with no separators: ID, date, time, base, VAT under code 01, two more tax codes
// with zero amounts, total, both parties' IDs, PIN and environment; changing any of these changes
// the CUDE.
QString cadena_cude(const Documento &d)
{
    return d.id() + d.fecha_texto() + d.hora_texto() + monto(d.base()) + QStringLiteral("01") + monto(d.total_iva()) +
           QStringLiteral("04") + monto(db::Money()) + QStringLiteral("03") + monto(db::Money()) +
           monto(d.total()) + d.emisor.identificacion + d.adquirente.identificacion + d.pin + d.ambiente;
}

// Lowercase hex from QByteArray::toHex; if EVP_Digest fails the result is an empty string.
QString sha384(const QByteArray &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.constData(), std::size_t(bytes.size()), digest, &size, EVP_sha384(), nullptr) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex());
}

QString cude(const Documento &d) { return sha384(cadena_cude(d).toUtf8()); }

QString codigo_seguridad(const Documento &d) { return sha384((d.software_id + d.pin + d.id()).toUtf8()); }

QString url_consulta(const Documento &d, const QString &cude)
{
    // Environment "1" selects the production catalogue and any other value the test one, as url()
    // does for the service.
    const QString servidor = d.ambiente == QLatin1String("1") ? QStringLiteral("https://catalogo-vpfe.dian.gov.co")
                                                              : QStringLiteral("https://catalogo-vpfe-hab.dian.gov.co");
    return servidor + QStringLiteral("/document/searchqr?documentkey=") + cude;
}

QString contenido_qr(const Documento &d, const QString &cude)
{
    // One key=value per line joined by newlines; ValFac is the base before VAT and CUDE is the
    // value passed in, the same one written as the UUID.
    return QStringList{QStringLiteral("NumFac=") + d.id(),
                       QStringLiteral("FecFac=") + d.fecha_texto(),
                       QStringLiteral("HorFac=") + d.hora_texto(),
                       QStringLiteral("NitFac=") + d.emisor.identificacion,
                       QStringLiteral("DocAdq=") + d.adquirente.identificacion,
                       QStringLiteral("ValFac=") + monto(d.base()),
                       QStringLiteral("ValIva=") + monto(d.total_iva()),
                       QStringLiteral("ValOtroIm=") + monto(db::Money()),
                       QStringLiteral("ValTolFac=") + monto(d.total()),
                       QStringLiteral("CUDE=") + cude,
                       QStringLiteral("QRCode=") + url_consulta(d, cude)}
        .join(u'\n');
}

QByteArray ubl(const Documento &d)
{
    // Computed once and reused for the UUID and, through dian_extensions, the QR, so the two
    // always match.
    const QString c = cude(d);
    const bool nota = d.anula.has_value();
    xml::Documento doc(nota ? xml::CreditNote : xml::Invoice, nota ? "CreditNote" : "Invoice");
    xmlNodePtr raiz = doc.raiz();

    xmlNodePtr extensiones = xml::hijo(raiz, xml::Ext, "UBLExtensions");
    dian_extensions(extension(extensiones), d, c);
    // The note carries the DIAN's extension and the signature only.
    if (!nota)
        pos_extensions(extensiones, d);
    extension(extensiones);  // the signature's place

    xml::hijo(raiz, xml::Cbc, "UBLVersionID", QStringLiteral("UBL 2.1"));
    // A note's CustomizationID names the equivalent document it adjusts: 20, the POS ticket.
    xml::hijo(raiz, xml::Cbc, "CustomizationID", nota ? QStringLiteral("20") : QStringLiteral("10"));
    xml::hijo(raiz, xml::Cbc, "ProfileID",
              nota ? QStringLiteral("DIAN 2.1: Nota de ajuste crédito al documento equivalente")
                   : QStringLiteral("DIAN 2.1: Documento Equivalente POS"));
    xml::hijo(raiz, xml::Cbc, "ProfileExecutionID", d.ambiente);
    xml::hijo(raiz, xml::Cbc, "ID", d.id());
    xmlNodePtr uuid = xml::hijo(raiz, xml::Cbc, "UUID", c);
    // The UUID's schemeID is the environment, the same value that went into the CUDE string.
    xml::atributo(uuid, "schemeID", d.ambiente);
    xml::atributo(uuid, "schemeName", QStringLiteral("CUDE-SHA384"));
    xml::hijo(raiz, xml::Cbc, "IssueDate", d.fecha_texto());
    xml::hijo(raiz, xml::Cbc, "IssueTime", d.hora_texto());
    // 20: the POS ticket's electronic equivalent document; 94: the adjustment note of an
    // equivalent document.
    if (nota)
        xml::hijo(raiz, xml::Cbc, "CreditNoteTypeCode", QStringLiteral("94"));
    else
        xml::hijo(raiz, xml::Cbc, "InvoiceTypeCode", QStringLiteral("20"));
    xmlNodePtr moneda = xml::hijo(raiz, xml::Cbc, "DocumentCurrencyCode", QStringLiteral("COP"));
    xml::atributo(moneda, "listAgencyID", QStringLiteral("6"));
    xml::atributo(moneda, "listAgencyName", QStringLiteral("United Nations Economic Commission for Europe"));
    xml::atributo(moneda, "listID", QStringLiteral("ISO 4217 Alpha"));
    // Counts every entry of `lineas`, each written as one line at the end of the document.
    xml::hijo(raiz, xml::Cbc, "LineCountNumeric", QString::number(d.lineas.size()));
    if (nota) {
        // 2: the annulment of the equivalent document.
        xmlNodePtr discrepancia = xml::hijo(raiz, xml::Cac, "DiscrepancyResponse");
        xml::hijo(discrepancia, xml::Cbc, "ReferenceID", d.anula->id);
        xml::hijo(discrepancia, xml::Cbc, "ResponseCode", QStringLiteral("2"));
        xml::hijo(discrepancia, xml::Cbc, "Description", d.anula->motivo);
        // The reference repeats the annulled document's ID and adds its CUDE and issue date as
        // stored in `anula`, not recomputed here.
        xmlNodePtr referencia = xml::hijo(xml::hijo(raiz, xml::Cac, "BillingReference"), xml::Cac,
                                          "InvoiceDocumentReference");
        xml::hijo(referencia, xml::Cbc, "ID", d.anula->id);
        xml::atributo(xml::hijo(referencia, xml::Cbc, "UUID", d.anula->cude), "schemeName", QStringLiteral("CUDE-SHA384"));
        xml::hijo(referencia, xml::Cbc, "IssueDate", d.anula->fecha.toString(Qt::ISODate));
        xml::hijo(referencia, xml::Cbc, "DocumentTypeCode", QStringLiteral("20"));
    }

    // Passing the prefix for the issuer both drops its PartyIdentification and adds
    // CorporateRegistrationScheme; the acquirer, with no prefix, gets neither change.
    parte(raiz, "AccountingSupplierParty", d.emisor, d.prefijo);
    parte(raiz, "AccountingCustomerParty", d.adquirente);

    xmlNodePtr pago = xml::hijo(raiz, xml::Cac, "PaymentMeans");
    xml::hijo(pago, xml::Cbc, "ID", QStringLiteral("1"));  // paid at once
    xml::hijo(pago, xml::Cbc, "PaymentMeansCode", d.medio_pago);
    // The due date is the issue date itself.
    xml::hijo(pago, xml::Cbc, "PaymentDueDate", d.fecha_texto());

    // Document-level taxes come from impuestos(), one subtotal per VAT rate.
    totales_impuestos(raiz, d.impuestos());

    xmlNodePtr totales = xml::hijo(raiz, xml::Cac, "LegalMonetaryTotal");
    valor(totales, "LineExtensionAmount", d.base());
    valor(totales, "TaxExclusiveAmount", d.base());
    // Base plus the per-rate VAT; PayableAmount below is the lines' total, and any gap between the
    // two is the rounding amount written in between.
    valor(totales, "TaxInclusiveAmount", d.base() + d.total_iva());
    if (d.redondeo() != db::Money())
        valor(totales, "PayableRoundingAmount", d.redondeo());
    valor(totales, "PayableAmount", d.total());

    // Lines come after every header and total.
    for (const Linea &l : d.lineas)
        linea(raiz, l, nota);
    return doc.bytes();
}

} // namespace electronico
