/*
 * Builds the subscribers' plate-movement list. One query gathers every stay of a plate listed in
 * mensualidad_placas that entered or left in the range, with its subscription, subscriber and
 * invoice. lineas turns each row into a Linea and derives its outcome from the stay's invoice
 * column. tabla then lays the lines out for the list and the exports, with a word for each outcome
 * and the charge as a number.
 */
#include "reports/movimientosservicio.h"

#include "services/mensualidades.h"

namespace movimientos {

namespace {

// The words the list and the exports show for each outcome; a value outside the four cases gives
// an empty string.
QString texto(Resultado r)
{
    switch (r) {
    case Resultado::Adentro: return QStringLiteral("Adentro");
    case Resultado::SinCobro: return QStringLiteral("Sin cobro");
    case Resultado::Cobrada: return QStringLiteral("Cobrada");
    case Resultado::CobradaPorLimite: return QStringLiteral("Cobrada: placas adentro");
    }
    return {};
}

} // namespace

// A stay's subscription is its own parq_mensualidad; without one, it is the plate's highest
// subscription id among the active ones ('A'), or among all of them when none is active. A stay
// counts when its entry date or its exit date falls in the range, both ends included, which is why
// desde and hasta are bound twice.
QList<Linea> lineas(db::Connection &empresa, const QDate &desde, const QDate &hasta)
{
    // From the subscribers' plates (a few hundred) to their stays by the plate's index, not over
    // every stay of the range.
    const QList<db::Row> filas = empresa.query(
        QStringLiteral(
            "select x.parq_id, x.parq_vehiculo, x.mens, t.terc_nom, x.parq_fecini, x.parq_horaini, x.parq_fecfin, "
            "x.parq_horafin, x.parq_factura, x.parq_como_visitante, f.pref_pre, f.fact_numero, f.fact_total "
            "from (select p.parq_id, p.parq_vehiculo, p.parq_fecini, p.parq_horaini, p.parq_fecfin, p.parq_horafin, "
            "  p.parq_factura, p.parq_como_visitante, coalesce(p.parq_mensualidad, "
            "  (select first 1 l.mens_id from mensualidad_placas l join mensualidades m on m.mens_id = l.mens_id "
            "   where l.mepl_placa = p.parq_vehiculo order by iif(m.mens_estado = 'A', 0, 1), l.mens_id desc)) mens "
            "  from (select distinct mepl_placa from mensualidad_placas) s "
            "  join parqueadero p on p.parq_vehiculo = s.mepl_placa "
            "  where p.parq_anulado = 'N' and (p.parq_fecini between ? and ? or p.parq_fecfin between ? and ?)) x "
            "left join mensualidades m on m.mens_id = x.mens left join terceros t on t.terc_nit = m.terc_nit "
            "left join facturas f on f.fact_id = x.parq_factura and x.parq_factura > 0 "
            "order by x.parq_fecini, x.parq_horaini, x.parq_id"),
        {desde, hasta, desde, hasta});
    QList<Linea> lineas;
    lineas.reserve(filas.size());
    for (const db::Row &r : filas) {
        Linea l;
        l.estadia = r.at(0).toInt();
        l.placa = r.at(1).toString();
        // A stay whose plate has no subscription to be found shows 0.
        l.mensualidad = r.at(2).isNull() ? 0 : r.at(2).toInt();
        l.suscriptor = r.at(3).toString();
        l.entrada = QDateTime(r.at(4).toDate(), r.at(5).toTime());
        // No exit date means the vehicle is still inside, so salida stays empty.
        if (!r.at(6).isNull())
            l.salida = QDateTime(r.at(6).toDate(), r.at(7).toTime());
        const qint64 factura = r.at(8).toInt();
        // Invoice 0 is a stay still open. The kSinFactura mark is a stay that left without a
        // charge. Any other invoice was charged, and a parq_como_visitante of "S" tells that it
        // was charged because of the subscription's plate limit.
        l.resultado = factura == 0                          ? Resultado::Adentro
                      : factura == mensualidades::kSinFactura ? Resultado::SinCobro
                      : r.at(9).toString() == QLatin1String("S") ? Resultado::CobradaPorLimite
                                                                 : Resultado::Cobrada;
        // The invoice columns are null when the left join finds nothing (no invoice id above
        // zero). The prefix is trimmed before the number is appended, so a prefix "FV " with
        // number 125 gives "FV125".
        if (!r.at(10).isNull())
            l.factura = r.at(10).toString().trimmed() + r.at(11).toString();
        if (!r.at(12).isNull())
            l.cobro = r.at(12).toMoney();
        lineas << l;
    }
    return lineas;
}

exports::Table tabla(const QList<Linea> &lineas)
{
    exports::Table t;
    t.headers = {QStringLiteral("Estadía"),   QStringLiteral("Placa"),  QStringLiteral("Mensualidad"),
                 QStringLiteral("Suscriptor"), QStringLiteral("Entrada"), QStringLiteral("Salida"),
                 QStringLiteral("Resultado"), QStringLiteral("Factura"), QStringLiteral("Cobro")};
    // Cells follow the header's order. A missing exit or charge becomes a null QVariant, so it
    // exports as an empty cell. The charge goes out as a double so column kColumnaCobro (8) stays
    // numeric.
    for (const Linea &l : lineas)
        t.rows << QVariantList{l.estadia, l.placa, l.mensualidad, l.suscriptor, l.entrada,
                               l.salida ? QVariant(*l.salida) : QVariant(), texto(l.resultado), l.factura,
                               l.cobro ? QVariant(l.cobro->toDouble()) : QVariant()};
    return t;
}

} // namespace movimientos
