// The sign-in's rules without a window, on a demo installation.
#include "fixtures.h"

#include "data/context.h"
#include "data/dm.h"
#include "data/ingreso.h"
#include "core/dialogs.h"

#include <QTest>

// Each slot builds what it needs and nothing is shared between them: fechaValida works on plain
// values, and listasYRegistro works on a fresh demo site of its own.
class tst_ingreso : public QObject {
    Q_OBJECT

    // Signs the service into the demo company as CAJERO.
    static void conecte(fixtures::DemoSite &site, Ingreso &ingreso)
    {
        // valide_usuario has to succeed before conecte_compania, which takes the company code and
        // the same credentials again; usuario_en_compania then confirms CAJERO belongs to company
        // 001.
        QVERIFY(ingreso.valide_usuario(site.serverEntry(), QStringLiteral("CAJERO"), QStringLiteral("cajero")));
        ingreso.conecte_compania(site.serverEntry(), QStringLiteral("001"), QStringLiteral("CAJERO"),
                                 QStringLiteral("cajero"));
        QVERIFY(ingreso.usuario_en_compania(QStringLiteral("CAJERO")));
    }

private slots:
    void fechaValida_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("valid");
        QTest::newRow("first day") << 0 << true;
        QTest::newRow("last day") << 10 << true;
        QTest::newRow("day before") << -1 << false;
        QTest::newRow("day after") << 11 << false;
    }
    // With a range from start to start plus 10 days, both ends count: offsets 0 and 10 are valid,
    // while -1 and 11 are not.
    void fechaValida()
    {
        QFETCH(int, offset);
        QFETCH(bool, valid);
        const QDate start(2026, 1, 1);
        const Ingreso::Prefijo prefijo{QStringLiteral("PQ"), start, start.addDays(10)};
        QCOMPARE(Ingreso::fecha_valida(&prefijo, start.addDays(offset)), valid);
        // A missing prefix, or one whose two dates are null, is refused here even on the start
        // day.
        QVERIFY(!Ingreso::fecha_valida(nullptr, start));
        const Ingreso::Prefijo sinFechas{QStringLiteral("ZZ"), {}, {}};
        QVERIFY(!Ingreso::fecha_valida(&sinFechas, start));
    }

    // The lists a cashier chooses from, and what a sign-in leaves behind.
    void listasYRegistro()
    {
        fixtures::DemoSite site;
        Tfdm dm;
        ScriptedDialogs dialogs;
        Ingreso ingreso(dm);
        conecte(site, ingreso);
        db::Connection c = site.company();
        // The prefix and its authorization go into the company database of this fresh site after
        // sign-in; the authorization's dates lie 900 and 800 days before today.
        c.execute(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, PREF_AUTO, PREF_IVAINC) "
                                 "VALUES (61, 'PQ', '000001', 'S', 'N')"));
        c.execute(QStringLiteral("INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, "
                                 "AUTO_FINAL) VALUES (61, 'PQ', CURRENT_DATE - 900, CURRENT_DATE - 800, '000001', '999999')"));

        const QList<Ingreso::PuntoVenta> puntos = ingreso.puntos_venta();
        QVERIFY(!puntos.isEmpty());
        const QList<Ingreso::Vendedor> vendedores = ingreso.vendedores(puntos.first().id);
        QVERIFY(!vendedores.isEmpty());
        const QList<Ingreso::Prefijo> prefijos = ingreso.prefijos();
        QCOMPARE(prefijos.size(), 1);  // the receipt prefix of the same name is not an invoice prefix
        const QDate hoy = QDate::currentDate();  // the one date the sign-in chose
        QVERIFY(Ingreso::fecha_valida(&prefijos.first(), hoy));
        QCOMPARE(ingreso.facturas_posteriores(hoy), 0);

        ContextoPuntoVenta pos;
        // registre fills pos with the chosen point of sale, till and seller, sets dm.fecha_trabajo
        // through Tfdm::fecha, and adds the AUDITORIA row with TIDO_COD 131 for CAJERO that is
        // counted below.
        ingreso.registre(pos, QStringLiteral("CAJERO"), QStringLiteral("Cajero"), hoy, puntos.first(),
                         vendedores.last(), prefijos.first().prefijo);
        QCOMPARE(pos.punto_venta, puntos.first().id);
        QCOMPARE(pos.caja, puntos.first().caja);
        QCOMPARE(pos.vendedor, vendedores.last().codigo);
        QCOMPARE(dm.fecha_trabajo, Tfdm::fecha(hoy));
        QCOMPARE(c.queryFirst(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 131 AND AUDI_COD = 'CAJERO'"))
                     .at(0).toInt(), 1);
        // No error went through the scripted dialogs anywhere in the sign-in.
        QVERIFY(dialogs.errors().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ingreso)
#include "tst_ingreso.moc"
