// Subscribers at the point of sale, through the engine without a window over the demo
// installation: the entry and exit of a subscribed plate within and outside its paid period, and
// the sale of a period as an invoice with its receipt, counted by the closing and the voucher report.
#include "modulosdemo.h"

#include "pos/cajon.h"
#include "pos/cupos.h"
#include "pos/ventapos.h"
#include "reports/cierreservicio.h"
#include "reports/movimientosservicio.h"
#include "reports/ocupacionservicio.h"

#include <QTimeZone>

using db::Money;

namespace {

QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), u"yyyy/MM/dd"); }

// Noon in Colombia of the day the subscriptions are judged on.
QDateTime mediodia(const QDate &dia) { return QDateTime(dia, QTime(12, 0), QTimeZone("America/Bogota")); }

const QString kSuscriptor = QStringLiteral("RODRÍGUEZ PÉREZ MARÍA FERNANDA");

} // namespace

class tst_ventamensualidad : public QObject {
    Q_OBJECT

    EntornoDemo e;
    ModulosDemo m_modulos;
    std::unique_ptr<VentaPos> m_venta;
    Cajon m_sinCajon;
    int m_siguiente = 0;

    VentaPos &venta() { return *m_venta; }
    void nueva_venta()
    {
        m_venta = std::make_unique<VentaPos>(m_modulos.modulos(), e.sesion);
        m_venta->cargue_referencias();
    }
    db::Row fila(const QString &sql) { return e.company.queryFirst(sql); }

