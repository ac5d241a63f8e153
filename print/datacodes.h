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
struct DocumentContext {
    QString usuario;          // CODIGO USUARIO
    QString nombreUsuario;    // NOMBRE USUARIO
    // Company codes. With a branch, name, address and phones are the branch's.
    QString nombreCompania;
    QString dirCompania;
    QString telsCompania;
    QString nitCompania;
    QString encabezaCompania;
    // Amounts in words; empty text when not given.
    std::function<QString(db::Money)> letras;

    // From the central data module: its sign-in values, CCompania and, with a branch, CAgencia.
    static DocumentContext from(Tfdm &dm);
};

// Dates in words as documents print them: "sábado, diciembre 12, 2026".
QString fechaLetras(const QDate &date);

// The five company codes, shared by every document; nullopt for any other code.
std::optional<CodeValue> companyCode(const DocumentContext &context, const QString &code);

// What the invoice's electronic equivalent document adds to its paper: its CUDE and QR code, and
// while the tax authority has not accepted it, the contingency legend. A document that could not
// be built has no CUDE nor QR code, only the legend.
struct ElectronicDocument {
    QString cude;
    QImage qr;
    QString contingencia;
};

// What an adjustment note that annuls an invoice prints over the invoice's rows (its lines and
// amounts are the ones it annuls): its own number, moment and reason, and the annulled invoice's
// document by number, date and CUDE. Its own CUDE, QR code and legend are `documento`.
struct AdjustmentNote {
    QString prefijo;        // the notes' prefix: the note prints with the invoice type's format of it
    QString numero;         // prefix and number
    QDateTime momento;      // its issue date and time, in Colombia
    QString motivo;
    QString factura;        // the annulled invoice's document number
    QDate fechaFactura;     // and its issue date, as the note references it
    QString cudeFactura;
    ElectronicDocument documento;
};

// The codes of the sales invoice over the rows of IMPR_FACTURA.
class InvoiceCodes {
public:
    // usuarioRegistro: who registered the invoice (the insert audit row), empty when unknown.
    // electronico: "CUDE", "QR" and "CONTINGENCIA" print it; without one they print nothing.
    // nota: the rows are printed as the adjustment note that annuls them; its "NOTA ..." and
    // "... FACTURA ANULADA" codes print it, and "CUDE", "QR" and "CONTINGENCIA" are the note's.
    InvoiceCodes(DocumentContext context, const QList<db::Row> &rows, QString usuarioRegistro = {},
                 std::optional<ElectronicDocument> electronico = std::nullopt,
                 std::optional<AdjustmentNote> nota = std::nullopt);

    std::optional<CodeValue> operator()(const QString &code, const db::Row &row, int page, bool detail) const;
    CodeLookup lookup() const;

    // The calculated values of a row and the sums over all rows.
    static db::Money consumoUnit(const db::Row &row);
    static db::Money netoMasIva(const db::Row &row);
    static db::Money totalSinCons(const db::Row &row);
    static db::Money subtotalNeto(const db::Row &row);
    db::Money sumDtoit() const { return m_sumDtoit; }
    db::Money sumCant() const { return m_sumCant; }

    // The invoice's insert audit row: who registered it.
    static QString usuarioRegistro(db::Connection &connection, int factId);

private:
    std::optional<CodeValue> perPage(const QString &code, const db::Row &row, int page) const;
    std::optional<CodeValue> perLine(const QString &code, const db::Row &row) const;
    std::optional<CodeValue> noteCode(const QString &code) const;

    DocumentContext m_context;
    QString m_usuarioRegistro;
    std::optional<ElectronicDocument> m_electronico;
    std::optional<AdjustmentNote> m_nota;
    db::Money m_sumDtoit;
    db::Money m_sumCant;
};

// The codes of the parking entry ticket over the row of IMPR_PARQUEADERO. "CODIGO TIQUETE" is the
// stay's bar code (Code 128 of its ticket code), as wide as its item's DAFO_LONG.
class TicketCodes {
public:
    TicketCodes(DocumentContext context, QString placa);

    std::optional<CodeValue> operator()(const QString &code, const db::Row &row, int page, bool detail) const;
    CodeLookup lookup() const;

private:
    DocumentContext m_context;
    QString m_placa;
};
