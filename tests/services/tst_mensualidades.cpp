// Monthly subscriptions: the rule that says whether a plate parks as a subscriber on a day, the
// periods a sale proposes, and the owner's statements (create, search, cancel, ending soon) over a
// demo company.
#include "entornodemo.h"

#include "services/mensualidades.h"

using E = Cobertura::Estado;

Q_DECLARE_METATYPE(Cobertura::Estado)

namespace {

QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), u"yyyy/MM/dd"); }

PeriodoPlaca pagado(qint64 mensualidad, const char *desde, const char *hasta, bool activa = true)
{
    return {mensualidad, activa, d(desde), d(hasta)};
}

} // namespace

class tst_mensualidades : public QObject {
    Q_OBJECT

    EntornoDemo e;
    int m_siguiente = 5000;

    // An invoice that sold periods; stored before the subscriptions whose periods name it, so that
    // it is removed after them.
    qint64 factura(bool anulada = false)
    {
        const qint64 id = 920000 + ++m_siguiente;
        e.run(QStringLiteral("insert into facturas (fact_id, ptvt_id, vend_cod, terc_nit, fact_numero, fact_fecha, "
                             "fact_ivainc, pref_pre, fact_total, fact_anulado, numok) values (%1, 1, 1, '52345678', "
                             "'%2', '2030/01/01', 'S', 'ZZ', 150000, '%3', 'S')")
                  .arg(id)
                  .arg(id % 1000000, 6, 10, QLatin1Char('0'))
                  .arg(anulada ? QStringLiteral("S") : QStringLiteral("N")),
              QStringLiteral("delete from facturas where fact_id = %1").arg(id));
        return id;
    }

