// Monthly subscriptions: the rule that says whether a plate parks as a subscriber on a day, the
// periods a sale proposes, and the owner's statements (create, search, cancel, ending soon) over a
// demo company.
#include "entornodemo.h"

#include "services/mensualidades.h"

using db::Money;
using E = Cobertura::Estado;

// Registers Cobertura::Estado with Qt's meta-type system so that QTest::addColumn<E> and QFETCH
// can carry it in the cobertura table.
Q_DECLARE_METATYPE(Cobertura::Estado)

namespace {

// Every fixed date in these tests is written as "yyyy/MM/dd"; text in any other shape gives an
// invalid QDate rather than an error.
QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), u"yyyy/MM/dd"); }

// Builds one period of a plate's subscription, in the field order mensualidad, activa, desde,
// hasta; passing activa = false models a cancelled subscription whose period was still sold.
PeriodoPlaca pagado(qint64 mensualidad, const char *desde, const char *hasta, bool activa = true)
{
    return {mensualidad, activa, d(desde), d(hasta)};
}

} // namespace

// The tests that touch the database go through the demo environment e: rows are written with
// e.run, which takes the insert together with the statement that removes it, and the refusals a
// service shows are read back with e.messages().
class tst_mensualidades : public QObject {
    Q_OBJECT

    EntornoDemo e;
    // One counter is shared by factura() and suscripcion(), so every call gets a distinct id.
    // Starting at 5000 keeps the subscriptions made here above the demo's subscriptions 1 and 2,
    // which lista_busca filters on.
    int m_siguiente = 5000;

