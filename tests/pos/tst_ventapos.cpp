// The exit as an engine, without a window, over the demo installation: what the cashier is asked
// to pay, what is stored as invoice, receipt and payment lines, and what each failure leaves.
#include "modulosdemo.h"

#include "data/codigotiquete.h"
#include "data/derechos.h"
#include "data/montos.h"
#include "pos/cajon.h"
#include "pos/ventapos.h"
#include "print/impresiondocumentos.h"
#include "print/pagedocument.h"
#include "print/reportjob.h"
#include "reports/perdidosservicio.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using db::Money;

namespace {
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
}

class tst_ventapos : public QObject {
    Q_OBJECT

    EntornoDemo e;
    ModulosDemo m_modulos;
    std::unique_ptr<VentaPos> m_venta;
    Cajon m_sinCajon;  // no drawer
    int m_placas = 0;

    VentaPos &venta() { return *m_venta; }
    void nueva_venta()
    {
        m_venta = std::make_unique<VentaPos>(m_modulos.modulos(), e.sesion);
        m_venta->cargue_referencias();
    }
    // A stay of type 10 (1,750 a started hour) that has just begun: liquidated as one unit.
    QString estadia()
    {
        const QString placa = QStringLiteral("VP%1").arg(++m_placas, 4, 10, QLatin1Char('0'));
        [&] { QVERIFY(venta().ingrese(placa, 10).has_value()); }();
        return placa;
    }
    db::Row fila(const QString &sql) { return e.company.queryFirst(sql); }
    Money suma_pagos(qint64 recibo)
    {
        return fila(QStringLiteral("select sum(rcpa_monto) from recibos_caja_pago where reca_id = %1").arg(recibo))
            .at(0)
            .toMoney();
    }
    qint64 recibo_de(qint64 factura)
    {
        const db::Row r = fila(QStringLiteral("select reca_id from recibos_caja_detalle where rcde_tipodoc = 31 and "
                                              "rcde_iddoc = %1").arg(factura));
        return r.isEmpty() ? 0 : r.at(0).toInt();
    }
    // Starts the exit of a 1,750 stay and pays it: 2,000 in cash, or 750 in cash and 1,000 by `forma`.
    void pague_salida(const QString &placa, bool contado, qint64 forma)
    {
        QVERIFY(venta().inicie_salida(placa));
        if (contado) {
            venta().reciba(m("2000"));
        } else {
            QVERIFY(venta().pase_a_formas());
            pague_con_formas({{1, m("750")}, {forma, m("1000")}});
        }
    }
    // The connection breaks once, at the first statement that starts with `sentencia`; `roto`
    // turns false then.
    static void rompa_en(const QString &sentencia, bool &roto)
    {
        roto = true;
        db::setStatementHook([&roto, sentencia](const QString &sql) {
            if (roto && sql.startsWith(sentencia, Qt::CaseInsensitive)) {
                roto = false;
                throw db::DbError(QStringLiteral("Unable to complete network request to host \"localhost\"."),
                                  {335544721}, -902);
            }
        });
    }
    void pague_con_formas(const QList<std::pair<qint64, Money>> &lineas)
    {
        for (const auto &[forma, monto] : lineas) {
            venta().pagos.nueva();
            venta().pagos.cambie_forma(forma);
            venta().pagos.edicion().monto = monto;
            venta().pagos.poste();
        }
    }

private slots:
    void initTestCase()
    {
        e.initTestCase(QStringLiteral("tst_ventapos"));
        e.company.execute(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo) values (10, 'PRUEBA', 1750, 0, 0, 'PARQ-AUTO')"));
    }
    void init()
    {
        e.init();
        m_modulos.init(e);
        nueva_venta();
    }
    void cleanup()
    {
        db::setStatementHook({});  // a broken connection of a failed case ends with it
        m_venta.reset();
        m_modulos.cleanup();
        e.cleanup();
    }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // The texts the cashier reads, exactly.
    void mensajes()
    {
        QCOMPARE(VentaPos::kNoEncontrado, QStringLiteral("No se encontró el vehículo "));
        QCOMPARE(VentaPos::kMenorQueFactura, QStringLiteral("El valor recibido es menor que el valor de la factura."));
        QCOMPARE(VentaPos::kTotalCero, QStringLiteral("No puede grabar una factura con total menor o igual a cero"));
        QCOMPARE(VentaPos::kSinFormaPago, QStringLiteral("Debe indicar una forma de pago."));
        QCOMPARE(VentaPos::kReciboPrevio,
                 QStringLiteral("Hay un recibo previo incorrectamente registrado. No se grabará recibo de caja."));
        QCOMPARE(VentaPos::kSinPrefijoRecibo, QStringLiteral("No se encontró el prefijo del recibo. No se grabará recibo."));
        QCOMPARE(VentaPos::kSinValorRecibo,
                 QStringLiteral("La factura no tiene valor a pagar. No se grabará recibo de caja."));
        QCOMPARE(VentaPos::kSinPendientes, QStringLiteral("No hay facturas sin recibo de caja."));
    }

    // The lookup brings the owner's name as a customer, the one the customer statement gives:
    // empty for an owner that is no customer and for a vehicle without owner.
    void vehiculo_con_su_dueno_data()
    {
        QTest::addColumn<QString>("placa");
        QTest::addColumn<QString>("nit");
        QTest::newRow("dueño cliente") << "ABC123" << "52345678";
        QTest::newRow("dueño que no es cliente") << "VD0001" << "830054321";
        QTest::newRow("sin dueño") << "VD0002" << "";
    }
    void vehiculo_con_su_dueno()
    {
        QFETCH(QString, placa);
        QFETCH(QString, nit);
        e.run(QStringLiteral("insert into vehiculos (vehi_cod, terc_nit, vehi_tipo) values ('VD0001', '830054321', 1)"),
              QStringLiteral("delete from vehiculos where vehi_cod = 'VD0001'"));
        e.run(QStringLiteral("insert into vehiculos (vehi_cod, vehi_tipo) values ('VD0002', 1)"),
              QStringLiteral("delete from vehiculos where vehi_cod = 'VD0002'"));
        const std::optional<DatosVehiculo> v = venta().busque_vehiculo(placa);
        QVERIFY(v);
        QCOMPARE(v->nit.trimmed(), nit);
        QCOMPARE(v->nombre_cliente, m_modulos.modulos().terceros.nombre_cliente(nit));
        QCOMPARE(v->nombre_cliente.isEmpty(), placa != QLatin1String("ABC123"));
        QVERIFY(!venta().busque_vehiculo(QStringLiteral("NO0000")));
    }