    // An invoice the fixture's periods name; stored before the subscriptions, removed after them.
    qint64 factura()
    {
        const qint64 id = 930000 + ++m_siguiente;
        e.run(QStringLiteral("insert into facturas (fact_id, ptvt_id, vend_cod, terc_nit, fact_numero, fact_fecha, "
                             "fact_ivainc, pref_pre, fact_total, numok) values (%1, 1, 1, '52345678', '%2', '2030/01/01', "
                             "'S', 'ZZ', 150000, 'S')")
                  .arg(id)
                  .arg(id % 1000000, 6, 10, QLatin1Char('0')),
              QStringLiteral("delete from facturas where fact_id = %1").arg(id));
        return id;
    }
    // Two new plates, for one test.
    QStringList placas()
    {
        const QStringList p{QStringLiteral("MS%1A").arg(++m_siguiente, 4, 10, QLatin1Char('0')),
                            QStringLiteral("MS%1B").arg(m_siguiente, 4, 10, QLatin1Char('0'))};
        for (const QString &placa : p)
            e.undo << QStringLiteral("delete from parqueadero where parq_vehiculo = '%1'").arg(placa);
        return p;
    }
    // A subscription of María Fernanda for `placas` at 150,000 with `periodos` paid ("desde-hasta").
    qint64 suscripcion(const QStringList &placas, const QStringList &periodos, bool activa = true)
    {
        const qint64 fact = periodos.isEmpty() ? 0 : factura();
        const qint64 id = 7000 + ++m_siguiente;
        e.run(QStringLiteral("insert into mensualidades (mens_id, terc_nit, tivh_cod, mens_precio, mens_desde, mens_estado) "
                             "values (%1, '52345678', 1, 150000, '2030/01/01', '%2')")
                  .arg(id)
                  .arg(activa ? QStringLiteral("A") : QStringLiteral("C")),
              QStringLiteral("delete from mensualidades where mens_id = %1").arg(id));
        // Its stays go before it.
        e.undo << QStringLiteral("delete from parqueadero where parq_mensualidad = %1").arg(id);
        for (const QString &p : placas)
            e.run(QStringLiteral("insert into mensualidad_placas (mens_id, mepl_placa) values (%1, '%2')").arg(id).arg(p));
        for (const QString &periodo : periodos) {
            const QStringList dias = periodo.split(u'-');
            e.run(QStringLiteral("insert into mensualidad_periodos (mens_id, mepe_desde, mepe_hasta, fact_id) values "
                                 "(%1, '%2', '%3', %4)")
                      .arg(id)
                      .arg(dias.at(0), dias.at(1))
                      .arg(fact));
        }
        return id;
    }
    int facturas() { return e.count(QStringLiteral("select count(*) from facturas")); }
    // The server's today, away from midnight: a stay of a moment begins and ends on it, and its
    // times are the server's.
    QDate hoy_del_servidor()
    {
        for (;;) {
            const QDateTime ahora =
                fila(QStringLiteral("select cast(current_timestamp(0) as timestamp) from rdb$database")).at(0).toDateTime();
            if (ahora.time() < QTime(23, 59, 50))
                return ahora.date();
            QTest::qWait(11000);
        }
    }
    // A period from `desde` to `hasta` days from `hoy`, as suscripcion() takes it.
    static QString dias(const QDate &hoy, int desde, int hasta)
    {
        return hoy.addDays(desde).toString(u"yyyy/MM/dd") + u'-' + hoy.addDays(hasta).toString(u"yyyy/MM/dd");
    }
    QString en_tablero(const QString &placa)
    {
        for (const db::Row &r : e.company.query(ServicioOcupacion::sentencia()))
            if (r.value(QStringLiteral("PARQ_VEHICULO")).toString() == placa)
                return r.value(QStringLiteral("PARQ_CLIENTE")).toString();
        return QStringLiteral("(not on the board)");
    }

private slots:
    void initTestCase() { e.initTestCase(QStringLiteral("tst_ventamensualidad")); }
    void init()
    {
        e.init();
        m_modulos.init(e);
        nueva_venta();
    }
    void cleanup()
    {
        m_venta.reset();
        m_modulos.cleanup();
        e.cleanup();
    }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // A plate enters today (the server's, as the stay's times are) and leaves at once. Within a
    // paid period the stay is the subscriber's (ticket and board say "Mensualidad") and closes
    // without an invoice; otherwise the entry says why and the exit is charged as a visitor's.
    // Cancelling a subscription stops its sales; the days it paid stay paid.
    void entrada_y_salida_data()
    {
        QTest::addColumn<QStringList>("periodos");
        QTest::addColumn<bool>("activa");
        QTest::addColumn<int>("placa");  // of the subscription's two
        QTest::addColumn<bool>("otra_cancelada");  // an earlier cancelled subscription of the plate, paid for the day
        QTest::addColumn<QString>("mensaje");     // at the entry, "%1" the plate; empty: a subscriber
        const QDate hoy = hoy_del_servidor();
        const auto periodo = [&](int desde, int hasta) { return QStringList{dias(hoy, desde, hasta)}; };
        const QString visitante = QStringLiteral(" Se cobrará como visitante.");
        QTest::newRow("inside") << periodo(-14, 16) << true << 0 << false << QString();
        QTest::newRow("first day") << periodo(0, 30) << true << 0 << false << QString();
        QTest::newRow("last day") << periodo(-30, 0) << true << 0 << false << QString();
        QTest::newRow("second plate") << periodo(-14, 16) << true << 1 << false << QString();
        QTest::newRow("two subscriptions") << periodo(-5, 25) << true << 0 << true << QString();
        QTest::newRow("cancelled, paid for the day") << periodo(-14, 16) << false << 0 << false << QString();
        QTest::newRow("expired") << periodo(-31, -1) << true << 0 << false
                                 << QStringLiteral("La mensualidad de %1 terminó el ") + Tfdm::fecha(hoy.addDays(-1)) +
                                        u'.' + visitante;
        QTest::newRow("not yet begun") << periodo(1, 31) << true << 1 << false
                                       << QStringLiteral("La mensualidad de %1 empieza el ") +
                                              Tfdm::fecha(hoy.addDays(1)) + u'.' + visitante;
        QTest::newRow("cancelled after its period") << periodo(-40, -10) << false << 0 << false
                                                    << QStringLiteral("La mensualidad de %1 está cancelada.") + visitante;
        QTest::newRow("never paid") << QStringList{} << true << 0 << false
                                    << QStringLiteral("La mensualidad de %1 no tiene un periodo pagado.") + visitante;
    }
    void entrada_y_salida()
    {
        QFETCH(QStringList, periodos);
        QFETCH(bool, activa);
        QFETCH(int, placa);
        QFETCH(bool, otra_cancelada);
        QFETCH(QString, mensaje);
        const QDate hoy = hoy_del_servidor();
        const QStringList p = placas();
        if (otra_cancelada)
            suscripcion({p.at(placa)}, {dias(hoy, -14, 16)}, false);
        const qint64 id = suscripcion(p, periodos, activa);
        const QString vehiculo = p.at(placa);
        const bool suscriptor = mensaje.isEmpty();
        venta().reloj = [hoy] { return mediodia(hoy); };

        const std::optional<int> estadia = venta().ingrese(vehiculo, 1);
        QVERIFY(estadia);
        const db::Row parq = fila(QStringLiteral("select parq_mensualidad from parqueadero where parq_id = %1").arg(*estadia));
        QCOMPARE(parq.at(0).isNull(), !suscriptor);
        if (suscriptor)
            QCOMPARE(parq.at(0).toInt(), id);
        QCOMPARE(e.messages(), suscriptor ? QStringList{} : QStringList{mensaje.arg(vehiculo)});
        QCOMPARE(fila(QStringLiteral("select mensualidad from impr_parqueadero('%1', %2)").arg(vehiculo).arg(*estadia))
                     .at(0)
                     .toString(),
                 suscriptor ? QStringLiteral("Mensualidad") : QString());
        QCOMPARE(en_tablero(vehiculo), suscriptor ? QStringLiteral("Mensualidad") : QStringLiteral("Visitante"));

        const int antes = facturas();
        e.warnings.clear();
        const bool cobro = venta().inicie_salida(vehiculo);
        QCOMPARE(cobro, !suscriptor);
        QCOMPARE(venta().sin_cobro(), suscriptor ? std::optional<qint64>(*estadia) : std::nullopt);
        if (suscriptor) {
            QVERIFY(!venta().salida());
            const db::Row cerrada = fila(
                QStringLiteral("select parq_factura, parq_fecfin, parq_tarifa from parqueadero where parq_id = %1").arg(*estadia));
            QCOMPARE(cerrada.at(0).toInt(), mensualidades::kSinFactura);
            QVERIFY(!cerrada.at(1).isNull());
            QCOMPARE(cerrada.at(2).toMoney(), Money());
            QCOMPARE(e.warnings.last(), QStringLiteral("Advertencia: Salida sin cobro: mensualidad de ") + vehiculo +
                                            QStringLiteral(" pagada hasta ") +
                                            periodos.first().split(u'-').at(1) + u'.');
            QCOMPARE(en_tablero(vehiculo), QStringLiteral("(not on the board)"));
            // The plate may enter again.
            QVERIFY(venta().ingrese(vehiculo, 1));
        } else {
            QCOMPARE(venta().salida()->factura.total, Money::fromInteger(3000));
            QCOMPARE(venta().salida()->factura.lineas.at(0).articulo, QStringLiteral("PARQ-AUTO"));
            venta().cancele_salida();
        }
        QCOMPARE(facturas(), antes);
        QCOMPARE(venta().cliente(), e.sesion.nit_punto_venta);
    }

