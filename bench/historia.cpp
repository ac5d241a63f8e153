/*
 * Builds the benchmark's history in a company database. It first sets two configuration keys and
 * registers the cashier's plates and their twins. Then, for each year, it adds that year's
 * numbering prefixes and authorisation (except in the last year, which uses PQ and RC) and runs
 * the day block once for each of 365 days inside one transaction per year. The C++ loop carries
 * the id and number counters from day to day: it passes each day's starting values to the block
 * and advances them by what the block inserted, so ids stay unique across days and years. At the
 * end the id sequences restart past the last rows written.
 */
#include "bench/historia.h"

#include "data/configuration.h"
#include "data/db/connection.h"

#include <QElapsedTimer>

namespace bench {

namespace {

// Identifier ranges that never meet, so that a number read back names one kind of row only.
constexpr qint64 kParq0 = 10'000'000;
// At the defaults, ten years take 3650 × 300 = 1,095,000 invoice ids and 3650 × 303 = 1,105,950
// stay ids, well inside each ten-million-wide range.
constexpr qint64 kFact0 = 20'000'000;
constexpr qint64 kReca0 = 30'000'000;
// Stays inserted and then deleted each day. They take the ids just after the day's real stays,
// which is why the stay counter advances by this much more than the others.
constexpr int kBorradasPorDia = 3;
// The block draws each history plate as 'H' plus rand() times this value, padded to five digits,
// so these plates never match the BQ and BR plates registered below.
constexpr int kPlacasHistoria = 20'000;

// One day of stays, each closed by its invoice and paid by its receipt: cash mostly, a card for
// one in twenty (its automatic voucher number), cash and card for another one in twenty; one
// invoice in two hundred annulled. Then a few stays entered by mistake and deleted.
const char *kDia = R"(execute block (
  dia date = ?, n integer = ?, parq0 integer = ?, fact0 integer = ?, reca0 integer = ?,
  num0 integer = ?, rnum0 integer = ?, aut0 integer = ?, pref varchar(4) = ?, rpref varchar(4) = ?,
  borradas integer = ?, placas integer = ?)
as
  declare i integer = 0;
  declare tipo integer;
  declare placa varchar(8);
  declare ini timestamp;
  declare fin timestamp;
  declare mins integer;
  declare unidades integer;
  declare tarifa numeric(15,2);
  declare maximo integer;
  declare arti varchar(15);
  declare total numeric(15,2);
  declare iva numeric(15,2);
  declare fid integer;
  declare rid integer;
  declare numero varchar(6);
  declare anulado char(1);
  declare forma integer;
  declare aut integer;
  declare vend integer;
begin
  aut = aut0;
  while (i < n) do
  begin
    tipo = iif(mod(i, 10) < 7, 1, iif(mod(i, 10) < 9, 2, 3));
    placa = 'H' || lpad(cast(rand() * placas as integer), 5, '0');
    ini = dateadd(cast(360 + rand() * 840 as integer) minute to cast(dia as timestamp));
    mins = cast(5 + rand() * 300 as integer);
    fin = dateadd(mins minute to ini);
    select tivh_tarifa, tivh_max, tivh_articulo from tipo_vehiculo where tivh_cod = :tipo
      into tarifa, maximo, arti;
    unidades = minvalue((mins + 59) / 60, maximo);
    total = unidades * tarifa;
    iva = round(total * 19 / 119, 0);
    fid = fact0 + i;
    rid = reca0 + i;
    numero = lpad(num0 + i, 6, '0');
    anulado = iif(mod(i, 200) = 7, 'S', 'N');
    vend = iif(mod(i, 3) = 0, 2, 1);
    insert into facturas (fact_id, ptvt_id, vend_cod, terc_nit, fact_numero, fact_fecha, fact_vence,
      fact_ivainc, fact_dtopor, fact_dtomonto, fact_adicional, fact_ivamonto, fact_rtftepor, fact_rtivapor,
      fact_rticapor, fact_extra, fact_dtofpor, fact_dtoffecha, pref_pre, fact_nomcliente, fact_anulado,
      fact_transmit, fact_total, bode_cod, vehi_cod, fact_recibido, fact_usuario, fact_sucursal, numok)
    values (:fid, 1, :vend, '222222222222', :numero, cast(:fin as date), cast(:fin as date), 'S', 0, 0, 0,
      :iva, 0, 0, 0, 0, 0, cast(:fin as date), :pref, 'CONSUMIDOR FINAL', :anulado, 'S', :total, '01', :placa,
      :total, 'CAJERO', '01', 'S');
    insert into facturas_detalle (fact_id, fade_item, bode_cod, arti_cod, fade_cant, fade_unidad, fade_prunit,
      fade_ivaporc, fade_ivamonto, fade_consumo, fade_desc, fade_codbar, fade_remisionado, fade_devuelto,
      fade_total, fade_anulado, fade_transmit)
    values (:fid, 1, '01', :arti, :unidades, 'UND', :tarifa, 19, :iva, 0, 'Parqueadero', :arti, 0, 0, :total,
      :anulado, 'N');
    insert into parqueadero (parq_id, parq_pref, parq_vehiculo, tivh_cod, parq_fecini, parq_horaini,
      parq_fecfin, parq_horafin, parq_cant, parq_tarifa, parq_factura, parq_anulado)
    values (:parq0 + :i, :pref, :placa, :tipo, cast(:ini as date), cast(:ini as time), cast(:fin as date),
      cast(:fin as time), :unidades, :tarifa, :fid, 'N');
    insert into recibos_caja (reca_id, caja_id, tido_cod, pref_pre, reca_numero, reca_fecha, reca_conc,
      reca_monto, reca_dtof, terc_nit, reca_nomterc, reca_anulado, reca_transmit, cobr_cod, numok,
      reca_usuario, reca_exedente, reca_rtcreem)
    values (:rid, 1, 61, :rpref, lpad(:rnum0 + :i, 6, '0'), cast(:fin as date),
      'Abono inicial factura ' || :pref || :numero, :total, 0, '222222222222', 'CONSUMIDOR FINAL', :anulado,
      'N', :vend, 'S', 'CAJERO', 0, 0);
    insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, rcde_prefijo, rcde_numero,
      rcde_abono, rcde_dtof, rcde_difcambio, rcde_rcree, rcde_anulado, rcde_transmit, rcde_sucursal)
    values (:rid, 1, 31, :fid, :pref, :numero, :total, 0, 0, 0, :anulado, 'N', '01');
    forma = mod(i, 20);
    if (forma = 0 and total > 1000) then
    begin
      insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_fecha, rcpa_monto, rcpa_anulado,
        rcpa_transmit, rcpa_ivamonto)
      values (:rid, 1, 1, cast(:fin as date), 1000, :anulado, 'N', 0);
      insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, rcpa_cuenta, rcpa_numero,
        rcpa_fecha, rcpa_monto, rcpa_anulado, rcpa_transmit)
      values (:rid, 2, 2, '99', '9999', lpad(:aut, 6, '0'), cast(:fin as date), :total - 1000, :anulado, 'N');
      aut = aut + 1;
    end
    else if (forma = 1) then
    begin
      insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, rcpa_cuenta, rcpa_numero,
        rcpa_fecha, rcpa_monto, rcpa_anulado, rcpa_transmit)
      values (:rid, 1, 4, '99', '9999', lpad(:aut, 6, '0'), cast(:fin as date), :total, :anulado, 'N');
      aut = aut + 1;
    end
    else
      insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_fecha, rcpa_monto, rcpa_anulado,
        rcpa_transmit, rcpa_ivamonto)
      values (:rid, 1, 1, cast(:fin as date), :total, :anulado, 'N', 0);
    i = i + 1;
  end
  i = 0;
  while (i < borradas) do
  begin
    placa = 'X' || lpad(cast(rand() * 999999 as integer), 6, '0');
    insert into parqueadero (parq_id, parq_pref, parq_vehiculo, tivh_cod, parq_fecini, parq_horaini,
      parq_factura, parq_anulado)
    values (:parq0 + :n + :i, :pref, :placa, 1, :dia, '12:00:00', 0, 'N');
    delete from parqueadero where parq_id = :parq0 + :n + :i;
    i = i + 1;
  end
