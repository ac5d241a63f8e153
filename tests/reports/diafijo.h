/*
 * Loads a test company database with master data and a fixed set of invoices, cash receipts and
 * payment lines, so that stored procedures can be checked against totals worked out by hand.
 * factura writes one invoice header, the audit time for it and one detail line per Linea. recibo
 * pays an invoice in one of two ways: its first form copies that invoice's date and total, and its
 * second form lists what is credited to each invoice. jornada moves an invoice to another working
 * date. Every amount travels as SQL literal text spliced into the statements unquoted, so each
 * Linea, Pago and Abono field must read as a number, and maestros supplies the tax, article,
 * warehouse, customer, point-of-sale, cashier and payment-form codes the documents refer to.
 */
#pragma once

// A small day of sales whose closing figures are computed by hand below. Day 2014/05/31, point of
// sale 1 ("Caja principal"), prefix PQ, VAT rates 19 % (code 1) and 5 % (code 2):
//
//   invoice  cashier  time      lines (total / VAT)                      paid by
//   000101   1 Ana    08:05:00  11900 / 1900 at 19 %                     R1: cash 11900
//   000102   2 Carlos 09:30:00  5950 / 950 at 19 %, 2100 / 100 at 5 %    R2: cash 3000, debit 4000,
//                                                                            transfer 1050
//   000103   1 Ana    13:10:00  3570 / 570 at 19 %, annulled             R3 (annulled): cash 3570
//   000104   1 Ana    11:45:00  2000 / 0 exempt, 2 units, 1 returned     R4: cash 2000
//   000105   2 Carlos 12:20:00  1190 / 190 at 19 %                       nothing: receivable
//
// Around it, documents the closing must leave out: point of sale 2 on the same day and prefix,
// prefix PX at point of sale 1 on the same day, and PQ at point of sale 1 the day before. And on
// 2014/05/10 the invoice of the report's example: total 119, VAT 19, withholdings 2.50 at source,
// 0 on VAT and 0.41 on the trade tax.
#include "data/db/connection.h"

#include <QString>

