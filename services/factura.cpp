/*
 * Maps invoices and their lines to and from database columns. Each columnas() lists column-name
 * and value pairs, wrapping text with texto, optional numbers with opcional, dates with
 * filas::fecha and flags with db::yesNo, so a caller can write the row generically. Factura::desde
 * reads a stored header back into a Factura. It fills only the header fields it reads, and the
 * rest keep their defaults.
 */
#include "services/factura.h"

using filas::opcional;
using filas::texto;

filas::Columnas LineaFactura::columnas() const
{
    // fact_id goes to FACT_ID as it stands; nothing here copies it from the header, so it has to
    // hold the header's identifier for the line to belong to that invoice. The discount percent
    // and amount, the factor and the price list pass through opcional, while the other numbers are
    // written as plain values.
    return {{"FACT_ID", fact_id},
            {"FADE_ITEM", item},
            {"BODE_COD", texto(bodega)},
            {"ARTI_COD", texto(articulo)},
            {"FADE_CANT", cant},
            {"FADE_UNIDAD", texto(unidad)},
            {"FADE_LOTE", texto(lote)},
            {"FADE_PRUNIT", prunit},
            {"FADE_DTOPORC", opcional(dtoporc)},
            {"FADE_DTOMONTO", opcional(dtomonto)},
            {"FADE_IVAPORC", ivaporc},
            {"FADE_IVAMONTO", ivamonto},
            {"FADE_CONSUMO", consumo},
            {"FADE_FACTOR", opcional(factor)},
            {"FADE_DESC", texto(descripcion)},
            {"FADE_CODBAR", texto(codbar)},
            {"FADE_REMISIONADO", remisionado},
            {"FADE_DEVUELTO", devuelto},
            {"FADE_TOTAL", total},
            {"LIPR_COD", opcional(lista)},
            {"FADE_REFERENCIA", texto(referencia)},
            {"FADE_ANULADO", db::yesNo(anulado)},
            {"FADE_TRANSMIT", db::yesNo(transmit)},
            {"FADE_OBS", texto(obs)}};
}

filas::Columnas Factura::columnas() const
{
    return {{"FACT_ID", id},
            {"PTVT_ID", punto_venta},
            {"VEND_COD", vendedor},
            {"TERC_NIT", texto(nit)},
            {"AUTO_NUMERO", texto(autorizacion)},
            {"FACT_NUMERO", texto(numero)},
            {"FACT_FECHA", filas::fecha(fecha)},
            {"FACT_DESPACHO", texto(despacho)},
            {"FACT_VENCE", filas::fecha(vence)},
            {"FACT_IVAINC", iva_incluido ? db::Value(db::yesNo(*iva_incluido)) : db::Value()},
            {"FACT_COMIPORC", opcional(comiporc)},
            {"FACT_COMIMONTO", opcional(comimonto)},
            {"FACT_DTOPOR", dtopor},
            {"FACT_DTOMONTO", dtomonto},
            {"FACT_ADICIONAL", adicional},
            {"FACT_IVAMONTO", ivamonto},
            {"FACT_RTFTEPOR", rtftepor},
            {"FACT_RTFTEMONTO", opcional(rtftemonto)},
            {"FACT_RTIVAPOR", rtivapor},
            {"FACT_RTIVAMONTO", opcional(rtivamonto)},
            {"FACT_RTICAPOR", rticapor},
            {"FACT_RTICAMONTO", opcional(rticamonto)},
            {"FACT_EXTRA", extra},
            {"FACT_DTOFPOR", dtofpor},
            {"FACT_DTOFMONTO", opcional(dtofmonto)},
            {"FACT_DTOFFECHA", filas::fecha(dtoffecha)},
            {"PREF_PRE", texto(prefijo)},
            {"FACT_TRANSP", texto(transp)},
            {"FACT_NOMCLIENTE", texto(nombre_cliente)},
            {"FACT_COTIZACI", texto(cotizacion)},
            {"FACT_PEDIDO", texto(pedido)},
            {"FACT_REMISION", texto(remision)},
            {"FACT_ANULADO", db::yesNo(anulado)},
            {"FACT_TRANSMIT", db::yesNo(transmit)},
            {"FACT_TOTAL", total},
            {"BODE_COD", texto(bodega)},
            {"FACT_OBS", texto(obs)},
            {"VEHI_COD", texto(vehiculo)},
            {"FACT_CONSOLIDA", opcional(consolida)},
            {"FACT_RECIBIDO", recibido},
            {"FACT_USUARIO", texto(usuario)},
            {"FACT_SUCURSAL", texto(sucursal)},
            {"NUMOK", db::yesNo(numok)},
            {"COBR_COD", opcional(cobrador)},
            {"FACT_FECHA_TRABAJO", filas::fecha(fecha_trabajo)}};
}

