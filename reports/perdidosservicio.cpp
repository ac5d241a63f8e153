/*
 * Lists the lost tickets authorised between two dates. Each audit row of operation 'P' on an entry
 * document (TipoDocumento::Ingreso) dated in the range is joined to its stay and, when the stay
 * was invoiced, to its invoice. lineas maps each row to a Linea, and tabla lays the lines out as
 * typed cells for the list and the exports.
 */
#include "reports/perdidosservicio.h"

#include "data/tiposdocumento.h"

namespace perdidos {

// The audit row's date and time become the exit, and its user and code become the cashier and the
// approver. The charge is the invoice detail line with the highest fade_item. Rows come sorted by
// audit date, time and id.
QList<Linea> lineas(db::Connection &empresa, const QDate &desde, const QDate &hasta)
{
    // The lost ticket is the invoice's last line: the stay first, its charge after it.
    const QList<db::Row> filas = empresa.query(
        QStringLiteral("select p.parq_id, p.parq_vehiculo, p.parq_fecini, p.parq_horaini, a.audi_fecha, a.audi_hora, "
                       "p.parq_reclama_documento, p.parq_reclama_nombre, f.pref_pre, f.fact_numero, "
                       "(select first 1 d.fade_total from facturas_detalle d where d.fact_id = f.fact_id "
                       "order by d.fade_item desc), a.audi_usuario, a.audi_cod "
                       "from auditoria a join parqueadero p on p.parq_id = a.audi_iddoc "
                       "left join facturas f on f.fact_id = p.parq_factura and p.parq_factura <> 0 "
                       "where a.tido_cod = ? and a.audi_oper = 'P' and a.audi_fecha between ? and ? "
                       "order by a.audi_fecha, a.audi_hora, a.audi_id"),
        {codigo(TipoDocumento::Ingreso), desde, hasta});
    QList<Linea> lineas;
    lineas.reserve(filas.size());
    for (const db::Row &r : filas) {
        Linea l;
        l.estadia = r.at(0).toInt();
        l.placa = r.at(1).toString();
        l.entrada = QDateTime(r.at(2).toDate(), r.at(3).toTime());
        l.autorizado = QDateTime(r.at(4).toDate(), r.at(5).toTime());
        l.documento = r.at(6).toString();
        l.nombre = r.at(7).toString();
        // A stay with parq_factura 0 gets no invoice from the join: factura stays empty. Here the
        // prefix is appended as read, without trimming.
        if (!r.at(8).isNull())
            l.factura = r.at(8).toString() + r.at(9).toString();
        // cobro stays unset when there is no invoice, or when the invoice has no detail line.
        if (!r.at(10).isNull())
            l.cobro = r.at(10).toMoney();
        l.cajero = r.at(11).toString();
        l.autoriza = r.at(12).toString();
        lineas << l;
    }
    return lineas;
}

exports::Table tabla(const QList<Linea> &lineas)
{
    exports::Table t;
    t.headers = {QStringLiteral("Estadía"),  QStringLiteral("Placa"),     QStringLiteral("Entrada"),
                 QStringLiteral("Salida"),   QStringLiteral("Documento"), QStringLiteral("Reclama"),
                 QStringLiteral("Factura"),  QStringLiteral("Cobro"),     QStringLiteral("Cajero"),
                 QStringLiteral("Autorizó")};
    // Cells follow the header's order, with the authorisation moment under "Salida". The charge
    // goes out as a double so column kColumnaCobro (7) stays numeric, and a missing charge exports
    // as an empty cell.
    for (const Linea &l : lineas)
        t.rows << QVariantList{l.estadia, l.placa, l.entrada, l.autorizado, l.documento, l.nombre, l.factura,
                               l.cobro ? QVariant(l.cobro->toDouble()) : QVariant(), l.cajero, l.autoriza};
    return t;
}

} // namespace perdidos
