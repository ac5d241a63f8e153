#pragma once

#include "data/sesion.h"

// CAJERO at the demo's point of sale 1 on working date `fecha`: box 1, warehouse 01, seller 1,
// prefix PQ, the final consumer its customer. Tests change what their case needs.
inline Sesion sesion_demo(const QDate &fecha)
{
    Sesion s;
    s.usuario = QStringLiteral("CAJERO");
    s.fecha_trabajo = fecha;
    s.punto_venta = QStringLiteral("1");
    s.caja = QStringLiteral("1");
    s.bodega = QStringLiteral("01");
    s.vendedor = 1;
    s.prefijo = QStringLiteral("PQ");
    s.nit_punto_venta = QStringLiteral("222222222222");
    return s;
}