    // An invoice that sold periods; stored before the subscriptions whose periods name it, so that
    // it is removed after them.
    qint64 factura(bool anulada = false)
    {
        // The invoice id is offset from the counter: with the counter at 5000 the first call gives
        // 925001, and fact_numero is that id modulo 1000000, zero-padded to six digits ("925001").
        // The same formula, with the prefix ZZ, rebuilds the invoice number that anula_un_periodo
        // expects in its messages.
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
        // The subscription is always of NIT 52345678, vehicle type 1 and price 150000, starting
        // 2030/01/01; mens_estado 'A' makes it active and 'C' makes it cancelled. Writing it
        // directly leaves no "Creada" entry in its history.
        e.run(QStringLiteral("insert into mensualidades (mens_id, terc_nit, tivh_cod, mens_precio, mens_desde, mens_estado) "
                             "values (%1, '52345678', 1, 150000, '2030/01/01', '%2')")
                  .arg(id)
                  .arg(activa ? QStringLiteral("A") : QStringLiteral("C")),
              QStringLiteral("delete from mensualidades where mens_id = %1").arg(id));
        // Plates are stored exactly as given, quoted through sqltext::text.
        for (const QString &p : placas)
            e.run(QStringLiteral("insert into mensualidad_placas (mens_id, mepl_placa) values (%1, %2)")
                      .arg(id)
                      .arg(sqltext::text(p)));
        return id;
    }

private slots:
    // The four lifecycle slots only forward to EntornoDemo; QTest calls initTestCase and
    // cleanupTestCase once, and init and cleanup around the test functions.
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
        // Every message that says the plate will not park as a subscriber ends with this sentence;
        // the states that do cover the plate (Vigente) or have nothing to say (Ninguna) expect an
        // empty message.
        const QString visitante = QStringLiteral(" Se cobrará como visitante.");
        // With no periods at all the result is Ninguna, subscription 0 and an invalid date.
        QTest::newRow("no subscription") << std::vector<PeriodoPlaca>{} << E::Ninguna << qint64(0) << QDate() << QString();
        QTest::newRow("inside") << std::vector<PeriodoPlaca>{pagado(1, "2030/03/01", "2030/03/31")} << E::Vigente << qint64(1)
                                << d("2030/03/31") << QString();
        // Both ends of a period count as covered: a period starting on 2030/03/15 and one ending
        // on 2030/03/15 are both Vigente on that day.
        QTest::newRow("first day") << std::vector<PeriodoPlaca>{pagado(1, "2030/03/15", "2030/04/14")} << E::Vigente
                                   << qint64(1) << d("2030/04/14") << QString();
        QTest::newRow("last day") << std::vector<PeriodoPlaca>{pagado(1, "2030/02/15", "2030/03/15")} << E::Vigente
                                  << qint64(1) << d("2030/03/15") << QString();
        // Of two past periods, hasta is the end of the latest, 2030/03/14, which the message
        // quotes.
        QTest::newRow("expired the day before")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/01/14", "2030/02/13"), pagado(1, "2030/02/14", "2030/03/14")}
            << E::Vencida << qint64(1) << d("2030/03/14")
            << QStringLiteral("La mensualidad de ABC123 terminó el 2030/03/14.") + visitante;
        // A period that starts the day after 2030/03/15 is PorEmpezar, and the message quotes its
        // first day rather than its last.
        QTest::newRow("not yet begun") << std::vector<PeriodoPlaca>{pagado(1, "2030/03/16", "2030/04/15")} << E::PorEmpezar
                                       << qint64(1) << d("2030/04/15")
                                       << QStringLiteral("La mensualidad de ABC123 empieza el 2030/03/16.") + visitante;
        // Cancelling stops the sales; the days already paid stay paid.
        QTest::newRow("cancelled within its paid period")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/03/01", "2030/03/31", false)} << E::Vigente << qint64(1)
            << d("2030/03/31") << QString();
        // A cancelled subscription whose last period ended before 2030/03/15 is Cancelada, not
        // Vencida, while hasta still gives the end of its period.
        QTest::newRow("cancelled after its period")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/02/01", "2030/02/28", false)} << E::Cancelada << qint64(1)
            << d("2030/02/28") << QStringLiteral("La mensualidad de ABC123 está cancelada.") + visitante;
        // A period without dates stands for a subscription with nothing paid: SinPagar, with an
        // invalid hasta.
        QTest::newRow("never paid") << std::vector<PeriodoPlaca>{{1, true, std::nullopt, std::nullopt}} << E::SinPagar
                                    << qint64(1) << QDate()
                                    << QStringLiteral("La mensualidad de ABC123 no tiene un periodo pagado.") + visitante;
        // A renewal sold ahead: the subscriber is covered to the end of the chain of periods.
        QTest::newRow("renewed ahead")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/04/01", "2030/04/30"), pagado(1, "2030/03/01", "2030/03/31"),
                                         pagado(1, "2030/05/01", "2030/05/31"), pagado(1, "2030/07/01", "2030/07/31")}
            << E::Vigente << qint64(1) << d("2030/05/31") << QString();
        // Both subscriptions cover the day, yet the expected result is subscription 2, the active
        // one, with its own end 2030/04/09 rather than the cancelled one's 2030/03/31.
        QTest::newRow("two subscriptions: cancelled and a new one")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/03/01", "2030/03/31", false), pagado(2, "2030/03/10", "2030/04/09")}
            << E::Vigente << qint64(2) << d("2030/04/09") << QString();
        // A lapsed subscription and one that starts later on report the one to come: PorEmpezar
        // from subscription 2, quoting its 2030/04/01 start.
        QTest::newRow("two subscriptions: expired and one to come")
            << std::vector<PeriodoPlaca>{pagado(1, "2030/02/01", "2030/02/28"), pagado(2, "2030/04/01", "2030/04/30")}
            << E::PorEmpezar << qint64(2) << d("2030/04/30")
            << QStringLiteral("La mensualidad de ABC123 empieza el 2030/04/01.") + visitante;
        // When the only active subscription has nothing paid, SinPagar is reported for it, even
        // though the cancelled one has a dated period.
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
        // The leading :: reaches the free function cobertura, which the slot of the same name
        // would otherwise hide. Every row is judged on 2030/03/15.
        const Cobertura c = ::cobertura(periodos, d("2030/03/15"));
        QCOMPARE(c.estado, estado);
        QCOMPARE(c.mensualidad, mensualidad);
        QCOMPARE(c.hasta, hasta);
        // The message is built from the Cobertura alone, so it has to agree with the state checked
        // just above.
        QCOMPARE(mensaje_cobertura(QStringLiteral("ABC123"), c), mensaje);
    }

    // A subscriber whose paid time ends within three days is told at the entry.
    void por_vencer_al_entrar_data()
    {
        // The state is carried as an int and converted back at the fetch.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QDate>("hasta");
        QTest::addColumn<QString>("mensaje");
        using db::Money;
using E = Cobertura::Estado;
        // Counted from 2030/03/15: an end on the day says "hoy", the next day says "mañana", and
        // two or three days ahead quote the date. Four days ahead, and a state other than Vigente,
        // say nothing.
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
        // Only estado and hasta are set; the message must not depend on the other fields.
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
        // With nothing paid and today before the first day, the period starts on desde and ends
        // the day before the same day of the next month: 2030/01/01 to 2030/01/31.
        QTest::newRow("first period") << d("2030/01/01") << std::optional<QDate>() << d("2029/12/20") << d("2030/01/01")
                                      << d("2030/01/31");
        // A renewal starts the day after pagada_hasta, 2030/02/01, and ends the day before
        // 2030/03/01, which is 2030/02/28.
        QTest::newRow("renewed before it ends") << d("2030/01/01") << std::optional<QDate>(d("2030/01/31"))
                                                << d("2030/01/25") << d("2030/02/01") << d("2030/02/28");
        // February has no 31st, so the same day next month is taken as 2030/02/28 and the period
        // ends the day before, 2030/02/27.
        QTest::newRow("from the 31st") << d("2030/01/31") << std::optional<QDate>() << d("2030/01/31") << d("2030/01/31")
                                       << d("2030/02/27");
        // From 2028/02/29 the next month's same day exists, 2028/03/29, so the period ends on
        // 2028/03/28.
        QTest::newRow("leap year") << d("2028/02/29") << std::optional<QDate>() << d("2028/02/29") << d("2028/02/29")
                                   << d("2028/03/28");
        // The next period starts the day after 2030/02/27, on 2030/02/28, but the subscription
        // keeps its day 31: the end is the day before 2030/03/31, which is 2030/03/30.
        QTest::newRow("31st, after February") << d("2030/01/31") << std::optional<QDate>(d("2030/02/27")) << d("2030/02/20")
                                              << d("2030/02/28") << d("2030/03/30");
        // Starting on 2030/03/31, April has no 31st, so its last day, 2030/04/30, stands in and
        // the period ends on 2030/04/29.
        QTest::newRow("31st, after March") << d("2030/01/31") << std::optional<QDate>(d("2030/03/30")) << d("2030/03/20")
                                           << d("2030/03/31") << d("2030/04/29");
        // Starting on 2030/04/30, the 31st exists again in May, so the end is 2030/05/30.
        QTest::newRow("31st, after April") << d("2030/01/31") << std::optional<QDate>(d("2030/04/29")) << d("2030/04/20")
                                           << d("2030/04/30") << d("2030/05/30");
        // A subscription from the 30th also keeps its day after February: starting 2030/02/28, it
        // ends the day before 2030/03/30.
        QTest::newRow("30th, after February") << d("2030/01/30") << std::optional<QDate>(d("2030/02/27")) << d("2030/02/20")
                                              << d("2030/02/28") << d("2030/03/29");
        // In a leap year the 29th exists in February, so the period after 2028/02/28 starts on
        // 2028/02/29 and ends 2028/03/28.
        QTest::newRow("29th in a leap year") << d("2028/01/29") << std::optional<QDate>(d("2028/02/28")) << d("2028/02/20")
                                             << d("2028/02/29") << d("2028/03/28");
        // The 28th exists in every month, so the periods simply run from the 28th to the 27th.
        QTest::newRow("28th stays the 28th") << d("2030/01/28") << std::optional<QDate>(d("2030/02/27")) << d("2030/02/20")
                                             << d("2030/02/28") << d("2030/03/27");
        // With nothing paid and the first month 2030/01/01–2030/01/31 already over on 2030/02/15,
        // the sale starts on the day it is paid instead: 2030/02/15 to 2030/03/14.
        QTest::newRow("first month already over") << d("2030/01/01") << std::optional<QDate>() << d("2030/02/15")
                                                  << d("2030/02/15") << d("2030/03/14");
        // On 2030/02/05 the first month, 2030/01/10–2030/02/09, still has days left, so it is sold
        // from desde.
        QTest::newRow("first month begun, not over") << d("2030/01/10") << std::optional<QDate>() << d("2030/02/05")
                                                     << d("2030/01/10") << d("2030/02/09");
        // Paid up to 2030/01/31 and sold on 2030/03/10, the subscription has lapsed and restarts
        // on that day: 2030/03/10 to 2030/04/09.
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
        // Only desde and pagada_hasta are set, so the proposed period depends on them and on hoy
        // alone.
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
        // The NIT has to be one of the terceros.
        QTest::newRow("unknown subscriber") << "999" << qint64(1) << QStringList{"MZ0001"} << "150000"
                                            << "El suscriptor 999 no existe en los terceros.";
        QTest::newRow("unknown type") << "52345678" << qint64(99) << QStringList{"MZ0001"} << "150000"
                                      << "Debe indicar el tipo de vehículo.";
        // Plates that are only spaces or empty do not count as plates.
        QTest::newRow("no plate") << "52345678" << qint64(1) << QStringList{" ", ""} << "150000"
                                  << "Debe indicar al menos una placa.";
        // Nine characters are one more than the eight a plate may have.
        QTest::newRow("plate too long") << "52345678" << qint64(1) << QStringList{"ABCDEFGHI"} << "150000"
                                        << "La placa ABCDEFGHI tiene más de 8 caracteres.";
        // The plate was given in lower case and is named in upper case. MZ0001 passes, and QWE78F
        // is refused because it belongs to the demo's active subscription 2 of another subscriber.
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
        // The count taken before the call proves, at the end, that a refusal stores nothing.
        const int antes = e.count(QStringLiteral("select count(*) from mensualidades"));
        Mensualidad m;
        m.nit = nit;
        m.tipo = tipo;
        m.placas = placas;
        // The price is parsed from text and the result dereferenced, so each row's price must be
        // valid text.
        m.precio = *db::Money::parse(precio);
        m.desde = d("2030/01/01");
        // cree answers 0 when it refuses, and the reason goes to the environment's messages;
        // exactly one message is expected.
        QCOMPARE(ServicioMensualidades(e.dm->Quorbit()).cree(m, QStringLiteral("ADMIN")), qint64(0));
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
        // A lower-case plate, a padded one and a duplicate of the first; they are expected back as
        // MZ0002 and MZ0003 only.
        m.placas = {QStringLiteral("mz0002"), QStringLiteral(" MZ0003 "), QStringLiteral("MZ0002")};
        m.precio = db::Money::fromInteger(90000);
        m.desde = d("2030/01/01");
        m.nota = QStringLiteral("Turno de la noche");
        const qint64 id = s.cree(m, QStringLiteral("ADMIN"));
        QVERIFY(id > 0);
        // The subscription's audit rows (tido_cod 133) are listed before the subscription itself,
        // so they are removed first.
        e.undo << QStringLiteral("delete from auditoria where tido_cod = 133 and audi_iddoc = %1").arg(id)
               << QStringLiteral("delete from mensualidades where mens_id = %1").arg(id);
        std::optional<Mensualidad> leida = s.lea(id);
        QVERIFY(leida);
        QCOMPARE(leida->placas, (QStringList{"MZ0002", "MZ0003"}));
        // The subscriber's name and the vehicle type's name are read back with the subscription;
        // they are not set on m.
        QCOMPARE(leida->nombre, QStringLiteral("GÓMEZ SALAZAR JUAN CARLOS"));
        QCOMPARE(leida->nombre_tipo, QStringLiteral("MOTOCICLETA"));
        QCOMPARE(leida->precio, db::Money::fromInteger(90000));
        QCOMPARE(leida->nota, m.nota);
        QVERIFY(leida->activa);
        // No period has been sold yet, so there is no paid time and the plate is SinPagar.
        QVERIFY(!leida->pagada_hasta);
        // The plate is looked up in lower case and still found.
        QCOMPARE(s.cobertura(QStringLiteral("mz0003"), d("2030/01/10")).estado, E::SinPagar);

        QVERIFY(s.cancele(id, QStringLiteral("ADMIN")));
        // A second cancellation of the same subscription fails.
        QVERIFY(!s.cancele(id, QStringLiteral("ADMIN")));
        QVERIFY(!s.lea(id)->activa);
        // Once cancelled with no paid period left, the plate's state is Cancelada.
        QCOMPARE(s.cobertura(QStringLiteral("MZ0003"), d("2030/01/10")).estado, E::Cancelada);
        // Its plates may go into a new subscription.
        const qint64 otra = s.cree(m, QStringLiteral("ADMIN"));
        QVERIFY(otra > 0);
        e.undo << QStringLiteral("delete from auditoria where tido_cod = 133 and audi_iddoc = %1").arg(otra)
               << QStringLiteral("delete from mensualidades where mens_id = %1").arg(otra);
        QVERIFY(e.messages().isEmpty());
    }

    // The search finds by the subscriber's name or NIT and by a plate; text from the user stays text.
    void lista_busca_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QList<qint64>>("esperadas");  // of the demo's subscriptions 1 and 2
        // The empty search lists both demo subscriptions, with 2 before 1.
        QTest::newRow("all") << "" << QList<qint64>{2, 1};
        QTest::newRow("name") << "andinos" << QList<qint64>{1};
        // Part of a NIT is enough: "5234" matches 52345678, the subscriber of subscription 2.
        QTest::newRow("NIT") << "5234" << QList<qint64>{2};
        QTest::newRow("plate") << "hjt9" << QList<qint64>{1};
        // A quote and a whole statement are searched as plain text: they find nothing, and the
        // count at the end shows the table still holds subscriptions 1 and 2.
        QTest::newRow("quote") << "O'Brien" << QList<qint64>{};
        QTest::newRow("statement") << "'; delete from mensualidades; --" << QList<qint64>{};
    }
    void lista_busca()
    {
        QFETCH(QString, busqueda);
        QFETCH(QList<qint64>, esperadas);
        QList<qint64> ids;
        // Only the demo's ids are kept, so subscriptions made by other tests do not change the
        // expected list.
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
        // The second invoice is marked annulled, so a period it sold is not paid time.
        const qint64 factura = this->factura();
        const qint64 anulada_por = this->factura(true);
        const qint64 pronto = suscripcion({QStringLiteral("MV0001")});
        const qint64 luego = suscripcion({QStringLiteral("MV0002")});
        const qint64 lejos = suscripcion({QStringLiteral("MV0003")});
        const qint64 cancelada = suscripcion({QStringLiteral("MV0004")}, false);
        const qint64 anulada = suscripcion({QStringLiteral("MV0005")});
        const qint64 vencida = suscripcion({QStringLiteral("MV0006")});
        // Inserts one sold period of a subscription, naming the invoice that sold it.
        auto periodo = [&](qint64 id, const char *desde, const char *hasta, qint64 fact) {
            e.run(QStringLiteral("insert into mensualidad_periodos (mens_id, mepe_desde, mepe_hasta, fact_id) values "
                                 "(%1, '%2', '%3', %4)")
                      .arg(id)
                      .arg(QLatin1String(desde), QLatin1String(hasta))
                      .arg(fact));
        };
        // On 2030/03/05 with 15 days, the window runs to 2030/03/20: pronto (03/09) and luego
        // (03/19) fall in it, while lejos (03/31) does not. cancelada is not active, so it is left
        // out. anulada has no paid time and vencida ended 01/31, so both come first as already
        // owed.
        periodo(pronto, "2030/02/10", "2030/03/09", factura);
        periodo(luego, "2030/02/20", "2030/03/19", factura);
        periodo(lejos, "2030/03/01", "2030/03/31", factura);
        periodo(cancelada, "2030/02/10", "2030/03/09", factura);
        periodo(anulada, "2030/02/10", "2030/03/09", anulada_por);
        periodo(vencida, "2030/01/01", "2030/01/31", factura);
        // Only this test's subscriptions are compared, which keeps the demo's rows out of the
        // list.
        const QList<qint64> mias{pronto, luego, lejos, cancelada, anulada, vencida};
        QList<qint64> ids;
        for (const Mensualidad &m : ServicioMensualidades(e.dm->Quorbit()).por_vencer(d("2030/03/05"), 15))
            if (mias.contains(m.id))
                ids << m.id;
        QCOMPARE(ids, (QList<qint64>{anulada, vencida, pronto, luego}));
        // pagada_hasta is the end of the periods whose invoices stand; for anulada, whose only
        // invoice was annulled, there is none.
        QCOMPARE(ServicioMensualidades(e.dm->Quorbit()).lea(pronto)->pagada_hasta, std::optional<QDate>(d("2030/03/09")));
        QVERIFY(!ServicioMensualidades(e.dm->Quorbit()).lea(anulada)->pagada_hasta);
    }

    // A period sold again: the earliest annulled period before the paid time ends, while it has
    // days left; past it, the month after the last paid period.
    void anulado_se_vende_de_nuevo()
    {
        const qint64 pagada = factura();
        const qint64 anulada_por = factura(true);
        const qint64 id = suscripcion({QStringLiteral("MV0101")});
        // January and March are paid, while February was sold by the annulled invoice.
        for (const auto &[desde, hasta, fact] : {std::tuple{"2030/01/01", "2030/01/31", pagada},
                                                 std::tuple{"2030/02/01", "2030/02/28", anulada_por},
                                                 std::tuple{"2030/03/01", "2030/03/31", pagada}})
            e.run(QStringLiteral("insert into mensualidad_periodos (mens_id, mepe_desde, mepe_hasta, fact_id) values "
                                 "(%1, '%2', '%3', %4)")
                      .arg(id)
                      .arg(QLatin1String(desde), QLatin1String(hasta))
                      .arg(fact));
        ServicioMensualidades s(e.dm->Quorbit());
        // On 2030/02/10 the annulled February period still has days left before the paid time ends
        // on 2030/03/31, so it is the period offered: 2030/02/01 to 2030/02/28.
        const Mensualidad en_febrero = *s.lea(id, d("2030/02/10"));
        const Periodo otra_vez = siguiente_periodo(en_febrero, d("2030/02/10"));
        QCOMPARE(otra_vez.desde, d("2030/02/01"));
        QCOMPARE(otra_vez.hasta, d("2030/02/28"));
        // By 2030/03/05 February is over, so the offer is the month after the last paid period,
        // starting 2030/04/01.
        const Periodo despues = siguiente_periodo(*s.lea(id, d("2030/03/05")), d("2030/03/05"));
        QCOMPARE(despues.desde, d("2030/04/01"));
        // Read without a day (the lists), nothing is offered again.
        QVERIFY(!s.lea(id)->anulado);
        // On 2030/02/10 February is unpaid and March is still ahead, so the plate is PorEmpezar.
        QCOMPARE(s.cobertura(QStringLiteral("MV0101"), d("2030/02/10")).estado, E::PorEmpezar);
    }

    // Every change is stored and listed in the history with who made it; a price is the next
    // period's. A plate of another active subscription is refused and nothing changes; saving
    // without changes writes nothing.
    void modifica_con_historia()
    {
        ServicioMensualidades s(e.dm->Quorbit());
        Mensualidad m;
        m.nit = QStringLiteral("79456123");
        m.tipo = 1;
        m.placas = {QStringLiteral("MV0201"), QStringLiteral("MV0202")};
        m.precio = Money::fromInteger(150000);
        m.desde = d("2030/01/01");
        const qint64 id = s.cree(m, QStringLiteral("ADMIN"));
        QVERIFY(id > 0);
        e.undo << QStringLiteral("delete from auditoria where tido_cod = 133 and audi_iddoc = %1").arg(id)
               << QStringLiteral("delete from mensualidades where mens_id = %1").arg(id);
        // A new subscription lets one of its plates be inside at a time.
        QCOMPARE(s.lea(id)->adentro, 1);

        // The changes start from the stored subscription, so fields left alone keep their stored
        // values.
        Mensualidad cambio = *s.lea(id);
        cambio.nit = QStringLiteral("52345678");
        cambio.tipo = 2;
        cambio.placas = {QStringLiteral("mv0203"), QStringLiteral("MV0201")};
        cambio.precio = Money::fromInteger(160000);
        cambio.adentro = 2;
        cambio.nota = QStringLiteral("Familia");
        cambio.desde = d("2031/05/05");  // the first day is not changed
        QVERIFY(s.modifique(cambio, QStringLiteral("SUPER")));
        const Mensualidad leida = *s.lea(id);
        QCOMPARE(leida.nit, QStringLiteral("52345678"));
        QCOMPARE(leida.tipo, qint64(2));
        // The plates come back in upper case and in the order MV0201, MV0203, though they were
        // given the other way round.
        QCOMPARE(leida.placas, (QStringList{"MV0201", "MV0203"}));
        QCOMPARE(leida.precio, Money::fromInteger(160000));
        QCOMPARE(leida.adentro, 2);
        QCOMPARE(leida.nota, QStringLiteral("Familia"));
        QCOMPARE(leida.desde, d("2030/01/01"));
        QStringList historia;
        for (const CambioMensualidad &c : s.historia(id))
            historia << c.usuario + QStringLiteral(": ") + c.cambio;
        // The newest entries come first, with one entry per changed field and the creation last.
        // The price change is worded as applying from the next period.
        QCOMPARE(historia, (QStringList{
                               "SUPER: Nota: de (nada) a Familia",
                               "SUPER: Placas adentro a la vez: de 1 a 2",
                               "SUPER: Precio: de $150.000 a $160.000, desde el próximo periodo",
                               "SUPER: Tipo de vehículo: de AUTOMÓVIL a MOTOCICLETA",
                               "SUPER: Placas: de MV0201, MV0202 a MV0201, MV0203",
                               "SUPER: Suscriptor: de 79456123 a 52345678",
                               "ADMIN: Creada: placas MV0201, MV0202, precio $150.000",
                           }));
        // MV0202 left this subscription and belongs to no other, so it has no subscription.
        QCOMPARE(s.cobertura(QStringLiteral("MV0202"), d("2030/01/10")).estado, E::Ninguna);

        // Saving the values just read succeeds but adds nothing: the history keeps its seven
        // entries.
        QVERIFY(s.modifique(leida, QStringLiteral("SUPER")));
        QCOMPARE(s.historia(id).size(), std::size_t(7));
        Mensualidad ajena = leida;
        ajena.placas << QStringLiteral("QWE78F");
        // QWE78F belongs to the demo's active subscription 2, so the whole change is refused. The
        // plates stay as they were and no history is written.
        QVERIFY(!s.modifique(ajena, QStringLiteral("SUPER")));
        QCOMPARE(e.messages(), QStringList{"La placa QWE78F ya está en la mensualidad 2 de RODRÍGUEZ PÉREZ MARÍA FERNANDA."});
        QCOMPARE(s.lea(id)->placas, leida.placas);
        QCOMPARE(s.historia(id).size(), std::size_t(7));
    }

    // A cancelled subscription comes back unless one of its plates went to another one since.
    void reactiva()
    {
        ServicioMensualidades s(e.dm->Quorbit());
        // The subscription is written already cancelled, so its history holds only what this test
        // does.
        const qint64 id = suscripcion({QStringLiteral("MV0301")}, false);
        e.undo << QStringLiteral("delete from auditoria where tido_cod = 133 and audi_iddoc = %1").arg(id);
        QVERIFY(s.reactive(id, QStringLiteral("ADMIN")));
        QVERIFY(s.lea(id)->activa);
        // A subscription that is already active cannot be reactivated, and the refusal says so.
        QVERIFY(!s.reactive(id, QStringLiteral("ADMIN")));
        QCOMPARE(e.messages(), QStringList{"La mensualidad no está cancelada."});
        QVERIFY(s.cancele(id, QStringLiteral("ADMIN")));
        // A new active subscription takes the plate MV0301 while this one is cancelled.
        suscripcion({QStringLiteral("MV0301")});
        // The earlier message is cleared so that only the second refusal is counted.
        e.dialogs->clear();
        QVERIFY(!s.reactive(id, QStringLiteral("ADMIN")));
        QCOMPARE(e.messages().size(), 1);
        // Only the start of the message is checked, because it names the new subscription's id.
        QVERIFY(e.messages().first().startsWith(QStringLiteral("La placa MV0301 ya está en la mensualidad ")));
        QVERIFY(!s.lea(id)->activa);
        QStringList historia;
        for (const CambioMensualidad &c : s.historia(id))
            historia << c.cambio;
        // Newest first: the second cancellation, then the reactivation. The refused reactivations
        // add nothing.
        QCOMPARE(historia, (QStringList{"Cancelada", "Reactivada"}));
    }

    // A supervisor annuls a period's invoice with a reason: its days are no longer paid and the
    // history names who authorised it. An invoice with an electronic document goes through its
    // note instead; an annulled one is not annulled twice.
    void anula_un_periodo()
    {
        const qint64 fact = factura();
        // This invoice gets an electronic document row below, which makes the annulment of its
        // period go through the adjustment note.
        const qint64 electronica = factura();
        const qint64 id = suscripcion({QStringLiteral("MV0401")});
        e.undo << QStringLiteral("delete from auditoria where tido_cod = 133 and audi_iddoc = %1").arg(id);
        e.run(QStringLiteral("insert into mensualidad_periodos (mens_id, mepe_desde, mepe_hasta, fact_id) values "
                             "(%1, '2030/01/01', '2030/01/31', %2)").arg(id).arg(fact));
        e.run(QStringLiteral("insert into mensualidad_periodos (mens_id, mepe_desde, mepe_hasta, fact_id) values "
                             "(%1, '2030/02/01', '2030/02/28', %2)").arg(id).arg(electronica));
        e.run(QStringLiteral("insert into documentos_electronicos (fact_id, doel_clase, doel_numero, doel_emision, "
                             "doel_estado, doel_creado) values (%1, 'DE', 'ZZ1', '2030-01-01 10:00', 'ACEPTADO', "
                             "'2030-01-01 10:00')").arg(electronica),
              QStringLiteral("delete from documentos_electronicos where fact_id = %1").arg(electronica));
        ServicioMensualidades s(e.dm->Quorbit());
        // A reason made only of spaces is refused.
        QCOMPARE(s.anule_periodo(id, d("2030/01/01"), QStringLiteral(" "), QStringLiteral("SUPER"), QStringLiteral("ADMIN")),
                 QStringLiteral("Escriba el motivo de la anulación."));
        // The period is chosen by its exact first day; 2030/01/02 starts none.
        QCOMPARE(s.anule_periodo(id, d("2030/01/02"), QStringLiteral("Error"), QStringLiteral("SUPER"), QStringLiteral("ADMIN")),
                 QStringLiteral("La mensualidad no tiene un periodo que empiece el 2030/01/02."));
        // The invoice number in the message is ZZ plus the invoice id modulo 1000000, padded to
        // six digits, the same formula factura() stores.
        const QString numero = QStringLiteral("ZZ%1").arg(electronica % 1000000, 6, 10, QLatin1Char('0'));
        QCOMPARE(s.anule_periodo(id, d("2030/02/01"), QStringLiteral("Error"), QStringLiteral("SUPER"), QStringLiteral("ADMIN")),
                 QStringLiteral("La factura ") + numero +
                     QStringLiteral(" tiene documento electrónico: anúlela con nota de ajuste en \"Documentos electrónicos\"."));
        // None of the refusals above changed anything: January is still paid.
        QCOMPARE(s.cobertura(QStringLiteral("MV0401"), d("2030/01/10")).estado, E::Vigente);
        // An empty string means the annulment was done.
        QCOMPARE(s.anule_periodo(id, d("2030/01/01"), QStringLiteral("Vendido a otra placa"), QStringLiteral("SUPER"),
                                 QStringLiteral("ADMIN")),
                 QString());
        QVERIFY(e.company.queryFirst(QStringLiteral("select fact_anulado from facturas where fact_id = ?"), {fact}).at(0).isYes());
        // With January's invoice annulled, 2030/01/10 is no longer paid, and February is still to
        // come.
        QCOMPARE(s.cobertura(QStringLiteral("MV0401"), d("2030/01/10")).estado, E::PorEmpezar);
        // Both sold periods are still listed, January first, each flagged as annulled or as having
        // an electronic document; only February remains among the paid ones.
        const std::vector<PeriodoVendido> periodos = s.periodos_vendidos(id);
        QCOMPARE(periodos.size(), std::size_t(2));
        QVERIFY(periodos[0].anulado);
        QVERIFY(!periodos[1].anulado);
        QVERIFY(!periodos[0].electronico);
        QVERIFY(periodos[1].electronico);
        QCOMPARE(s.periodos_pagados(id).size(), std::size_t(1));
        QCOMPARE(s.periodos_pagados(id).front().desde, d("2030/02/01"));
        // A period whose invoice is already annulled is refused with a message that ends this way.
        QVERIFY(s.anule_periodo(id, d("2030/01/01"), QStringLiteral("Otra vez"), QStringLiteral("SUPER"), QStringLiteral("ADMIN"))
                    .endsWith(QStringLiteral(" del periodo ya está anulada.")));
        const std::vector<CambioMensualidad> historia = s.historia(id);
        // Only the successful annulment is recorded, under the first user passed; the text names
        // both users and the reason.
        QCOMPARE(historia.size(), std::size_t(1));
        QCOMPARE(historia[0].usuario, QStringLiteral("SUPER"));
        QCOMPARE(historia[0].cambio, QStringLiteral("Periodo del 2030/01/01 al 2030/01/31 anulado (factura ZZ%1), autorizó "
                                                    "SUPER a ADMIN: Vendido a otra placa")
                                         .arg(fact % 1000000, 6, 10, QLatin1Char('0')));
    }

    // The entry ticket says until when a subscriber has paid, and warns in the last days.
    void leyenda_del_tiquete_data()
    {
        QTest::addColumn<QDate>("vence");
        QTest::addColumn<QString>("leyenda");
        // With no paid time nothing is printed.
        QTest::newRow("no paid time") << QDate() << QString();
        // Counted from the entry on 2030/03/10, an end four or more days away only states the
        // date, three days or fewer warn, and an end before the entry prints nothing.
        QTest::newRow("far") << d("2030/03/31") << "Mensualidad pagada hasta el 2030/03/31";
        QTest::newRow("in four days") << d("2030/03/14") << "Mensualidad pagada hasta el 2030/03/14";
        QTest::newRow("in three days") << d("2030/03/13") << "Su mensualidad vence el 2030/03/13: renuévela.";
        QTest::newRow("tomorrow") << d("2030/03/11") << "Su mensualidad vence mañana: renuévela.";
        QTest::newRow("today") << d("2030/03/10") << "Su mensualidad vence hoy: renuévela.";
        QTest::newRow("before the entry") << d("2030/03/09") << QString();
    }
    void leyenda_del_tiquete()
    {
        QFETCH(QDate, vence);
        QFETCH(QString, leyenda);
        // Every row enters on 2030/03/10.
        QCOMPARE(leyenda_tiquete(d("2030/03/10"), vence), leyenda);
    }
};

// The moc output is included here because Q_OBJECT classes declared in a .cpp need it.
QTEST_MAIN(tst_mensualidades)
#include "tst_mensualidades.moc"
