/*
 * Turns a cash receipt, the document it pays and its payment lines into the column-and-value lists
 * of RECIBOS_CAJA, RECIBOS_CAJA_DETALLE and RECIBOS_CAJA_PAGO. The detail and payment rows take
 * the receipt's RECA_ID as an argument instead of reading it from a Recibo, so the caller passes
 * whatever id the receipt row carries. Each of the three rows is written with its ANULADO and
 * TRANSMIT flags set to "N".
 */
#include "services/recibo.h"

using filas::opcional;
using filas::texto;

// The line's number comes from the caller as `recibo`; the optional amount and VAT go through
// `opcional`, and RCPA_CONC is given an empty db::Value because the line has no field for it.
filas::Columnas LineaPago::columnas(qint64 recibo) const
{
    return {{"RECA_ID", recibo},
            {"RCPA_ITEM", item},
            {"FOPA_ID", forma},
            {"RCPA_BANCO", texto(banco)},
            {"RCPA_CUENTA", texto(cuenta)},
            {"RCPA_NUMERO", texto(numero)},
            {"RCPA_FECHA", filas::fecha(fecha)},
            {"RCPA_MONTO", opcional(monto)},
            {"RCPA_ANULADO", "N"},
            {"RCPA_TRANSMIT", "N"},
            {"RCPA_IVAMONTO", opcional(iva)},
            {"RCPA_CONC", db::Value()}};
}

// The discount, exchange-difference and CREE columns are written as a zero db::Money and the two
// code columns as an empty db::Value, since DetalleRecibo holds none of them; the document type is
// written through `codigo`.
filas::Columnas DetalleRecibo::columnas(qint64 recibo) const
{
    return {{"RECA_ID", recibo},
            {"RCDE_ITEM", item},
            {"RCDE_TIPODOC", codigo(tipo_documento)},
            {"RCDE_IDDOC", documento},
            {"RCDE_PREFIJO", texto(prefijo)},
            {"RCDE_NUMERO", texto(numero)},
            {"RCDE_ABONO", abono},
            {"RCDE_RTFTE", opcional(rtfte)},
            {"RCDE_RTIVA", opcional(rtiva)},
            {"RCDE_RTICA", opcional(rtica)},
            {"RCDE_DTOF", db::Money()},
            {"RCDE_DIFCAMBIO", db::Money()},
            {"RCDE_RCREE", db::Money()},
            {"RCDE_ANULADO", "N"},
            {"RCDE_TRANSMIT", "N"},
            {"RCDE_COMIP", db::Value()},
            {"RCDE_COBR", db::Value()},
            {"RCDE_SUCURSAL", texto(sucursal)}};
}

// TIDO_COD is fixed to the cash-receipt document type whatever the struct holds. The columns
// Recibo has no field for are written as a zero db::Money or an empty db::Value, and `id` is
// written as it stands, including 0 for a receipt not yet stored.
filas::Columnas Recibo::columnas() const
{
    return {{"RECA_ID", id},
            {"CAJA_ID", opcional(caja)},
            {"TIDO_COD", codigo(TipoDocumento::ReciboCaja)},
            {"PREF_PRE", texto(prefijo)},
            {"RECA_NUMERO", texto(numero)},
            {"RECA_FECHA", filas::fecha(fecha)},
            {"RECA_CONC", texto(concepto)},
            {"RECA_MONTO", monto},
            {"RECA_RTFTEMONTO", opcional(rtftemonto)},
            {"RECA_RTIVAMONTO", opcional(rtivamonto)},
            {"RECA_RTICAMONTO", opcional(rticamonto)},
            {"RECA_DTOF", db::Money()},
            {"RECA_OBS", db::Value()},
            {"TERC_NIT", texto(nit)},
            {"RECA_NOMTERC", texto(nombre_tercero)},
            {"RECA_ANULADO", "N"},
            {"RECA_TRANSMIT", "N"},
            {"COBR_COD", cobrador},
            {"RECA_PROVISIONAL", db::Value()},
            {"RECA_PROVID", db::Value()},
            {"NUMOK", db::Value()},
            {"RECA_TRM", db::Value()},
            {"CONS_ID", db::Value()},
            {"RECA_USUARIO", texto(usuario)},
            {"RECA_EXEDENTE", db::Money()},
            {"RECA_RTCREEM", db::Money()}};
}
