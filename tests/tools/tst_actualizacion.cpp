// An installation of version 1 with a day of sales, brought to this program's schema by the
// administration tool's "actualizar": the same schema as a new installation, every row kept, the
// sales going on from where they were; a connection cut at any step, and a second run.
#include "entornodemo.h"
#include "esquemasistema.h"
#include "sesiondemo.h"

#include "data/derechos.h"
#include "data/esquema.h"
#include "pos/cajon.h"
#include "pos/ventapos.h"
#include "services/modulos.h"
#include "tools/backup.h"
#include "tools/upgrade.h"

#include <QDir>
#include <QTimeZone>

using db::Connection;
using db::Money;
using fixtures::DemoSite;

namespace {

struct Esquemas {
    QStringList general, empresa, llaves, catalogos;
};

Esquemas esquemas(DemoSite &site)
{
    Connection general = site.general();
    Connection empresa = site.company();
    return {fixtures::esquema(general), fixtures::esquema(empresa), fixtures::llaves_configuradas(empresa),
            fixtures::catalogos(empresa)};
}

// Rows of every table.
QMap<QString, qint64> filas_por_tabla(Connection &c)
{
    QMap<QString, qint64> n;
    for (const db::Row &t : c.query(QStringLiteral("select trim(rdb$relation_name) from rdb$relations where "
                                                   "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null")))
        n[t.at(0).toString()] = c.queryFirst(QStringLiteral("select count(*) from \"%1\"").arg(t.at(0).toString())).at(0).toInt();
    return n;
}

std::unique_ptr<DemoSite> version1() { return std::make_unique<DemoSite>(false, DemoSite::Esquema::Version1); }

// Where the differences are, when there are.
void compare(const QStringList &found, const QStringList &expected, const char *what)
{
    QStringList missing, extra;
    for (const QString &l : expected)
        if (!found.contains(l))
            missing << l;
    for (const QString &l : found)
        if (!expected.contains(l))
            extra << l;
    QVERIFY2(missing.isEmpty() && extra.isEmpty(),
             qPrintable(QStringLiteral("%1\nmissing:\n%2\nextra:\n%3")
                            .arg(QLatin1String(what), missing.join(u'\n'), extra.join(u'\n'))));
}

} // namespace

class tst_actualizacion : public QObject {
    Q_OBJECT

    Esquemas m_nueva;

    void igual_a_una_nueva(DemoSite &site)
    {
        const Esquemas e = esquemas(site);
        compare(e.general, m_nueva.general, "general database");
        compare(e.empresa, m_nueva.empresa, "company database");
        compare(e.llaves, m_nueva.llaves, "configuration keys");
        compare(e.catalogos, m_nueva.catalogos, "print formats, articles, rights and the other catalogues");
    }

private slots:
    void initTestCase()
    {
        DemoSite nueva;
        m_nueva = esquemas(nueva);
        Connection c = nueva.company();
        QCOMPARE(esquema::version(c), esquema::kVersion);
        QVERIFY(m_nueva.empresa.size() > 1000);  // the listing reads the system tables
    }

