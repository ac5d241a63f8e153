/*
 * Wraps libxml2 for building and reading the tax authority's XML. Documento owns the xmlDoc,
 * either started with a namespaced root or parsed from bytes. hijo, atributo and espacio add
 * elements, attributes and namespace declarations to it. busque, texto and the reading form of
 * atributo look things up. definicion is the one table that maps each Espacio to its prefix and
 * URI.
 */
#include "electronico/xml.h"

#include <libxml/parser.h>

#include <stdexcept>

// The prefix OASIS gives every UBL name (schemas and code lists), fixed by that standard: the
// tax authority validates the names byte by byte. Written in two literals that the compiler joins.
#define PQ_URN_UBL "urn:oasis:names:sp" "ecification:ubl:"

namespace electronico::xml {

// The same macro text as the URIs below, exported for callers that build UBL code-list URIs.
const char kUrnUbl[] = PQ_URN_UBL;

namespace {

struct Definicion {
    const char *prefijo;
    const char *uri;
};

// A null prefix marks the default namespace: Invoice and CreditNote make the root's namespace the
// unprefixed one.
Definicion definicion(Espacio e)
{
    switch (e) {
    case Ninguno: return {nullptr, nullptr};
    case Invoice: return {nullptr, PQ_URN_UBL "schema:xsd:Invoice-2"};
    case CreditNote: return {nullptr, PQ_URN_UBL "schema:xsd:CreditNote-2"};
    case Cac: return {"cac", PQ_URN_UBL "schema:xsd:CommonAggregateComponents-2"};
    case Cbc: return {"cbc", PQ_URN_UBL "schema:xsd:CommonBasicComponents-2"};
    case Ext: return {"ext", PQ_URN_UBL "schema:xsd:CommonExtensionComponents-2"};
    case Sts: return {"sts", "dian:gov:co:facturaelectronica:Structures-2-1"};
    case Ds: return {"ds", "http://www.w3.org/2000/09/xmldsig#"};
    case Xades: return {"xades", "http://uri.etsi.org/01903/v1.3.2#"};
    case Soap: return {"soap", "http://www.w3.org/2003/05/soap-envelope"};
    case Wcf: return {"wcf", "http://wcf.dian.colombia"};
    case Wsa: return {"wsa", "http://www.w3.org/2005/08/addressing"};
    case Wsse: return {"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd"};
    case Wsu: return {"wsu", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd"};
    }
    // Reached only for a value outside the enum; it behaves like Ninguno.
    return {nullptr, nullptr};
}

// libxml2 takes unsigned xmlChar strings; this only reinterprets the pointer and copies nothing.
const xmlChar *x(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

} // namespace

const char *uri(Espacio e) { return definicion(e).uri; }

Documento::Documento(Espacio e, const char *raiz)
{
    m_doc.reset(xmlNewDoc(x("1.0")));
    xmlNodePtr root = xmlNewDocNode(m_doc.get(), nullptr, x(raiz), nullptr);
    xmlDocSetRootElement(m_doc.get(), root);
    // The root's own namespace is declared first, so for an invoice the default namespace sits on
    // the root before the prefixed ones are added there.
    xmlSetNs(root, espacio(root, e));
    if (e == Invoice || e == CreditNote)
        for (Espacio otro : {Cac, Cbc, Ext, Sts, Ds, Xades})
            espacio(root, otro);
}

Documento Documento::lea(const QByteArray &bytes)
{
    Documento d;
    // XML_PARSE_NONET stops libxml2 from fetching anything over the network while parsing. The
    // NOERROR and NOWARNING flags keep libxml2 from printing its own diagnostics; a failure is
    // reported only through the exception below.
    d.m_doc.reset(xmlReadMemory(bytes.constData(), int(bytes.size()), "documento.xml", "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!d.m_doc || !d.raiz())
        throw std::runtime_error("El documento no es un XML bien formado.");
    return d;
}

QByteArray Documento::bytes() const
{
    xmlChar *mem = nullptr;
    int size = 0;
    // libxml2 allocates mem; its bytes are copied into the QByteArray and then released with
    // xmlFree.
    xmlDocDumpMemoryEnc(m_doc.get(), &mem, &size, "UTF-8");
    QByteArray out(reinterpret_cast<const char *>(mem), size);
    xmlFree(mem);
    return out;
}

xmlNsPtr espacio(xmlNodePtr nodo, Espacio e)
{
    const Definicion d = definicion(e);
    // Ninguno has no URI, so the default namespace in scope is looked up instead; if none is
    // declared, the result is null.
    if (!d.uri)
        return xmlSearchNs(nodo->doc, nodo, nullptr);
    // An ancestor's declaration with the same URI is reused, so children do not redeclare the
    // namespace that the root already carries.
    if (xmlNsPtr ns = xmlSearchNsByHref(nodo->doc, nodo, x(d.uri)))
        return ns;
    return xmlNewNs(nodo, x(d.uri), d.prefijo ? x(d.prefijo) : nullptr);
}

xmlNodePtr hijo(xmlNodePtr padre, Espacio e, const char *nombre, const QString &texto)
{
    // The UTF-8 bytes are kept in a named variable so that the pointer handed to libxml2 stays
    // valid.
    const QByteArray utf8 = texto.toUtf8();
    xmlNodePtr n = xmlNewChild(padre, nullptr, x(nombre), nullptr);
    xmlSetNs(n, espacio(n, e));
    // Empty text leaves the element with no text node.
    if (!texto.isEmpty())
        xmlNodeAddContent(n, x(utf8.constData()));
    return n;
}

void atributo(xmlNodePtr nodo, const char *nombre, const QString &valor)
{
    xmlSetProp(nodo, x(nombre), x(valor.toUtf8().constData()));
}

xmlNodePtr busque(xmlNodePtr desde, Espacio e, const char *nombre)
{
    if (!desde)
        return nullptr;
    const char *u = uri(e);
    // With Ninguno the URI is null, and an element of that name in any namespace matches. The
    // search is depth first, the node itself before its children.
    if (desde->type == XML_ELEMENT_NODE && xmlStrEqual(desde->name, x(nombre)) &&
        (!u || (desde->ns && xmlStrEqual(desde->ns->href, x(u)))))
        return desde;
    for (xmlNodePtr n = desde->children; n; n = n->next)
        if (xmlNodePtr r = busque(n, e, nombre))
            return r;
    return nullptr;
}

QString texto(xmlNodePtr nodo)
{
    if (!nodo)
        return QString();
    // xmlNodeGetContent joins the text of every descendant, not only the node's direct text.
    xmlChar *c = xmlNodeGetContent(nodo);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(c));
    xmlFree(c);
    return s;
}

QString atributo(xmlNodePtr nodo, const char *nombre)
{
    if (!nodo)
        return QString();
    xmlChar *c = xmlGetProp(nodo, x(nombre));
    // A missing attribute gives a null pointer and so a null QString.
    const QString s = c ? QString::fromUtf8(reinterpret_cast<const char *>(c)) : QString();
    xmlFree(c);
    return s;
}

} // namespace electronico::xml