    // A subscriber parks in a space of their own: a type full of visitors, refused, lets them in,
    // and counts them apart. A period that ends tomorrow is told on the status line.
    void suscriptor_con_el_tipo_lleno()
    {
        const QDate hoy = hoy_del_servidor();
        const QStringList p = placas();
        suscripcion({p.at(0)}, {dias(hoy, -29, 1)});
        venta().reloj = [hoy] { return mediodia(hoy); };
        const db::Value cuposAntes = fila(QStringLiteral("select tivh_cupos from tipo_vehiculo where tivh_cod = 1")).at(0);
        e.run(QStringLiteral("update tipo_vehiculo set tivh_cupos = 0 where tivh_cod = 1"),
              QStringLiteral("update tipo_vehiculo set tivh_cupos = %1 where tivh_cod = 1")
                  .arg(cuposAntes.isNull() ? QStringLiteral("null") : QString::number(cuposAntes.toInt())));
        const QString accion = llaves::AccionSinCupo.texto_nombre();
        e.run(QStringLiteral("update configuracion set conf_valor = 'RECHAZAR' where conf_propiedad = '%1'").arg(accion),
              QStringLiteral("update configuracion set conf_valor = '%1' where conf_propiedad = '%2'")
                  .arg(fila(QStringLiteral("select conf_valor from configuracion where conf_propiedad = '%1'").arg(accion)).at(0).toString(),
                       accion));
        e.dm->cargue_configuracion();
        Cupos cupos(*e.dm);
        const qint64 antes = cupos.lea(1)->mensualidades;
        e.warnings.clear();
        QVERIFY(venta().ingrese(p.at(0), 1));
        QCOMPARE(e.messages(), QStringList());
        QCOMPARE(e.warnings, QStringList{QStringLiteral("Advertencia: La mensualidad de ") + p.at(0) +
                                         QStringLiteral(" vence mañana: ofrezca renovarla.")});
        const CupoTipo despues = *cupos.lea(1);
        QCOMPARE(despues.mensualidades, antes + 1);
        QVERIFY(despues.texto().endsWith(QStringLiteral(" de mensualidad")));
        // A visitor of the type is refused.
        QVERIFY(!venta().ingrese(p.at(1), 1));
        QCOMPARE(e.messages().size(), 1);
        QVERIFY(e.messages().first().endsWith(QStringLiteral("No se puede ingresar el vehículo.")));
    }