    // VAT mode × rounding × route × received: one amount flows from the screen to the paper.
    void cobro_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("d");
        QTest::addColumn<bool>("contado");
        QTest::addColumn<int>("recibido");  // against the total: -1 below, 0 equal, 1 above
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("iva");
        const struct {
            const char *modo;
            int d;
            const char *total, *iva;
        } casos[] = {{"S", 0, "1750", "279"},   // 1750 × 19 / 119 = 279.41
                     {"S", 2, "1800", "287"},   // 1750 rounds to 1800 (half to even); the VAT is the one in 1800
                     {"N", 0, "2082", "332"},   // 1750 + 332.50 = 2082.50, to even 2082
                     {"N", 2, "2100", "335"}};
        for (const auto &c : casos)
            for (bool contado : {true, false})
                for (int recibido : {-1, 0, 1})
                    QTest::addRow("%s d=%d %s %s", c.modo, c.d, contado ? "cash" : "forms",
                                  recibido < 0 ? "below" : recibido == 0 ? "equal" : "above")
                        << QString::fromLatin1(c.modo) << c.d << contado << recibido << QString::fromLatin1(c.total)
                        << QString::fromLatin1(c.iva);
    }
    void cobro()
    {
        QFETCH(QString, modo);
        QFETCH(int, d);
        QFETCH(bool, contado);
        QFETCH(int, recibido);
        QFETCH(QString, total);
        QFETCH(QString, iva);
        e.run(QStringLiteral("update prefijos set pref_ivainc = '%1' where tido_cod = 31 and pref_pre = 'PQ'").arg(modo),
              QStringLiteral("update prefijos set pref_ivainc = 'S' where tido_cod = 31 and pref_pre = 'PQ'"));
        venta().exponente = d;
        const QString placa = estadia();
        QVERIFY(venta().inicie_salida(placa));
        const Money t = m(total.toLatin1());
        // What the cash panel asks for is the invoice's total.
        QCOMPARE(venta().salida()->factura.total, t);
        QCOMPARE(venta().salida()->factura.ivamonto, m(iva.toLatin1()));
        QCOMPARE(venta().salida()->base_general, t - m(iva.toLatin1()));
        const Money dado = t + Money::fromInteger(500 * recibido);

        VentaPos::Resultado r;
        if (contado) {
            venta().reciba(dado);
            QCOMPARE(venta().salida()->cambio(), dado - t);
            QCOMPARE(venta().cubre_total(), recibido >= 0);
            r = venta().grabe_contado(m_sinCajon);
        } else {
            e.config(llaves::RecibidoMenor, QStringLiteral("NO"));
            QVERIFY(venta().pase_a_formas());
            // Cash 1000 and the rest (or less, or more) by debit card; a line never passes the total.
            pague_con_formas({{1, m("1000")}, {2, dado - m("1000")}});
            r = venta().grabe_formas(m_sinCajon);
        }
        if (recibido < 0) {
            QCOMPARE(r, VentaPos::Resultado::Sigue);
            QCOMPARE(e.messages(), QStringList{VentaPos::kMenorQueFactura});
            QCOMPARE(e.count(QStringLiteral("select count(*) from facturas where vehi_cod = '%1'").arg(placa)), 0);
            venta().cancele_salida();
            return;
        }
        QCOMPARE(r, VentaPos::Resultado::Grabado);
        QVERIFY(e.messages().isEmpty());
        const qint64 id = venta().ultima()->factura;
        const db::Row f = fila(QStringLiteral("select fact_total, fact_ivamonto, fact_recibido, fact_numero from facturas "
                                              "where fact_id = %1").arg(id));
        QCOMPARE(f.at(0).toMoney(), t);
        QCOMPARE(f.at(1).toMoney(), m(iva.toLatin1()));
        // Cash keeps what was handed over; payment forms what the lines say, never more than the total.
        QCOMPARE(f.at(2).toMoney(), contado ? dado : t);
        const db::Row l = fila(QStringLiteral("select fade_total, fade_ivamonto from facturas_detalle where fact_id = %1").arg(id));
        QCOMPARE(l.at(0).toMoney(), t);
        QCOMPARE(l.at(1).toMoney(), m(iva.toLatin1()));
        const qint64 recibo = recibo_de(id);
        QVERIFY(recibo != 0);
        QCOMPARE(fila(QStringLiteral("select reca_monto, reca_conc from recibos_caja where reca_id = %1").arg(recibo)).at(0).toMoney(), t);
        QCOMPARE(fila(QStringLiteral("select reca_conc from recibos_caja where reca_id = %1").arg(recibo)).at(0).toString(),
                 QStringLiteral("Abono inicial factura PQ") + f.at(3).toString());
        QCOMPARE(suma_pagos(recibo), t);
        QCOMPARE(e.count(QStringLiteral("select count(*) from parqueadero where parq_vehiculo = '%1' and parq_factura = %2")
                             .arg(placa)
                             .arg(id)),
                 1);
        // The printed invoice says the same.
        const db::Row p = fila(QStringLiteral("select first 1 totalfac, ivamonto, recibido, cambio, autorizacion from impr_factura(%1, 0)").arg(id));
        QCOMPARE(p.at(0).toMoney(), t);
        QCOMPARE(p.at(1).toMoney(), m(iva.toLatin1()));
        QCOMPARE(p.at(3).toMoney(), f.at(2).toMoney() - t);
        QCOMPARE(p.at(4).toString(), QStringLiteral("18764000012345"));  // the authorisation covering the number
    }

    // The exit owns its stay and its customer; the next sale starts clean.
    void nada_pasa_a_la_venta_siguiente()
    {
        const QString primera = estadia();
        const QString segunda = estadia();
        venta().cambie_cliente(QStringLiteral("52345678"));  // the owner, found by the lookup
        QVERIFY(venta().inicie_salida(primera));
        QCOMPARE(venta().salida()->factura.nit, QStringLiteral("52345678"));
        QCOMPARE(venta().salida()->estadia.placa, primera);
        venta().reciba(m("10000"));
        QCOMPARE(venta().grabe_contado(m_sinCajon), VentaPos::Resultado::Grabado);
        QCOMPARE(venta().cliente(), e.sesion.nit_punto_venta);
        QVERIFY(!venta().salida());

        QVERIFY(venta().inicie_salida(segunda));
        QCOMPARE(venta().salida()->factura.nit, e.sesion.nit_punto_venta);
        QVERIFY(!venta().salida()->recibido);  // the last amount received stays with its sale
        QCOMPARE(venta().salida()->factura.recibido, Money());
        QCOMPARE(venta().salida()->factura.lineas.at(0).item, 2);  // the window's line counter runs on
        // A customer chosen while the cash panel shows is the one the invoice bills.
        venta().cambie_cliente(QStringLiteral("52345678"));
        QCOMPARE(venta().salida()->factura.nit, QStringLiteral("52345678"));
        venta().cancele_salida();
        QCOMPARE(venta().cliente(), e.sesion.nit_punto_venta);
        QCOMPARE(e.count(QStringLiteral("select count(*) from facturas where vehi_cod = '%1'").arg(segunda)), 0);
    }

    // The sale's state follows the engine: waiting, a document offered, an exit in cash, with
    // payment forms, and back.
    void estado_de_la_venta()
    {
        const QString placa = estadia();
        QCOMPARE(venta().estado(), EstadoVenta::Inactivo);
        venta().ofrezca_impresion(true);
        QCOMPARE(venta().estado(), EstadoVenta::Impresion);
        venta().ofrezca_impresion(false);
        QVERIFY(venta().inicie_salida(placa));
        QCOMPARE(venta().estado(), EstadoVenta::Efectivo);
        QVERIFY(venta().pase_a_formas());
        QCOMPARE(venta().estado(), EstadoVenta::Formas);
        venta().cancele_salida();
        QCOMPARE(venta().estado(), EstadoVenta::Inactivo);
        // A refused exit leaves the point of sale waiting.
        QVERIFY(!venta().inicie_salida(QStringLiteral("NOESTA1")));
        QCOMPARE(venta().estado(), EstadoVenta::Inactivo);
    }

    // The code a scanner reads off the ticket starts the exit of that very stay, and only while
    // it is open; every other code is refused with what happened to it, nothing stored.
    void codigo_escaneado_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("open stay") << "abierta";
        QTest::newRow("closed stay") << "cerrada";
        QTest::newRow("stay deleted from the board") << "borrada";
        QTest::newRow("ticket printed before the seal") << "sin sello";
        QTest::newRow("code of no stay") << "desconocida";
        QTest::newRow("same stay number, another stay") << "ajena";
        QTest::newRow("one digit misread") << "errada";
        QTest::newRow("two digits swapped") << "traspuesta";
    }
    void codigo_escaneado()
    {
        QFETCH(QString, caso);
        const QString placa = estadia();
        const qint64 id = fila(QStringLiteral("select parq_id from parqueadero where parq_vehiculo = '%1'").arg(placa)).at(0).toInt();
        QString codigo = fixtures::codigo_tiquete(e.company, placa);
        QString esperado;
        if (caso == QLatin1String("cerrada")) {
            QVERIFY(venta().inicie_salida(placa));
            const Liquidacion liq = venta().salida()->liquidacion;
            venta().reciba(m("2000"));
            QCOMPARE(venta().grabe_contado(m_sinCajon), VentaPos::Resultado::Grabado);
            esperado = VentaPos::mensaje_tiquete_cerrado(codigo, placa, liq.fecfin, liq.horafin);
            QVERIFY(esperado.contains(Tfdm::fecha(liq.fecfin)));
        } else if (caso == QLatin1String("borrada")) {
            e.run(QStringLiteral("delete from parqueadero where parq_id = %1").arg(id));
            e.run(QStringLiteral("update auditoria set audi_razon = 'Ingresado por error' where tido_cod = 38 and "
                                 "audi_oper = 'D' and audi_iddoc = %1").arg(id));
            const db::Row a = fila(QStringLiteral("select audi_fecha, audi_hora from auditoria where tido_cod = 38 and "
                                                  "audi_oper = 'D' and audi_iddoc = %1").arg(id));
            esperado = VentaPos::mensaje_tiquete_borrado(codigo, a.at(0).toDate(), a.at(1).toTime(),
                                                         QStringLiteral("Ingresado por error"));
            QVERIFY(esperado.endsWith(QStringLiteral("Razón: Ingresado por error")));
        } else if (caso == QLatin1String("desconocida")) {
            codigo = codigotiquete::codigo(9'999'999, QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
            esperado = VentaPos::mensaje_tiquete_desconocido(codigo);
        } else if (caso == QLatin1String("ajena")) {
            // The same stay number, entered at another second: another lot's ticket, or one
            // printed after the backup this lot was restored from.
            const db::Row r = fila(QStringLiteral("select parq_fecini, parq_horaini from parqueadero where parq_id = %1").arg(id));
            QDateTime otra(r.at(0).toDate(), r.at(1).toTime());
            do
                otra = otra.addSecs(-1);
            while (codigotiquete::sello(id, otra) == codigotiquete::sello(id, QDateTime(r.at(0).toDate(), r.at(1).toTime())));
            codigo = codigotiquete::codigo(id, otra);
            esperado = VentaPos::mensaje_tiquete_ajeno(codigo);
        } else if (caso == QLatin1String("sin sello")) {
            // Printed before the seal: seven digits and the check digit, still read.
            const QString siete = QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0'));
            codigo = siete + QChar(u'0' + codigotiquete::digito_control(siete));
        } else if (caso == QLatin1String("errada")) {
            codigo[6] = QLatin1Char(codigo[6] == u'9' ? '0' : char(codigo[6].toLatin1() + 1));
            esperado = VentaPos::kCodigoErrado;
        } else if (caso == QLatin1String("traspuesta")) {
            // The last two adjacent digits that differ.
            auto i = codigo.size() - 2;
            while (codigo[i] == codigo[i + 1])
                --i;
            std::swap(codigo[i], codigo[i + 1]);
            esperado = VentaPos::kCodigoErrado;
        }
        e.dialogs->clear();
        const int facturas = e.count(QStringLiteral("select count(*) from facturas"));
        const bool abierta = venta().inicie_salida(codigo);
        QCOMPARE(abierta, caso == QLatin1String("abierta") || caso == QLatin1String("sin sello"));
        if (abierta) {
            QCOMPARE(venta().salida()->estadia.id, id);
            QCOMPARE(venta().salida()->estadia.placa, placa);
            QCOMPARE(venta().salida()->factura.vehiculo, placa);
            QCOMPARE(e.messages(), QStringList());
            venta().reciba(m("2000"));
            QCOMPARE(venta().grabe_contado(m_sinCajon), VentaPos::Resultado::Grabado);
            QCOMPARE(fila(QStringLiteral("select count(*) from parqueadero where parq_id = %1 and parq_factura <> 0").arg(id))
                         .at(0).toInt(), 1);
        } else {
            QCOMPARE(e.messages(), QStringList{esperado});
            QVERIFY(!venta().salida());
            QCOMPARE(e.count(QStringLiteral("select count(*) from facturas")), facturas);
        }
    }

    // Where the ticket is the way out, a typed plate of a vehicle inside goes on as a lost ticket;
    // the ticket's code still lets it out as ever. Off or on, a text longer than a plate is
    // refused whole, at the entry and at the exit, never cut into a plate.
    void salida_por_placa_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::newRow("allowed") << "SI";
        QTest::newRow("ticket only") << "NO";
    }
    void salida_por_placa()
    {
        QFETCH(QString, valor);
        const QString llave = llaves::SalidaPorPlaca.texto_nombre();
        e.run(QStringLiteral("update configuracion set conf_valor = '%1' where conf_propiedad = '%2'").arg(valor, llave),
              QStringLiteral("update configuracion set conf_valor = 'SI' where conf_propiedad = '%1'").arg(llave));
        e.dm->cargue_configuracion();
        e.derecho(Derecho::TiquetePerdido, true);
        const bool porPlaca = valor == QLatin1String("SI");
        const QString placa = estadia();
        QVERIFY(venta().inicie_salida(placa));
        QCOMPARE(venta().estado(), porPlaca ? EstadoVenta::Efectivo : EstadoVenta::TiquetePerdido);
        QCOMPARE(e.messages(), porPlaca ? QStringList() : QStringList{VentaPos::kSalidaConTiquete});
        if (!porPlaca)
            QCOMPARE(venta().tiquete_perdido()->placa, placa);
        venta().cancele_salida();
        QCOMPARE(venta().estado(), EstadoVenta::Inactivo);
        e.dialogs->clear();
        // A plate with nothing inside is not found, either way.
        QVERIFY(!venta().inicie_salida(QStringLiteral("NOESTA3")));
        QCOMPARE(e.messages(), QStringList{VentaPos::kNoEncontrado + QStringLiteral("NOESTA3")});
        e.dialogs->clear();
        // The ticket's code.
        QVERIFY(venta().inicie_salida(fixtures::codigo_tiquete(e.company, placa)));
        QCOMPARE(e.messages(), QStringList());
        QCOMPARE(venta().estado(), EstadoVenta::Efectivo);
        QCOMPARE(venta().salida()->estadia.placa, placa);
        venta().cancele_salida();
        // Too long for a plate.
        const QString largo = QStringLiteral("ABC1234567");
        QVERIFY(!venta().inicie_salida(largo));
        QVERIFY(!venta().ingrese(largo, 10));
        QVERIFY(!venta().inicie_tiquete_perdido(largo));
        QCOMPARE(e.messages(), QStringList(3, VentaPos::mensaje_placa_larga(largo)));
        QCOMPARE(e.count(QStringLiteral("select count(*) from parqueadero where parq_vehiculo starting with 'ABC1234'")), 0);
    }

    // A code is never taken for the plate of a vehicle that enters.
    void codigo_no_entra_como_placa()
    {
        const QString codigo = codigotiquete::codigo(1234, QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
        QVERIFY(!venta().ingrese(codigo, 10));
        QCOMPARE(e.messages(), QStringList{VentaPos::kCodigoNoEsPlaca});
        QCOMPARE(e.count(QStringLiteral("select count(*) from parqueadero where parq_vehiculo = '%1'").arg(codigo)), 0);
    }

    // A lost ticket is let out only with a supervisor's say: the cashier's own right, else the
    // supervisor's password; refused, nothing changes.
    void tiquete_perdido_autorizado_data()
    {
        QTest::addColumn<bool>("derecho");
        QTest::addColumn<int>("clave");  // -1: no signature window; 0: cancelled; 1: SUPERVISOR1 signs
        QTest::addColumn<QString>("autoriza");  // empty: refused
        QTest::addColumn<int>("preguntas");     // times a signature was asked
        QTest::newRow("cashier holds the right") << true << 1 << "CAJERO" << 0;
        QTest::newRow("a supervisor signs") << false << 1 << "SUPERVISOR1" << 1;
        QTest::newRow("signature cancelled") << false << 0 << "" << 1;
        QTest::newRow("no one to sign") << false << -1 << "" << 0;
    }
    void tiquete_perdido_autorizado()
    {
        QFETCH(bool, derecho);
        QFETCH(int, clave);
        QFETCH(QString, autoriza);
        QFETCH(int, preguntas);
        e.derecho(Derecho::TiquetePerdido, derecho);
        int preguntado = 0;
        const QString placa = estadia();
        if (clave >= 0)
            venta().firma_supervisor = [&](Derecho d, const QString &que) -> std::optional<QString> {
                ++preguntado;
                [&] { QCOMPARE(d, Derecho::TiquetePerdido); QVERIFY(que.contains(placa)); }();
                return clave == 1 ? std::optional(QStringLiteral("SUPERVISOR1")) : std::nullopt;
            };
        const int facturas = e.count(QStringLiteral("select count(*) from facturas"));
        const bool autorizado = venta().inicie_tiquete_perdido(placa);
        QCOMPARE(preguntado, preguntas);
        QCOMPARE(autorizado, !autoriza.isEmpty());
        if (!autorizado) {
            QCOMPARE(e.messages(), QStringList{VentaPos::kPerdidoSinAutorizacion});
            QCOMPARE(venta().estado(), EstadoVenta::Inactivo);
            QCOMPARE(e.count(QStringLiteral("select count(*) from facturas")), facturas);
            return;
        }
        QCOMPARE(venta().estado(), EstadoVenta::TiquetePerdido);
        QCOMPARE(venta().tiquete_perdido()->autoriza, autoriza);
        // Who claims the vehicle is required, both document and name.
        QVERIFY(!venta().confirme_reclamante(QStringLiteral("79123456"), QStringLiteral("  ")));
        QCOMPARE(e.messages(), QStringList{VentaPos::kPerdidoSinReclamante});
        QCOMPARE(venta().estado(), EstadoVenta::TiquetePerdido);
        QVERIFY2(venta().confirme_reclamante(QStringLiteral(" 79123456 "), QStringLiteral("Pedro Pérez")), qPrintable(e.messages().join(u'|')));
        QCOMPARE(venta().estado(), EstadoVenta::Efectivo);

        // One invoice: the stay (1,750) and the lost ticket (20,000), VAT 19 % included in each.
        const Factura &f = venta().salida()->factura;
        QCOMPARE(f.lineas.size(), std::size_t(2));
        QCOMPARE(f.lineas.at(0).articulo, QStringLiteral("PARQ-AUTO"));
        QCOMPARE(f.lineas.at(0).total, m("1750"));
        QCOMPARE(f.lineas.at(1).articulo, QStringLiteral("PARQ-PERDIDO"));
        QCOMPARE(f.lineas.at(1).cant, m("1"));
        QCOMPARE(f.lineas.at(1).total, m("20000"));
        QCOMPARE(f.lineas.at(1).ivamonto, m("3193"));
        QCOMPARE(f.total, m("21750"));
        QCOMPARE(f.ivamonto, f.lineas.at(0).ivamonto + m("3193"));
        venta().reciba(m("22000"));
        QCOMPARE(venta().grabe_contado(m_sinCajon), VentaPos::Resultado::Grabado);
        QCOMPARE(e.messages(), QStringList{VentaPos::kPerdidoSinReclamante});

        const db::Row p = fila(QStringLiteral("select parq_id, parq_factura, parq_reclama_documento, parq_reclama_nombre "
                                              "from parqueadero where parq_vehiculo = '%1'").arg(placa));
        QVERIFY(p.at(1).toInt() != 0);
        QCOMPARE(p.at(2).toString(), QStringLiteral("79123456"));
        QCOMPARE(p.at(3).toString(), QStringLiteral("Pedro Pérez"));
        const db::Row fac = fila(QStringLiteral("select fact_total, (select count(*) from facturas_detalle d where "
                                                "d.fact_id = f.fact_id) from facturas f where fact_id = %1")
                                     .arg(p.at(1).toInt()));
        QCOMPARE(fac.at(0).toMoney(), m("21750"));
        QCOMPARE(fac.at(1).toInt(), 2);
        const db::Row a = fila(QStringLiteral("select audi_cod, audi_usuario, audi_razon from auditoria where tido_cod = 38 "
                                              "and audi_oper = 'P' and audi_iddoc = %1").arg(p.at(0).toInt()));
        QCOMPARE(a.at(0).toString(), autoriza);
        QCOMPARE(a.at(1).toString(), QStringLiteral("CAJERO"));
        QVERIFY(a.at(2).toString().contains(QStringLiteral("79123456 Pedro Pérez")));
        // The supervisors' list of lost tickets shows it whole.
        const QList<perdidos::Linea> lista = perdidos::lineas(e.company, QDate(2000, 1, 1), QDate(2100, 1, 1));
        const auto linea = std::find_if(lista.cbegin(), lista.cend(),
                                        [&](const perdidos::Linea &l) { return l.estadia == p.at(0).toInt(); });
        QVERIFY(linea != lista.cend());
        QCOMPARE(linea->placa, placa);
        QCOMPARE(linea->documento, QStringLiteral("79123456"));
        QCOMPARE(linea->nombre, QStringLiteral("Pedro Pérez"));
        QCOMPARE(linea->factura, QStringLiteral("PQ") + fila(QStringLiteral("select fact_numero from facturas where fact_id = %1")
                                                                   .arg(p.at(1).toInt())).at(0).toString());
        QCOMPARE(linea->cobro, std::optional(m("20000")));
        QCOMPARE(linea->cajero, QStringLiteral("CAJERO"));
        QCOMPARE(linea->autoriza, autoriza);
        QVERIFY(linea->entrada.isValid() && linea->autorizado >= linea->entrada);
        const exports::Table t = perdidos::tabla({*linea});
        QCOMPARE(t.headers.size(), t.rows.at(0).size());
        QCOMPARE(t.rows.at(0).at(7).toDouble(), 20000.0);
        // The stay's exit paid the same receipt as any other.
        QVERIFY(recibo_de(p.at(1).toInt()) != 0);
        QCOMPARE(suma_pagos(recibo_de(p.at(1).toInt())), m("21750"));
    }

    // Refused before anyone is asked for a password: no plate or a ticket's code, a plate with no
    // open stay, a charge that is not configured.
    void tiquete_perdido_rechazado_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no plate") << "sin placa" << VentaPos::kPerdidoSinPlaca;
        QTest::newRow("a ticket's code") << "codigo" << VentaPos::kPerdidoSinPlaca;
        QTest::newRow("not inside") << "afuera" << VentaPos::kNoEncontrado + QStringLiteral("NOESTA2");
        QTest::newRow("no article") << "sin articulo" << VentaPos::kPerdidoSinCobro;
        QTest::newRow("price not an amount") << "valor malo" << VentaPos::kPerdidoSinCobro;
        QTest::newRow("price zero") << "valor cero" << VentaPos::kPerdidoSinCobro;
    }
    void tiquete_perdido_rechazado()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        int preguntado = 0;
        venta().firma_supervisor = [&](Derecho, const QString &) {
            ++preguntado;
            return std::optional(QStringLiteral("SUPERVISOR1"));
        };
        QString placa = estadia();
        const auto configure = [&](const QString &llave, const QString &valor) {
            const QString antes = fila(QStringLiteral("select conf_valor from configuracion where conf_propiedad = '%1'").arg(llave))
                                      .at(0).toString();
            e.run(QStringLiteral("update configuracion set conf_valor = '%1' where conf_propiedad = '%2'").arg(valor, llave),
                  QStringLiteral("update configuracion set conf_valor = '%1' where conf_propiedad = '%2'").arg(antes, llave));
            e.dm->cargue_configuracion();
        };
        if (caso == QLatin1String("sin placa"))
            placa.clear();
        else if (caso == QLatin1String("codigo"))
            placa = codigotiquete::codigo(77, QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
        else if (caso == QLatin1String("afuera"))
            placa = QStringLiteral("NOESTA2");
        else if (caso == QLatin1String("sin articulo"))
            configure(llaves::ArticuloTiquetePerdido.texto_nombre(), QStringLiteral("NO-EXISTE"));
        else if (caso == QLatin1String("valor malo"))
            configure(llaves::ValorTiquetePerdido.texto_nombre(), QStringLiteral("veinte mil"));
        else if (caso == QLatin1String("valor cero"))
            configure(llaves::ValorTiquetePerdido.texto_nombre(), QStringLiteral("0"));
        QVERIFY(!venta().inicie_tiquete_perdido(placa));
        QCOMPARE(e.messages(), QStringList{mensaje});
        QCOMPARE(preguntado, 0);
        QCOMPARE(venta().estado(), EstadoVenta::Inactivo);
    }

    // What a cashier types into the plate box reaches the statements as text, whatever it holds.
    void placas_hostiles_data()
    {
        QTest::addColumn<QString>("placa");
        QTest::newRow("quote") << "O'RE1";
        QTest::newRow("statement end") << "A';--";
        QTest::newRow("comment") << "/*B*/";
        QTest::newRow("semicolon") << "X;DEL";
        QTest::newRow("accents") << "ÑÁÜ123";
    }
    void placas_hostiles()
    {
        QFETCH(QString, placa);
        QVERIFY(venta().ingrese(placa, 10).has_value());
        QVERIFY(!venta().ingrese(placa, 10).has_value());  // inside: refused, with its message
        QVERIFY(e.messages().last().startsWith(QStringLiteral("El vehiculo ") + placa + QStringLiteral(" ya ingreso en ")));
        QVERIFY(venta().inicie_salida(placa));
        venta().reciba(m("2000"));
        QCOMPARE(venta().grabe_contado(m_sinCajon), VentaPos::Resultado::Grabado);
        QCOMPARE(e.count(QStringLiteral("select count(*) from facturas where vehi_cod = ") + sqltext::text(placa)), 1);
        QCOMPARE(e.count(QStringLiteral("select count(*) from parqueadero where parq_factura <> 0 and parq_vehiculo = ") +
                         sqltext::text(placa)),
                 1);
    }
    void placa_fuera_del_juego_de_caracteres()
    {
        const QString placa = QStringLiteral("AB\U0001F697");  // a car emoji
        try {
            venta().ingrese(placa, 10);
            QFAIL("stored");
        } catch (const db::DbError &error) {
            QVERIFY(error.message().startsWith(QStringLiteral("El texto tiene caracteres que la base de datos no puede guardar")));
        }
        QCOMPARE(e.count(QStringLiteral("select count(*) from parqueadero where parq_vehiculo starting with 'AB'")), 0);
    }

    // The stay is closed with the exit it was charged for, and the invoice sells its type's article.
    void la_estadia_se_cierra_como_se_liquido()
    {
        const QString placa = QStringLiteral("MOTO01");
        QVERIFY(venta().ingrese(placa, 2).has_value());  // a motorcycle
        QVERIFY(venta().inicie_salida(placa));
        const Liquidacion liq = venta().salida()->liquidacion;
        QCOMPARE(venta().salida()->factura.lineas.at(0).articulo, QStringLiteral("PARQ-MOTO"));
        venta().reciba(liq.total);
        QCOMPARE(venta().grabe_contado(m_sinCajon), VentaPos::Resultado::Grabado);
        const db::Row p = fila(QStringLiteral("select parq_fecfin, parq_horafin, parq_cant, parq_tarifa from parqueadero "
                                              "where parq_vehiculo = 'MOTO01'"));
        QCOMPARE(p.at(0).toDate(), liq.fecfin);
        QCOMPARE(p.at(1).toTime(), liq.horafin);
        QCOMPARE(p.at(2).toInt(), liq.cant);
        QCOMPARE(p.at(3).toMoney(), liq.prunit);
    }

    // No money, no drawer: a zero-total exit stores its invoice and nothing reaches the drawer.
    void total_cero_no_abre_el_cajon()
    {
        QTemporaryDir dir;
        const QString dispositivo = dir.filePath(QStringLiteral("lp0"));
        QFile(dispositivo).open(QIODevice::WriteOnly);
        qputenv("PQ_PRN", dispositivo.toLocal8Bit());
        Cajon cajon(QStringLiteral("LPT1"));
        e.run(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo) values (11, 'GRATIS', 0, 0, 0, 'PARQ-AUTO')"));
        nueva_venta();
        QVERIFY(venta().ingrese(QStringLiteral("GRATIS1"), 11).has_value());
        QVERIFY(venta().inicie_salida(QStringLiteral("GRATIS1")));
        QCOMPARE(venta().salida()->factura.total, Money());
        QCOMPARE(venta().grabe_contado(cajon), VentaPos::Resultado::Grabado);
        QCOMPARE(e.messages(), QStringList{VentaPos::kSinValorRecibo});
        QCOMPARE(QFile(dispositivo).size(), 0);
        // A paid exit does reach it.
        const QString placa = estadia();
        QVERIFY(venta().inicie_salida(placa));
        venta().reciba(m("2000"));
        QCOMPARE(venta().grabe_contado(cajon), VentaPos::Resultado::Grabado);
        QCOMPARE(QFile(dispositivo).size(), Cajon::comando_impresora.size());
        qunsetenv("PQ_PRN");
    }

    // A receipt that fails after the invoice was committed: the cashier is told what was stored,
    // the sale ends, and the receipt is stored afterwards with the lines it was paid with.
    void recibo_que_falla_se_graba_despues()
    {
        e.run(QStringLiteral("create exception e_prueba_recibo 'recibo rechazado'"),
              QStringLiteral("drop exception e_prueba_recibo"));
        e.run(QStringLiteral("create trigger t_prueba_recibo for recibos_caja before insert as "
                             "begin exception e_prueba_recibo; end"),
              QStringLiteral("drop trigger t_prueba_recibo"));
        const QString placa = estadia();
        QVERIFY(venta().inicie_salida(placa));
        QVERIFY(venta().pase_a_formas());
        pague_con_formas({{1, m("750")}, {3, m("1000")}});
        QCOMPARE(venta().grabe_formas(m_sinCajon), VentaPos::Resultado::Grabado);
        const VentaPos::Grabada g = *venta().ultima();
        QVERIFY(!g.recibo);
        const db::Row f = fila(QStringLiteral("select pref_pre, fact_numero, fact_recibido from facturas where fact_id = %1").arg(g.factura));
        QCOMPARE(f.at(2).toMoney(), m("1750"));
        QCOMPARE(e.messages().size(), 2);  // the database's refusal, then what was stored
        QCOMPARE(e.messages().last(),
                 QStringLiteral("La factura de la placa ") + placa +
                     QStringLiteral(" por $1.750 quedó grabada y el vehículo salió, pero su recibo de caja no se grabó. "
                                    "Grábelo con \"F8: Recibo pendiente\"."));
        QVERIFY(!venta().salida());
        QCOMPARE(e.count(QStringLiteral("select count(*) from parqueadero where parq_vehiculo = '%1' and parq_factura = %2")
                             .arg(placa)
                             .arg(g.factura)),
                 1);
        QCOMPARE(recibo_de(g.factura), 0);

        e.company.execute(QStringLiteral("drop trigger t_prueba_recibo"));
        e.undo.removeAll(QStringLiteral("drop trigger t_prueba_recibo"));
        QVERIFY(venta().grabe_recibo_pendiente());
        const qint64 recibo = recibo_de(g.factura);
        QVERIFY(recibo != 0);
        QCOMPARE(suma_pagos(recibo), m("1750"));
        QCOMPARE(e.count(QStringLiteral("select count(*) from recibos_caja_pago where reca_id = %1 and fopa_id = 3").arg(recibo)), 1);
        QCOMPARE(venta().ultima_factura()->factura, g.factura);  // "F7: Reimprimir" prints it
    }

    // The connection breaks at each step of an exit, on both routes. Before the invoice's commit
    // nothing is stored and the cashier tries again; after it the sale ends, the message says the
    // receipt is missing, and "F8: Recibo pendiente" stores it once the line is back. Never two
    // invoices for a stay, never an invoice whose stay stays open.
    void conexion_rota_en_cada_paso_data()
    {
        QTest::addColumn<QString>("sentencia");  // the statement that finds the connection broken
        QTest::addColumn<bool>("contado");
        QTest::addColumn<bool>("factura_grabada");
        const struct {
            const char *nombre, *sentencia;
            bool grabada;
        } pasos[] = {{"invoice identifier", "EXECUTE PROCEDURE CAMBIE_ID_FACTURA", false},
                     {"invoice header", "insert into FACTURAS (", false},
                     {"invoice line", "insert into FACTURAS_DETALLE", false},
                     {"stay closing", "UPDATE PARQUEADERO", false},
                     {"number read back", "SELECT * FROM FACTURAS WHERE FACT_ID = ?", true},
                     {"receipt preparation", "select auto_prefrdc", true},
                     {"receipt identifier", "EXECUTE PROCEDURE CAMBIE_ID_RECICAJA", true},
                     {"receipt payment line", "insert into RECIBOS_CAJA_PAGO", true}};
        for (const auto &p : pasos)
            for (bool contado : {true, false}) {
                // Forms prepare their receipt before the invoice is stored.
                if (!contado && QByteArray(p.sentencia) == "select auto_prefrdc")
                    continue;
                QTest::addRow("%s, %s", p.nombre, contado ? "cash" : "forms")
                    << QString::fromLatin1(p.sentencia) << contado << p.grabada;
            }
    }
    void conexion_rota_en_cada_paso()
    {
        QFETCH(QString, sentencia);
        QFETCH(bool, contado);
        QFETCH(bool, factura_grabada);
        const QString placa = estadia();
        pague_salida(placa, contado, 2);
        bool roto;
        rompa_en(sentencia, roto);
        auto grabe = [&] { return contado ? venta().grabe_contado(m_sinCajon) : venta().grabe_formas(m_sinCajon); };
        const VentaPos::Resultado r = grabe();
        db::setStatementHook({});
        QVERIFY(!roto);
        const QString facturas = QStringLiteral("select count(*) from facturas where vehi_cod = '%1'").arg(placa);
        const QString abierta = QStringLiteral("select count(*) from parqueadero where parq_vehiculo = '%1' and parq_factura = 0").arg(placa);
        if (!factura_grabada) {
            // Nothing was stored: the exit stays on its panel and the cashier saves again.
            QCOMPARE(r, VentaPos::Resultado::Sigue);
            QCOMPARE(e.count(facturas), 0);
            QCOMPARE(e.count(abierta), 1);
            QVERIFY(venta().salida());
            QCOMPARE(grabe(), VentaPos::Resultado::Grabado);
            QVERIFY(venta().ultima()->recibo);
        } else {
            QCOMPARE(r, VentaPos::Resultado::Grabado);
            QVERIFY(!venta().salida());
            QVERIFY(e.messages().last().contains(QStringLiteral("su recibo de caja no se grabó")));
            QCOMPARE(recibo_de(venta().ultima()->factura), 0);
            e.dialogs->answerYes();  // after a restart the receipt would be asked for
            QVERIFY(venta().grabe_recibo_pendiente());
        }
        QCOMPARE(e.count(facturas), 1);
        QCOMPARE(e.count(abierta), 0);
        const qint64 id = fila(QStringLiteral("select fact_id from facturas where vehi_cod = '%1'").arg(placa)).at(0).toInt();
        const qint64 recibo = recibo_de(id);
        QVERIFY(recibo != 0);
        QCOMPARE(suma_pagos(recibo), m("1750"));
        QCOMPARE(fila(QStringLiteral("select r.reca_conc from recibos_caja r where r.reca_id = %1").arg(recibo)).at(0).toString(),
                 QStringLiteral("Abono inicial factura PQ") +
                     fila(QStringLiteral("select fact_numero from facturas where fact_id = %1").arg(id)).at(0).toString());
        // Forms keep their lines for the pending receipt.
        QCOMPARE(e.count(QStringLiteral("select count(*) from recibos_caja_pago where reca_id = %1").arg(recibo)), contado ? 1 : 2);
    }

    // After a restart the program finds the invoice without receipt itself and asks before
    // recording it as paid in cash.
    void recibo_pendiente_tras_reiniciar()
    {
        const QString placa = estadia();
        QVERIFY(venta().inicie_salida(placa));
        venta().reciba(m("2000"));
        // The receipt prefix is missing at the moment of the exit: the invoice is stored without one.
        e.run(QStringLiteral("update autorizaciones set auto_prefrdc = null where tido_cod = 31 and pref_pre = 'PQ'"),
              QStringLiteral("update autorizaciones set auto_prefrdc = 'RC' where tido_cod = 31 and pref_pre = 'PQ'"));
        QCOMPARE(venta().grabe_contado(m_sinCajon), VentaPos::Resultado::Grabado);
        QCOMPARE(e.messages(), QStringList{VentaPos::kSinPrefijoRecibo});
        const qint64 factura = venta().ultima()->factura;
        e.company.execute(QStringLiteral("update autorizaciones set auto_prefrdc = 'RC' where tido_cod = 31 and pref_pre = 'PQ'"));

        nueva_venta();  // the program started again
        e.dialogs->answerNo();
        QVERIFY(!venta().grabe_recibo_pendiente());
        QCOMPARE(recibo_de(factura), 0);
        e.dialogs->answerYes();
        QVERIFY(venta().grabe_recibo_pendiente());
        QCOMPARE(e.messages().last(), QStringLiteral("La factura PQ%1 de $1.750 no tiene recibo de caja. "
                                                     "¿Grabar su recibo pagado en efectivo?")
                                          .arg(fila(QStringLiteral("select fact_numero from facturas where fact_id = %1").arg(factura))
                                                   .at(0)
                                                   .toString()));
        QCOMPARE(suma_pagos(recibo_de(factura)), m("1750"));
        e.dialogs->answerYes();
        QVERIFY(!venta().grabe_recibo_pendiente());
        QCOMPARE(e.messages().last(), VentaPos::kSinPendientes);
    }

    // Whatever the cashier did to finish the day after a receipt was lost (store it with "F8:
    // Recibo pendiente" at once or after a restart, press F8 once more, print the invoice again),
    // the closing counts each peso of the invoice once: in the total, in the payment forms of
    // its one receipt, and nothing left owed.
    void el_cierre_cuenta_cada_peso_una_vez_data()
    {
        QTest::addColumn<bool>("contado");
        QTest::addColumn<bool>("reinicio");  // the program started again before F8
        QTest::addColumn<QList<Money>>("formas");  // what forms 1 to 5 gain in the closing
        const Money cero;
        QTest::newRow("cash, F8 at once") << true << false << QList<Money>{m("1750"), cero, cero, cero, cero};
        QTest::newRow("forms, F8 at once") << false << false << QList<Money>{m("750"), cero, m("1000"), cero, cero};
        QTest::newRow("cash, F8 after a restart") << true << true << QList<Money>{m("1750"), cero, cero, cero, cero};
        // After a restart the forms are gone: the cashier is asked to record it as cash.
        QTest::newRow("forms, F8 after a restart") << false << true << QList<Money>{m("1750"), cero, cero, cero, cero};
    }
    void el_cierre_cuenta_cada_peso_una_vez()
    {
        QFETCH(bool, contado);
        QFETCH(bool, reinicio);
        QFETCH(QList<Money>, formas);
        e.config(llaves::PrevisualizarImpresion, QStringLiteral("NO"));
        // nrofac, totalfac, formap1 to formap5, cartera of the working day's closing.
        auto cierre = [this] {
            const db::Row r = e.company.queryFirst(QStringLiteral("select nrofac, totalfac, formap1, formap2, formap3, "
                                                                  "formap4, formap5, cartera from cierre_facturacion(?, 1, 'PQ')"),
                                                   {e.sesion.fecha_trabajo});
            QList<Money> cifras{Money::fromInteger(r.at(0).toInt())};
            for (int i = 1; i < r.size(); ++i)
                cifras << r.at(i).toMoney();
            return cifras;
        };
        const QList<Money> antes = cierre();

        pague_salida(estadia(), contado, 3);
        bool roto;
        rompa_en(QStringLiteral("EXECUTE PROCEDURE CAMBIE_ID_RECICAJA"), roto);
        const VentaPos::Resultado r = contado ? venta().grabe_contado(m_sinCajon) : venta().grabe_formas(m_sinCajon);
        db::setStatementHook({});
        QVERIFY(!roto);
        QCOMPARE(r, VentaPos::Resultado::Grabado);
        const qint64 factura = venta().ultima()->factura;
        QCOMPARE(recibo_de(factura), 0);
        if (reinicio)
            nueva_venta();
        e.dialogs->answerYes();  // after a restart the receipt is asked for
        QVERIFY(venta().grabe_recibo_pendiente());
        e.dialogs->answerYes();
        QVERIFY(!venta().grabe_recibo_pendiente());

        // "F7: Reimprimir" prints the same invoice again.
        const std::optional<VentaPos::Grabada> ultima = venta().ultima_factura();
        QVERIFY(ultima);
        QCOMPARE(ultima->factura, factura);
        QStringList impresos;
        {
            const fixtures::AtScopeEnd sinObservador([] { ReportJob::setObserver({}); });
            ReportJob::setObserver([&impresos](const ReportJob &job, const PageDocument &) { impresos << job.title; });
            ImpresionDocumentos(*e.dm, e.sesion).imprima_factura(int(ultima->factura), ultima->numero);
        }
        QCOMPARE(impresos, QStringList{QStringLiteral("Factura de venta No. ") + ultima->numero});

        const QList<Money> despues = cierre();
        QCOMPARE(despues[0] - antes[0], Money::fromInteger(1));
        QCOMPARE(despues[1] - antes[1], m("1750"));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(despues[2 + i] - antes[2 + i], formas[i]);
        QCOMPARE(despues[7], antes[7]);
    }

    // A night shift signed in on 2014/06/15 sells after midnight: the invoice carries that working
    // date and belongs to its closing. With "PERMITIR VALOR RECIBIDO MENOR AL VALOR DE LA FACTURA"
    // on, paying 1,000 of 1,750 stores a receipt of 1,000 and leaves 750 receivable.
    void pago_parcial_en_el_cierre_de_su_jornada()
    {
        e.sesion.recibido_menor = true;
        e.sesion.fecha_trabajo = QDate(2014, 6, 15);
        nueva_venta();
        QVERIFY(venta().inicie_salida(estadia()));
        QVERIFY(venta().pase_a_formas());
        pague_con_formas({{3, m("1000")}});
        QCOMPARE(venta().grabe_formas(m_sinCajon), VentaPos::Resultado::Grabado);
        const qint64 factura = venta().ultima()->factura;
        QCOMPARE(fila(QStringLiteral("select fact_fecha_trabajo from facturas where fact_id = %1").arg(factura)).at(0).toDate(),
                 QDate(2014, 6, 15));
        const qint64 recibo = recibo_de(factura);
        const db::Row r = fila(QStringLiteral("select d.rcde_abono, r.reca_monto from recibos_caja_detalle d join recibos_caja r "
                                              "on r.reca_id = d.reca_id where d.reca_id = %1").arg(recibo));
        QCOMPARE(r.at(0).toMoney(), m("1000"));
        QCOMPARE(r.at(1).toMoney(), m("1000"));
        const db::Row c = fila(QStringLiteral("select nrofac, totalfac, formap3, cartera, descuadre from "
                                              "cierre_facturacion('2014/06/15', 1, 'PQ')"));
        QCOMPARE(c.at(0).toInt(), 1);
        QCOMPARE(c.at(1).toMoney(), m("1750"));
        QCOMPARE(c.at(2).toMoney(), m("1000"));
        QCOMPARE(c.at(3).toMoney(), m("750"));
        QVERIFY(c.at(4).isNull());
    }

    // Automatic payment numbers are taken when the receipt is stored: a number another point of
    // sale stored meanwhile is not given twice.
    void numeros_automaticos_no_se_repiten()
    {
        e.config(llaves::NumeracionFormasPago, QStringLiteral("SI"));
        e.sesion.numeracion_formas_pago = true;
        nueva_venta();
        const QString placa = estadia();
        QVERIFY(venta().inicie_salida(placa));
        QVERIFY(venta().pase_a_formas());
        pague_con_formas({{2, m("1750")}});
        const QString propuesto = venta().pagos.lineas().at(0).numero;
        // Another point of sale proposes the same number and stores its receipt first.
        std::unique_ptr<VentaPos> primera = std::move(m_venta);
        nueva_venta();
        const QString otra = estadia();
        QVERIFY(venta().inicie_salida(otra));
        QVERIFY(venta().pase_a_formas());
        pague_con_formas({{2, m("1750")}});
        QCOMPARE(venta().pagos.lineas().at(0).numero, propuesto);
        QCOMPARE(venta().grabe_formas(m_sinCajon), VentaPos::Resultado::Grabado);
        m_venta = std::move(primera);
        QCOMPARE(venta().grabe_formas(m_sinCajon), VentaPos::Resultado::Grabado);
        const qint64 recibo = recibo_de(venta().ultima()->factura);
        QCOMPARE(fila(QStringLiteral("select rcpa_numero from recibos_caja_pago where reca_id = %1").arg(recibo)).at(0).toString(),
                 QStringLiteral("%1").arg(propuesto.toInt() + 1, 6, 10, QLatin1Char('0')));
    }
};

QTEST_MAIN(tst_ventapos)
#include "tst_ventapos.moc"