namespace diafijo {

// One invoice line as SQL number literals: its total, its VAT amount, its VAT percentage, the
// quantity and how many units came back. Quantity and returns default to one and none; 000104 of
// the day passes "2" and "1", so its line of 2000 is priced at 1000 a unit with one unit returned.
struct Linea {
    const char *total;
    const char *iva;
    const char *tasa;
    const char *cant = "1";
    const char *devuelto = "0";
};

// Inserts the invoice with the fixed customer, vehicle and warehouse, the given date as both issue
// and due date, and then its lines numbered from 1. The header total and VAT are the sums of the
// lines, left for the database to add: for 000102 the SQL reads 0 + 5950 + 2100 and 0 + 950 + 100,
// giving 8050 and 1050. `retenciones` fills three columns at once (at source, on VAT and on the
// trade tax), so it must hold exactly three comma-separated numbers.
inline void factura(db::Connection &c, int id, int ptvt, const QString &pref, const QString &numero,
                    const QString &fecha, int vend, bool anulada, const QString &hora, const QList<Linea> &lineas,
                    const QString &retenciones = QStringLiteral("0, 0, 0"))
{
    // Seeded with "0" so that each term can be prefixed with " + " and an empty list still yields
    // a valid expression of 0.
    QString total = QStringLiteral("0"), iva = QStringLiteral("0");
    for (const Linea &l : lineas) {
        total += QStringLiteral(" + ") + QLatin1String(l.total);
        iva += QStringLiteral(" + ") + QLatin1String(l.iva);
    }
    // After the three single arg calls fill %1 to %3, the multi-argument arg fills the remaining
    // placeholders in ascending order: %4 the number, %5 the date (both occurrences), %6 the
    // prefix, %7 the S or N annulled flag, %8 the VAT, %9 the total and %10 the withholdings.
    c.execute(QStringLiteral("INSERT INTO FACTURAS (FACT_ID, PTVT_ID, VEND_COD, TERC_NIT, FACT_NUMERO, FACT_FECHA, "
                             "FACT_VENCE, FACT_IVAINC, PREF_PRE, NUMOK, VEHI_COD, FACT_ANULADO, BODE_COD, "
                             "FACT_IVAMONTO, FACT_TOTAL, FACT_RTFTEMONTO, FACT_RTIVAMONTO, FACT_RTICAMONTO, "
                             "FACT_DTOMONTO, FACT_EXTRA) "
                             "VALUES (%1, %2, %3, '52345678', '%4', '%5', '%5', 'S', '%6', 'S', 'ABC123', '%7', '01', "
                             "%8, %9, %10, 0, 0)")
                  .arg(id)
                  .arg(ptvt)
                  .arg(vend)
                  .arg(numero, fecha, pref, anulada ? QStringLiteral("S") : QStringLiteral("N"), iva, total,
                       retenciones));
    // The hour lives only in the audit row of document type 31, the type this code uses for
    // invoices. The UPDATE changes a row already present for this id and inserts none, so with no
    // such row it changes nothing.
    c.execute(QStringLiteral("UPDATE AUDITORIA SET AUDI_FECHA = '%1', AUDI_HORA = '%2' WHERE TIDO_COD = 31 AND AUDI_IDDOC = %3")
                  .arg(fecha, hora)
                  .arg(id));
    // Detail lines carry the invoice's annulled flag, so an annulled invoice gets annulled lines.
    // The unit price is left to the database as total / quantity, which is 2000 / 2 = 1000 for
    // 000104.
    int item = 0;
    for (const Linea &l : lineas)
        c.execute(QStringLiteral("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, BODE_COD, ARTI_COD, FADE_CANT, "
                                 "FADE_UNIDAD, FADE_PRUNIT, FADE_IVAPORC, FADE_IVAMONTO, FADE_CONSUMO, FADE_TOTAL, "
                                 "FADE_DEVUELTO, FADE_DESC, FADE_ANULADO) VALUES (%1, %2, '01', 'PARQ-AUTO', %3, "
                                 "'HORA', %4 / %3, %5, %6, 0, %4, %7, 'Parqueadero', '%8')")
                      .arg(id)
                      .arg(++item)
                      .arg(QLatin1String(l.cant), QLatin1String(l.total), QLatin1String(l.tasa),
                           QLatin1String(l.iva), QLatin1String(l.devuelto),
                           anulada ? QStringLiteral("S") : QStringLiteral("N")));
}

// One payment line: forma is a FORMAS_PAGO id (1 to 5 from maestros, with 6 added by the closing
// tests) and monto is a number literal.
struct Pago {
    int forma;
    const char *monto;
};

// A cash receipt that pays invoice `fact` (its whole total) with the payment lines given.
inline void recibo(db::Connection &c, int id, int fact, const QList<Pago> &pagos, bool anulado = false)
{
    // The same annulled flag is written on the header, on the detail line and on every payment
    // line.
    const QString a = anulado ? QStringLiteral("S") : QStringLiteral("N");
    // INSERT … SELECT takes the receipt's date and amount from the invoice, so factura must have
    // stored that invoice first. For an unknown id the header and the detail insert nothing, while
    // the payment lines still go in. The receipt number is the id left-padded to six digits, so 1
    // gives 000001.
    c.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, "
                             "RECA_FECHA, RECA_MONTO, RECA_ANULADO, NUMOK) SELECT %1, 1, 61, 'RC', LPAD(CAST(%1 AS VARCHAR(6)), 6, '0'), "
                             "FACT_FECHA, FACT_TOTAL, '%2', 'S' FROM FACTURAS WHERE FACT_ID = %3")
                  .arg(id)
                  .arg(a)
                  .arg(fact));
    // The single detail line credits the whole invoice total, whatever the payment lines add up
    // to. Nothing checks that the two match; receipt 2's 3000 + 4000 + 1050 simply equals the 8050
    // of 000102.
    c.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, "
                             "RCDE_ABONO, RCDE_ANULADO, RCDE_SUCURSAL) SELECT %1, 1, 31, FACT_ID, FACT_TOTAL, '%2', "
                             "'01' FROM FACTURAS WHERE FACT_ID = %3")
                  .arg(id)
                  .arg(a)
                  .arg(fact));
    int item = 0;
    for (const Pago &p : pagos)
        c.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_MONTO, "
                                 "RCPA_ANULADO) VALUES (%1, %2, %3, %4, '%5')")
                      .arg(id)
                      .arg(++item)
                      .arg(p.forma)
                      .arg(QLatin1String(p.monto), a));
}