    // A subscriber who entered within the period and leaves after it ended pays the stay as a
    // visitor, and the cashier reads why.
    void sale_despues_de_su_periodo()
    {
        const QStringList p = placas();
        suscripcion(p, {"2030/03/01-2030/03/31"});
        venta().reloj = [] { return mediodia(d("2030/03/31")); };
        const std::optional<int> estadia = venta().ingrese(p.at(0), 1);
        QVERIFY(estadia);
        venta().reloj = [] { return mediodia(d("2030/04/01")); };
        QVERIFY(venta().inicie_salida(p.at(0)));
        QCOMPARE(e.messages(), QStringList{QStringLiteral("La mensualidad de ") + p.at(0) +
                                           QStringLiteral(" terminó el 2030/03/31. Se cobrará como visitante.")});
        QCOMPARE(venta().salida()->estadia.id, *estadia);
        QVERIFY(venta().salida()->factura.total > Money());
        venta().cancele_salida();
    }

    // Leaving days after the period ended, the subscriber pays only from the first day the
    // subscription did not pay, not the days it paid, and the cashier reads what is charged. On
    // the server's days: the liquidation counts to the server's clock.
    void paga_solo_lo_que_no_pago()
    {
        const QDate hoy = fila(QStringLiteral("select current_date from rdb$database")).at(0).toDate();
        const QStringList p = placas();
        const QString periodo = hoy.addDays(-10).toString(u"yyyy/MM/dd") + u'-' + hoy.addDays(-1).toString(u"yyyy/MM/dd");
        suscripcion(p, {periodo});
        venta().reloj = [hoy] { return mediodia(hoy.addDays(-3)); };
        const std::optional<int> estadia = venta().ingrese(p.at(0), 1);
        QVERIFY(estadia);
        e.company.execute(QStringLiteral("update parqueadero set parq_fecini = ?, parq_horaini = '12:00:00' where parq_id = ?"),
                          {hoy.addDays(-3), *estadia});
        venta().reloj = [hoy] { return mediodia(hoy); };
        QVERIFY(venta().inicie_salida(p.at(0)));
        const Liquidacion &liq = venta().salida()->liquidacion;
        QCOMPARE(e.messages(), QStringList{QStringLiteral("La mensualidad de %1 pagó parte de la estadía: se cobra solo del "
                                                          "%2 00:00 al %3.")
                                               .arg(p.at(0), Tfdm::fecha(hoy),
                                                    QDateTime(liq.fecfin, liq.horafin).toString(u"yyyy/MM/dd HH:mm"))});
        QCOMPARE(liq.fecini, hoy.addDays(-3));
        // Today's hours only, not the stay's two and a half days.
        QVERIFY2(liq.cant <= 24, qPrintable(QString::number(liq.cant)));
        venta().cancele_salida();
    }

