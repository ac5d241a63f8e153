#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <memory>

// A thin hold on libxml2 for the documents of the tax authority: the namespaces they use, an
// owning document, and children with text.
namespace electronico::xml {

enum Espacio { Ninguno, Invoice, CreditNote, Cac, Cbc, Ext, Sts, Ds, Xades, Soap, Wcf, Wsa, Wsse, Wsu };

// "urn:oasis:…:ubl:", the prefix of the UBL schemas and code lists.
extern const char kUrnUbl[];

// The URI of a namespace.
const char *uri(Espacio e);

// Owns a libxml2 document, parsed or started with a root element of namespace `e`. An invoice or
// a credit note declares all its namespaces on the root, so that every part canonicalises alike.
class Documento {
public:
    Documento(Espacio e, const char *raiz);
    // Parses UTF-8 bytes; throws std::runtime_error when they are not well-formed XML.
    static Documento lea(const QByteArray &bytes);

    xmlDocPtr doc() const { return m_doc.get(); }
    xmlNodePtr raiz() const { return xmlDocGetRootElement(m_doc.get()); }
    // The document as UTF-8 with its declaration, byte for byte as signed.
    QByteArray bytes() const;

private:
    Documento() = default;
    struct Libera {
        void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
    };
    std::unique_ptr<xmlDoc, Libera> m_doc;
};

// A new last child `nombre` of `padre` in namespace `e` (Ninguno: the default namespace in
// scope), with `texto` when not empty.
xmlNodePtr hijo(xmlNodePtr padre, Espacio e, const char *nombre, const QString &texto = QString());
void atributo(xmlNodePtr nodo, const char *nombre, const QString &valor);
// The namespace `e` on `nodo`, declared there when no ancestor declares it.
xmlNsPtr espacio(xmlNodePtr nodo, Espacio e);

// The first element named `nombre` in namespace `e` at or below `desde`; null when none.
xmlNodePtr busque(xmlNodePtr desde, Espacio e, const char *nombre);
QString texto(xmlNodePtr nodo);
QString atributo(xmlNodePtr nodo, const char *nombre);

} // namespace electronico::xml