// An invoice sold under the sign-in of another working date (a night shift after midnight).
inline void jornada(db::Connection &c, int fact, const QString &fechaTrabajo)
{
    // Only the working date changes, while FACT_FECHA keeps the calendar date. 000503 uses this:
    // it is issued just after midnight and put back on the previous working day.
    c.execute(QStringLiteral("UPDATE FACTURAS SET FACT_FECHA_TRABAJO = '%1' WHERE FACT_ID = %2").arg(fechaTrabajo).arg(fact));
}

// One detail line of a receipt built by the second overload: the invoice id credited and the
// amount credited to it. That amount need not equal the invoice's total or the payments.
struct Abono {
    int fact;
    const char *abono;
};

// A cash receipt of `fecha` with one detail line per abono, in order, and the payment lines given.
inline void recibo(db::Connection &c, int id, const QString &fecha, const QList<Abono> &abonos, const QList<Pago> &pagos)
{
    // Unlike the other overload, nothing is copied from an invoice: the header amount is fixed at
    // 0 and the date is the one given. This lets one receipt credit invoices of other days, or
    // credit one invoice twice.
    c.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, "
                             "RECA_MONTO, RECA_ANULADO, NUMOK) VALUES (%1, 1, 61, 'RC', LPAD(CAST(%1 AS VARCHAR(6)), 6, '0'), "
                             "'%2', 0, 'N', 'S')")
                  .arg(id)
                  .arg(fecha));
    int item = 0;
    for (const Abono &a : abonos)
        c.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, "
                                 "RCDE_ABONO, RCDE_ANULADO, RCDE_SUCURSAL) VALUES (%1, %2, 31, %3, %4, 'N', '01')")
                      .arg(id)
                      .arg(++item)
                      .arg(a.fact)
                      .arg(QLatin1String(a.abono)));
    // Reset so that payment items also start at 1, however many detail lines came before.
    item = 0;
    for (const Pago &p : pagos)
        c.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_MONTO, RCPA_ANULADO) "
                                 "VALUES (%1, %2, %3, %4, 'N')")
                      .arg(id)
                      .arg(++item)
                      .arg(p.forma)
                      .arg(QLatin1String(p.monto)));
}

// The master data the day needs, on a company database without demo data.
inline void maestros(db::Connection &c)
{
    // The three rates get codes 0, 1 and 2, and the article defaults to code 1. Cashiers 1 and 2
    // belong to point of sale 1 and cashier 3 to point of sale 2. Prefix PQ has two
    // authorisations, for numbers 000001–000050 and 000051–100000. Every PQ invoice the tests
    // create is numbered above 50, and the closing tests expect the second authorisation's number.
    for (const char *sql : {
             "INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_NOM, TAIV_PORC) VALUES (0, 'Exento', 0)",
             "INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_NOM, TAIV_PORC) VALUES (1, 'IVA 19 %', 19)",
             "INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_NOM, TAIV_PORC) VALUES (2, 'IVA 5 %', 5)",
             "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, TAIV_COD) VALUES ('PARQ-AUTO', 'Servicio de parqueadero', 1)",
             "INSERT INTO BODEGA (BODE_COD, BODE_NOM) VALUES ('01', 'Bodega principal')",
             "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('52345678', 'RODRÍGUEZ PÉREZ MARÍA FERNANDA')",
             "INSERT INTO PUNTO_VENTA (PTVT_ID, BODE_COD, PTVT_NOM, CAJA_ID) VALUES (1, '01', 'Caja principal', 1)",
             "INSERT INTO PUNTO_VENTA (PTVT_ID, BODE_COD, PTVT_NOM, CAJA_ID) VALUES (2, '01', 'Caja norte', 2)",
             "INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, PTVT_ID) VALUES (1, 'Ana María Rodríguez', 1)",
             "INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, PTVT_ID) VALUES (2, 'Carlos Andrés Gómez', 1)",
             "INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, PTVT_ID) VALUES (3, 'Beatriz Helena Ruiz', 2)",
             "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL) VALUES (31, 'PQ', '000200')",
             "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL) VALUES (31, 'PX', '000002')",
             "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL) VALUES (61, 'RC', '000100')",
             "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, AUTO_FINAL, "
             "AUTO_NUMERO) VALUES (31, 'PQ', '2013/05/01', '2014/04/30', '000001', '000050', '18760000000001')",
             "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, AUTO_FINAL, "
             "AUTO_NUMERO) VALUES (31, 'PQ', '2014/05/01', '2015/04/30', '000051', '100000', '18764000012345')",
             "INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM) VALUES (1, 'EFECTIVO')",
             "INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM) VALUES (2, 'TARJETA DÉBITO')",
             "INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM) VALUES (3, 'TARJETA CRÉDITO')",
             "INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM) VALUES (4, 'CHEQUE')",
             "INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM) VALUES (5, 'TRANSFERENCIA')",
         })
        c.execute(QString::fromUtf8(sql));
}

