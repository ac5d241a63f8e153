// The free spaces per vehicle type beside the sale: what the panel shows, how it follows the entries
// and exits of this window and of other workstations (its timer fired by the test), and that it
// never takes the keyboard from the cashier.
#include "fixtures.h"
#include "sesiondemo.h"

#include "core/dialogs.h"
#include "data/dm.h"
#include "pos/ventanas/factpos05.h"
#include "pos/ventanas/panelcupos.h"
#include "services/modulos.h"
#include "colacups.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

class tst_panelcupos : public QObject {
    Q_OBJECT

    ColaCups m_sinColas;  // the entry ticket never reaches paper
    std::unique_ptr<fixtures::DemoSite> m_site;
    std::unique_ptr<Tfdm> m_dm;
    std::unique_ptr<Modulos> m_modulos;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    Sesion m_ctx;
    QPointer<Tffactpos05> m_w;

    // Another workstation: the fixtures' own connection.
    void otra_caja(const QString &sql)
    {
        db::Connection c = m_site->company();
        c.execute(sql);
    }
    static QString texto(QWidget *en, qint64 tipo)
    {
        auto *l = en->findChild<QLabel *>(QStringLiteral("Cupo%1").arg(tipo));
        return l ? l->text() : QStringLiteral("(none)");
    }
    static bool en_rojo(QWidget *en, qint64 tipo)
    {
        auto *l = en->findChild<QLabel *>(QStringLiteral("Cupo%1").arg(tipo));
        return l && l->property("lleno").toBool() && l->styleSheet().contains(QLatin1String("#c00000"));
    }
    // What the panel's timer does when it fires.
    static void tic(PanelCupos *panel)
    {
        QVERIFY(panel->sondeo()->isActive());
        QCOMPARE(panel->sondeo()->interval(), PanelCupos::kIntervaloMs);
        QVERIFY(QMetaObject::invokeMethod(panel->sondeo(), "timeout"));
    }
    // No widget of the panel takes the focus.
    static void sin_foco(PanelCupos *panel)
    {
        QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
        for (QWidget *w : panel->findChildren<QWidget *>())
            QVERIFY2(w->focusPolicy() == Qt::NoFocus, qPrintable(w->objectName()));
    }
    Tffactpos05 *abra()
    {
        m_w = new Tffactpos05(*m_modulos, m_ctx);
        m_w->resize(1000, 700);
        m_w->show();
        m_w->activateWindow();
        if (!QTest::qWaitForWindowActive(m_w))
            qWarning("window not active");
        m_w->FormActivate();
        return m_w;
    }

private slots:
    void initTestCase()
    {
        QString porque;
        if (!m_sinColas.arranque_sin_colas(&porque))
            qWarning("%s", qPrintable(porque));
        m_site = std::make_unique<fixtures::DemoSite>();
    }

    void init()
    {
        m_dm = std::make_unique<Tfdm>();
        m_modulos = std::make_unique<Modulos>(*m_dm);
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_dm->conecte_general(m_site->serverEntry(), QStringLiteral("CAJERO"), QStringLiteral("x"));
        m_dm->conecte_empresa(m_site->serverEntry(), QStringLiteral("001"), QStringLiteral("CAJERO"), QStringLiteral("x"));
        m_dm->cargue_configuracion();
        m_ctx = sesion_demo(QDate::currentDate());
        m_dm->asigne_sesion(&m_ctx);
    }

    void cleanup()
    {
        db::setStatementHook({});
        delete m_w.data();
        m_dialogs.reset();
        m_modulos.reset();
        m_dm.reset();
        otra_caja(QStringLiteral("delete from parqueadero"));
        otra_caja(QStringLiteral("update tipo_vehiculo set tivh_cupos = 40 where tivh_cod = 1"));
        otra_caja(QStringLiteral("update tipo_vehiculo set tivh_cupos = 20 where tivh_cod = 2"));
    }

