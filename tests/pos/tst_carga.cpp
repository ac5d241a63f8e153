// Several points of sale on one server at once: 8 processes, each its own connection and cashier,
// run entry → exit cycles through the exit engine (cash and payment forms mixed), a fifth of them
// on plates that all processes enter at the same moment. Afterwards the database must hold every
// promise: one open stay per plate, one invoice per closed stay, one receipt per invoice for its
// total, invoice numbers consecutive, receipt and automatic payment numbers never repeated.
#include "fixtures.h"
#include "sesiondemo.h"

#include "data/dm.h"
#include "data/sqltext.h"
#include "core/dialogs.h"
#include "pos/cajon.h"
#include "pos/ventapos.h"
#include "services/dmart.h"
#include "services/dmcja.h"
#include "services/dmfact.h"
#include "services/dmter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using db::Money;

namespace {

// 8 processes of 200 cycles make 1600 cycles; every fifth cycle uses a shared plate, so 40 plates
// are each tried by all 8 processes.
constexpr int kProcesos = 8;
constexpr int kCiclos = 200;

// What one worker saw.
struct Cuenta {
    // Printed in this order on the worker's "cuenta" line and summed by the parent; colisiones
    // counts refused entries, errores exceptions and error dialogs, mensajes_ajenos any other
    // unexpected outcome.
    int ciclos = 0, entradas = 0, salidas = 0, colisiones = 0, errores = 0, mensajes_ajenos = 0;
};

// One point of sale: its own modules and connection, its own cashier `n`.
int trabajador(int n)
{
    // The connection entry, password and start time all come from the environment the parent test
    // sets before starting this process.
    const QString entrada = qEnvironmentVariable("PQ_CARGA_ENTRADA");
    const QString clave = qEnvironmentVariable("ISC_PASSWORD");
    Tfdm dm;
    Tfdmter ter(dm);
    TfdmArt art(dm);
    Tfdmfact fact(dm);
    Tfdmcja cja(dm);
    ScriptedDialogs dialogos;
    dm.conecte_general(entrada, QStringLiteral("SYSDBA"), clave);
    dm.conecte_empresa(entrada, QStringLiteral("001"), QStringLiteral("SYSDBA"), clave);
    dm.cargue_configuracion();
    Sesion ctx = sesion_demo(QDate::currentDate());
    // Cashier n is user CAJAn with seller 10 + n, matching the sellers the parent inserts: worker
    // 3 sells as seller 13.
    ctx.usuario = QStringLiteral("CAJA%1").arg(n);
    ctx.vendedor = 10 + n;
    // Payment-form numbering is switched on to match the key the parent stores, so payment lines
    // get automatic numbers.
    ctx.numeracion_formas_pago = true;
    dm.asigne_sesion(&ctx);
    VentaPos venta({dm, fact, cja, art, ter}, ctx);
    venta.cargue_referencias();
    venta.lea_exponente();
    Cajon sinCajon;

    // All workers start together, so that the shared plates collide.
    const qint64 inicio = qEnvironmentVariable("PQ_CARGA_INICIO").toLongLong();
    // Waits in 5 ms steps until the shared start time, which the parent sets 3 s after launching,
    // so connection setup does not stagger the first cycles.
    while (QDateTime::currentMSecsSinceEpoch() < inicio)
        QThread::msleep(5);

    Cuenta c;
    for (int i = 0; i < kCiclos; ++i) {
        ++c.ciclos;
        const bool compartida = i % 5 == 0;
        // Shared plates depend only on the cycle, so every worker uses the same one: cycle 15
        // gives CH0003. Own plates carry the worker too: worker 2, cycle 7 gives P2X007.
        const QString placa = compartida ? QStringLiteral("CH%1").arg(i / 5, 4, 10, QLatin1Char('0'))
                                         : QStringLiteral("P%1X%2").arg(n).arg(i, 3, 10, QLatin1Char('0'));
        // Dialogs counted before this cycle, so mid(antes) keeps only the messages this cycle
        // produced.
        const int antes = int(dialogos.shown().size());
        try {
            if (!venta.ingrese(placa, 1)) {
                ++c.colisiones;
                const QStringList vistos = dialogos.texts().mid(antes);
                // A refusal counts as a proper collision only when it shows exactly one message,
                // the already-inside notice for this plate.
                if (vistos.size() != 1 || !vistos.first().startsWith(QStringLiteral("El vehiculo ") + placa +
                                                                      QStringLiteral(" ya ingreso en ")))
                    ++c.mensajes_ajenos;
                continue;
            }
            ++c.entradas;
            if (!venta.inicie_salida(placa)) {
                ++c.mensajes_ajenos;
                continue;
            }
            VentaPos::Resultado r;
            // Even cycles pay cash with 1000 more than the total, so change is due; odd cycles pay
            // with two payment forms, the first for 1000.
            if (i % 2 == 0) {
                venta.reciba(venta.salida()->factura.total + Money::fromInteger(1000));
                r = venta.grabe_contado(sinCajon);
            } else {
                venta.pase_a_formas();
                for (qint64 forma : {1, 2}) {
                    venta.pagos.nueva();
                    venta.pagos.cambie_forma(forma);
                    if (forma == 1)
                        venta.pagos.edicion().monto = Money::fromInteger(1000);
                    venta.pagos.poste();
                }
                r = venta.grabe_formas(sinCajon);
            }
            // An exit counts only when it is stored and the last sale carries a receipt; any other
            // result is an unexpected message.
            if (r == VentaPos::Resultado::Grabado && venta.ultima() && venta.ultima()->recibo)
                ++c.salidas;
            else
                ++c.mensajes_ajenos;
        } catch (const std::exception &error) {
            ++c.errores;
            std::fprintf(stderr, "error: %s\n", error.what());
        }
        // Error dialogs count as errors even when no exception was thrown; takeShown then clears
        // the record for the next cycle.
        for (const QString &texto : dialogos.texts(DialogKind::Error)) {
            ++c.errores;
            std::fprintf(stderr, "error: %s\n", qPrintable(texto));
        }
        dialogos.takeShown();
    }
    std::printf("cuenta %d %d %d %d %d %d\n", c.ciclos, c.entradas, c.salidas, c.colisiones, c.errores,
                c.mensajes_ajenos);
    return 0;
}

// The local server's process, as the init script recorded it: the test stops that one and no other
// Firebird process of the machine. Zero when the file names no running server.
pid_t proceso_del_servidor()
{
    QFile pid(QStringLiteral("/var/run/firebird3.0/firebird.pid"));
    if (!pid.open(QIODevice::ReadOnly))
        return 0;
    const pid_t n = pid_t(pid.readAll().trimmed().toLongLong());
    QFile nombre(QStringLiteral("/proc/%1/comm").arg(n));
    // The recorded process name must match, so a stale file whose pid now belongs to another
    // program is not killed; text that does not parse gives 0 and fails n <= 0.
    if (n <= 0 || !nombre.open(QIODevice::ReadOnly) || nombre.readAll().trimmed() != "firebird")
        return 0;
    return n;
}

} // namespace

