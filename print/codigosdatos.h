#pragma once

#include "data/db/connection.h"
#include "data/db/money.h"
#include "print/formatrenderer.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>

class Tfdm;

// What the printed documents take from the sign-in and the company record.
struct ContextoDocumento {
    QString usuario;          // CODIGO USUARIO
    QString nombre_usuario;    // NOMBRE USUARIO
    // Company codes. With a branch, name, address and phones are the branch's.
    QString nombre_compania;
    QString direccion_compania;
    QString telefonos_compania;
    QString nit_compania;
    QString encabezado_compania;
    // Amounts in words; empty text when not given.
    std::function<QString(db::Money)> letras;

    // From the central data module: its sign-in values, CCompania and, with a branch, CAgencia.
    static ContextoDocumento de(Tfdm &dm);
};

// Dates in words as documents print them: "sábado, diciembre 12, 2026".
QString fecha_letras(const QDate &date);

// The five company codes, shared by every document; nullopt for any other code.
std::optional<CodeValue> codigo_compania(const ContextoDocumento &context, const QString &code);

// What the invoice's electronic equivalent document adds to its paper: its CUDE and QR code, and
// while the tax authority has not accepted it, the contingency legend. A document that could not
// be built has no CUDE nor QR code, only the legend.
struct DocumentoElectronico {
    QString cude;
    QImage qr;
    QString contingencia;
};

// What an adjustment note that annuls an invoice prints over the invoice's rows (its lines and
// amounts are the ones it annuls): its own number, moment and reason, and the annulled invoice's
// document by number, date and CUDE. Its own CUDE, QR code and legend are `documento`.
struct NotaAjuste {
    QString prefijo;        // the notes' prefix: the note prints with the invoice type's format of it
    QString numero;         // prefix and number
    QDateTime momento;      // its issue date and time, in Colombia
    QString motivo;
    QString factura;        // the annulled invoice's document number
    QDate fecha_factura;     // and its issue date, as the note references it
    QString cude_factura;
    DocumentoElectronico documento;
};

// The numbering resolution that authorised an invoice's number, as the invoice prints it:
// "RESOLUCION DIAN" gives "Resolución DIAN 18764000001234 del 2026/12/01" and "RANGO AUTORIZADO"
// "LA70 1 al LA70 5000, vigente hasta 2027/12/01".
struct ResolucionFactura {
    QString prefijo;
    QString numero;
    QDate fecha;
    QDate vence;
    QString desde;
    QString hasta;

    QString texto() const;
    QString rango() const;
};

// The codes of the sales invoice over the rows of IMPR_FACTURA.
class CodigosFactura {
public:
    // usuario_registro: who registered the invoice (the insert audit row), empty when unknown.
    // electronico: "CUDE", "QR" and "CONTINGENCIA" print it; without one they print nothing.
    // nota: the rows are printed as the adjustment note that annuls them; its "NOTA ..." and
    // "... FACTURA ANULADA" codes print it, and "CUDE", "QR" and "CONTINGENCIA" are the note's.
    CodigosFactura(ContextoDocumento context, const QList<db::Row> &rows, QString usuario_registro = {},
                 std::optional<DocumentoElectronico> electronico = std::nullopt,
                 std::optional<NotaAjuste> nota = std::nullopt);

    std::optional<CodeValue> operator()(const QString &code, const db::Row &row, int page, bool detail) const;
    CodeLookup lookup() const;

    // The calculated values of a row and the sums over all rows.
    static db::Money consumo_unitario(const db::Row &row);
    static db::Money neto_mas_iva(const db::Row &row);
    static db::Money total_sin_consumo(const db::Row &row);
    static db::Money subtotal_neto(const db::Row &row);
    db::Money suma_descuentos() const { return m_suma_descuentos; }
    db::Money suma_cantidades() const { return m_suma_cantidades; }

    // The invoice's insert audit row: who registered it.
    static QString usuario_registro(db::Connection &connection, int factura);
    // The resolution whose range holds the invoice's number (the latest of them); none without one.
    static std::optional<ResolucionFactura> resolucion(db::Connection &connection, int factura);
    void ponga_resolucion(std::optional<ResolucionFactura> resolucion) { m_resolucion = std::move(resolucion); }

private:
    std::optional<CodeValue> por_pagina(const QString &code, const db::Row &row, int page) const;
    std::optional<CodeValue> por_linea(const QString &code, const db::Row &row) const;
    std::optional<CodeValue> codigo_nota(const QString &code) const;

    ContextoDocumento m_context;
    QString m_usuario_registro;
    std::optional<DocumentoElectronico> m_electronico;
    std::optional<NotaAjuste> m_nota;
    std::optional<ResolucionFactura> m_resolucion;
    db::Money m_suma_descuentos;
    db::Money m_suma_cantidades;
};

// The codes of the parking entry ticket over the row of IMPR_PARQUEADERO. "CODIGO TIQUETE" is the
// stay's bar code (Code 128 of its ticket code), as wide as its item's DAFO_LONG and 0.3 of that
// high; "DIGITOS CODIGO TIQUETE" the code's digits.
class CodigosTiquete {
public:
    CodigosTiquete(ContextoDocumento context, QString placa);

    std::optional<CodeValue> operator()(const QString &code, const db::Row &row, int page, bool detail) const;
    CodeLookup lookup() const;

private:
    ContextoDocumento m_context;
    QString m_placa;
};