    // A lapsed subscriber who entered as a visitor yesterday evening and paid the month at the desk
    // today pays the evening only, and the cashier reads so.
    void visitante_que_paga_el_mes()
    {
        const QDate hoy = hoy_del_servidor();
        const QStringList p = placas();
        venta().reloj = [hoy] { return mediodia(hoy); };
        const std::optional<int> estadia = venta().ingrese(p.at(0), 1);
        QVERIFY(estadia);
        e.company.execute(QStringLiteral("update parqueadero set parq_fecini = ?, parq_horaini = '18:00:00' where parq_id = ?"),
                          {hoy.addDays(-1), *estadia});
        suscripcion(p, {dias(hoy, 0, 29)});
        QVERIFY(venta().inicie_salida(p.at(0)));
        QCOMPARE(e.messages(), QStringList{QStringLiteral("La mensualidad de %1 pagó parte de la estadía: se cobra solo del "
                                                          "%2 18:00 al %3 00:00.")
                                               .arg(p.at(0), Tfdm::fecha(hoy.addDays(-1)), Tfdm::fecha(hoy))});
        QCOMPARE(venta().salida()->liquidacion.cant, qint64(6));
        QCOMPARE(venta().salida()->factura.total, Money::fromInteger(18000));
        venta().cancele_salida();
    }

    // A subscriber within the period who lost the ticket pays nothing for it, but leaves only once
    // authorised, and who claimed the vehicle is recorded as for a visitor.
    void tiquete_perdido_de_un_suscriptor()
    {
        const QDate hoy = hoy_del_servidor();
        const QStringList p = placas();
        suscripcion(p, {dias(hoy, -14, 16)});
        venta().reloj = [hoy] { return mediodia(hoy); };
        const std::optional<int> estadia = venta().ingrese(p.at(0), 1);
        QVERIFY(estadia);
        e.derecho(Derecho::TiquetePerdido, true);
        const int antes = facturas();
        QVERIFY(venta().inicie_tiquete_perdido(p.at(0)));
        QVERIFY(!venta().confirme_reclamante(QStringLiteral("79123456"), QStringLiteral("Pedro Pérez")));
        QCOMPARE(venta().sin_cobro(), std::optional<qint64>(*estadia));
        QCOMPARE(venta().estado(), EstadoVenta::Inactivo);
        QCOMPARE(facturas(), antes);
        const db::Row cerrada = fila(QStringLiteral("select parq_factura, parq_reclama_documento, parq_reclama_nombre "
                                                    "from parqueadero where parq_id = %1").arg(*estadia));
        QCOMPARE(cerrada.at(0).toInt(), mensualidades::kSinFactura);
        QCOMPARE(cerrada.at(1).toString(), QStringLiteral("79123456"));
        QCOMPARE(cerrada.at(2).toString(), QStringLiteral("Pedro Pérez"));
        QCOMPARE(fila(QStringLiteral("select audi_cod from auditoria where tido_cod = 38 and audi_oper = 'P' and "
                                     "audi_iddoc = %1").arg(*estadia))
                     .at(0)
                     .toString(),
                 QStringLiteral("CAJERO"));
    }

