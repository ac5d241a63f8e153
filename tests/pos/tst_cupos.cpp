// The spaces per vehicle type, without a window, over the demo installation: what is free, what an
// entry of a full type does by configuration, and two workstations after the last space.
#include "modulosdemo.h"

#include "core/appdir.h"
#include "pos/cupos.h"
#include "pos/ventapos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QTest>
#include <QThread>

namespace {

// The type the tests fill; its stays are removed after each test.
constexpr int kTipo = 20;

CupoTipo cupo(std::optional<qint64> cupos, qint64 adentro)
{
    CupoTipo c;
    c.tipo = kTipo;
    c.nombre = QStringLiteral("CAMIONETA");
    c.cupos = cupos;
    c.adentro = adentro;
    return c;
}

// Another workstation: its own process, connection and cashier, entering one plate of the type.
// It prints what the entry gave and the messages the cashier saw.
int otra_caja()
{
    ApplicationDirectory::useSettingsFile(qEnvironmentVariable("PQ_CUPOS_CONFIG"));
    ScriptedDialogs dialogos;
    Sesion ctx = sesion_demo(QDate::currentDate());
    Tfdm dm;
    dm.asigne_sesion(&ctx);
    dm.conecte_empresa(qEnvironmentVariable("PQ_CUPOS_ENTRADA"), QStringLiteral("001"), QStringLiteral("CAJERO"),
                       QStringLiteral("cajero"));
    dm.cargue_configuracion();
    Modulos modulos(dm);
    VentaPos venta(ModulosVenta::de(modulos), ctx);
    // Workstations started together enter at the same moment.
    const qint64 inicio = qEnvironmentVariable("PQ_CUPOS_INICIO").toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < inicio)
        QThread::msleep(5);
    const std::optional<int> id = venta.ingrese(qEnvironmentVariable("PQ_CUPOS_PLACA"), kTipo);
    std::printf("ingreso %d\n", id.value_or(0));
    for (const QString &texto : dialogos.texts())
        std::printf("mensaje %s\n", texto.toUtf8().constData());
    return 0;
}

} // namespace

class tst_cupos : public QObject {
    Q_OBJECT

    EntornoDemo e;
    ModulosDemo m_modulos;
    std::unique_ptr<VentaPos> m_venta;

