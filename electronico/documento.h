#pragma once

#include "data/momento.h"
#include "data/db/money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <stdexcept>
#include <vector>

// The tax authority's electronic equivalent document of a point-of-sale invoice ("documento
// equivalente electrónico tiquete de máquina registradora con sistema P.O.S."): what it says,
// its CUDE, the content of its QR code and its UBL 2.1 XML. Nothing here reads the database or
// signs: see lectura.h and firma.h.
namespace electronico {

// A document that cannot be issued as it stands (the company record lacks what the annex
// requires, an article carries a tax the document cannot express, a certificate that cannot be
// read); the message is Spanish and says what to fill in. It waits in ERROR for the owner.
class ErrorDocumento : public std::runtime_error {
public:
    explicit ErrorDocumento(const QString &mensaje) : std::runtime_error(mensaje.toStdString()) {}
    QString mensaje() const { return QString::fromStdString(what()); }
};

// The NIT of the final consumer, the acquirer of a sale without a named customer.
inline const QString kConsumidorFinal = QStringLiteral("222222222222");

struct Parte {
    QString identificacion;       // NIT or identity number, digits only
    QString dv;                   // check digit of a NIT
    QString tipo_identificacion;  // DIAN code: "31" NIT, "13" citizenship card, ...
    bool persona_juridica = false;  // AdditionalAccountID 1; a natural person is 2
    QString responsabilidades = QStringLiteral("R-99-PN");  // fiscal responsibilities of the RUT, ";"-separated
    QString nombre;
    QString direccion;
    QString ciudad_codigo;        // DANE code, "11001"
    QString ciudad;
    QString correo;
};

// A line as the annex writes it: its base and VAT to the centavo, the VAT being base x rate.
// The collected total (taxes included, as the point of sale stores it) stays with it, so that the
// document's payable amount is what the cashier collected.
struct Linea {
    int item = 0;
    QString codigo;
    QString descripcion;
    db::Money cantidad;
    db::Money total;         // what the line collected, VAT included
    db::Money iva_porcentaje;
    db::Money base;          // the line's value before VAT, to the centavo
    db::Money iva;           // base x rate, to the centavo
};

// The line of `total` collected with VAT at `porcentaje` included: base = total / (1 + rate) and
// VAT = base x rate, each to the centavo.
Linea linea_con_iva(db::Money total, db::Money porcentaje);
// `base` x `porcentaje` / 100 to the centavo.
db::Money impuesto(db::Money base, db::Money porcentaje);

// The POS box the annex asks for.
struct Caja {
    QString placa;       // serial or plate of the cash register
    QString ubicacion;
    QString cajero;
    QString tipo;
    QString codigo_venta;
};

// The numbering authorisation of the electronic prefix.
struct Resolucion {
    QString numero;
    QDate desde, hasta;
    QString prefijo;
    QString inicial, final;
};

// One tax rate of the document: what it taxed and how much.
struct Impuesto {
    QString codigo;      // "01" IVA, "04" INC
    db::Money porcentaje;
    db::Money base;
    db::Money valor;
};

// What an adjustment note annuls: the invoice's document by its number, CUDE and date, and the
// owner's reason.
struct Referencia {
    QString id;
    QString cude;
    QDate fecha;
    QString motivo;
};

// The document of an invoice, or, with `anula`, the adjustment note ("nota de ajuste del
// documento equivalente electrónico") that annuls it in full: the note carries its own prefix,
// number, moment and CUDE, and the invoice's lines, taxes and parties.
struct Documento {
    std::optional<Referencia> anula;
    QString prefijo;
    QString numero;               // without the prefix, without leading zeros
    QDate fecha;                  // the sale's moment in Colombia (America/Bogota, UTC-05:00):
    QTime hora;                   // date and time come from that one value (see momento_colombia)
    Parte emisor, adquirente;
    Caja caja;
    Resolucion resolucion;
    std::vector<Linea> lineas;
    QString medio_pago = QStringLiteral("10");  // DIAN payment means: 10 cash
    QString ambiente = QStringLiteral("2");     // 1 production, 2 tests
    QString software_id;
    QString pin;

    QString id() const { return prefijo + numero; }
    QString fecha_texto() const;  // 2024-05-01
    QString hora_texto() const;   // 10:30:00-05:00
    db::Money base() const;       // LineExtensionAmount, TaxExclusiveAmount
    db::Money total_iva() const;  // the VAT of the rates: each rate's base x rate
    db::Money total() const;      // PayableAmount: what the cashier collected
    // What the centavos of base x rate leave between the taxes and the collected total
    // (PayableRoundingAmount): total = base + VAT + redondeo.
    db::Money redondeo() const;
    // Taxed amounts and taxes grouped by rate, in the order the lines bring them; each rate's
    // tax is its base x rate.
    std::vector<Impuesto> impuestos() const;
};

// The DIAN code of a payment form, by its name: cash 10, debit card 49, credit card 48, cheque
// 20, transfer 47, anything else ZZZ (agreed between the parties).
QString medio_pago(const QString &forma);
// An amount as the annex writes it: two decimals, a point, no grouping ("1470.59").
QString monto(db::Money amount);
// The file names' common part, after "ds" (a document's XML), "ncs" (a note's XML) or "z" (the
// ZIP): issuer NIT in 10 digits, the provider's 3-digit code, the year's two digits and the
// year's file counter `consecutivo` in 8 hexadecimal digits.
QString nombre_base(const QString &nit, const QString &proveedor, int anio, qint64 consecutivo);

// The concatenation the annex hashes: number, date, time, value before tax, "01" VAT, "04"
// consumption tax, "03" ICA, total, issuer NIT, acquirer number, software PIN, environment.
QString cadena_cude(const Documento &d);
// SHA-384 of the concatenation, 96 lower-case hexadecimal digits.
QString cude(const Documento &d);
// SHA-384 of software identifier, PIN and document number.
QString codigo_seguridad(const Documento &d);
QString sha384(const QByteArray &bytes);
// The tax authority's query page of a document, in the document's environment.
QString url_consulta(const Documento &d, const QString &cude);
// What the QR code of the printed document says, one "Key=value" per line.
QString contenido_qr(const Documento &d, const QString &cude);
// The UBL 2.1 document, UTF-8, with an empty extension for the signature: an Invoice, or a
// CreditNote for an adjustment note.
QByteArray ubl(const Documento &d);

} // namespace electronico