    // A subscription parks so many of its plates at once: a further plate enters as a visitor, is
    // told so, has no subscriber's ticket and pays its whole stay.
    void placas_adentro_a_la_vez_data()
    {
        QTest::addColumn<int>("limite");
        QTest::newRow("one at once") << 1;
        QTest::newRow("two at once") << 2;
    }
    void placas_adentro_a_la_vez()
    {
        QFETCH(int, limite);
        const QDate hoy = hoy_del_servidor();
        const QStringList p = placas();
        const qint64 id = suscripcion(p, {dias(hoy, -14, 16)});
        e.company.execute(QStringLiteral("update mensualidades set mens_adentro = ? where mens_id = ?"), {limite, id});
        venta().reloj = [hoy] { return mediodia(hoy); };
        QVERIFY(venta().ingrese(p.at(0), 1));
        const std::optional<int> segunda = venta().ingrese(p.at(1), 1);
        QVERIFY(segunda);
        const bool visitante = limite == 1;
        QCOMPARE(e.messages(), visitante ? QStringList{QStringLiteral("La mensualidad de ") + p.at(1) +
                                                       QStringLiteral(" admite una placa adentro a la vez y ya está ") +
                                                       p.at(0) + QStringLiteral(". Se cobrará como visitante.")}
                                         : QStringList{});
        const db::Row parq = fila(
            QStringLiteral("select parq_mensualidad, parq_como_visitante from parqueadero where parq_id = %1").arg(*segunda));
        QCOMPARE(parq.at(0).isNull(), visitante);
        QCOMPARE(parq.at(1).toString(), visitante ? QStringLiteral("S") : QString());
        const db::Row tiquete =
            fila(QStringLiteral("select mensualidad, vence from impr_parqueadero('%1', %2)").arg(p.at(1)).arg(*segunda));
        QCOMPARE(tiquete.at(0).toString(), visitante ? QString() : QStringLiteral("Mensualidad"));
        QCOMPARE(tiquete.at(1).toDate(), visitante ? QDate() : hoy.addDays(16));

        QCOMPARE(venta().inicie_salida(p.at(1)), visitante);
        if (visitante) {
            QCOMPARE(venta().salida()->factura.total, Money::fromInteger(3000));
            venta().cancele_salida();
        } else {
            QCOMPARE(venta().sin_cobro(), std::optional<qint64>(*segunda));
        }
        QCOMPARE(e.messages().size(), visitante ? 1 : 0);
    }

    // The closing counts the subscribers' free exits of its day; the subscribers' movements list
    // each stay with what it paid.
    void cierre_y_movimientos()
    {
        const QDate hoy = hoy_del_servidor();
        e.sesion.fecha_trabajo = hoy;
        const auto salidas = [this] {
            ServicioCierre cierre(*e.dm, e.sesion);
            cierre.lea();
            return *cierre.cierre().salidas_mensualidad;
        };
        const qint64 antes = salidas();
        const QStringList p = placas();
        suscripcion(p, {dias(hoy, -14, 16)});
        venta().reloj = [hoy] { return mediodia(hoy); };
        const std::optional<int> libre = venta().ingrese(p.at(0), 1);
        const std::optional<int> visita = venta().ingrese(p.at(1), 1);
        QVERIFY(libre && visita);
        QVERIFY(!venta().inicie_salida(p.at(0)));
        QCOMPARE(salidas(), antes + 1);
        ServicioCierre cierre(*e.dm, e.sesion);
        cierre.lea();
        QVERIFY(ServicioCierre::resumen(cierre.cierre())
                    .contains(std::pair{QStringLiteral("Salidas de mensualidad sin cobro (todo el parqueadero)"),
                                        QString::number(antes + 1)}));

        QStringList vistas;
        for (const movimientos::Linea &l : movimientos::lineas(e.company, hoy, hoy))
            if (p.contains(l.placa))
                vistas << l.placa + u' ' + QString::number(int(l.resultado)) + u' ' + l.suscriptor + u' ' +
                              (l.salida ? QStringLiteral("salió") : QStringLiteral("adentro"));
        QCOMPARE(vistas, (QStringList{p.at(0) + QStringLiteral(" 1 ") + kSuscriptor + QStringLiteral(" salió"),
                                      p.at(1) + QStringLiteral(" 0 ") + kSuscriptor + QStringLiteral(" adentro")}));
        const exports::Table t = movimientos::tabla(movimientos::lineas(e.company, hoy, hoy));
        QCOMPARE(t.headers.at(movimientos::kColumnaCobro), QStringLiteral("Cobro"));
    }

