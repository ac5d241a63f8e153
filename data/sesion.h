#pragma once

#include "data/derechos.h"

#include <QDate>
#include <QString>

// Who works, where and on which day: what a successful sign-in leaves, fixed for the rest of the
// run. The sign-in builds it; the main window adds the point-of-sale options it reads from the
// configuration and hands it on, const, to the data module and the windows.
struct Sesion {
    QString usuario;          // USUA_COD, in capitals
    QString nombre_usuario;
    bool es_administrador = false;
    QString compania;         // COMP_COD
    int sucursal = 0;         // SUCU_ID of the user in the company; 0 without a branch
    QDate fecha_trabajo;      // the shift's day; its invoices belong to that day's closing
    QString modulo = derechos::kFacturacion;  // the suite's module the user works in
    int espera_busqueda = 1500;  // milliseconds within which keys typed in a list add to its search

    QString punto_venta;      // PTVT_ID as text
    QString caja;             // CAJA_ID as text
    QString bodega;           // BODE_COD
    int vendedor = 0;         // VEND_COD
    QString nombre_vendedor;
    QString prefijo;          // PREF_PRE of the invoices
    QString nit_punto_venta;  // default customer
    QString puerto_cajon;     // PTVT_MONPTO: "COMn" or "LPTn"

    bool imprimir_al_grabar = false;
    bool numeracion_formas_pago = false;
    bool recibido_menor = false;
};
