#pragma once

#include "data/db/connection.h"
#include "data/db/money.h"
#include "services/filas.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// A sales invoice line (FACTURAS_DETALLE) as the program holds it.
struct LineaFactura {
    qint64 fact_id = 0;
    int item = 0;                      // FADE_ITEM
    QString bodega;                    // BODE_COD
    QString articulo;                  // ARTI_COD
    db::Money cant = db::Money::fromInteger(1);
    QString unidad;                    // FADE_UNIDAD
    QString lote;
    db::Money prunit;
    std::optional<db::Money> dtoporc, dtomonto;
    db::Money ivaporc;
    db::Money ivamonto;
    db::Money consumo;
    std::optional<db::Money> factor;
    QString descripcion;               // FADE_DESC
    QString codbar;                    // FADE_CODBAR
    db::Money remisionado, devuelto;
    db::Money total;                   // FADE_TOTAL
    std::optional<qint64> lista;       // LIPR_COD
    QString referencia;
    bool anulado = false;
    bool transmit = false;
    QString obs;

    filas::Columnas columnas() const;
};

// A sales invoice header (FACTURAS) with its lines.
struct Factura {
    qint64 id = 0;                     // FACT_ID; 0 until stored
    qint64 punto_venta = 0;            // PTVT_ID
    qint64 vendedor = 0;               // VEND_COD
    QString nit;                       // TERC_NIT
    QString autorizacion;              // AUTO_NUMERO
    QString numero = QStringLiteral("000001");  // FACT_NUMERO: a placeholder; the database numbers it
    QDate fecha, vence;
    QDate fecha_trabajo;               // FACT_FECHA_TRABAJO: the sign-in's working date, its closing
    QString despacho;
    std::optional<bool> iva_incluido;  // FACT_IVAINC, from the prefix; empty when it has none
    std::optional<db::Money> comiporc, comimonto;
    db::Money dtopor, dtomonto, adicional;
    db::Money ivamonto;
    db::Money rtftepor;
    std::optional<db::Money> rtftemonto;
    db::Money rtivapor;
    std::optional<db::Money> rtivamonto;
    db::Money rticapor;
    std::optional<db::Money> rticamonto;
    db::Money extra, dtofpor;
    std::optional<db::Money> dtofmonto;
    QDate dtoffecha;
    QString prefijo;                   // PREF_PRE
    QString transp;
    QString nombre_cliente;            // FACT_NOMCLIENTE
    QString cotizacion, pedido, remision;
    bool anulado = false;
    bool transmit = true;
    db::Money total;                   // FACT_TOTAL
    QString bodega;                    // BODE_COD
    QString obs;
    QString vehiculo;                  // VEHI_COD
    std::optional<qint64> consolida;
    db::Money recibido;                // FACT_RECIBIDO
    QString usuario;                   // FACT_USUARIO
    QString sucursal = QStringLiteral("01");
    bool numok = false;
    std::optional<qint64> cobrador;    // COBR_COD
    std::vector<LineaFactura> lineas;

    filas::Columnas columnas() const;
    // The stored header (lines are not read).
    static Factura desde(const db::Row &row);
};