end)";

// Pads the same way the block's lpad pads invoice and receipt numbers: 301 becomes 000301. A
// seven-digit number is kept whole, not cut.
QString seisDigitos(qint64 n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

} // namespace

// Pads i to four digits after BQ, so 7 gives BQ0007; from 10000 on the plate has five digits.
QString placaCajero(int i) { return QStringLiteral("BQ%1").arg(i, 4, 10, QLatin1Char('0')); }
// Same number under BR. In the vehicles loop a plate and its twin get the same owner, type, brand
// and line.
QString placaGemela(int i) { return QStringLiteral("BR%1").arg(i, 4, 10, QLatin1Char('0')); }

void genere(const QString &empresa, const Historia &h, QStringList &log)
{
    // SYSDBA with an empty password. The same params turn forced writes off before the attach and
    // back on after the close.
    const db::ConnectParams params{empresa, QStringLiteral("SYSDBA"), QString()};
    db::Connection::setForcedWrites(params, false);
    db::Connection c = db::Connection::attach(params);

    // Every receipt, and the automatic payment numbers, are numbered in the history; the
    // installation's configuration is the demo's, with automatic payment numbers and without the
    // print preview (documents go to the format's printer, and there is none).
    llaves::guarde(c, llaves::NumeracionFormasPago, QStringLiteral("SI"));
    llaves::guarde(c, llaves::PrevisualizarImpresion, QStringLiteral("NO"));

    // Vehicles: the history's plates are not registered; the cashier's are, half with an owner.
    {
        // One transaction for all the vehicles: 2 × vehiculosCaja rows, 4000 at the default,
        // committed together.
        db::Transaction tr(c);
        db::Statement st(tr, QStringLiteral("insert into vehiculos (vehi_cod, terc_nit, vehi_tipo, vehi_activo, "
                                            "vehi_marca, vehi_linea, vehi_color) values (?, ?, ?, 'S', ?, ?, ?)"));
        const char *marcas[] = {"CHE", "REN", "MAZ", "TOY", "KIA", "YAM"};
        const char *lineas[] = {"SPA", "LOG", "MZ3", "COR", "PIC", "NMX"};
        for (int i = 1; i <= h.vehiculosCaja; ++i)
            for (const QString &placa : {placaCajero(i), placaGemela(i)}) {
                // k walks the six brand and line pairs; only k = 5 (YAM, NMX) gets vehi_tipo 2.
                // For example, i = 11 gives k = 5 and type 2.
                const int k = i % 6;
                // Odd i gets the owner's NIT and even i a null, so half the plate pairs have an
                // owner.
                st.execute({placa, i % 2 ? db::Value(QStringLiteral("52345678")) : db::Value(),
                            qint64(k == 5 ? 2 : 1), QString::fromLatin1(marcas[k]), QString::fromLatin1(lineas[k]),
                            QStringLiteral("Gris")});
            }
        tr.commit();
    }

    // First day of the history. With anios = 1 and last day D, it is D − 364, so the 365 generated
    // days end on D. A year counts as 365 days.
    const QDate primero = h.ultimoDia.addDays(-365 * h.anios + 1);
    // Running counters shared by all years; automatico numbers card payments through the whole
    // history without restarting.
    qint64 parq = kParq0, fact = kFact0, reca = kReca0, automatico = 1;
    QElapsedTimer reloj;
    reloj.start();
    // A numbering prefix per year (the authority authorises a new range); the last year is the
    // demo's PQ with its receipts RC, which the cashier goes on numbering.
    for (int anio = 0; anio < h.anios; ++anio) {
        const bool ultimo = anio == h.anios - 1;
        // Past years get P00, P01, … and R00, R01, …; with anios = 10 they run to P08 and R08, and
        // the tenth year uses PQ and RC.
        const QString pref = ultimo ? QStringLiteral("PQ") : QStringLiteral("P%1").arg(anio, 2, 10, QLatin1Char('0'));
        const QString rpref = ultimo ? QStringLiteral("RC") : QStringLiteral("R%1").arg(anio, 2, 10, QLatin1Char('0'));
        const QDate desde = primero.addDays(365 * anio);
        // PQ and RC are never inserted here, only updated after the last year. Each past year
        // creates its own prefix and authorisation.
        if (!ultimo) {
            // Type 31 is the invoice prefix and type 61 the receipt prefix, matching the block's
            // receipt tido_cod 61 and its line's rcde_tipodoc 31.
            for (const auto &[tipo, p] : {std::pair{31, pref}, std::pair{61, rpref}})
                c.execute(QStringLiteral("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc) "
                                         "values (?, ?, '999999', 'S', 'S')"),
                          {qint64(tipo), p});
            // Authorises numbers 000001 to 999999 of the year's invoice prefix for 365 days from
            // its first day, tied to the year's receipt prefix.
            c.execute(QStringLiteral("insert into autorizaciones (tido_cod, pref_pre, auto_fecha, auto_vence, auto_inicial, "
                                     "auto_final, auto_contado, sucu_id, auto_prefrdc, auto_numero) values (31, ?, ?, ?, "
                                     "'000001', '999999', 'S', 0, ?, ?)"),
                      {pref, desde, desde.addDays(365), rpref, QStringLiteral("1876400%1").arg(anio, 7, 10, QLatin1Char('0'))});
        }
        // Numbers restart at 1 each year under the new prefix. The block gets this counter as both
        // num0 and rnum0, so invoice n and receipt n share a number.
        qint64 numero = 1;
        db::Transaction tr(c);
        // Prepared once per year and executed once per day inside that year's transaction.
        db::Statement dia(tr, QString::fromLatin1(kDia));
        for (int d = 0; d < 365; ++d) {
            // Arguments follow the block's declared parameters in order: day, stays, stay, invoice
            // and receipt id starts, invoice and receipt number starts, first automatic number,
            // the two prefixes, deleted stays and the plate range.
            dia.execute({desde.addDays(d), qint64(h.estadiasPorDia), parq, fact, reca, numero, numero, automatico, pref,
                         rpref, qint64(kBorradasPorDia), qint64(kPlacasHistoria)});
            // With 300 stays, parq grows by 303 a day, because the deleted stays used ids parq+300
            // to parq+302.
            parq += h.estadiasPorDia + kBorradasPorDia;
            fact += h.estadiasPorDia;
            reca += h.estadiasPorDia;
            numero += h.estadiasPorDia;
            // Follows the block's payment choice, where i % 20 of 0 or 1 takes an automatic
            // number: 15 + 15 = 30 numbers a day at 300 stays.
            for (int i = 0; i < h.estadiasPorDia; ++i)
                if (i % 20 == 1 || i % 20 == 0)
                    ++automatico;  // a close count; a cash-and-card day line below 1000 skips one
        }
        tr.commit();
        // After the last year the cashier goes on from the history. With 300 stays numero ends at
        // 365 × 300 + 1 = 109501, stored as "109501". The PQ authorisation then runs from the last
        // year's first day to a year past ultimoDia.
        if (ultimo) {
            c.execute(QStringLiteral("update prefijos set pref_actual = ? where tido_cod = 31 and pref_pre = 'PQ'"),
                      {seisDigitos(numero)});
            c.execute(QStringLiteral("update prefijos set pref_actual = ? where tido_cod = 61 and pref_pre = 'RC'"),
                      {seisDigitos(numero)});
            c.execute(QStringLiteral("update autorizaciones set auto_fecha = ?, auto_vence = ?, auto_final = '999999' "
                                     "where tido_cod = 31 and pref_pre = 'PQ'"),
                      {desde, h.ultimoDia.addDays(366)});
        }
        // reloj is never restarted, so the seconds shown are counted from the start of the first
        // year, not per year.
        log << QStringLiteral("año %1 de %2 (%3 a %4): %5 s").arg(anio + 1).arg(h.anios).arg(desde.toString(Qt::ISODate),
                                                                                              desde.addDays(364).toString(Qt::ISODate))
                   .arg(reloj.elapsed() / 1000);
        qInfo("%s", qPrintable(log.last()));
    }
    // Each sequence restarts at the first id the history left unused, so rows the program adds
    // later do not collide with generated ones.
    c.execute(QStringLiteral("alter sequence gen_parq_id restart with %1").arg(parq));
    c.execute(QStringLiteral("alter sequence gen_fact_id restart with %1").arg(fact));
    c.execute(QStringLiteral("alter sequence gen_reca_id restart with %1").arg(reca));
    c.close();
    // Forced writes are turned back on only here, after the connection is closed.
    db::Connection::setForcedWrites(params, true);
}

} // namespace bench