    // The demo's lot: cars and motorcycles with spaces, bicycles without a limit. Another
    // workstation's entries show at the next tick of the timer, not before; a full type shows in
    // red; the cashier's field keeps the focus through every reading.
    void sigue_a_otra_caja()
    {
        QWidget ventana;
        auto *layout = new QVBoxLayout(&ventana);
        auto *placa = new QLineEdit;
        layout->addWidget(placa);
        auto *panel = new PanelCupos(*m_dm);
        layout->addWidget(panel);
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        placa->setFocus();
        sin_foco(panel);

        QCOMPARE(texto(panel, 1), QStringLiteral("40 de 40"));
        QCOMPARE(texto(panel, 2), QStringLiteral("20 de 20"));
        QCOMPARE(texto(panel, 3), QStringLiteral("Sin límite"));
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("CupoNombre2"))->text(), QStringLiteral("MOTOCICLETA:"));

        otra_caja(QStringLiteral("update tipo_vehiculo set tivh_cupos = 2 where tivh_cod = 2"));
        otra_caja(QStringLiteral("insert into parqueadero (parq_pref, parq_vehiculo, tivh_cod) values ('PQ', 'MOT01A', 2)"));
        QCOMPARE(texto(panel, 2), QStringLiteral("20 de 20"));  // until the timer fires
        tic(panel);
        QCOMPARE(texto(panel, 2), QStringLiteral("1 de 2"));
        QVERIFY(!en_rojo(panel, 2));

        otra_caja(QStringLiteral("insert into parqueadero (parq_pref, parq_vehiculo, tivh_cod) values ('PQ', 'MOT02A', 2)"));
        tic(panel);
        QCOMPARE(texto(panel, 2), QStringLiteral("Lleno"));
        QVERIFY(en_rojo(panel, 2));
        QVERIFY(!en_rojo(panel, 1));

        // An exit elsewhere frees the space again.
        otra_caja(QStringLiteral("update parqueadero set parq_factura = 12345 where parq_vehiculo = 'MOT01A'"));
        tic(panel);
        QCOMPARE(texto(panel, 2), QStringLiteral("1 de 2"));
        QVERIFY(!en_rojo(panel, 2));

        QCOMPARE(QApplication::focusWidget(), placa);
        sin_foco(panel);
        QCOMPARE(m_dialogs->texts(), QStringList());
    }

    // A reading that fails does not put a message on the cashier's screen at every tick: the panel
    // says its figures are old, and shows fresh ones once a reading succeeds again.
    void lectura_fallida()
    {
        auto *panel = new PanelCupos(*m_dm);
        std::unique_ptr<PanelCupos> dueno(panel);
        bool roto = true;
        db::setStatementHook([&roto](const QString &sql) {
            if (roto && sql.contains(QLatin1String("tivh_cupos")))
                throw db::DbError(QStringLiteral("Unable to complete network request to host \"localhost\"."),
                                  {335544721}, -902);
        });
        tic(panel);
        tic(panel);
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("CuposTitulo"))->text(),
                 QStringLiteral("Cupos libres (sin conexión)"));
        QCOMPARE(texto(panel, 1), QStringLiteral("40 de 40"));  // the last figures read, in grey
        QCOMPARE(m_dialogs->texts(), QStringList());
        roto = false;
        tic(panel);
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("CuposTitulo"))->text(), QStringLiteral("Cupos libres"));
    }

    // In the point-of-sale window the panel follows this window's own entries and exits at once,
    // and F2 still enters the vehicle typed while the panel reads.
    void en_el_punto_de_venta()
    {
        otra_caja(QStringLiteral("update tipo_vehiculo set tivh_cupos = 1 where tivh_cod = 1"));
        abra();
        auto *panel = m_w->findChild<PanelCupos *>(QStringLiteral("PanelCupos"));
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(texto(panel, 1), QStringLiteral("1 de 1"));
        auto *placa = m_w->findChild<QLineEdit *>(QStringLiteral("Placa"));
        QCOMPARE(QApplication::focusWidget(), placa);
        QCOMPARE(m_w->findChild<QComboBox *>(QStringLiteral("Ltipo"))->currentText(), QStringLiteral("AUTOMÓVIL"));

        QTest::keyClicks(placa, QStringLiteral("CUP123"));
        tic(panel);
        QCOMPARE(QApplication::focusWidget(), placa);
        QTest::keyClick(placa, Qt::Key_F2);
        QCOMPARE(m_dialogs->texts(), QStringList());
        QCOMPARE(texto(panel, 1), QStringLiteral("Lleno"));
        QVERIFY(en_rojo(panel, 1));
        QCOMPARE(QApplication::focusWidget(), placa);

        // The exit, paid in cash, frees the space.
        QTest::keyClicks(placa, QStringLiteral("CUP123"));
        QTest::keyClick(placa, Qt::Key_F4);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50000"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QVERIFY(!m_w->venta().salida());  // stored (the invoice may still be offered for printing)
        db::Connection c = m_site->company();
        QCOMPARE(c.queryFirst(QStringLiteral("select count(*) from facturas where vehi_cod = 'CUP123'")).at(0).toInt(), 1);
        QCOMPARE(texto(panel, 1), QStringLiteral("1 de 1"));
        QVERIFY(!en_rojo(panel, 1));
    }
};

QTEST_MAIN(tst_panelcupos)
#include "tst_panelcupos.moc"