// The day of the table above, with its neighbours.
inline void dia(db::Connection &c)
{
    // Worked figures for point of sale 1 and prefix PQ: the four invoices in force total 11900 +
    // 8050 + 2000 + 1190 = 23140, with VAT 1900 + 1050 + 0 + 190 = 3140. Cash is 11900 + 3000 +
    // 2000 = 16900, debit 4000 and transfer 1050. 000105 gets no receipt, so 1190 stays
    // receivable, and 16900 + 4000 + 1050 + 1190 = 23140.
    const QString d = QStringLiteral("2014/05/31");
    factura(c, 101, 1, QStringLiteral("PQ"), QStringLiteral("000101"), d, 1, false, QStringLiteral("08:05:00"),
            {{"11900", "1900", "19"}});
    recibo(c, 1, 101, {{1, "11900"}});
    factura(c, 102, 1, QStringLiteral("PQ"), QStringLiteral("000102"), d, 2, false, QStringLiteral("09:30:00"),
            {{"5950", "950", "19"}, {"2100", "100", "5"}});
    recibo(c, 2, 102, {{1, "3000"}, {2, "4000"}, {5, "1050"}});
    // Both the invoice and its receipt are annulled; the closing tests expect 3570 and 570 only in
    // the annulled columns.
    factura(c, 103, 1, QStringLiteral("PQ"), QStringLiteral("000103"), d, 1, true, QStringLiteral("13:10:00"),
            {{"3570", "570", "19"}});
    recibo(c, 3, 103, {{1, "3570"}}, true);
    // An exempt line of two units at 1000 each, with one returned. The expected return is 1000 in
    // base and in total, with 0 VAT.
    factura(c, 104, 1, QStringLiteral("PQ"), QStringLiteral("000104"), d, 1, false, QStringLiteral("11:45:00"),
            {{"2000", "0", "0", "2", "1"}});
    recibo(c, 4, 104, {{1, "2000"}});
    factura(c, 105, 1, QStringLiteral("PQ"), QStringLiteral("000105"), d, 2, false, QStringLiteral("12:20:00"),
            {{"1190", "190", "19"}});

    // Neighbours: another point of sale, another prefix, the day before.
    factura(c, 106, 2, QStringLiteral("PQ"), QStringLiteral("000106"), d, 3, false, QStringLiteral("10:00:00"),
            {{"50000", "7983.19", "19"}});
    recibo(c, 6, 106, {{1, "50000"}});
    factura(c, 201, 1, QStringLiteral("PX"), QStringLiteral("000001"), d, 1, false, QStringLiteral("10:30:00"),
            {{"7000", "1117.65", "19"}});
    recibo(c, 7, 201, {{3, "7000"}});
    // Same point of sale and prefix as the day, but dated one day earlier, so only its date keeps
    // it out of the day's closing.
    factura(c, 100, 1, QStringLiteral("PQ"), QStringLiteral("000100"), QStringLiteral("2014/05/30"), 1, false,
            QStringLiteral("18:00:00"), {{"9999", "1596.48", "19"}});
    recibo(c, 8, 100, {{4, "9999"}});

    // The report's example line.
    factura(c, 90, 1, QStringLiteral("PQ"), QStringLiteral("000090"), QStringLiteral("2014/05/10"), 1, false,
            QStringLiteral("07:00:00"), {{"119", "19", "19"}}, QStringLiteral("2.50, 0, 0.41"));
}

} // namespace diafijo
