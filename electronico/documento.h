#pragma once

#include "data/db/money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

// The tax authority's electronic equivalent document of a point-of-sale invoice ("documento
// equivalente electrónico tiquete de máquina registradora con sistema P.O.S."): what it says,
// its CUDE, the content of its QR code and its UBL 2.1 XML. Nothing here reads the database or
// signs: see lectura.h and firma.h.
namespace electronico {

// The NIT of the final consumer, the acquirer of a sale without a named customer.
inline const QString kConsumidorFinal = QStringLiteral("222222222222");

struct Parte {
    QString identificacion;       // NIT or identity number, digits only
    QString dv;                   // check digit of a NIT
    QString tipo_identificacion;  // DIAN code: "31" NIT, "13" citizenship card, ...
    bool persona_juridica = false;
    QString nombre;
    QString direccion;
    QString ciudad_codigo;        // DANE code, "11001"
    QString ciudad;
    QString correo;
};

struct Linea {
    int item = 0;
    QString codigo;
    QString descripcion;
    db::Money cantidad;
    db::Money base;          // the line's value before taxes
    db::Money iva_porcentaje;
    db::Money iva;
    db::Money consumo;       // national consumption tax of the line
};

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

struct Documento {
    QString prefijo;
    QString numero;               // without the prefix, without leading zeros
    QDate fecha;                  // Colombian date and time of issue (UTC-05:00)
    QTime hora;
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
    db::Money base() const;       // LineExtensionAmount
    db::Money total_iva() const;
    db::Money total_consumo() const;
    db::Money total() const;      // PayableAmount
    // Taxed amounts and taxes grouped by tax and rate, in the order the lines bring them.
    std::vector<Impuesto> impuestos() const;
};

// The DIAN code of a payment form, by its name: cash 10, debit card 49, credit card 48, cheque
// 20, transfer 47, anything else ZZZ (agreed between the parties).
QString medio_pago(const QString &forma);
// An amount as the annex writes it: two decimals, a point, no grouping ("1470.59").
QString monto(db::Money amount);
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
// The UBL 2.1 document, UTF-8, with an empty extension for the signature.
QByteArray ubl(const Documento &d);

} // namespace electronico