    // Selling a period is a sale like an exit: the invoice of the subscription article billed to
    // the subscriber with the period and plates in its line, its receipt, its electronic document,
    // the period recorded as sold by it; the closing and the voucher report count it. Once sold,
    // the plate parks as a subscriber in the period, and the same days are not sold twice.
    void venta_de_un_periodo_data()
    {
        QTest::addColumn<bool>("contado");
        QTest::newRow("cash") << true;
        QTest::newRow("payment forms") << false;
    }
    void venta_de_un_periodo()
    {
        QFETCH(bool, contado);
        const QStringList p = placas();
        const qint64 id = suscripcion(p, {});
        QList<qint64> documentos;
        venta().al_almacenar = [&documentos](qint64 factura, const QString &, const QDateTime &) { documentos << factura; };
        auto cierre = [this] {
            const db::Row r = fila(QStringLiteral("select nrofac, totalfac, formap1, formap3 from cierre_facturacion(%1, 1, 'PQ')")
                                       .arg(sqltext::date(e.dm->sesion().fecha_trabajo)));
            return QList<Money>{Money::fromInteger(r.at(0).toInt()), r.at(1).toMoney(), r.at(2).toMoney(), r.at(3).toMoney()};
        };
        const QList<Money> antes = cierre();

        QVERIFY(venta().inicie_mensualidad(id, {d("2030/04/01"), d("2030/04/30")}));
        const VentaPos::Salida &s = *venta().salida();
        QCOMPARE(s.factura.total, Money::fromInteger(150000));
        QCOMPARE(s.factura.ivamonto, Money::fromInteger(23950));  // 19 % included: 150000 × 19 / 119
        QCOMPARE(s.factura.nit, QStringLiteral("52345678"));
        QCOMPARE(venta().cliente(), QStringLiteral("52345678"));
        QCOMPARE(s.factura.lineas.size(), std::size_t(1));
        QCOMPARE(s.factura.lineas.at(0).articulo, QStringLiteral("MENSUALIDAD"));
        const QString descripcion = QStringLiteral("Mensualidad de parqueadero del 2030/04/01 al 2030/04/30 (") +
                                    p.join(QStringLiteral(", ")) + u')';
        QCOMPARE(s.factura.lineas.at(0).descripcion, descripcion);
        QCOMPARE(s.liquidacion.fecini, d("2030/04/01"));
        QCOMPARE(s.liquidacion.fecfin, d("2030/04/30"));

        VentaPos::Resultado r;
        if (contado) {
            venta().reciba(Money::fromInteger(200000));
            QVERIFY(venta().cubre_total());
            r = venta().grabe_contado(m_sinCajon);
        } else {
            QVERIFY(venta().pase_a_formas());
            venta().pagos.nueva();
            venta().pagos.cambie_forma(3);
            venta().pagos.edicion().monto = Money::fromInteger(150000);
            venta().pagos.poste();
            r = venta().grabe_formas(m_sinCajon);
        }
        QCOMPARE(r, VentaPos::Resultado::Grabado);
        QCOMPARE(e.messages(), QStringList{});
        const qint64 factura = venta().ultima()->factura;
        QVERIFY(venta().ultima()->recibo);
        QCOMPARE(documentos, QList<qint64>{factura});
        QCOMPARE(venta().cliente(), e.sesion.nit_punto_venta);

        const db::Row f = fila(QStringLiteral("select f.fact_total, f.terc_nit, d.arti_cod, d.fade_desc, f.vehi_cod from "
                                              "facturas f join facturas_detalle d on d.fact_id = f.fact_id where f.fact_id = %1")
                                   .arg(factura));
        QCOMPARE(f.at(0).toMoney(), Money::fromInteger(150000));
        QCOMPARE(f.at(1).toString().trimmed(), QStringLiteral("52345678"));
        QCOMPARE(f.at(2).toString(), QStringLiteral("MENSUALIDAD"));
        QCOMPARE(f.at(3).toString(), descripcion);
        QCOMPARE(f.at(4).toString(), p.at(0));
        const db::Row recibo = fila(QStringLiteral("select sum(p.rcpa_monto) from recibos_caja_detalle d join recibos_caja_pago p "
                                                   "on p.reca_id = d.reca_id where d.rcde_tipodoc = 31 and d.rcde_iddoc = %1")
                                        .arg(factura));
        QCOMPARE(recibo.at(0).toMoney(), Money::fromInteger(150000));
        const db::Row periodo = fila(
            QStringLiteral("select mepe_desde, mepe_hasta, fact_id from mensualidad_periodos where mens_id = %1").arg(id));
        QCOMPARE(periodo.at(0).toDate(), d("2030/04/01"));
        QCOMPARE(periodo.at(1).toDate(), d("2030/04/30"));
        QCOMPARE(periodo.at(2).toInt(), factura);
        // No stay was touched.
        QCOMPARE(e.count(QStringLiteral("select count(*) from parqueadero where parq_factura = %1").arg(factura)), 0);

        const QList<Money> despues = cierre();
        QCOMPARE(despues[0] - antes[0], Money::fromInteger(1));
        QCOMPARE(despues[1] - antes[1], Money::fromInteger(150000));
        QCOMPARE(despues[2] - antes[2], contado ? Money::fromInteger(150000) : Money());
        QCOMPARE(despues[3] - antes[3], contado ? Money() : Money::fromInteger(150000));
        const QDate fecha = fila(QStringLiteral("select fact_fecha from facturas where fact_id = %1").arg(factura)).at(0).toDate();
        bool listada = false;
        for (const db::Row &row : e.company.query(QStringLiteral("select id, total, articulo from rep_comprobantes_fac(1, 'N', "
                                                                 "%1, %1, 'PQ', 'PQ', 1, 1, 'N', 0)")
                                                      .arg(sqltext::date(fecha))))
            if (row.at(0).toInt() == factura) {
                listada = true;
                QCOMPARE(row.at(1).toMoney(), Money::fromInteger(150000));
                QCOMPARE(row.at(2).toString(), QStringLiteral("MENSUALIDAD"));
            }
        QVERIFY(listada);

        // The second plate parks as a subscriber within the sold period.
        venta().reloj = [] { return mediodia(d("2030/04/15")); };
        const std::optional<int> estadia = venta().ingrese(p.at(1), 1);
        QVERIFY(estadia);
        QCOMPARE(fila(QStringLiteral("select parq_mensualidad from parqueadero where parq_id = %1").arg(*estadia)).at(0).toInt(),
                 id);

        // Days already sold are refused, and nothing is stored.
        const int antes_otra = facturas();
        QVERIFY(venta().inicie_mensualidad(id, {d("2030/04/20"), d("2030/05/19")}));
        venta().reciba(Money::fromInteger(150000));
        QCOMPARE(venta().grabe_contado(m_sinCajon), VentaPos::Resultado::Sigue);
        QCOMPARE(e.messages(), QStringList{QStringLiteral("La mensualidad ya tiene pagado el periodo del 2030/04/01 al "
                                                          "2030/04/30. No se grabó la factura de ") +
                                           kSuscriptor + u'.'});
        QCOMPARE(facturas(), antes_otra);
        venta().cancele_salida();
    }