    // The whole road: backup, steps, the same schema as a new installation, every row kept, and
    // a second run that finds nothing to do.
    void desde_la_version1()
    {
        std::unique_ptr<DemoSite> site = version1();
        QMap<QString, qint64> antesGeneral, antesEmpresa;
        installation::Figures cifras;
        {
            Connection g = site->general(), c = site->company();
            QCOMPARE(esquema::version(g), 1);
            QCOMPARE(esquema::version(c), 1);
            antesGeneral = filas_por_tabla(g);
            antesEmpresa = filas_por_tabla(c);
            cifras = installation::fiscalFigures(c);
        }
        QCOMPARE(cifras.at(0).second, QStringLiteral("6 207500.00"));  // the fixture's day

        QStringList log;
        installation::upgrade(site->options(), QString(), log);
        const QString carpeta = site->directory() + QStringLiteral("/respaldos");
        const QStringList respaldos = QDir(carpeta).entryList({QStringLiteral("*.fbk")});
        QCOMPARE(respaldos.size(), 2);
        QVERIFY2(log.contains(QStringLiteral("Respaldo antes de actualizar, en %1:").arg(carpeta)), qPrintable(log.join(u'\n')));
        QVERIFY(log.contains(QStringLiteral("  paso 2: Versiones del esquema y registro de respaldos")));
        QCOMPARE(log.last(), QStringLiteral("Instalación actualizada a la versión %1 del esquema.").arg(esquema::kVersion));

        igual_a_una_nueva(*site);
        {
            Connection g = site->general(), c = site->company();
            for (Connection *base : {&g, &c}) {
                QCOMPARE(esquema::version(*base), esquema::kVersion);
                // Each step with its date; version 1 dated when the database was made.
                const QList<db::Row> pasos =
                    base->query(QStringLiteral("select vers_numero, vers_fecha from version_esquema order by 1"));
                QCOMPARE(pasos.size(), esquema::kVersion);
                for (const db::Row &p : pasos)
                    QVERIFY(!p.at(1).isNull());
            }
            QMap<QString, qint64> despues = filas_por_tabla(g);
            despues.remove(QStringLiteral("VERSION_ESQUEMA"));
            // The backup taken before the steps is noted once the table is there.
            QCOMPARE(despues.take(QStringLiteral("RESPALDOS")), 2);
            QCOMPARE(despues, antesGeneral);
            despues = filas_por_tabla(c);
            despues.remove(QStringLiteral("VERSION_ESQUEMA"));
            // Steps 2, 5 and 6 bring six keys; step 5, every municipality (the demo's among them).
            QCOMPARE(despues.take(QStringLiteral("CONFIGURACION")), antesEmpresa.take(QStringLiteral("CONFIGURACION")) + 6);
            QCOMPARE(despues.take(QStringLiteral("CIUDADES")), 1123);
            antesEmpresa.remove(QStringLiteral("CIUDADES"));
            // The invoice format as shipped prints the resolution in force in two items instead of
            // a label and the bare number; the ticket's, the code's digits under its bars and the
            // subscriber's paid time; the closing's, the subscribers' free exits.
            QCOMPARE(despues.take(QStringLiteral("FORMATO_DATOS")), antesEmpresa.take(QStringLiteral("FORMATO_DATOS")) + 4);
            QCOMPARE(despues.take(QStringLiteral("FORMATO_LINEAS")), antesEmpresa.take(QStringLiteral("FORMATO_LINEAS")) - 1);
            QCOMPARE(despues, antesEmpresa);
            QCOMPARE(installation::fiscalFigures(c), cifras);
            // A subscription of before keeps every one of its plates free at once.
            QCOMPARE(c.queryFirst(QStringLiteral("select mens_adentro from mensualidades where mens_id = 1")).at(0).toInt(), 2);
            QCOMPARE(c.queryFirst(QStringLiteral("select mens_adentro from mensualidades where mens_id = 2")).at(0).toInt(), 1);
            // The new key with its value for a new company.
            QCOMPARE(c.queryFirst(QStringLiteral("select conf_valor from configuracion where conf_categoria = 'RESPALDOS'"))
                         .at(0).toString(),
                     llaves::DiasAvisoRespaldo.texto_inicial());
        }

        log.clear();
        installation::upgrade(site->options(), QString(), log);
        QCOMPARE(log, QStringList{QStringLiteral("Las bases de datos ya están en la versión %1 del esquema; no hay nada "
                                                 "que actualizar.").arg(esquema::kVersion)});
        QCOMPARE(QDir(carpeta).entryList({QStringLiteral("*.fbk")}), respaldos);
    }

    // After the upgrade the lot sells on: the next invoice continues the prefix, a car enters,
    // the subscriber who was inside leaves without a charge, a lost ticket is charged.
    void las_ventas_siguen()
    {
        std::unique_ptr<DemoSite> site = version1();
        QStringList log;
        installation::upgrade(site->options(), QString(), log);
        EntornoDemo e;
        e.initTestCase(QStringLiteral("tst_actualizacion"), std::move(site));
        e.init();
        auto modulos = std::make_unique<Modulos>(*e.dm);
        e.sesion = sesion_demo(QDate(2026, 12, 10));
        e.sesion.compania = QStringLiteral("001");
        VentaPos venta(ModulosVenta::de(*modulos), e.sesion);
        venta.cargue_referencias();
        venta.reloj = [] { return QDateTime(QDate(2026, 12, 10), QTime(12, 0), QTimeZone("America/Bogota")); };
        Cajon sinCajon;
        const auto ultimo = [&] {
            return e.company.queryFirst(QStringLiteral("select max(fact_numero) from facturas where pref_pre = 'PQ'"))
                .at(0).toString();
        };
        QCOMPARE(ultimo(), QStringLiteral("000006"));

        QVERIFY(venta.ingrese(QStringLiteral("NUE001"), 1));
        QVERIFY(venta.inicie_salida(QStringLiteral("DIA006")));
        venta.reciba(venta.salida()->factura.total);
        QCOMPARE(venta.grabe_contado(sinCajon), VentaPos::Resultado::Grabado);
        QCOMPARE(ultimo(), QStringLiteral("000007"));

        QVERIFY(!venta.inicie_salida(QStringLiteral("SUS001")));
        QVERIFY(venta.sin_cobro());
        QCOMPARE(e.count(QStringLiteral("select count(*) from parqueadero where parq_vehiculo = 'SUS001' and "
                                        "parq_factura = 0")), 0);

        e.derecho(Derecho::TiquetePerdido, true);
        QVERIFY(venta.ingrese(QStringLiteral("PER001"), 1));
        QVERIFY(venta.inicie_tiquete_perdido(QStringLiteral("PER001")));
        QVERIFY(venta.confirme_reclamante(QStringLiteral("79123456"), QStringLiteral("Pedro Pérez")));
        QCOMPARE(venta.salida()->factura.lineas.size(), std::size_t(2));
        venta.reciba(venta.salida()->factura.total);
        QCOMPARE(venta.grabe_contado(sinCajon), VentaPos::Resultado::Grabado);
        QCOMPARE(ultimo(), QStringLiteral("000008"));
        QCOMPARE(e.count(QStringLiteral("select count(*) from documentos_electronicos")), 8);
        modulos.reset();
        e.cleanup();
        e.cleanupTestCase();
    }