    // A subscription of María Fernanda (52345678) for `placas`, from 2030/01/01.
    qint64 suscripcion(const QStringList &placas, bool activa = true)
    {
        const qint64 id = ++m_siguiente;
        e.run(QStringLiteral("insert into mensualidades (mens_id, terc_nit, tivh_cod, mens_precio, mens_desde, mens_estado) "
                             "values (%1, '52345678', 1, 150000, '2030/01/01', '%2')")
                  .arg(id)
                  .arg(activa ? QStringLiteral("A") : QStringLiteral("C")),
              QStringLiteral("delete from mensualidades where mens_id = %1").arg(id));
        for (const QString &p : placas)
            e.run(QStringLiteral("insert into mensualidad_placas (mens_id, mepl_placa) values (%1, %2)")
                      .arg(id)
                      .arg(sqltext::text(p)));
        return id;
    }

private slots:
    void initTestCase() { e.initTestCase(QStringLiteral("tst_mensualidades")); }
    void init() { e.init(); }
    void cleanup() { e.cleanup(); }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // The rule over the periods of the plate's subscriptions, on 2030/03/15.
    void cobertura_data()
    {
        QTest::addColumn<std::vector<PeriodoPlaca>>("periodos");
        QTest::addColumn<E>("estado");
        QTest::addColumn<qint64>("mensualidad");
        QTest::addColumn<QDate>("hasta");
        QTest::addColumn<QString>("mensaje");
        const QString visitante = QStringLiteral(" Se cobrará como visitante.");
        QTest::newRow("no subscription") << std::vector<PeriodoPlaca>{} << E::Ninguna << qint64(0) << QDate() << QString();
        QTest::newRow("inside") << std::vector<PeriodoPlaca>{pagado(1, "2030/03/01", "2030/03/31")} << E::Vigente << qint64(1)
                                << d("2030/03/31") << QString();
        QTest::newRow("first day") << std::vector<PeriodoPlaca>{pagado(1, "2030/03/15", "2030/04/14")} << E::Vigente
                                   << qint64(1) << d("2030/04/14") << QString();
        QTest::newRow("last day") << std::vector<PeriodoPlaca>{pagado(1, "2030/02/15", "2030/03/15")} << E::Vigente
                                  << qint64(1) << d("2030/03/15") << QString();
        QTest::newRow("expired the day before")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/01/14", "2030/02/13"), pagado(1, "2030/02/14", "2030/03/14")}
            << E::Vencida << qint64(1) << d("2030/03/14")
            << QStringLiteral("La mensualidad de ABC123 terminó el 2030/03/14.") + visitante;
        QTest::newRow("not yet begun") << std::vector<PeriodoPlaca>{pagado(1, "2030/03/16", "2030/04/15")} << E::PorEmpezar
                                       << qint64(1) << d("2030/04/15")
                                       << QStringLiteral("La mensualidad de ABC123 empieza el 2030/03/16.") + visitante;
        // Cancelling stops the sales; the days already paid stay paid.
        QTest::newRow("cancelled within its paid period")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/03/01", "2030/03/31", false)} << E::Vigente << qint64(1)
            << d("2030/03/31") << QString();
        QTest::newRow("cancelled after its period")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/02/01", "2030/02/28", false)} << E::Cancelada << qint64(1)
            << d("2030/02/28") << QStringLiteral("La mensualidad de ABC123 está cancelada.") + visitante;
        QTest::newRow("never paid") << std::vector<PeriodoPlaca>{{1, true, std::nullopt, std::nullopt}} << E::SinPagar
                                    << qint64(1) << QDate()
                                    << QStringLiteral("La mensualidad de ABC123 no tiene un periodo pagado.") + visitante;
        // A renewal sold ahead: the subscriber is covered to the end of the chain of periods.
        QTest::newRow("renewed ahead")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/04/01", "2030/04/30"), pagado(1, "2030/03/01", "2030/03/31"),
                                         pagado(1, "2030/05/01", "2030/05/31"), pagado(1, "2030/07/01", "2030/07/31")}
            << E::Vigente << qint64(1) << d("2030/05/31") << QString();
        QTest::newRow("two subscriptions: cancelled and a new one")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/03/01", "2030/03/31", false), pagado(2, "2030/03/10", "2030/04/09")}
            << E::Vigente << qint64(2) << d("2030/04/09") << QString();
        QTest::newRow("two subscriptions: expired and one to come")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/02/01", "2030/02/28"), pagado(2, "2030/04/01", "2030/04/30")}
            << E::PorEmpezar << qint64(2) << d("2030/04/30")
            << QStringLiteral("La mensualidad de ABC123 empieza el 2030/04/01.") + visitante;
        QTest::newRow("two subscriptions: cancelled and unpaid")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/02/01", "2030/02/28", false), {2, true, std::nullopt, std::nullopt}}
            << E::SinPagar << qint64(2) << QDate()
            << QStringLiteral("La mensualidad de ABC123 no tiene un periodo pagado.") + visitante;
    }
    void cobertura()
    {
        QFETCH(std::vector<PeriodoPlaca>, periodos);
        QFETCH(E, estado);
        QFETCH(qint64, mensualidad);
        QFETCH(QDate, hasta);
        QFETCH(QString, mensaje);
        const Cobertura c = ::cobertura(periodos, d("2030/03/15"));
        QCOMPARE(c.estado, estado);
        QCOMPARE(c.mensualidad, mensualidad);
        QCOMPARE(c.hasta, hasta);
        QCOMPARE(mensaje_cobertura(QStringLiteral("ABC123"), c), mensaje);
    }

    // A subscriber whose paid time ends within three days is told at the entry.
    void por_vencer_al_entrar_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QDate>("hasta");
        QTest::addColumn<QString>("mensaje");
        using E = Cobertura::Estado;
        QTest::newRow("ends today") << int(E::Vigente) << d("2030/03/15")
                                    << "La mensualidad de ABC123 vence hoy: ofrezca renovarla.";
        QTest::newRow("tomorrow") << int(E::Vigente) << d("2030/03/16")
                                  << "La mensualidad de ABC123 vence mañana: ofrezca renovarla.";
        QTest::newRow("in three days") << int(E::Vigente) << d("2030/03/18")
                                       << "La mensualidad de ABC123 vence el 2030/03/18: ofrezca renovarla.";
        QTest::newRow("in four days") << int(E::Vigente) << d("2030/03/19") << "";
        QTest::newRow("lapsed: another message") << int(E::Vencida) << d("2030/03/14") << "";
    }
    void por_vencer_al_entrar()
    {
        QFETCH(int, estado);
        QFETCH(QDate, hasta);
        QFETCH(QString, mensaje);
        Cobertura c;
        c.estado = Cobertura::Estado(estado);
        c.hasta = hasta;
        QCOMPARE(mensaje_por_vencer(QStringLiteral("ABC123"), c, d("2030/03/15")), mensaje);
    }

    // A month ends the day before the same day of the next month; a subscription sells the month
    // after its last period, or starts again on the day it is paid once it lapsed. A subscription
    // of the 29th to the 31st keeps its day through the short months.
    void periodos_data()
    {
        QTest::addColumn<QDate>("desde");
        QTest::addColumn<std::optional<QDate>>("pagada_hasta");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fin");
        QTest::newRow("first period") << d("2030/01/01") << std::optional<QDate>() << d("2029/12/20") << d("2030/01/01")
                                      << d("2030/01/31");
        QTest::newRow("renewed before it ends") << d("2030/01/01") << std::optional<QDate>(d("2030/01/31"))
                                                << d("2030/01/25") << d("2030/02/01") << d("2030/02/28");
        QTest::newRow("from the 31st") << d("2030/01/31") << std::optional<QDate>() << d("2030/01/31") << d("2030/01/31")
                                       << d("2030/02/27");
        QTest::newRow("leap year") << d("2028/02/29") << std::optional<QDate>() << d("2028/02/29") << d("2028/02/29")
                                   << d("2028/03/28");
        QTest::newRow("31st, after February") << d("2030/01/31") << std::optional<QDate>(d("2030/02/27")) << d("2030/02/20")
                                              << d("2030/02/28") << d("2030/03/30");
        QTest::newRow("31st, after March") << d("2030/01/31") << std::optional<QDate>(d("2030/03/30")) << d("2030/03/20")
                                           << d("2030/03/31") << d("2030/04/29");
        QTest::newRow("31st, after April") << d("2030/01/31") << std::optional<QDate>(d("2030/04/29")) << d("2030/04/20")
                                           << d("2030/04/30") << d("2030/05/30");
        QTest::newRow("30th, after February") << d("2030/01/30") << std::optional<QDate>(d("2030/02/27")) << d("2030/02/20")
                                              << d("2030/02/28") << d("2030/03/29");
        QTest::newRow("29th in a leap year") << d("2028/01/29") << std::optional<QDate>(d("2028/02/28")) << d("2028/02/20")
                                             << d("2028/02/29") << d("2028/03/28");
        QTest::newRow("28th stays the 28th") << d("2030/01/28") << std::optional<QDate>(d("2030/02/27")) << d("2030/02/20")
                                             << d("2030/02/28") << d("2030/03/27");
        QTest::newRow("first month already over") << d("2030/01/01") << std::optional<QDate>() << d("2030/02/15")
                                                  << d("2030/02/15") << d("2030/03/14");
        QTest::newRow("first month begun, not over") << d("2030/01/10") << std::optional<QDate>() << d("2030/02/05")
                                                     << d("2030/01/10") << d("2030/02/09");
        QTest::newRow("lapsed") << d("2030/01/01") << std::optional<QDate>(d("2030/01/31")) << d("2030/03/10")
                                << d("2030/03/10") << d("2030/04/09");
    }
    void periodos()
    {
        QFETCH(QDate, desde);
        QFETCH(std::optional<QDate>, pagada_hasta);
        QFETCH(QDate, hoy);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fin);
        Mensualidad m;
        m.desde = desde;
        m.pagada_hasta = pagada_hasta;
        const Periodo p = siguiente_periodo(m, hoy);
        QCOMPARE(p.desde, inicio);
        QCOMPARE(p.hasta, fin);
    }

    // What the owner's "Nuevo" refuses, with the reason the owner reads; nothing is stored then.
    void cree_rechaza_data()
    {
        QTest::addColumn<QString>("nit");
        QTest::addColumn<qint64>("tipo");
        QTest::addColumn<QStringList>("placas");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("unknown subscriber") << "999" << qint64(1) << QStringList{"MZ0001"} << "150000"
                                            << "El suscriptor 999 no existe en los terceros.";
        QTest::newRow("unknown type") << "52345678" << qint64(99) << QStringList{"MZ0001"} << "150000"
                                      << "Debe indicar el tipo de vehículo.";
        QTest::newRow("no plate") << "52345678" << qint64(1) << QStringList{" ", ""} << "150000"
                                  << "Debe indicar al menos una placa.";
        QTest::newRow("plate too long") << "52345678" << qint64(1) << QStringList{"ABCDEFGHI"} << "150000"
                                        << "La placa ABCDEFGHI tiene más de 8 caracteres.";
        QTest::newRow("plate in an active subscription") << "79456123" << qint64(1) << QStringList{"MZ0001", "qwe78f"}
                                                         << "150000"
                                                         << "La placa QWE78F ya está en la mensualidad 2 de RODRÍGUEZ "
                                                            "PÉREZ MARÍA FERNANDA.";
        QTest::newRow("no price") << "52345678" << qint64(1) << QStringList{"MZ0001"} << "0"
                                  << "Debe indicar el precio de la mensualidad.";
    }
    void cree_rechaza()
    {
        QFETCH(QString, nit);
        QFETCH(qint64, tipo);
        QFETCH(QStringList, placas);
        QFETCH(QString, precio);
        QFETCH(QString, mensaje);
        const int antes = e.count(QStringLiteral("select count(*) from mensualidades"));
        Mensualidad m;
        m.nit = nit;
        m.tipo = tipo;
        m.placas = placas;
        m.precio = *db::Money::parse(precio);
        m.desde = d("2030/01/01");
        QCOMPARE(ServicioMensualidades(e.dm->Quorbit()).cree(m), qint64(0));
        QCOMPARE(e.messages(), QStringList{mensaje});
        QCOMPARE(e.count(QStringLiteral("select count(*) from mensualidades")), antes);
    }

    // A new subscription keeps its plates once each, in upper case; a cancelled one frees them.
    void cree_lee_y_cancela()
    {
        ServicioMensualidades s(e.dm->Quorbit());
        Mensualidad m;
        m.nit = QStringLiteral("79456123");
        m.tipo = 2;
        m.placas = {QStringLiteral("mz0002"), QStringLiteral(" MZ0003 "), QStringLiteral("MZ0002")};
        m.precio = db::Money::fromInteger(90000);
        m.desde = d("2030/01/01");
        m.nota = QStringLiteral("Turno de la noche");
        const qint64 id = s.cree(m);
        QVERIFY(id > 0);
        e.undo << QStringLiteral("delete from mensualidades where mens_id = %1").arg(id);
        std::optional<Mensualidad> leida = s.lea(id);
        QVERIFY(leida);
        QCOMPARE(leida->placas, (QStringList{"MZ0002", "MZ0003"}));
        QCOMPARE(leida->nombre, QStringLiteral("GÓMEZ SALAZAR JUAN CARLOS"));
        QCOMPARE(leida->nombre_tipo, QStringLiteral("MOTOCICLETA"));
        QCOMPARE(leida->precio, db::Money::fromInteger(90000));
        QCOMPARE(leida->nota, m.nota);
        QVERIFY(leida->activa);
        QVERIFY(!leida->pagada_hasta);
        QCOMPARE(s.cobertura(QStringLiteral("mz0003"), d("2030/01/10")).estado, E::SinPagar);

        QVERIFY(s.cancele(id));
        QVERIFY(!s.cancele(id));
        QVERIFY(!s.lea(id)->activa);
        QCOMPARE(s.cobertura(QStringLiteral("MZ0003"), d("2030/01/10")).estado, E::Cancelada);
        // Its plates may go into a new subscription.
        const qint64 otra = s.cree(m);
        QVERIFY(otra > 0);
        e.undo << QStringLiteral("delete from mensualidades where mens_id = %1").arg(otra);
        QVERIFY(e.messages().isEmpty());
    }

    // The search finds by the subscriber's name or NIT and by a plate; text from the user stays text.
    void lista_busca_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QList<qint64>>("esperadas");  // of the demo's subscriptions 1 and 2
        QTest::newRow("all") << "" << QList<qint64>{2, 1};
        QTest::newRow("name") << "andinos" << QList<qint64>{1};
        QTest::newRow("NIT") << "5234" << QList<qint64>{2};
        QTest::newRow("plate") << "hjt9" << QList<qint64>{1};
        QTest::newRow("quote") << "O'Brien" << QList<qint64>{};
        QTest::newRow("statement") << "'; delete from mensualidades; --" << QList<qint64>{};
    }
    void lista_busca()
    {
        QFETCH(QString, busqueda);
        QFETCH(QList<qint64>, esperadas);
        QList<qint64> ids;
        for (const Mensualidad &m : ServicioMensualidades(e.dm->Quorbit()).lista(busqueda))
            if (m.id <= 2)
                ids << m.id;
        QCOMPARE(ids, esperadas);
        QCOMPARE(e.count(QStringLiteral("select count(*) from mensualidades where mens_id <= 2")), 2);
    }

    // Ending soon: active subscriptions whose paid time ends within the days asked, soonest first,
    // after those already owed (never paid, overdue); a period whose invoice was annulled is not
    // paid time.
    void por_vencer()
    {
        const qint64 factura = this->factura();
        const qint64 anulada_por = this->factura(true);
        const qint64 pronto = suscripcion({QStringLiteral("MV0001")});
        const qint64 luego = suscripcion({QStringLiteral("MV0002")});
        const qint64 lejos = suscripcion({QStringLiteral("MV0003")});
        const qint64 cancelada = suscripcion({QStringLiteral("MV0004")}, false);
        const qint64 anulada = suscripcion({QStringLiteral("MV0005")});
        const qint64 vencida = suscripcion({QStringLiteral("MV0006")});
        auto periodo = [&](qint64 id, const char *desde, const char *hasta, qint64 fact) {
            e.run(QStringLiteral("insert into mensualidad_periodos (mens_id, mepe_desde, mepe_hasta, fact_id) values "
                                 "(%1, '%2', '%3', %4)")
                      .arg(id)
                      .arg(QLatin1String(desde), QLatin1String(hasta))
                      .arg(fact));
        };
        periodo(pronto, "2030/02/10", "2030/03/09", factura);
        periodo(luego, "2030/02/20", "2030/03/19", factura);
        periodo(lejos, "2030/03/01", "2030/03/31", factura);
        periodo(cancelada, "2030/02/10", "2030/03/09", factura);
        periodo(anulada, "2030/02/10", "2030/03/09", anulada_por);
        periodo(vencida, "2030/01/01", "2030/01/31", factura);
        const QList<qint64> mias{pronto, luego, lejos, cancelada, anulada, vencida};
        QList<qint64> ids;
        for (const Mensualidad &m : ServicioMensualidades(e.dm->Quorbit()).por_vencer(d("2030/03/05"), 15))
            if (mias.contains(m.id))
                ids << m.id;
        QCOMPARE(ids, (QList<qint64>{anulada, vencida, pronto, luego}));
        QCOMPARE(ServicioMensualidades(e.dm->Quorbit()).lea(pronto)->pagada_hasta, std::optional<QDate>(d("2030/03/09")));
        QVERIFY(!ServicioMensualidades(e.dm->Quorbit()).lea(anulada)->pagada_hasta);
    }
};

QTEST_MAIN(tst_mensualidades)
#include "tst_mensualidades.moc"
