#pragma once

#include "data/db/money.h"
#include "data/tiposdocumento.h"
#include "services/filas.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// A payment line of a cash receipt (RECIBOS_CAJA_PAGO).
struct LineaPago {
    int item = 0;                    // RCPA_ITEM
    qint64 forma = 1;                // FOPA_ID; 1 is cash
    QString banco;                   // RCPA_BANCO
    QString cuenta;                  // RCPA_CUENTA
    QString numero;                  // RCPA_NUMERO
    QDate fecha;                     // RCPA_FECHA
    std::optional<db::Money> monto;  // RCPA_MONTO
    std::optional<db::Money> iva;    // RCPA_IVAMONTO

    filas::Columnas columnas(qint64 recibo) const;
};

// The document a receipt pays (RECIBOS_CAJA_DETALLE).
struct DetalleRecibo {
    int item = 1;                    // RCDE_ITEM
    TipoDocumento tipo_documento = TipoDocumento::Factura;  // RCDE_TIPODOC
    qint64 documento = 0;            // RCDE_IDDOC
    QString prefijo;                 // RCDE_PREFIJO
    QString numero;                  // RCDE_NUMERO
    db::Money abono;                 // RCDE_ABONO
    std::optional<db::Money> rtfte, rtiva, rtica;
    QString sucursal;                // RCDE_SUCURSAL

    filas::Columnas columnas(qint64 recibo) const;
};

// A cash receipt (RECIBOS_CAJA) with the document it pays and its payment lines.
struct Recibo {
    qint64 id = 0;                   // RECA_ID; 0 until stored
    std::optional<qint64> caja;      // CAJA_ID
    QString prefijo;                 // PREF_PRE of the receipt
    QString numero;                  // RECA_NUMERO: the counter read; the database numbers it
    QDate fecha;                     // RECA_FECHA
    QString concepto;                // RECA_CONC
    db::Money monto;                 // RECA_MONTO
    std::optional<db::Money> rtftemonto, rtivamonto, rticamonto;
    QString nit;                     // TERC_NIT
    QString nombre_tercero;          // RECA_NOMTERC
    qint64 cobrador = 0;             // COBR_COD
    QString usuario;                 // RECA_USUARIO
    DetalleRecibo detalle;
    std::vector<LineaPago> pagos;

    filas::Columnas columnas() const;
};