class tst_carga : public QObject {
    Q_OBJECT

private slots:
    void varias_cajas_a_la_vez()
    {
        REQUIRE_SERVER();
        fixtures::DemoSite site(true);
        db::Connection c = site.company();
        // Inserts sellers 11 to 18, one per worker, since each worker sells as seller 10 + n.
        for (int n = 1; n <= kProcesos; ++n)
            c.execute(QStringLiteral("insert into vendedores (vend_cod, vend_nombre, vend_estado) values (%1, 'CAJERO %1', 'A')")
                          .arg(10 + n));
        llaves::guarde(c, llaves::NumeracionFormasPago, QStringLiteral("SI"));

        QElapsedTimer reloj;
        reloj.start();
        std::vector<std::unique_ptr<QProcess>> procesos;
        // All workers get the same start time, 3 s ahead, leaving each process time to launch and
        // connect.
        const qint64 inicio = QDateTime::currentMSecsSinceEpoch() + 3000;
        for (int n = 1; n <= kProcesos; ++n) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PQ_CARGA_TRABAJADOR"), QString::number(n));
            env.insert(QStringLiteral("PQ_CARGA_ENTRADA"), site.serverEntry());
            env.insert(QStringLiteral("PQ_CARGA_INICIO"), QString::number(inicio));
            env.insert(QStringLiteral("ISC_PASSWORD"), fixtures::serverAdmin(QString()).password);
            p->setProcessEnvironment(env);
            // Starts this same executable; main sees PQ_CARGA_TRABAJADOR and runs trabajador
            // instead of the tests.
            p->start(QCoreApplication::applicationFilePath(), {});
            procesos.push_back(std::move(p));
        }
        Cuenta total;
        for (auto &p : procesos) {
            // Waits up to 20 minutes per process; the processes run in parallel, so the waits
            // overlap.
            QVERIFY(p->waitForFinished(20 * 60 * 1000));
            const QString salida = QString::fromLocal8Bit(p->readAllStandardOutput());
            const QString errores = QString::fromLocal8Bit(p->readAllStandardError()).trimmed();
            if (!errores.isEmpty())
                qWarning("%s", qPrintable(errores));
            QCOMPARE(p->exitCode(), 0);
            // Takes the six numbers after "cuenta " in the worker's output, in Cuenta's field
            // order.
            const QStringList campos = salida.section(QStringLiteral("cuenta "), 1).trimmed().split(u' ');
            QCOMPARE(campos.size(), 6);
            total.ciclos += campos[0].toInt();
            total.entradas += campos[1].toInt();
            total.salidas += campos[2].toInt();
            total.colisiones += campos[3].toInt();
            total.errores += campos[4].toInt();
            total.mensajes_ajenos += campos[5].toInt();
        }
        qInfo("%d processes, %d cycles, %d entries, %d exits, %d refused collisions, %d raw errors, %d other messages, %lld s",
              kProcesos, total.ciclos, total.entradas, total.salidas, total.colisiones, total.errores,
              total.mensajes_ajenos, reloj.elapsed() / 1000);
        QCOMPARE(total.ciclos, kProcesos * kCiclos);
        QCOMPARE(total.errores, 0);
        QCOMPARE(total.mensajes_ajenos, 0);
        // At least one collision shows the shared plates really met at the same time.
        QVERIFY(total.colisiones > 0);
        // Each cycle either enters or is refused. All 1280 own-plate cycles enter and each of the
        // 40 shared plates enters at least once, so there are at least 1320 entries and at most
        // 280 collisions.
        QCOMPARE(total.entradas + total.colisiones, total.ciclos);
        QCOMPARE(total.salidas, total.entradas);