    VentaPos &venta() { return *m_venta; }
    void cupos_del_tipo(std::optional<int> cupos)
    {
        e.run(QStringLiteral("update tipo_vehiculo set tivh_cupos = %1 where tivh_cod = %2")
                  .arg(cupos ? QString::number(*cupos) : QStringLiteral("null"))
                  .arg(kTipo),
              QStringLiteral("update tipo_vehiculo set tivh_cupos = null where tivh_cod = %1").arg(kTipo));
    }
    // A stay of the type: open, closed by an invoice number or annulled.
    void estadia(const QString &placa, int factura = 0, const QString &anulado = QStringLiteral("N"))
    {
        e.run(QStringLiteral("insert into parqueadero (parq_pref, parq_vehiculo, tivh_cod, parq_factura, parq_anulado) "
                             "values ('PQ', '%1', %2, %3, '%4')")
                  .arg(placa)
                  .arg(kTipo)
                  .arg(factura)
                  .arg(anulado));
    }
    int adentro() { return e.count(QStringLiteral("select count(*) from parqueadero where tivh_cod = %1 and parq_factura = 0 "
                                                  "and parq_anulado = 'N'").arg(kTipo)); }
    // The dm's own attachment, to tell its transactions apart on the server.
    qint64 conexion_de_la_caja()
    {
        return e.dm->Quorbit().queryFirst(QStringLiteral("select current_connection from rdb$database")).at(0).toInt();
    }

private slots:
    void initTestCase()
    {
        e.initTestCase(QStringLiteral("tst_cupos"));
        e.company.execute(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, "
                                         "tivh_articulo) values (%1, 'CAMIONETA', 4000, 0, 0, 'PARQ-AUTO')").arg(kTipo));
    }
    void init()
    {
        e.init();
        m_modulos.init(e);
        m_venta = std::make_unique<VentaPos>(m_modulos.modulos(), e.sesion);
        m_venta->cargue_referencias();
        e.undo << QStringLiteral("delete from parqueadero where tivh_cod = %1").arg(kTipo);
    }
    void cleanup()
    {
        db::setStatementHook({});
        m_venta.reset();
        m_modulos.cleanup();
        e.cleanup();
    }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // The installation brings the key, set to warn.
    void la_llave_viene_con_la_instalacion()
    {
        const db::Row r = e.company.queryFirst(QStringLiteral("select conf_valor from configuracion where conf_modulo = ? "
                                                              "and conf_categoria = ? and conf_propiedad = ?"),
                                               {llaves::AccionSinCupo.texto_modulo(), llaves::AccionSinCupo.texto_grupo(), llaves::AccionSinCupo.texto_nombre()});
        QVERIFY(!r.isEmpty());
        QCOMPARE(r.at(0).toString(), Cupos::kAvisar);
        Cupos reglas(*e.dm);
        QCOMPARE(reglas.accion(), AccionSinCupo::Avisar);
    }

    // The key's value read in any case; anything else is no value at all, and the sign-in says so.
    void valor_de_la_accion_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("accion");  // -1: not a value
        QTest::newRow("avisar") << "AVISAR" << int(AccionSinCupo::Avisar);
        QTest::newRow("rechazar en minúsculas") << " rechazar " << int(AccionSinCupo::Rechazar);
        QTest::newRow("Rechazar") << "Rechazar" << int(AccionSinCupo::Rechazar);
        QTest::newRow("vacía") << "" << int(AccionSinCupo::Avisar);
        QTest::newRow("mal escrita") << "RECHAZR" << -1;
    }
    void valor_de_la_accion()
    {
        QFETCH(QString, valor);
        QFETCH(int, accion);
        const std::optional<AccionSinCupo> leida = Cupos::lea_accion(valor);
        QCOMPARE(leida ? int(*leida) : -1, accion);
        e.config(llaves::AccionSinCupo, valor);
        QCOMPARE(Cupos(*e.dm).accion(), accion < 0 ? AccionSinCupo::Avisar : AccionSinCupo(accion));
        if (accion < 0)
            QCOMPARE(Cupos::mensaje_accion_desconocida(valor),
                     QStringLiteral("La configuración \"ACCION A TOMAR SI EL TIPO DE VEHICULO NO TIENE CUPO\" dice "
                                    "\"RECHAZR\", que no es un valor válido: debe decir \"AVISAR\" o \"RECHAZAR\". El "
                                    "administrador debe corregirla antes de ingresar."));
    }

    // The rule on its own: free spaces, full, and what the point of sale shows.
    void libres_data()
    {
        QTest::addColumn<int>("cupos");  // -1: no limit
        QTest::addColumn<int>("adentro");
        QTest::addColumn<int>("libres");  // -1: no limit
        QTest::addColumn<bool>("lleno");
        QTest::addColumn<QString>("texto");
        QTest::newRow("no limit") << -1 << 7 << -1 << false << "Sin límite";
        QTest::newRow("empty lot") << 3 << 0 << 3 << false << "3 de 3";
        QTest::newRow("one free") << 3 << 2 << 1 << false << "1 de 3";
        QTest::newRow("exactly full") << 3 << 3 << 0 << true << "Lleno";
        QTest::newRow("over full") << 3 << 5 << 0 << true << "Lleno (2 de más)";
        QTest::newRow("no spaces at all") << 0 << 0 << 0 << true << "Lleno";
    }
    // Subscribers inside are counted apart: they take none of the visitors' spaces.
    void mensualidades_aparte()
    {
        CupoTipo c = cupo(3, 2);
        c.mensualidades = 4;
        QCOMPARE(c.libres(), std::optional<qint64>(1));
        QVERIFY(!c.lleno());
        QCOMPARE(c.texto(), QStringLiteral("1 de 3 · 4 de mensualidad"));
        c.cupos.reset();
        QCOMPARE(c.texto(), QStringLiteral("Sin límite · 4 de mensualidad"));
    }
    void libres()
    {
        QFETCH(int, cupos);
        QFETCH(int, adentro);
        QFETCH(int, libres);
        QFETCH(bool, lleno);
        QFETCH(QString, texto);
        const CupoTipo c = cupo(cupos < 0 ? std::nullopt : std::optional<qint64>(cupos), adentro);
        QCOMPARE(c.libres(), libres < 0 ? std::nullopt : std::optional<qint64>(libres));
        QCOMPARE(c.lleno(), lleno);
        QCOMPARE(c.texto(), texto);
    }

    // Read from the database: the open stays of the type count, closed and annulled ones do not,
    // nor the stays of other types.
    void leidos_de_la_base_data()
    {
        QTest::addColumn<int>("cupos");  // -1: no limit
        QTest::addColumn<int>("libres");  // -1: no limit
        QTest::addColumn<bool>("lleno");
        QTest::newRow("no limit") << -1 << -1 << false;
        QTest::newRow("free") << 3 << 1 << false;
        QTest::newRow("exactly full") << 2 << 0 << true;
        QTest::newRow("over full") << 1 << 0 << true;
    }
    void leidos_de_la_base()
    {
        QFETCH(int, cupos);
        QFETCH(int, libres);
        QFETCH(bool, lleno);
        cupos_del_tipo(cupos < 0 ? std::nullopt : std::optional<int>(cupos));
        estadia(QStringLiteral("CU0001"));
        estadia(QStringLiteral("CU0002"));
        estadia(QStringLiteral("CU0003"), 999999);
        estadia(QStringLiteral("CU0004"), 0, QStringLiteral("S"));
        Cupos reglas(*e.dm);
        const std::optional<CupoTipo> uno = reglas.lea(kTipo);
        QVERIFY(uno);
        QCOMPARE(uno->adentro, 2);
        QCOMPARE(uno->libres(), libres < 0 ? std::nullopt : std::optional<qint64>(libres));
        QCOMPARE(uno->lleno(), lleno);
        // The list of every type says the same of this one, and has the others in code order.
        const std::vector<CupoTipo> todos = reglas.lea();
        QVERIFY(std::is_sorted(todos.begin(), todos.end(), [](const CupoTipo &a, const CupoTipo &b) { return a.tipo < b.tipo; }));
        const auto este = std::find_if(todos.begin(), todos.end(), [](const CupoTipo &c) { return c.tipo == kTipo; });
        QVERIFY(este != todos.end());
        QCOMPARE(este->adentro, 2);
        QCOMPARE(este->cupos, uno->cupos);
        QVERIFY(!reglas.lea(987654));
    }

    // An entry of a full type: warn asks and enters only when the cashier confirms; refuse tells
    // why and enters nothing. A type with free spaces enters without a word in both modes. No
    // message shows while the cashier's connection holds a transaction or its shared reads.
    void ingreso_a_tipo_lleno_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<int>("cupos");
        QTest::addColumn<QString>("respuesta");  // "si", "no" or empty: no question
        QTest::addColumn<bool>("entra");
        QTest::newRow("warn, free") << Cupos::kAvisar << 2 << "" << true;
        QTest::newRow("warn, full, confirmed") << Cupos::kAvisar << 1 << "si" << true;
        QTest::newRow("warn, full, declined") << Cupos::kAvisar << 1 << "no" << false;
        QTest::newRow("refuse, free") << Cupos::kRechazar << 2 << "" << true;
        QTest::newRow("refuse, full") << Cupos::kRechazar << 1 << "" << false;
        QTest::newRow("refuse, no spaces at all") << "RECHAZAR" << 0 << "" << false;
        QTest::newRow("any other value warns") << "OTRA COSA" << 1 << "no" << false;
        QTest::newRow("no limit, refuse") << "RECHAZAR" << -1 << "" << true;
    }
    void ingreso_a_tipo_lleno()
    {
        QFETCH(QString, accion);
        QFETCH(int, cupos);
        QFETCH(QString, respuesta);
        QFETCH(bool, entra);
        e.config(llaves::AccionSinCupo, accion);
        cupos_del_tipo(cupos < 0 ? std::nullopt : std::optional<int>(cupos));
        if (cupos != 0)
            estadia(QStringLiteral("CU0001"));
        const int antes = adentro();
        const qint64 caja = conexion_de_la_caja();
        QStringList abiertos;
        e.dialogs->watchShown([&](const ShownDialog &d) {
            const int transacciones = e.count(QStringLiteral("select count(*) from mon$transactions where "
                                                             "mon$attachment_id = %1").arg(caja));
            if (transacciones != 0 || e.dm->Quorbit().sharingReads())
                abiertos << d.text;
        });
        if (respuesta == QLatin1String("si"))
            e.dialogs->answerYes();
        else if (respuesta == QLatin1String("no"))
            e.dialogs->answerNo();

        const std::optional<int> id = venta().ingrese(QStringLiteral("CU0009"), kTipo);

        QCOMPARE(id.has_value(), entra);
        QCOMPARE(adentro(), antes + (entra ? 1 : 0));
        QVERIFY2(abiertos.isEmpty(), qPrintable(abiertos.join(u'|')));
        QVERIFY2(e.dialogs->errors().isEmpty(), qPrintable(e.dialogs->errors().join(u'|')));
        QCOMPARE(e.dialogs->pendingAnswers(), 0);
        const CupoTipo lleno = cupo(cupos, cupos == 0 ? 0 : 1);
        const QString pregunta = QStringLiteral("El tipo de vehículo CAMIONETA no tiene cupos libres (ocupados: %1 de %2). "
                                                "¿Desea ingresar el vehículo de todas formas?")
                                     .arg(lleno.adentro)
                                     .arg(cupos);
        const QString rechazo = QStringLiteral("El tipo de vehículo CAMIONETA no tiene cupos libres (ocupados: %1 de %2). "
                                               "No se puede ingresar el vehículo.")
                                    .arg(lleno.adentro)
                                    .arg(cupos);
        QStringList esperados;
        if (!respuesta.isEmpty())
            esperados << pregunta;
        else if (!entra)
            esperados << rechazo;
        QCOMPARE(e.messages(), esperados);
        QCOMPARE(Cupos::mensaje_lleno(lleno), pregunta);
        QCOMPARE(Cupos::mensaje_rechazo(lleno), rechazo);
    }

    // A vehicle inside that is typed again while its type is full hears only that it is inside,
    // in both modes.
    void adentro_y_lleno_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::newRow("warn") << "AVISAR";
        QTest::newRow("refuse") << "RECHAZAR";
    }
    void adentro_y_lleno()
    {
        QFETCH(QString, accion);
        e.config(llaves::AccionSinCupo, accion);
        cupos_del_tipo(1);
        estadia(QStringLiteral("CU0001"));
        QVERIFY(!venta().ingrese(QStringLiteral("CU0001"), kTipo));
        QCOMPARE(e.messages().size(), 1);
        QVERIFY2(e.messages().first().startsWith(QStringLiteral("El vehiculo CU0001 ya ingreso en ")),
                 qPrintable(e.messages().first()));
        QCOMPARE(adentro(), 1);
    }

    // Two workstations after the last space, in refuse mode. This one has counted a free space
    // and is about to insert its stay when the other one starts its entry of the same type: the
    // other waits for the type's row, counts again once this entry is committed, and is refused.
    // Exactly one vehicle enters.
    void dos_cajas_por_el_ultimo_cupo()
    {
        e.config(llaves::AccionSinCupo, Cupos::kRechazar);
        cupos_del_tipo(2);
        estadia(QStringLiteral("CU0001"));
        const qint64 caja = conexion_de_la_caja();

        QProcess otra;
        bool lanzada = false;
        bool espero = false;
        db::setStatementHook([&](const QString &sql) {
            if (lanzada || !sql.startsWith(QLatin1String("insert into parqueadero")))
                return;
            lanzada = true;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PQ_CUPOS_OTRA_CAJA"), QStringLiteral("1"));
            env.insert(QStringLiteral("PQ_CUPOS_ENTRADA"), e.site->serverEntry());
            env.insert(QStringLiteral("PQ_CUPOS_CONFIG"), e.site->directory() + QStringLiteral("/../otra_caja.ini"));
            env.insert(QStringLiteral("PQ_CUPOS_PLACA"), QStringLiteral("CU0102"));
            otra.setProcessEnvironment(env);
            otra.start(QCoreApplication::applicationFilePath(), {});
            // Until the other workstation waits on the type's row, or ends without waiting.
            while (otra.state() != QProcess::NotRunning) {
                if (e.count(QStringLiteral("select count(*) from mon$statements where mon$state = 1 and "
                                           "mon$attachment_id not in (current_connection, %1) and "
                                           "mon$sql_text containing 'with lock'").arg(caja)) > 0) {
                    espero = true;
                    break;
                }
                otra.waitForFinished(50);
            }
        });

        const std::optional<int> id = venta().ingrese(QStringLiteral("CU0101"), kTipo);
        db::setStatementHook({});
        if (otra.state() != QProcess::NotRunning)
            QVERIFY(otra.waitForFinished(120000));
        const QString salida = QString::fromUtf8(otra.readAllStandardOutput());
        const QString errores = QString::fromUtf8(otra.readAllStandardError()).trimmed();
        if (!errores.isEmpty())
            qWarning("%s", qPrintable(errores));
        QVERIFY(lanzada);
        QVERIFY2(espero, qPrintable(salida));
        QVERIFY(id.has_value());
        QVERIFY(e.messages().isEmpty());
        QCOMPARE(otra.exitCode(), 0);
        QVERIFY2(salida.contains(QStringLiteral("ingreso 0\n")), qPrintable(salida));
        QVERIFY2(salida.contains(QStringLiteral("mensaje ") + Cupos::mensaje_rechazo(cupo(2, 2))), qPrintable(salida));
        QCOMPARE(adentro(), 2);
        QCOMPARE(e.count(QStringLiteral("select count(*) from parqueadero where parq_vehiculo = 'CU0102'")), 0);
    }

    // The same race with neither workstation held back: two processes start their entries of the
    // last space at one moment, a few times over. Whichever comes first, exactly one enters and the
    // other is refused.
    void dos_procesos_a_la_vez()
    {
        e.config(llaves::AccionSinCupo, Cupos::kRechazar);
        for (int ronda = 1; ronda <= 3; ++ronda) {
            cupos_del_tipo(ronda);  // one space more each round: the last one is free again
            const qint64 inicio = QDateTime::currentMSecsSinceEpoch() + 3000;
            std::vector<std::unique_ptr<QProcess>> cajas;
            for (int n = 1; n <= 2; ++n) {
                auto p = std::make_unique<QProcess>();
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("PQ_CUPOS_OTRA_CAJA"), QStringLiteral("1"));
                env.insert(QStringLiteral("PQ_CUPOS_ENTRADA"), e.site->serverEntry());
                env.insert(QStringLiteral("PQ_CUPOS_CONFIG"), e.site->directory() + QStringLiteral("/../otra_caja.ini"));
                env.insert(QStringLiteral("PQ_CUPOS_PLACA"), QStringLiteral("CR%1%2").arg(ronda).arg(n));
                env.insert(QStringLiteral("PQ_CUPOS_INICIO"), QString::number(inicio));
                p->setProcessEnvironment(env);
                p->start(QCoreApplication::applicationFilePath(), {});
                cajas.push_back(std::move(p));
            }
            int entraron = 0;
            int rechazadas = 0;
            for (auto &p : cajas) {
                QVERIFY(p->waitForFinished(120000));
                QCOMPARE(p->exitCode(), 0);
                const QString salida = QString::fromUtf8(p->readAllStandardOutput());
                if (salida.contains(QStringLiteral("ingreso 0\n"))) {
                    ++rechazadas;
                    QVERIFY2(salida.contains(QStringLiteral("mensaje ") + Cupos::mensaje_rechazo(cupo(ronda, ronda))),
                             qPrintable(salida));
                } else {
                    ++entraron;
                    QVERIFY2(!salida.contains(QStringLiteral("mensaje ")), qPrintable(salida));
                }
            }
            QCOMPARE(entraron, 1);
            QCOMPARE(rechazadas, 1);
            QCOMPARE(adentro(), ronda);
        }
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("PQ_CUPOS_OTRA_CAJA"))
        return otra_caja();
    tst_cupos test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cupos.moc"