Factura Factura::desde(const db::Row &r)
{
    // monto reads an amount as it comes, while opcionalMonto turns a SQL null into nullopt.
    auto monto = [&r](const char *c) { return r.value(QLatin1String(c)).toMoney(); };
    auto opcionalMonto = [&r](const char *c) -> std::optional<db::Money> {
        const db::Value &v = r.value(QLatin1String(c));
        return v.isNull() ? std::nullopt : std::optional(v.toMoney());
    };
    auto txt = [&r](const char *c) { return r.value(QLatin1String(c)).toString(); };
    // Fields whose columns are not read here, such as the discount, commission and retention
    // percentages, keep Factura's default values.
    Factura f;
    f.id = r.value(QStringLiteral("FACT_ID")).toInt();
    f.punto_venta = r.value(QStringLiteral("PTVT_ID")).toInt();
    f.vendedor = r.value(QStringLiteral("VEND_COD")).toInt();
    f.nit = txt("TERC_NIT");
    f.autorizacion = txt("AUTO_NUMERO");
    f.numero = txt("FACT_NUMERO");
    f.fecha = r.value(QStringLiteral("FACT_FECHA")).toDate();
    f.vence = r.value(QStringLiteral("FACT_VENCE")).toDate();
    f.fecha_trabajo = r.value(QStringLiteral("FACT_FECHA_TRABAJO")).toDate();
    // A null column leaves iva_incluido unset; any other value that does not read as No counts as
    // included, which matches how columnas writes it.
    if (const db::Value iva = r.value(QStringLiteral("FACT_IVAINC")); !iva.isNull())
        f.iva_incluido = !iva.isNo();
    f.ivamonto = monto("FACT_IVAMONTO");
    // The retention amounts stay unset when the column is null, so a zero amount stays distinct
    // from a missing one.
    f.rtftemonto = opcionalMonto("FACT_RTFTEMONTO");
    f.rtivamonto = opcionalMonto("FACT_RTIVAMONTO");
    f.rticamonto = opcionalMonto("FACT_RTICAMONTO");
    f.dtoffecha = r.value(QStringLiteral("FACT_DTOFFECHA")).toDate();
    f.prefijo = txt("PREF_PRE");
    f.nombre_cliente = txt("FACT_NOMCLIENTE");
    // anulado and numok need an explicit Yes, while transmit is set unless the column reads No, so
    // a value that is neither turns transmit on.
    f.anulado = r.value(QStringLiteral("FACT_ANULADO")).isYes();
    f.transmit = !r.value(QStringLiteral("FACT_TRANSMIT")).isNo();
    f.total = monto("FACT_TOTAL");
    f.bodega = txt("BODE_COD");
    f.vehiculo = txt("VEHI_COD");
    f.recibido = monto("FACT_RECIBIDO");
    f.usuario = txt("FACT_USUARIO");
    f.sucursal = txt("FACT_SUCURSAL");
    f.numok = r.value(QStringLiteral("NUMOK")).isYes();
    return f;
}