    // The connection cut just before each commit of the upgrade: the database stays at the
    // version before the step, the message says which step failed and how to restore, and a
    // second run finishes with the schema of a new installation.
    void conexion_cortada_en_cada_paso()
    {
        for (int corte = 1;; ++corte) {
            std::unique_ptr<DemoSite> site = version1();
            int commits = 0;
            QString cortada;
            int pasoCortado = 0;
            const installation::BeforeCommit cortar = [&](Connection &base, int paso, int parte) {
                if (++commits != corte)
                    return;
                pasoCortado = paso;
                cortada = QStringLiteral("%1 paso %2 parte %3").arg(base.params().database).arg(paso).arg(parte);
                const qint64 id = base.queryFirst(QStringLiteral("select current_connection from rdb$database")).at(0).toInt();
                Connection otra = Connection::attach(fixtures::embedded(base.params().database));
                otra.execute(QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"), {id});
            };
            QStringList log;
            QString error;
            try {
                installation::upgrade(site->options(), QString(), log, cortar);
            } catch (const std::runtime_error &e) {
                error = QString::fromStdString(e.what());
            }
            if (cortada.isEmpty()) {
                QVERIFY(error.isEmpty());
                QVERIFY2(corte > 2 * int(std::size(esquema::pasos)), "every step commits at least once in each database");
                break;
            }
            QVERIFY2(error.startsWith(QStringLiteral("Falló el paso %1 en la base de datos ").arg(pasoCortado)),
                     qPrintable(cortada + u'\n' + error));
            QVERIFY2(error.contains(QStringLiteral("quedó en la versión %1").arg(pasoCortado - 1)), qPrintable(error));
            QVERIFY2(error.contains(QStringLiteral("parqueaderos-admin restaurar --archivo ") + site->directory() +
                                    QStringLiteral("/respaldos/")),
                     qPrintable(error));
            {
                const bool general = cortada.contains(QStringLiteral("general.fdb"));
                Connection base = general ? site->general() : site->company();
                QCOMPARE(esquema::version(base), pasoCortado - 1);
            }
            log.clear();
            installation::upgrade(site->options(), QString(), log);
            igual_a_una_nueva(*site);
            {
                Connection c = site->company();
                QCOMPARE(esquema::version(c), esquema::kVersion);
                QCOMPARE(installation::fiscalFigures(c).at(0).second, QStringLiteral("6 207500.00"));
            }
        }
    }

    // A database of a newer program: the tool refuses it and touches nothing.
    void base_mas_nueva()
    {
        DemoSite site;
        {
            Connection c = site.company();
            c.execute(QStringLiteral("insert into version_esquema (vers_numero, vers_descripcion, vers_fecha) "
                                     "values (?, 'Del futuro', current_timestamp)"),
                      {esquema::kVersion + 1});
        }
        QStringList log;
        try {
            installation::upgrade(site.options(), QString(), log);
            QFAIL("upgraded a newer database");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromStdString(e.what()),
                     QStringLiteral("la base de datos de la compañía 001 está en la versión %1 del esquema, más nueva "
                                    "que la versión %2 de esta herramienta: actualice el programa.")
                         .arg(esquema::kVersion + 1)
                         .arg(esquema::kVersion));
        }
        QVERIFY(!QDir(site.directory() + QStringLiteral("/respaldos")).exists());
    }

    // How a step is cut into parts: Firebird does not let a transaction use what its own
    // structure changes made.
    void partes_de_un_paso()
    {
        const QList<QStringList> partes = installation::stepParts(QStringLiteral(
            "/* a comment */ CREATE TABLE A (X INTEGER);\nALTER TABLE B ADD Y INTEGER;\n"
            "UPDATE B SET Y = 1;\nINSERT INTO A VALUES (1);\nALTER TABLE B ALTER Y SET NOT NULL;\n"
            "GRANT SELECT ON A TO PUBLIC;\nEXECUTE PROCEDURE P;"));
        QCOMPARE(partes.size(), 4);
        QCOMPARE(partes.at(0).size(), 2);
        QCOMPARE(partes.at(1), (QStringList{QStringLiteral("UPDATE B SET Y = 1"), QStringLiteral("INSERT INTO A VALUES (1)")}));
        QCOMPARE(partes.at(2).size(), 2);
        QCOMPARE(partes.at(3), QStringList{QStringLiteral("EXECUTE PROCEDURE P")});
    }
};

QTEST_GUILESS_MAIN(tst_actualizacion)
#include "tst_actualizacion.moc"