        auto uno = [&c](const QString &sql) { return c.queryFirst(sql).at(0).toInt(); };
        // No plate inside twice; every stay closed by one invoice of its own plate, every invoice
        // closing exactly one stay.
        QCOMPARE(uno(QStringLiteral("select count(*) from (select parq_vehiculo from parqueadero where parq_factura = 0 "
                                    "and parq_anulado = 'N' group by parq_vehiculo having count(*) > 1)")), 0);
        QCOMPARE(uno(QStringLiteral("select count(*) from parqueadero p where p.parq_factura <> 0 and not exists "
                                    "(select 1 from facturas f where f.fact_id = p.parq_factura and f.vehi_cod = p.parq_vehiculo)")), 0);
        QCOMPARE(uno(QStringLiteral("select count(*) from facturas f where (select count(*) from parqueadero p "
                                    "where p.parq_factura = f.fact_id) <> 1")), 0);
        // This equality holds only if the site starts with no invoices.
        QCOMPARE(uno(QStringLiteral("select count(*) from facturas")), total.salidas);
        // One receipt per invoice, for its total, paid by lines that add up to it.
        QCOMPARE(uno(QStringLiteral("select count(*) from facturas f where (select count(*) from recibos_caja_detalle d "
                                    "where d.rcde_tipodoc = 31 and d.rcde_iddoc = f.fact_id) <> 1")), 0);
        // Each receipt must match its invoice total both in its own amount and in the sum of its
        // payment lines.
        QCOMPARE(uno(QStringLiteral("select count(*) from facturas f join recibos_caja_detalle d on d.rcde_tipodoc = 31 "
                                    "and d.rcde_iddoc = f.fact_id join recibos_caja r on r.reca_id = d.reca_id "
                                    "where r.reca_monto <> f.fact_total or (select sum(p.rcpa_monto) from recibos_caja_pago p "
                                    "where p.reca_id = r.reca_id) <> f.fact_total")), 0);
        // Invoice numbers: unique and without gaps; receipt and automatic payment numbers unique.
        const db::Row n = c.queryFirst(QStringLiteral("select count(*), count(distinct fact_numero), "
                                                      "max(cast(fact_numero as integer)) - min(cast(fact_numero as integer)) + 1 "
                                                      "from facturas where pref_pre = 'PQ'"));
        // Count, distinct count and span of PQ invoice numbers must all be equal: numbers 5 to 9
        // give 5, 5 and 5, while 5, 6, 8 give a span of 4 against a count of 3.
        QCOMPARE(n.at(1).toInt(), n.at(0).toInt());
        QCOMPARE(n.at(2).toInt(), n.at(0).toInt());
        QCOMPARE(uno(QStringLiteral("select count(*) from (select pref_pre, reca_numero from recibos_caja "
                                    "group by pref_pre, reca_numero having count(*) > 1)")), 0);
        // Payment lines with account '9999' must be unique per bank, form and number; the next
        // check requires at least one, so this check cannot pass on an empty set.
        QCOMPARE(uno(QStringLiteral("select count(*) from (select rcpa_banco, fopa_id, rcpa_numero from recibos_caja_pago "
                                    "where rcpa_cuenta = '9999' group by rcpa_banco, fopa_id, rcpa_numero having count(*) > 1)")), 0);
        QVERIFY(uno(QStringLiteral("select count(*) from recibos_caja_pago where rcpa_cuenta = '9999'")) > 0);
    }

    // The server process is killed while an exit stores its receipt, after the invoice's commit.
    // The cashier is told the receipt is missing; once the server is back, the program started
    // again finds the invoice and stores its receipt: one invoice, one receipt, the stay closed.
    void servidor_muerto_a_mitad_de_una_salida()
    {
        REQUIRE_SERVER();
        // Killing the server process needs root, so the test is skipped otherwise.
        REQUIRE_OR_SKIP(geteuid() == 0, "stopping the local server needs root");
        const pid_t servidorLocal = proceso_del_servidor();
        QVERIFY2(servidorLocal > 0, "the init script's pid file names no running Firebird server");
        fixtures::DemoSite site(true);
        const QString clave = fixtures::serverAdmin(QString()).password;
        // Its destructor restarts the server when the test leaves this scope, including the early
        // return of a failed check, so later tests find it running.
        struct Servidor {
            ~Servidor() { arranque(); }
            static void arranque()
            {
                if (!fixtures::serverRunning())
                    QProcess::execute(QStringLiteral("/etc/init.d/firebird3.0"), {QStringLiteral("start")});
                // Polls up to 60 times at 500 ms, 30 s in all, for the server to come up.
                for (int i = 0; i < 60 && !fixtures::serverRunning(); ++i)
                    QThread::msleep(500);
            }
        } servidor;
        const Sesion ctx = sesion_demo(QDate::currentDate());
        // The same dialogs object records both program runs below.
        ScriptedDialogs dialogos;
        // Each call builds fresh modules and a fresh connection, standing for one start of the
        // program.
        auto caja = [&](auto &&trabajo) {
            Tfdm dm;
            Tfdmter ter(dm);
            TfdmArt art(dm);
            Tfdmfact fact(dm);
            Tfdmcja cja(dm);
            dm.conecte_general(site.serverEntry(), QStringLiteral("SYSDBA"), clave);
            dm.conecte_empresa(site.serverEntry(), QStringLiteral("001"), QStringLiteral("SYSDBA"), clave);
            dm.cargue_configuracion();
            dm.asigne_sesion(&ctx);
            VentaPos venta({dm, fact, cja, art, ter}, ctx);
            venta.cargue_referencias();
            trabajo(venta);
        };
        Cajon sinCajon;
        caja([&](VentaPos &venta) {
            QVERIFY(venta.ingrese(QStringLiteral("MUERTO1"), 1).has_value());
            QVERIFY(venta.inicie_salida(QStringLiteral("MUERTO1")));
            venta.reciba(Money::fromInteger(5000));
            // Clears the statement hook when this scope ends, even if a check fails first.
            const fixtures::AtScopeEnd sinGancho([] { db::setStatementHook({}); });
            db::setStatementHook([servidorLocal](const QString &sql) {
                // Fires on the receipt insert, after the invoice was committed; the hook is
                // cleared first so the kill happens only once.
                if (sql.startsWith(QLatin1String("insert into RECIBOS_CAJA ("))) {
                    const pid_t servidor = servidorLocal;  // clearing the hook destroys this lambda
                    db::setStatementHook({});
                    ::kill(servidor, SIGKILL);
                    // Waits up to 40 × 250 ms, 10 s, for the server to be seen as down before the
                    // insert goes on.
                    for (int i = 0; i < 40 && fixtures::serverRunning(); ++i)
                        QThread::msleep(250);
                }
            });
            // The exit still reports Grabado because the invoice was committed; the cleared exit
            // and the last message show the receipt was lost.
            QCOMPARE(venta.grabe_contado(sinCajon), VentaPos::Resultado::Grabado);
            QVERIFY(!venta.salida());
            QVERIFY(!dialogos.texts().isEmpty());
            QVERIFY(dialogos.texts().last().contains(QStringLiteral("su recibo de caja no se grabó")));
        });
        // Starts the server again before the second run, without waiting for the destructor.
        Servidor::arranque();
        QVERIFY(fixtures::serverRunning());
        // The program is started again; the cashier types the plate again and asks for the receipt.
        caja([&](VentaPos &venta) {
            QVERIFY(!venta.inicie_salida(QStringLiteral("MUERTO1")));  // it left: no second invoice
            // Scripts a yes answer for the dialog that grabe_recibo_pendiente shows.
            dialogos.answerYes();
            QVERIFY(venta.grabe_recibo_pendiente());
        });
        db::Connection c = site.company();
        // One invoice, no open stay and one receipt detail for the plate show the restart neither
        // invoiced twice nor lost the receipt.
        QCOMPARE(c.queryFirst(QStringLiteral("select count(*) from facturas where vehi_cod = 'MUERTO1'")).at(0).toInt(), 1);
        QCOMPARE(c.queryFirst(QStringLiteral("select count(*) from parqueadero where parq_vehiculo = 'MUERTO1' and parq_factura = 0")).at(0).toInt(), 0);
        QCOMPARE(c.queryFirst(QStringLiteral("select count(*) from recibos_caja_detalle d join facturas f on f.fact_id = d.rcde_iddoc "
                                             "where d.rcde_tipodoc = 31 and f.vehi_cod = 'MUERTO1'")).at(0).toInt(), 1);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same executable runs as one worker when PQ_CARGA_TRABAJADOR is set, otherwise as the
    // test runner, which gets argv so its usual command-line options apply.
    if (qEnvironmentVariableIsSet("PQ_CARGA_TRABAJADOR"))
        return trabajador(qEnvironmentVariableIntValue("PQ_CARGA_TRABAJADOR"));
    tst_carga test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_carga.moc"
