#pragma once

#include <QString>

// The document types (TIDO_COD; also RCDE_TIPODOC and DPCA_TIPOENT where a row names a document)
// this program writes, prints or reads. The numbers are the company database's; never renumber them.
enum class TipoDocumento : int {
    Factura = 31,     // sales invoice
    Ingreso = 38,     // parking entry ticket
    ReciboCaja = 61,  // cash receipt
    Cierre = 120,     // cash-closing print format
    Sesion = 131,     // sign-in audit row
    Usuario = 132,    // audit row of a change of a user or of its rights, by whom
    Mensualidad = 133,  // audit row of a change of a subscription or of its periods, by whom
};

constexpr int codigo(TipoDocumento tipo) { return static_cast<int>(tipo); }

// The code as it goes into a statement's text.
inline QString codigo_sql(TipoDocumento tipo) { return QString::number(codigo(tipo)); }