    // A cancelled or unknown subscription, or a period that ends before it begins, is not sold.
    void venta_rechazada_data()
    {
        QTest::addColumn<bool>("activa");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QDate>("hasta");
        QTest::addColumn<QString>("articulo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("cancelled") << false << true << d("2030/04/30") << "MENSUALIDAD"
                                   << "La mensualidad no existe o está cancelada.";
        QTest::newRow("unknown") << true << false << d("2030/04/30") << "MENSUALIDAD"
                                 << "La mensualidad no existe o está cancelada.";
        QTest::newRow("ends before it begins") << true << true << d("2030/03/31") << "MENSUALIDAD"
                                               << "El periodo de la mensualidad no es válido.";
        QTest::newRow("article not configured")
            << true << true << d("2030/04/30") << "NO-EXISTE"
            << "El artículo de las mensualidades \"NO-EXISTE\" no existe o está inactivo. Revise la configuración "
               "\"ARTICULO DE LAS MENSUALIDADES\".";
    }
    void venta_rechazada()
    {
        QFETCH(bool, activa);
        QFETCH(bool, existe);
        QFETCH(QDate, hasta);
        QFETCH(QString, articulo);
        QFETCH(QString, mensaje);
        e.config(llaves::ArticuloMensualidades, articulo);
        const qint64 id = suscripcion(placas(), {}, activa);
        QVERIFY(!venta().inicie_mensualidad(existe ? id : 999999, {d("2030/04/01"), hasta}));
        QVERIFY(!venta().salida());
        QCOMPARE(e.messages().last(), mensaje);
        QCOMPARE(venta().cliente(), e.sesion.nit_punto_venta);
    }
};

QTEST_MAIN(tst_ventamensualidad)
#include "tst_ventamensualidad.moc"
