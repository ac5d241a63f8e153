// The point-of-sale window over a demo installation, driven with keys as a cashier does: the entry,
// the exit with cash or with payment forms, the invoice and receipt it stores, the drawer.
#include "fixtures.h"
#include "sesiondemo.h"

#include "data/codigotiquete.h"
#include "data/dm.h"
#include "core/dialogs.h"
#include "masters/ventanas/nvovehiculo.h"
#include "pos/ventanas/factpos05.h"
#include "pos/ventapos.h"
#include "print/pagedocument.h"
#include "print/reportjob.h"
#include "services/modulos.h"
#include "colacups.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include "pseudoterminal.h"

#include <thread>
#include <unistd.h>

using db::Money;

namespace {

// Builds an expected amount from plain decimal text, e.g. m("6000") or m("23000"). The result of
// Money::parse is dereferenced directly, so it is meant only for literals written in the tests.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

} // namespace

// Each private slot is one Qt Test case. The demo site is created once in initTestCase, so all
// tests share one company database for the whole run. That is why most tests enter plates of their
// own, and why several restore or delete what they changed. The data module, modules, dialogs and
// session are rebuilt for every test by init, and torn down by cleanup.
class tst_factpos05 : public QObject {
    Q_OBJECT

    ColaCups m_sinColas;  // the test never prints on paper, whatever printers the machine has
    // Created once in initTestCase and kept until the test object dies, so rows, keys and files
    // written by one test are still there for the next.
    std::unique_ptr<fixtures::DemoSite> m_site;
    // Rebuilt per test. Modulos is constructed over *m_dm, so cleanup resets m_modulos before
    // m_dm.
    std::unique_ptr<Tfdm> m_dm;
    std::unique_ptr<Modulos> m_modulos;
    // Records every dialog the window shows instead of showing it. texts() returns what was shown
    // since the last clear(), and answerYes/answerNo script the reply to questions.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Replaced in init by sesion_demo for today. Tests that change its fields (imprimir_al_grabar,
    // recibido_menor, prefijo, puerto_cajon, numeracion_formas_pago) do so before abra, so the
    // window is built over the changed session.
    Sesion m_ctx;
    // A QPointer, so a window already destroyed with its MDI area or main window leaves it null,
    // and cleanup's delete then does nothing.
    QPointer<Tffactpos05> m_w;
    // Filled by the nuevo_vehiculo callback in abra with the plate the window left in Traspaso. An
    // entry of "bcd234" records "BCD234".
    QStringList m_nuevos; // plates the new-vehicle window was opened for
    // Dialogs and windows that showed while the window's shared reads were open: none may.
    QStringList m_conLecturasAbiertas;
    // Called from the dialog watcher set in init and from the new-vehicle callbacks. Anything
    // recorded here makes cleanup fail the test after it has run.
    void vigile_lecturas(const QString &que)
    {
        if (m_dm->Quorbit().sharingReads())
            m_conLecturasAbiertas << que;
    }

    // Each helper below opens its own connection to the company database, so its reads and writes
    // go around the window's own transactions.
    db::Connection company() { return m_site->company(); }
    Modulos &modulos() { return *m_modulos; }
    Traspaso &traspaso() { return m_modulos->traspaso; }
    // Returns only the first row of the result, an empty Row when there is none.
    db::Row row(const QString &sql, const QList<db::Value> &params = {})
    {
        db::Connection c = company();
        return c.queryFirst(sql, params);
    }
    // The ticket code the window prints for the plate's stay, computed by the fixtures. Tests type
    // it into the plate box as a scanner would.
    QString codigo_de(const QString &placa)
    {
        db::Connection c = company();
        return fixtures::codigo_tiquete(c, placa);
    }
    // Callers pass the table and condition only. count("facturas where fact_id = 0") runs "select
    // count(*) from facturas where fact_id = 0" and returns its single value.
    qint64 count(const QString &sql, const QList<db::Value> &params = {})
    {
        return row(QStringLiteral("select count(*) from ") + sql, params).at(0).toInt();
    }
    // Writes straight to the database, as another point of sale or a configuration change would.
    // The window learns of it only when it reads again.
    void sql(const QString &text, const QList<db::Value> &params = {})
    {
        db::Connection c = company();
        c.execute(text, params);
    }

    // Stores a configuration key. The data module reads keys in cargue_configuracion, so tests
    // reload after writing one. Several tests put the usual value back right after abra, once the
    // window has read the changed one.
    void llave(const Llave &llave, const QString &valor)
    {
        db::Connection c = company();
        llaves::guarde(c, llave, valor);
    }

    // Incremented by the vehiculos callback; boton_de_ingreso_placa_con_comilla_y_f6 compares it
    // before and after F6.
    int m_listasVehiculos = 0;
    int m_clavesPedidas = 0;  // times a supervisor's signature was asked; SUPERVISOR1 always signs

    // Opens the window for the test with three callbacks, so that it neither opens real windows
    // nor asks for a password. It waits for activation and then calls FormActivate, the step that
    // loads the customer and puts the focus in the plate box. Tests call FormActivate again
    // whenever a value has been left in Traspaso for it.
    Tffactpos05 *abra()
    {
        Tffactpos05::Ventanas v;
        // Reads the plate from Traspaso's placa_pendiente slot, so the window must fill that slot
        // before it calls this.
        v.nuevo_vehiculo = [this] {
            vigile_lecturas(QStringLiteral("Nuevo vehículo"));
            m_nuevos << traspaso().valor(Traspaso::Ranura::placa_pendiente);
        };
        v.vehiculos = [this] { ++m_listasVehiculos; };
        // Accepts any right and prompt, and always returns a signature, so lost-ticket and
        // ticket-only exits go on without a password dialog.
        v.firma_supervisor = [this](Derecho, const QString &) {
            ++m_clavesPedidas;
            return std::optional(QStringLiteral("SUPERVISOR1"));
        };
        m_w = new Tffactpos05(modulos(), m_ctx, v);
        m_w->resize(900, 700);
        m_w->show();
        m_w->activateWindow();
        // A failure only warns. Keys are still sent to QApplication::focusWidget(), and the focus
        // assertions catch a window that did not get it.
        if (!QTest::qWaitForWindowActive(m_w))
            qWarning("window not active");
        m_w->FormActivate();
        return m_w;
    }

    // Looks a child up by object name and type, QLineEdit unless given. It returns null when the
    // name is absent or the child is of another type.
    template <typename T = QLineEdit> T *campo(const char *name) const
    {
        return m_w->findChild<T *>(QLatin1String(name));
    }
    QWidget *foco() const { return QApplication::focusWidget(); }
    // Each key goes to the widget that has the focus then (a grid opens its editor on the first).
    void teclee(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClicks(foco(), QString(c));
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(foco(), k, mods); }
    // Enter in a grid cell: the grid's editor commits on the next turn of the event loop.
    void confirme()
    {
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Clicks the push button of that name. A disabled button ignores the click, which several
    // tests rely on to show that nothing happens.
    void boton(const char *name) { QTest::mouseClick(campo<QPushButton>(name), Qt::LeftButton); }

    // Types the plate in the (focused) plate box and presses F2.
    void ingrese(const QString &placa)
    {
        campo("Placa")->setFocus();
        teclee(placa);
        tecla(Qt::Key_F2);
    }
    // A stay of the plate that started `minutos` minutes ago.
    void envejezca(const QString &placa, int minutos)
    {
        sql(QStringLiteral("update parqueadero set parq_fecini = cast(dateadd(%1 minute to current_timestamp(0)) as date), "
                           "parq_horaini = cast(dateadd(%1 minute to current_timestamp(0)) as time) "
                           "where parq_vehiculo = ? and parq_factura = 0")
                .arg(-minutos),
            {placa});
    }
    // Unlike F4, this clicks the Sale button, after clearing the box and typing the plate. An
    // empty plate still reaches the button, as salida_sin_estadia uses.
    void salga(const QString &placa)
    {
        campo("Placa")->setFocus();
        campo("Placa")->clear();
        teclee(placa);
        boton("Sale");
    }
    // The newest invoice of the vehicle by fact_id, an empty Row when it has none.
    db::Row factura_de(const QString &placa)
    {
        return row(QStringLiteral("select * from facturas where vehi_cod = ? order by fact_id desc"), {placa});
    }

private slots:
    // Starting the print service without queues can fail on a machine. It only warns here; the
    // printing tests skip on their own condition.
    void initTestCase()
    {
        QString porque;
        if (!m_sinColas.arranque_sin_colas(&porque))
            qWarning("%s", qPrintable(porque));
        m_site = std::make_unique<fixtures::DemoSite>();
        // CORTESIA, type 9 with tariff 0, selling the automobile article. With it the type list
        // holds the four entries abre_con_sus_datos expects, and total_cero_termina_sin_recibo
        // picks it at index 3.
        sql(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo) values (9, 'CORTESIA', 0, 0, 0, 'PARQ-AUTO')"));
    }

    // The order matters. Modulos needs the data module, and the dialog watcher must be in place
    // before any window opens. The general connection comes before the company connection,
    // configuration is loaded over them, and the session is assigned last.
    void init()
    {
        m_dm = std::make_unique<Tfdm>();
        m_modulos = std::make_unique<Modulos>(*m_dm);
        m_dialogs = std::make_unique<ScriptedDialogs>();
        // Every shown dialog is checked against open shared reads. Anything caught is reported by
        // cleanup.
        m_dialogs->watchShown([this](const ShownDialog &d) { vigile_lecturas(d.text); });
        m_conLecturasAbiertas.clear();
        m_dm->conecte_general(m_site->serverEntry(), QStringLiteral("CAJERO"), QStringLiteral("x"));
        m_dm->conecte_empresa(m_site->serverEntry(), QStringLiteral("001"), QStringLiteral("CAJERO"), QStringLiteral("x"));
        m_dm->cargue_configuracion();
        m_ctx = sesion_demo(QDate::currentDate());
        // The cashier name the window shows; abre_con_sus_datos and
        // puerto_que_no_abre_no_impide_la_ventana compare against it.
        m_ctx.nombre_vendedor = QStringLiteral("Ana María Rodríguez");
        m_dm->asigne_sesion(&m_ctx);
        m_nuevos.clear();
    }

    // The window goes first, while the modules and data module it was built over still exist. m_w
    // may already be null, in which case the delete does nothing.
    void cleanup()
    {
        delete m_w.data();
        m_dialogs.reset();
        m_modulos.reset();
        m_dm.reset();
        // Every test of the window checks that no dialog shows inside a read-only transaction.
        QVERIFY2(m_conLecturasAbiertas.isEmpty(),
                 qPrintable(QStringLiteral("shown with the shared reads open: ") + m_conLecturasAbiertas.join(u" | ")));
    }

    void abre_con_sus_datos()
    {
        // A leftover invoice with fact_id 0 is planted before opening; the check further down
        // expects opening to remove it.
        sql(QStringLiteral("insert into facturas (fact_id, ptvt_id, vend_cod, terc_nit, fact_numero, fact_fecha, "
                           "fact_ivainc, pref_pre, numok) values (0, 1, 1, '1', '999999', current_date, 'S', 'PQ', 'S')"));
        abra();
        QCOMPARE(m_w->windowTitle(), QStringLiteral("Factura POS"));
        QCOMPARE(m_dialogs->texts(), QStringList());
        QCOMPARE(campo<QLabel>("Compania")->text(), QStringLiteral("Parqueadero Plaza Central S.A.S."));
        QCOMPARE(campo("Cajero")->text(), QStringLiteral("Ana María Rodríguez"));
        QCOMPARE(campo("Nit")->text(), QStringLiteral("222222222222"));
        QCOMPARE(campo("NomTerc")->text(), QStringLiteral("CONSUMIDOR FINAL"));
        auto *tipos = campo<QComboBox>("Ltipo");
        // The demo types plus CORTESIA from initTestCase, with AUTOMÓVIL selected.
        QCOMPARE(tipos->count(), 4);
        QCOMPARE(tipos->currentText(), QStringLiteral("AUTOMÓVIL"));
        QVERIFY(campo("Color")->isVisible());
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
        QCOMPARE(foco(), campo("Placa"));
        QCOMPARE(count(QStringLiteral("facturas where fact_id = 0")), 0); // the leftover is gone
        const QString antes = campo("Fecha")->text();
        QVERIFY(antes.startsWith(Tfdm::hoy()));
        // QTRY keeps processing events for up to 2.5 seconds. A clock that refreshes the field at
        // least every couple of seconds changes the text within that time.
        QTRY_VERIFY_WITH_TIMEOUT(campo("Fecha")->text() != antes, 2500); // the clock runs
    }

    // Another window leaves a NIT in Traspaso. The next FormActivate takes it, shows the
    // customer's name and empties the slot, so the NIT is used once only.
    void cliente_elegido_en_otra_ventana()
    {
        abra();
        traspaso().ponga(Traspaso::Ranura::nit_pendiente, QStringLiteral("800197268"));
        m_w->FormActivate();
        QCOMPARE(campo("Nit")->text(), QStringLiteral("800197268"));
        QCOMPARE(campo("NomTerc")->text(), QStringLiteral("TRANSPORTES ANDINOS DEL CENTRO S.A.S."));
        QVERIFY(traspaso().valor(Traspaso::Ranura::nit_pendiente).isEmpty());
        QCOMPARE(foco(), campo("Placa"));
        // A NIT that is no customer shows no name.
        traspaso().ponga(Traspaso::Ranura::nit_pendiente, QStringLiteral("830054321"));
        m_w->FormActivate();
        QCOMPARE(campo("NomTerc")->text(), QString());
    }

    // Two windows opened with abra_en in one MDI area. The expected geometry is the client size
    // less 80 by 120, with the second window offset by (6, 8) and one pixel smaller each way. With
    // a client 1000 wide, the first frame is 920 wide and the second 919. The latest opened is the
    // active one.
    void ventanas_en_el_area_de_trabajo()
    {
        QMainWindow main;
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1000, 700);
        main.show();
        // Not kept in m_w. Both windows are closed here and removed with the area when main leaves
        // scope.
        auto *primera = new Tffactpos05(modulos(), m_ctx);
        QMdiSubWindow *f1 = primera->abra_en(area);
        auto *segunda = new Tffactpos05(modulos(), m_ctx);
        QMdiSubWindow *f2 = segunda->abra_en(area);
        const QSize cliente = ChildWindow::mainClientSize(&main);
        QCOMPARE(f1->pos(), QPoint(0, 0));
        QCOMPARE(f1->size(), QSize(cliente.width() - 80, cliente.height() - 120));
        QCOMPARE(f2->pos(), QPoint(6, 8));
        QCOMPARE(f2->size(), QSize(cliente.width() - 1 - 80, cliente.height() - 1 - 120));
        QCOMPARE(area->activeSubWindow(), f2);
        segunda->close();
        primera->close();
        // QTRY_VERIFY keeps processing events until the sub-window list empties or its default
        // timeout passes.
        QTRY_VERIFY(area->subWindowList().isEmpty());
    }

    // A message of another window of the workspace closes and the main window is active again:
    // that window keeps the front and the keyboard; the point of sale in front takes it back.
    void otra_ventana_conserva_el_teclado()
    {
        // The message box activation is simulated with setActiveWindow, so no real window manager
        // is needed.
        QMainWindow main;
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1000, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto *pos = new Tffactpos05(modulos(), m_ctx);
        QMdiSubWindow *punto = pos->abra_en(area);
        // Lets campo() find the window's children. main owns the area and deletes the window on
        // return, which leaves m_w null for cleanup.
        m_w = pos;
        auto *otra = new QLineEdit;
        QMdiSubWindow *lista = area->addSubWindow(otra);
        otra->show();
        area->setActiveSubWindow(lista);
        otra->setFocus();
        QCOMPARE(QApplication::focusWidget(), otra);
        QMessageBox mensaje(QMessageBox::Information, QString(), QStringLiteral("Historia"), QMessageBox::Ok, &main);
        mensaje.show();
        // Activating the message box and then main again makes the point of sale see its top
        // window become active while another sub-window is in front. It must not take the focus
        // then.
        QApplication::setActiveWindow(&mensaje);
        mensaje.close();
        QApplication::setActiveWindow(&main);
        QCOMPARE(area->activeSubWindow(), lista);
        QCOMPARE(QApplication::focusWidget(), otra);
        // The same round trip with the point of sale in front: this time the keyboard must come
        // back to the plate box.
        area->setActiveSubWindow(punto);
        QApplication::setActiveWindow(&mensaje);
        QApplication::setActiveWindow(&main);
        QCOMPARE(area->activeSubWindow(), punto);
        QCOMPARE(foco(), campo("Placa"));
    }

    // An unknown plate opens the new-vehicle window on top of the point of sale, clear of the
    // plate box, while the point of sale stays active with the keyboard in the plate box: on
    // each key that leaves the box.
    void nuevo_vehiculo_a_la_vista_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("ingresa");
        QTest::newRow("Enter") << int(Qt::Key_Return) << false;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << false;
        QTest::newRow("F2") << int(Qt::Key_F2) << true;
    }
    // The callback opens a plain widget as a sub-window instead of the real new-vehicle window, so
    // only placement, stacking and focus are checked.
    void nuevo_vehiculo_a_la_vista()
    {
        QFETCH(int, tecla);
        QFETCH(bool, ingresa);
        QMainWindow main;
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1280, 860);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QPointer<QMdiSubWindow> nueva;
        Tffactpos05::Ventanas v;
        v.nuevo_vehiculo = [&] {
            vigile_lecturas(QStringLiteral("Nuevo vehículo"));
            auto *w = new QWidget;
            w->setWindowTitle(QStringLiteral("Nuevo vehículo"));
            w->resize(420, 300);
            nueva = area->addSubWindow(w);
            w->show();
        };
        auto *pos = new Tffactpos05(modulos(), m_ctx, v);
        QMdiSubWindow *frame = pos->abra_en(area);
        m_w = pos;
        // Each data row gets a plate of its own from the key's last three decimal digits.
        // Qt::Key_Return is 0x01000004 = 16777220, so its plate is "NV220".
        const QString placa = QStringLiteral("NV%1").arg(tecla % 1000, 3, 10, QLatin1Char('0'));
        campo("Placa")->setFocus();
        teclee(placa);
        // QFETCH declared a local int named tecla that hides the member function, hence this->.
        this->tecla(Qt::Key(tecla));
        QVERIFY(nueva);
        QCOMPARE(area->activeSubWindow(), frame);
        QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last(), nueva.data());
        QVERIFY(nueva->isVisible());
        // The plate box in viewport coordinates, the same coordinates a sub-window's geometry
        // uses, so the two rectangles can be compared.
        const QRect caja(campo("Placa")->mapTo(area->viewport(), QPoint(0, 0)), campo("Placa")->size());
        QVERIFY2(!nueva->geometry().intersects(caja), "the new-vehicle window covers the plate box");
        QCOMPARE(foco(), campo("Placa"));
        QCOMPARE(campo("Placa")->text(), ingresa ? QString() : placa);
        // Leaving the box again with the same plate shows the same window, the keyboard back in
        // the box; F2 afterwards enters the vehicle, the same new-vehicle window still on top.
        if (!ingresa) {
            this->tecla(Qt::Key_Tab);
            QCOMPARE(area->subWindowList().size(), 2);
            QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last(), nueva.data());
            QCOMPARE(foco(), campo("Placa"));
            this->tecla(Qt::Key_F2);
        }
        // Whatever key left the box, one stay of the plate exists at the end: F2 entered it, or
        // the Enter and Tab rows entered it with their later F2.
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = ?"), {placa}), 1);
        QCOMPARE(area->subWindowList().size(), 2);
        QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last(), nueva.data());
        // m_w is cleared before the frame, and with it the window, is deleted. The placeholder
        // sub-window goes with main on return.
        m_w = nullptr;
        delete frame;
    }

    // The new-vehicle window takes the cashier's input when the cashier turns to it: a click in
    // it, or F9 from the point of sale. Its plate stays the one it was opened with; its F2 saves
    // and its Esc closes, and the keyboard goes back to the plate box.
    void nuevo_vehiculo_toma_el_teclado_data()
    {
        QTest::addColumn<bool>("conClic");
        QTest::newRow("clic") << true;
        QTest::newRow("F9") << false;
    }
    // Here the callback opens the real new-vehicle window over the same modules, so its Traspaso
    // plate and its own F2 and Esc are exercised.
    void nuevo_vehiculo_toma_el_teclado()
    {
        QFETCH(bool, conClic);
        QMainWindow main;
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1280, 860);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        Tffactpos05::Ventanas v;
        v.nuevo_vehiculo = [&] { (new Tfnvovehiculo(modulos()))->openIn(area); };
        auto *pos = new Tffactpos05(modulos(), m_ctx, v);
        QMdiSubWindow *frame = pos->abra_en(area);
        m_w = pos;
        const QString placa = conClic ? QStringLiteral("NVC001") : QStringLiteral("NVF001");
        campo("Placa")->setFocus();
        teclee(placa);
        tecla(Qt::Key_Return);
        QCOMPARE(area->subWindowList().size(), 2);
        QMdiSubWindow *nueva = area->subWindowList(QMdiArea::StackingOrder).last();
        QCOMPARE(nueva->windowTitle(), QStringLiteral("Nuevo vehículo (F9 desde el punto de venta)"));
        QCOMPARE(foco(), campo("Placa"));
        auto *propietario = nueva->findChild<QLineEdit *>(QStringLiteral("propietario"));
        auto *color = nueva->findChild<QLineEdit *>(QStringLiteral("color"));
        if (conClic)
            QTest::mouseClick(propietario, Qt::LeftButton);
        else
            tecla(Qt::Key_F9);
        QCOMPARE(foco(), propietario);
        QCOMPARE(area->activeSubWindow(), nueva);
        teclee(QStringLiteral("52345678"));
        // In the F9 row focus moves with a tab reason, as the keyboard would, instead of a click.
        if (conClic)
            QTest::mouseClick(color, Qt::LeftButton);
        else
            color->setFocus(Qt::TabFocusReason);
        QCOMPARE(foco(), color);
        teclee(QStringLiteral("Verde"));
        QCOMPARE(propietario->text(), QStringLiteral("52345678"));
        // The new-vehicle window keeps the plate it was opened with, and the point of sale's box
        // keeps it too, while the owner and colour are typed.
        QCOMPARE(nueva->findChild<QLineEdit *>(QStringLiteral("placa"))->text(), placa);
        QCOMPARE(campo("Placa")->text(), placa);
        QCOMPARE(area->subWindowList().size(), 2);

        // Held as a QPointer so the window's deletion, which can happen on a later turn of the
        // event loop, can be awaited.
        QPointer<QMdiSubWindow> cerrada(nueva);
        tecla(conClic ? Qt::Key_F2 : Qt::Key_Escape);
        QTRY_VERIFY(!cerrada);
        // The click row saved with F2, so one vehicle with the typed owner and colour exists. The
        // F9 row closed with Esc, so none does.
        QCOMPARE(count(QStringLiteral("vehiculos where vehi_cod = ? and terc_nit = '52345678' and vehi_color = 'Verde'"),
                       {placa}),
                 conClic ? 1 : 0);
        QCOMPARE(area->activeSubWindow(), frame);
        QCOMPARE(foco(), campo("Placa"));
        // Removes the saved vehicle so that no later run finds the plate known.
        sql(QStringLiteral("delete from vehiculos where vehi_cod = ?"), {placa});
        m_w = nullptr;
        delete frame;
    }

    // A bad rounding key is reported and counts as 0; the rest of the opening still runs, so the
    // window has its customer, cashier and drawer.
    void una_llave_de_redondeo_mala_no_detiene_la_apertura()
    {
        // A value that is no number. Loading reports it and the window's exponent is then expected
        // to be 0.
        llave(llaves::RedondeoTotales, QStringLiteral("X"));
        m_dm->cargue_configuracion();
        abra();
        // Put back right after the window has read it, before any assertion, so a failure does not
        // leave the bad key for later tests.
        llave(llaves::RedondeoTotales, QStringLiteral("0"));
        QCOMPARE(m_dialogs->texts(DialogKind::Error).size(), 1);
        QVERIFY(m_w->isVisible());
        QCOMPARE(m_w->venta().exponente, 0);
        QCOMPARE(campo("Nit")->text(), m_ctx.nit_punto_venta);
        QVERIFY(!campo("Cajero")->text().isEmpty());
    }

    // The F4 key starts the exit like its button, whenever the button can be pressed: also over
    // the print panel, which then gives way.
    void tecla_f4_inicia_la_salida()
    {
        abra();
        ingrese(QStringLiteral("FGH455"));
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Impresion);
        // An entry empties the box, so the plate is typed again before F4.
        campo("Placa")->setFocus();
        teclee(QStringLiteral("FGH455"));
        tecla(Qt::Key_F4);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        QVERIFY(!campo<QWidget>("PanelImpresion")->isVisible());
        tecla(Qt::Key_Escape);
        ingrese(QStringLiteral("FGH456"));
        // Closes the print panel of FGH456's ticket, so the next F4 starts from the idle state.
        tecla(Qt::Key_Escape);
        campo("Placa")->setFocus();
        teclee(QStringLiteral("FGH456"));
        // With Shift held, F4 is not the exit key: the window stays idle.
        tecla(Qt::Key_F4, Qt::ShiftModifier);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
        tecla(Qt::Key_F4);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        // The Sale button cannot be pressed while the cash panel shows, so a second F4 changes
        // nothing.
        tecla(Qt::Key_F4);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        tecla(Qt::Key_Escape);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
    }

    // The scanner types the ticket's code in the plate box, one key after another, and Enter:
    // the exit of that stay starts, the box shows its plate, and nothing is looked up as a
    // vehicle. A code of a stay already out is refused with when it left.
    void codigo_escaneado_inicia_la_salida()
    {
        abra();
        ingrese(QStringLiteral("SCN001"));
        tecla(Qt::Key_Escape);
        // The stay's id, used below to check that this stay, and not just one with its plate, was
        // invoiced.
        const qint64 id = row(QStringLiteral("select parq_id from parqueadero where parq_vehiculo = 'SCN001'")).at(0).toInt();
        const QString codigo = codigo_de(QStringLiteral("SCN001"));
        m_nuevos.clear();
        m_dialogs->clear();
        campo("Placa")->setFocus();
        teclee(codigo);
        tecla(Qt::Key_Return);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        QCOMPARE(m_dialogs->texts(), QStringList());
        QCOMPARE(m_nuevos, QStringList());
        QCOMPARE(campo("Placa")->text(), QStringLiteral("SCN001"));
        // A stay that has just started is charged one unit, 3,000, as in the main flow's second
        // exit.
        QCOMPARE(campo("ValorPagar")->text(), QStringLiteral("$3.000"));
        QCOMPARE(campo<QGroupBox>("PanelEfectivo")->title(), QStringLiteral("Pago en Efectivo"));
        QCOMPARE(foco(), campo("Recibido"));
        teclee(QStringLiteral("5000"));
        tecla(Qt::Key_F2);
        QCOMPARE(count(QStringLiteral("parqueadero where parq_id = ? and parq_factura <> 0"), {id}), 1);
        tecla(Qt::Key_Escape);  // the invoice is not printed

        // The same ticket again: it left.
        const db::Row salida = row(QStringLiteral("select parq_fecfin, parq_horafin from parqueadero where parq_id = ?"), {id});
        m_dialogs->clear();
        campo("Placa")->setFocus();
        teclee(codigo);
        tecla(Qt::Key_Return);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
        QCOMPARE(m_dialogs->texts(), QStringList{VentaPos::mensaje_tiquete_cerrado(codigo, QStringLiteral("SCN001"),
                                                                                  salida.at(0).toDate(),
                                                                                  salida.at(1).toTime())});
        QCOMPARE(m_nuevos, QStringList());
        QCOMPARE(foco(), campo("Placa"));
        // The next scan replaces the refused code.
        QCOMPARE(campo("Placa")->selectedText(), codigo);
        ingrese(QStringLiteral("SCN002"));
        tecla(Qt::Key_Escape);
        const QString otro = codigo_de(QStringLiteral("SCN002"));
        m_dialogs->clear();
        campo("Placa")->setFocus();
        // The refused code is left selected, so the next scan typed over it replaces it whole
        // instead of being appended, and Enter starts SCN002's exit.
        teclee(codigo);
        tecla(Qt::Key_Return);
        teclee(otro);
        tecla(Qt::Key_Return);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        QCOMPARE(campo("Placa")->text(), QStringLiteral("SCN002"));
        tecla(Qt::Key_Escape);
    }

    // A scanner ends its code with Enter, with Tab, or with a suffix of its own (after a prefix of
    // its own), at keyboard speed: each starts the exit of the ticket's stay. A text longer than
    // a plate is refused whole: never cut into a plate, never a new vehicle.
    void el_lector_termina_el_codigo_data()
    {
        // Each row configures the scanner's own prefix and suffix. Only the suffix row sets them;
        // the other two clear them.
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QString>("sufijo");
        QTest::addColumn<int>("fin");  // the key after the code; 0: none
        QTest::newRow("Enter") << "" << "" << int(Qt::Key_Return);
        QTest::newRow("Tab") << "" << "" << int(Qt::Key_Tab);
        QTest::newRow("suffix") << "*" << "#" << 0;
    }
    void el_lector_termina_el_codigo()
    {
        QFETCH(QString, prefijo);
        QFETCH(QString, sufijo);
        QFETCH(int, fin);
        // Writes the key row straight into the configuration table; cargue_configuracion below
        // makes the data module read it.
        const auto configure = [this](const Llave &llave, const QString &valor) {
            sql(QStringLiteral("update configuracion set conf_valor = ? where conf_propiedad = ?"), {valor, llave.texto_nombre()});
        };
        configure(llaves::PrefijoLector, prefijo);
        configure(llaves::SufijoLector, sufijo);
        // Runs when the test function returns, also when a QCOMPARE fails and returns early, so
        // the scanner keys never stay set for later tests.
        const auto restaure = qScopeGuard([&] {
            configure(llaves::PrefijoLector, QString());
            configure(llaves::SufijoLector, QString());
        });
        m_dm->cargue_configuracion();
        abra();
        ingrese(QStringLiteral("LEC001"));
        tecla(Qt::Key_Escape);
        m_nuevos.clear();
        m_dialogs->clear();
        campo("Placa")->setFocus();
        // Without a prefix nothing marks where a scan starts, so those rows clear the box and the
        // code is typed alone.
        teclee(QStringLiteral("AB"));  // half a plate, replaced by the scan where a prefix marks it
        if (prefijo.isEmpty())
            campo("Placa")->clear();
        // The suffix row types "*", the code and "#" with no final key; the suffix alone must end
        // the code.
        teclee(prefijo + codigo_de(QStringLiteral("LEC001")) + sufijo);
        if (fin)
            tecla(Qt::Key(fin));
        QCOMPARE(m_dialogs->texts(), QStringList());
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        QCOMPARE(campo("Placa")->text(), QStringLiteral("LEC001"));
        QCOMPARE(foco(), campo("Recibido"));
        tecla(Qt::Key_Escape);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);

        // Twelve characters, the length these tests use for a text longer than a plate.
        const QString largo = QStringLiteral("ABCDEFGHIJKL");
        campo("Placa")->setFocus();
        campo("Placa")->clear();
        teclee(largo);
        // The suffix row has no final key, so it ends this text with Enter.
        tecla(Qt::Key(fin ? fin : Qt::Key_Return));
        QCOMPARE(m_dialogs->texts(), QStringList{VentaPos::mensaje_placa_larga(largo)});
        QCOMPARE(campo("Placa")->text(), largo);
        QCOMPARE(campo("Placa")->selectedText(), largo);  // the next scan replaces it
        QCOMPARE(foco(), campo("Placa"));
        QCOMPARE(m_nuevos, QStringList());
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
    }

    // Where the ticket is the way out, F4 on a typed plate goes on as a lost ticket.
    void salida_solo_con_el_tiquete()
    {
        const QString llave = llaves::SalidaPorPlaca.texto_nombre();
        // With exit by plate off, the test expects a typed plate and F4 to go on as a lost ticket.
        // The guard sets 'SI' back when the test returns.
        sql(QStringLiteral("update configuracion set conf_valor = 'NO' where conf_propiedad = ?"), {llave});
        const auto restaure = qScopeGuard([&] {
            sql(QStringLiteral("update configuracion set conf_valor = 'SI' where conf_propiedad = ?"), {llave});
        });
        m_dm->cargue_configuracion();
        abra();
        ingrese(QStringLiteral("SOL001"));
        tecla(Qt::Key_Escape);
        // Reset after the entry, so the count below holds only the signature asked for by F4.
        m_clavesPedidas = 0;
        m_dialogs->clear();
        campo("Placa")->setFocus();
        teclee(QStringLiteral("SOL001"));
        tecla(Qt::Key_F4);
        QCOMPARE(m_dialogs->texts(), QStringList{VentaPos::kSalidaConTiquete});
        QCOMPARE(m_clavesPedidas, 1);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::TiquetePerdido);
        QVERIFY(campo<QWidget>("PanelPerdido")->isVisible());
        QCOMPARE(foco(), campo("ReclamaDocumento"));
        tecla(Qt::Key_Escape);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
    }

    // A ticket scanned while the cash panel is open never becomes the amount received: it is
    // taken out of "Valor recibido" with a message, and what the cashier typed before it stays.
    void codigo_escaneado_en_valor_recibido_data()
    {
        // Both rows type a ticket code into Recibido: on an empty field, or after 5000 already
        // typed.
        QTest::addColumn<QString>("antes");
        QTest::newRow("empty") << QString();
        QTest::newRow("after 5000") << QStringLiteral("5000");
    }
    void codigo_escaneado_en_valor_recibido()
    {
        QFETCH(QString, antes);
        abra();
        ingrese(QStringLiteral("SCN010"));
        tecla(Qt::Key_Escape);
        ingrese(QStringLiteral("SCN011"));
        tecla(Qt::Key_Escape);
        // SCN011's code is scanned while SCN010's exit is being paid.
        const QString otro = codigo_de(QStringLiteral("SCN011"));
        campo("Placa")->setFocus();
        teclee(QStringLiteral("SCN010"));
        tecla(Qt::Key_F4);
        QCOMPARE(foco(), campo("Recibido"));
        teclee(antes + otro);
        m_dialogs->clear();
        tecla(Qt::Key_Return);
        QCOMPARE(m_dialogs->texts(), QStringList{Tffactpos05::kCodigoEnRecibido});
        QCOMPARE(campo("Recibido")->text(), antes);
        QCOMPARE(foco(), campo("Recibido"));
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        QCOMPARE(campo("Placa")->text(), QStringLiteral("SCN010"));
        // Eight digits whose check digit is wrong are an amount, however large.
        QString monto = otro;
        // Changes the eighth character to the next digit, 7 to 8 and 9 to 0, so the check digit no
        // longer fits and the text is read as an amount.
        monto[7] = QChar(u'0' + (monto[7].digitValue() + 1) % 10);
        campo("Recibido")->clear();
        teclee(monto);
        m_dialogs->clear();
        tecla(Qt::Key_Return);
        QCOMPARE(m_dialogs->texts(), QStringList());
        QCOMPARE(campo("Recibido")->text(), monto);
        tecla(Qt::Key_Escape);
    }

    // "F3: Tiquete perdido" by keys: the supervisor's password, who claims the vehicle, and the
    // exit in cash with the lost-ticket charge on the stay's invoice.
    void tiquete_perdido_por_teclas()
    {
        abra();
        ingrese(QStringLiteral("PRD001"));
        tecla(Qt::Key_Escape);
        m_clavesPedidas = 0;
        m_dialogs->clear();
        campo("Placa")->setFocus();
        // Typed in lower case; the claim and the invoice end up on the stay of PRD001.
        teclee(QStringLiteral("prd001"));
        tecla(Qt::Key_F3);
        QCOMPARE(m_clavesPedidas, 1);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::TiquetePerdido);
        QVERIFY(campo<QWidget>("PanelPerdido")->isVisible());
        QVERIFY(!campo<QWidget>("PanelVehiculo")->isEnabled());
        QCOMPARE(foco(), campo("ReclamaDocumento"));
        teclee(QStringLiteral("79123456"));
        // Only the document is filled in. The refusal moves the focus to the missing name.
        tecla(Qt::Key_F2);  // without the name
        QCOMPARE(m_dialogs->texts(), QStringList{VentaPos::kPerdidoSinReclamante});
        QCOMPARE(foco(), campo("ReclamaNombre"));
        teclee(QStringLiteral("Pedro Perez"));
        tecla(Qt::Key_F2);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        QVERIFY(!campo<QWidget>("PanelPerdido")->isVisible());
        // The stay's 3,000 plus the 20,000 lost-ticket charge the panel title names, 23,000, the
        // total the invoice is expected to store.
        QCOMPARE(campo("ValorPagar")->text(), QStringLiteral("$23.000"));
        QCOMPARE(campo<QGroupBox>("PanelEfectivo")->title(), QStringLiteral("Pago en Efectivo - Tiquete perdido: $20.000"));
        QCOMPARE(foco(), campo("Recibido"));
        teclee(QStringLiteral("25000"));
        tecla(Qt::Key_F2);
        const db::Row p = row(QStringLiteral("select parq_factura, parq_reclama_documento, parq_reclama_nombre from parqueadero "
                                             "where parq_vehiculo = 'PRD001'"));
        // The stay is closed by the invoice, and the claimant's document and name are stored on
        // the stay.
        QVERIFY(p.at(0).toInt() != 0);
        QCOMPARE(p.at(1).toString(), QStringLiteral("79123456"));
        QCOMPARE(p.at(2).toString(), QStringLiteral("Pedro Perez"));
        QCOMPARE(row(QStringLiteral("select fact_total from facturas where fact_id = ?"), {p.at(0)}).at(0).toMoney(), m("23000"));
        tecla(Qt::Key_Escape);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);

        // Esc while the claimant is asked leaves nothing behind.
        ingrese(QStringLiteral("PRD002"));
        tecla(Qt::Key_Escape);
        campo("Placa")->setFocus();
        teclee(QStringLiteral("PRD002"));
        tecla(Qt::Key_F3);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::TiquetePerdido);
        tecla(Qt::Key_Escape);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
        QCOMPARE(foco(), campo("Placa"));
        // PRD002's stay is still open and without an invoice after Esc on the claimant panel.
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = 'PRD002' and parq_factura = 0")), 1);

        // With VAT added to the prices, the panel tells the lost ticket's charge as the invoice bills it.
        sql(QStringLiteral("update prefijos set pref_ivainc = 'N' where tido_cod = 31 and pref_pre = 'PQ'"));
        // Restores VAT-included prices when the test returns, whichever assertion fails.
        const fixtures::AtScopeEnd ivaIncluido([this] {
            sql(QStringLiteral("update prefijos set pref_ivainc = 'S' where tido_cod = 31 and pref_pre = 'PQ'"));
        });
        campo("Placa")->setFocus();
        teclee(QStringLiteral("PRD002"));
        tecla(Qt::Key_F3);
        teclee(QStringLiteral("79123456"));
        // Tab moves from the document to the name field, instead of F2 with the name missing as
        // above.
        tecla(Qt::Key_Tab);
        QCOMPARE(foco(), campo("ReclamaNombre"));
        teclee(QStringLiteral("Pedro Perez"));
        tecla(Qt::Key_F2);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        QCOMPARE(campo<QGroupBox>("PanelEfectivo")->title(), QStringLiteral("Pago en Efectivo - Tiquete perdido: $23.800"));
        // Esc leaves without saving, so PRD002's stay stays open.
        tecla(Qt::Key_Escape);
    }

    // The main keyboard flow: entry F2, exit "F4: Sale", cash F2; then a second exit in the
    // same window paid with payment forms (F5).
    void entrada_y_salida_en_efectivo_y_con_formas_de_pago()
    {
        // Surrounds the test's run, so stored dates may lie on either side of midnight and still
        // pass.
        const fixtures::ClockSpan dia;  // the dates stored lie in it, also across midnight
        abra();
        // An unknown plate typed in lower case is stored upper case, and the new-vehicle window is
        // opened once for it.
        ingrese(QStringLiteral("bcd234")); // unknown plate, typed in lower case
        QCOMPARE(m_nuevos, QStringList{"BCD234"});
        QCOMPARE(campo("Placa")->text(), QString());
        db::Row stay = row(QStringLiteral("select parq_pref, tivh_cod, parq_factura, parq_anulado, parq_fecini "
                                          "from parqueadero where parq_vehiculo = 'BCD234'"));
        QVERIFY(!stay.isEmpty());
        QCOMPARE(stay.at(0).toString(), QStringLiteral("PQ"));
        // Type 1, the AUTOMÓVIL selected by default.
        QCOMPARE(stay.at(1).toInt(), 1);
        QCOMPARE(stay.at(2).toInt(), 0);
        QVERIFY(dia.contains(stay.at(4).toDate()));
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Impresion); // the ticket waits in the print panel
        tecla(Qt::Key_Escape);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);

        // The same plate again: refused with the date and time of the entry.
        ingrese(QStringLiteral("BCD234"));
        // The refusal's text is built from the stored entry date and time, read back here.
        const db::Row entrada = row(QStringLiteral("select parq_fecini, parq_horaini from parqueadero where parq_vehiculo = 'BCD234'"));
        QCOMPARE(m_dialogs->texts(DialogKind::Information),
                 QStringList{QStringLiteral("El vehiculo BCD234 ya ingreso en ") + entrada.at(0).toString() +
                             QStringLiteral(" : ") + entrada.at(1).toString()});
        QCOMPARE(campo("Placa")->text(), QString());
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = 'BCD234'")), 1);
        m_dialogs->clear();

        // Past one hour: the exit below is expected to charge 2 units at 3,000, that is 6,000.
        envejezca(QStringLiteral("BCD234"), 61);
        salga(QStringLiteral("bcd234"));
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        QCOMPARE(campo("Unidades")->text(), QStringLiteral("2"));
        QCOMPARE(campo("ValorPagar")->text(), QStringLiteral("$6.000"));
        QCOMPARE(foco(), campo("Recibido"));
        QVERIFY(!campo<QPushButton>("GrabarEfectivo")->isEnabled());
        teclee(QStringLiteral("5000"));
        // 5,000 received against 6,000 gives a change of -1,000. The save button stays off, yet
        // the F2 key still tries and is refused.
        QCOMPARE(campo("Cambio")->text(), QStringLiteral("$-1.000"));
        QVERIFY(!campo<QPushButton>("GrabarEfectivo")->isEnabled());
        tecla(Qt::Key_F2); // too little
        QCOMPARE(m_dialogs->texts(), QStringList{VentaPos::kMenorQueFactura});
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        campo("Recibido")->clear();
        teclee(QStringLiteral("10000"));
        // 10,000 received: change 4,000 and the button is enabled. After the save the dialog list
        // holds only the earlier refusal.
        QCOMPARE(campo("Cambio")->text(), QStringLiteral("$4.000"));
        QVERIFY(campo<QPushButton>("GrabarEfectivo")->isEnabled());
        tecla(Qt::Key_F2);
        QCOMPARE(m_dialogs->texts(), QStringList{VentaPos::kMenorQueFactura});

        const db::Row f = factura_de(QStringLiteral("BCD234"));
        QVERIFY(!f.isEmpty());
        const qint64 factId = f.value(QStringLiteral("FACT_ID")).toInt();
        QCOMPARE(f.value(QStringLiteral("FACT_TOTAL")).toMoney(), m("6000"));
        // VAT included at 19%: 6,000 − 6,000 / 1.19 = 6,000 − 5,042.02 = 957.98, stored as 958.
        QCOMPARE(f.value(QStringLiteral("FACT_IVAMONTO")).toMoney(), m("958"));
        // The invoice stores the whole 10,000 received, while the receipt below stores only the
        // 6,000 it pays.
        QCOMPARE(f.value(QStringLiteral("FACT_RECIBIDO")).toMoney(), m("10000"));
        QCOMPARE(f.value(QStringLiteral("TERC_NIT")).toString(), QStringLiteral("222222222222"));
        QCOMPARE(f.value(QStringLiteral("FACT_NOMCLIENTE")).toString(), QStringLiteral("CONSUMIDOR FINAL"));
        QCOMPARE(f.value(QStringLiteral("PTVT_ID")).toInt(), 1);
        QCOMPARE(f.value(QStringLiteral("VEND_COD")).toInt(), 1);
        QCOMPARE(f.value(QStringLiteral("BODE_COD")).toString(), QStringLiteral("01"));
        QCOMPARE(f.value(QStringLiteral("PREF_PRE")).toString(), QStringLiteral("PQ"));
        QCOMPARE(f.value(QStringLiteral("FACT_IVAINC")).toString(), QStringLiteral("S"));
        QVERIFY(dia.containsDiaColombia(f.value(QStringLiteral("FACT_FECHA")).toDate()));
        QCOMPARE(f.value(QStringLiteral("FACT_SUCURSAL")).toString(), QStringLiteral("01"));
        QCOMPARE(f.value(QStringLiteral("FACT_USUARIO")).toString(), QStringLiteral("CAJERO"));
        QCOMPARE(f.value(QStringLiteral("FACT_TRANSMIT")).toString(), QStringLiteral("S"));
        QCOMPARE(f.value(QStringLiteral("NUMOK")).toString(), QStringLiteral("S"));
        QVERIFY(f.value(QStringLiteral("FACT_RTFTEMONTO")).isNull());
        QCOMPARE(f.value(QStringLiteral("FACT_DTOPOR")).toMoney(), Money());
        const QString numero = f.value(QStringLiteral("FACT_NUMERO")).toString();
        // One line: 2 units × 3,000 = 6,000, with the same 958 of VAT as the header.
        const db::Row line = row(QStringLiteral("select * from facturas_detalle where fact_id = ?"), {factId});
        QCOMPARE(line.value(QStringLiteral("FADE_ITEM")).toInt(), 1);
        QCOMPARE(line.value(QStringLiteral("ARTI_COD")).toString(), QStringLiteral("PARQ-AUTO"));
        QCOMPARE(line.value(QStringLiteral("FADE_CODBAR")).toString(), QStringLiteral("PARQ-AUTO"));
        QCOMPARE(line.value(QStringLiteral("FADE_DESC")).toString(), QStringLiteral("Servicio de parqueadero automóvil"));
        QCOMPARE(line.value(QStringLiteral("FADE_UNIDAD")).toString(), QStringLiteral("HORA"));
        QCOMPARE(line.value(QStringLiteral("FADE_CANT")).toMoney(), m("2"));
        QCOMPARE(line.value(QStringLiteral("FADE_PRUNIT")).toMoney(), m("3000"));
        QCOMPARE(line.value(QStringLiteral("FADE_IVAPORC")).toMoney(), m("19"));
        QCOMPARE(line.value(QStringLiteral("FADE_IVAMONTO")).toMoney(), m("958"));
        QCOMPARE(line.value(QStringLiteral("FADE_TOTAL")).toMoney(), m("6000"));
        QCOMPARE(line.value(QStringLiteral("FADE_TRANSMIT")).toString(), QStringLiteral("N"));
        stay = row(QStringLiteral("select parq_factura, parq_cant, parq_tarifa, parq_fecfin from parqueadero "
                                  "where parq_vehiculo = 'BCD234'"));
        QCOMPARE(stay.at(0).toInt(), factId);
        QCOMPARE(stay.at(1).toInt(), 2);
        QCOMPARE(stay.at(2).toMoney(), m("3000"));
        QVERIFY(dia.contains(stay.at(3).toDate()));
        // The receipt is found through its detail line that points to the invoice.
        const db::Row recibo = row(QStringLiteral("select r.*, d.rcde_numero, d.rcde_iddoc, d.rcde_abono from recibos_caja r "
                                                  "join recibos_caja_detalle d on d.reca_id = r.reca_id where d.rcde_iddoc = ?"),
                                   {factId});
        QVERIFY(!recibo.isEmpty());
        QCOMPARE(recibo.value(QStringLiteral("PREF_PRE")).toString(), QStringLiteral("RC"));
        QCOMPARE(recibo.value(QStringLiteral("RECA_MONTO")).toMoney(), m("6000"));
        QCOMPARE(recibo.value(QStringLiteral("RCDE_NUMERO")).toString(), numero);
        // The concept joins "Abono inicial factura PQ" with the invoice number, e.g. invoice
        // 000123 gives "Abono inicial factura PQ000123".
        QCOMPARE(recibo.value(QStringLiteral("RECA_CONC")).toString(), QStringLiteral("Abono inicial factura PQ") + numero);
        QCOMPARE(recibo.value(QStringLiteral("TERC_NIT")).toString(), QStringLiteral("222222222222"));
        QCOMPARE(recibo.value(QStringLiteral("RECA_NOMTERC")).toString(), QStringLiteral("CONSUMIDOR FINAL"));
        QCOMPARE(recibo.value(QStringLiteral("COBR_COD")).toInt(), 1);
        QCOMPARE(recibo.value(QStringLiteral("CAJA_ID")).toInt(), 1);
        const qint64 recaId = recibo.value(QStringLiteral("RECA_ID")).toInt();
        // One cash payment, form 1, for 6,000, with no VAT amount.
        const db::Row pago = row(QStringLiteral("select count(*), max(fopa_id), sum(rcpa_monto), max(rcpa_ivamonto) "
                                                "from recibos_caja_pago where reca_id = ?"),
                                 {recaId});
        QCOMPARE(pago.at(0).toInt(), 1);
        QCOMPARE(pago.at(1).toInt(), 1);
        QCOMPARE(pago.at(2).toMoney(), m("6000"));
        QCOMPARE(pago.at(3).toMoney(), Money());
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Impresion); // the invoice waits for the printer
        // The window's last sale refers to the invoice just stored; the print panel prints that
        // one.
        QCOMPARE(m_w->venta().ultima()->factura, factId);
        QCOMPARE(campo("Placa")->text(), QString());
        tecla(Qt::Key_Escape);

        // A known vehicle: the type list follows the vehicle; its owner was the customer of that
        // entry only, and the next vehicle starts from the point of sale's customer.
        campo<QComboBox>("Ltipo")->setCurrentIndex(1);
        ingrese(QStringLiteral("abc123"));
        QCOMPARE(campo<QComboBox>("Ltipo")->currentText(), QStringLiteral("AUTOMÓVIL"));
        QCOMPARE(campo("Nit")->text(), m_ctx.nit_punto_venta);
        QCOMPARE(row(QStringLiteral("select tivh_cod from parqueadero where parq_vehiculo = 'ABC123'")).at(0).toInt(), 1);
        // Each lookup of a plate still unknown opens one more new-vehicle window (the refused
        // entry looked it up again); the exit looks nothing up.
        QCOMPARE(m_nuevos, (QStringList{"BCD234", "BCD234"}));
        tecla(Qt::Key_Escape);
        campo("Placa")->setFocus();
        teclee(QStringLiteral("abc123"));
        // Tab leaving the box looks the known vehicle up and shows its data and its owner as the
        // customer.
        tecla(Qt::Key_Tab);
        QCOMPARE(campo("Marca")->text(), QStringLiteral("Chevrolet"));
        QCOMPARE(campo("Linea")->text(), QStringLiteral("Spark"));
        QCOMPARE(campo("Color")->text(), QStringLiteral("Rojo"));
        QCOMPARE(campo("Nit")->text(), QStringLiteral("52345678"));
        QCOMPARE(campo("NomTerc")->text(), QStringLiteral("RODRÍGUEZ PÉREZ MARÍA FERNANDA"));

        // Exit with payment forms, the window's second invoice.
        salga(QStringLiteral("ABC123"));
        QCOMPARE(campo("ValorPagar")->text(), QStringLiteral("$3.000"));
        tecla(Qt::Key_F5);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Formas);
        QVERIFY(!campo<QPushButton>("PagoOtros")->isEnabled());
        QVERIFY(!campo<QPushButton>("Salir")->isEnabled());
        QCOMPARE(campo("TotalFactura")->text(), QStringLiteral("$3.000"));
        // VAT included: 3,000 − 3,000 / 1.19 = 3,000 − 2,521.01 ≈ 479, and 3,000 − 479 = 2,521 of
        // base.
        QCOMPARE(campo("Iva")->text(), QStringLiteral("$479"));
        QCOMPARE(campo("BaseGeneral")->text(), QStringLiteral("$2.521"));
        // F2 with an empty grid is refused and the focus is put in the grid.
        tecla(Qt::Key_F2); // no line yet
        QCOMPARE(m_dialogs->texts().last(), VentaPos::kSinFormaPago);
        auto *grid = campo<QTableView>("GridPagos");
        QCOMPARE(foco(), grid);
        tecla(Qt::Key_Down); // a new line proposes the whole total, in cash
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("EFECTIVO"));
        QCOMPARE(grid->model()->index(0, 5).data().toString(), QStringLiteral("$3.000"));
        grid->setCurrentIndex(grid->model()->index(0, 5));
        // The first line is cut to 1,000. The next Down posts it and proposes 3,000 − 1,000 =
        // 2,000 on a new line.
        teclee(QStringLiteral("1000"));
        confirme();
        tecla(Qt::Key_Down);   // posts it and opens the next line with what is left
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(1, 5).data().toString(), QStringLiteral("$2.000"));
        grid->setCurrentIndex(grid->model()->index(1, 0));
        teclee(QStringLiteral("CHEQUE"));
        confirme();
        grid->setCurrentIndex(grid->model()->index(1, 5));
        teclee(QStringLiteral("5000")); // more than what is left
        confirme();
        tecla(Qt::Key_F2);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Impresion);
        const db::Row f2 = factura_de(QStringLiteral("ABC123"));
        const qint64 factId2 = f2.value(QStringLiteral("FACT_ID")).toInt();
        QCOMPARE(f2.value(QStringLiteral("TERC_NIT")).toString(), QStringLiteral("52345678"));
        QCOMPARE(f2.value(QStringLiteral("FACT_NOMCLIENTE")).toString(), QStringLiteral("RODRÍGUEZ PÉREZ MARÍA FERNANDA"));
        // The test expects item 2 on this invoice, after item 1 on the window's first invoice.
        QCOMPARE(row(QStringLiteral("select fade_item from facturas_detalle where fact_id = ?"), {factId2}).at(0).toInt(), 2);
        const db::Row r2 = row(QStringLiteral("select r.reca_id, r.reca_monto, r.reca_conc, d.rcde_numero from recibos_caja r "
                                              "join recibos_caja_detalle d on d.reca_id = r.reca_id where d.rcde_iddoc = ?"),
                               {factId2});
        const QString numero2 = f2.value(QStringLiteral("FACT_NUMERO")).toString();
        QVERIFY(numero2 != numero);
        QCOMPARE(r2.at(1).toMoney(), m("3000"));
        QCOMPARE(r2.at(2).toString(), QStringLiteral("Abono inicial factura PQ") + numero2);
        QCOMPARE(r2.at(3).toString(), numero2);
        db::Connection c = company();
        const QList<db::Row> pagos = c.query(
            QStringLiteral("select rcpa_item, fopa_id, rcpa_monto, rcpa_fecha from recibos_caja_pago where reca_id = ? "
                           "order by rcpa_item"),
            {r2.at(0)});
        QCOMPARE(pagos.size(), 2);
        QCOMPARE(pagos[0].at(1).toInt(), 1);
        QCOMPARE(pagos[0].at(2).toMoney(), m("1000"));
        QCOMPARE(pagos[1].at(1).toInt(), 4);
        // Form 4 is what CHEQUE maps to in the demo data; its line is stored as 2,000, not the
        // 5,000 typed.
        QCOMPARE(pagos[1].at(2).toMoney(), m("2000")); // cut to what was left
        QCOMPARE(pagos[1].at(3).toDate(), m_ctx.fecha_trabajo); // other forms are dated by the working date
        QVERIFY(campo<QPushButton>("PagoOtros")->isEnabled());
        QVERIFY(campo<QPushButton>("Salir")->isEnabled());
    }

    void f5_sin_panel_de_efectivo_no_hace_nada()
    {
        abra();
        // F5 must neither store an invoice nor open a sale while no cash panel shows.
        const qint64 antes = count(QStringLiteral("facturas"));
        campo("Placa")->setFocus();
        teclee(QStringLiteral("QWE78F"));
        tecla(Qt::Key_F5);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
        QVERIFY(!m_w->venta().salida());
        QCOMPARE(count(QStringLiteral("facturas")), antes);
        QVERIFY(m_dialogs->texts().isEmpty());
        tecla(Qt::Key_F5, Qt::ShiftModifier);
        tecla(Qt::Key_F2, Qt::ControlModifier); // with a modifier the keys do nothing
        // Typed but never entered, so QWE78F has no stay.
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = 'QWE78F'")), 0);
    }

    void boton_de_ingreso_placa_con_comilla_y_f6()
    {
        abra();
        campo("Placa")->setFocus();
        // A plate with an apostrophe; the stay is found with a bound parameter below, and the
        // plate is stored upper case.
        teclee(QStringLiteral("o'b1"));
        boton("Ingresa");
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = ?"), {QStringLiteral("O'B1")}), 1);
        QCOMPARE(m_nuevos, QStringList{"O'B1"});
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Impresion);
        // F2 with the box empty does not enter anything, and does not print the ticket that waits
        // in the panel.
        tecla(Qt::Key_F2); // the entry again, with an empty plate box: nothing; the panel prints by its button
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Impresion);
        QCOMPARE(m_dialogs->texts(), QStringList());
        tecla(Qt::Key_Escape);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
        boton("Ingresa"); // an empty plate box: nothing
        QCOMPARE(m_dialogs->texts(), QStringList());
        const int antes = m_listasVehiculos;
        tecla(Qt::Key_F6);
        QCOMPARE(m_listasVehiculos, antes + 1);
        // With Alt held, F6 is not the vehicles-list key.
        tecla(Qt::Key_F6, Qt::AltModifier);
        QCOMPARE(m_listasVehiculos, antes + 1);
    }

    // While a payment panel shows, the vehicle panel takes no input: the exit bills the stay it
    // liquidated. An amount still being typed into the grid counts when F2 is pressed.
    void el_cobro_es_de_la_salida()
    {
        abra();
        ingrese(QStringLiteral("AAA111"));
        tecla(Qt::Key_Escape);
        // A second open stay that the payment of AAA111 must leave untouched.
        ingrese(QStringLiteral("BBB222"));
        tecla(Qt::Key_Escape);
        salga(QStringLiteral("AAA111"));
        QVERIFY(!campo("Placa")->isEnabled());
        QVERIFY(!campo<QPushButton>("Ingresa")->isEnabled());
        QVERIFY(!campo<QPushButton>("Sale")->isEnabled());
        tecla(Qt::Key_F5);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Formas);
        QVERIFY(!campo("Placa")->isEnabled());
        // F4 follows the Sale button, which is disabled while paying, so it does nothing.
        tecla(Qt::Key_F4);  // the button cannot be pressed: nothing happens
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Formas);
        auto *grid = campo<QTableView>("GridPagos");
        tecla(Qt::Key_Down);
        grid->setCurrentIndex(grid->model()->index(0, 5));
        teclee(QStringLiteral("2.500"));
        // The 2,500 typed but not committed counts on F2: 2,500 < 3,000, so the total is not
        // covered.
        tecla(Qt::Key_F2);  // no Enter: the typed 2,500 is what the line holds, less than the total
        QCOMPARE(m_dialogs->texts(), QStringList{VentaPos::kMenorQueFactura});
        QCOMPARE(grid->model()->index(0, 5).data().toString(), QStringLiteral("$2.500"));
        // Posts the 2,500 and opens a line proposing the 500 left.
        tecla(Qt::Key_Down);  // the rest
        tecla(Qt::Key_F2);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Impresion);
        const db::Row f = factura_de(QStringLiteral("AAA111"));
        QVERIFY(!f.isEmpty());
        QCOMPARE(f.value(QStringLiteral("FACT_RECIBIDO")).toMoney(), m("3000"));
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = 'AAA111' and parq_factura = ?"),
                       {f.value(QStringLiteral("FACT_ID"))}),
                 1);
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = 'BBB222' and parq_factura = 0")), 1);
        // Firebird's list() over the payments ordered by item gives both amounts in order: 2,500
        // then 500.
        QCOMPARE(row(QStringLiteral("select list(rcpa_monto) from (select p.rcpa_monto from recibos_caja_pago p join "
                                    "recibos_caja_detalle d on d.reca_id = p.reca_id where d.rcde_iddoc = ? order by p.rcpa_item)"),
                     {f.value(QStringLiteral("FACT_ID"))})
                     .at(0)
                     .toString(),
                 QStringLiteral("2500.00,500.00"));
        QVERIFY(campo("Placa")->isEnabled());
        tecla(Qt::Key_Escape);
    }

    void imprime_desde_el_panel()
    {
        // Runs only where no printer queue is installed, so nothing is printed on paper.
        REQUIRE_OR_SKIP(ReportJob::installedPrinters().isEmpty(),
                        "the test's own printing service without queues did not start");
        llave(llaves::PrevisualizarImpresion, QStringLiteral("NO"));
        m_dm->cargue_configuracion();
        QStringList titulos;
        // Collects the title of every job. The observer captures the local list by reference, so
        // it is removed before the list goes out of scope.
        ReportJob::setObserver([&](const ReportJob &job, const PageDocument &) { titulos << job.title; });
        abra();
        // The window read NO when it opened; the usual value is put back at once.
        llave(llaves::PrevisualizarImpresion, QStringLiteral("SI"));
        ingrese(QStringLiteral("prn001"));
        QVERIFY(titulos.isEmpty()); // waits in the panel
        boton("Imprimir");
        QCOMPARE(titulos, QStringList{"Tiquete parqueadero PRN001"});
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
        salga(QStringLiteral("PRN001"));
        teclee(QStringLiteral("3000"));
        tecla(Qt::Key_F2);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Impresion);
        boton("Imprimir");
        ReportJob::setObserver({});
        const QString numero = factura_de(QStringLiteral("PRN001")).value(QStringLiteral("FACT_NUMERO")).toString();
        QCOMPARE(titulos, (QStringList{"Tiquete parqueadero PRN001", "Factura de venta No. " + numero}));
        // Each print attempt, ticket and invoice, warns once because there is no printer.
        QCOMPARE(m_dialogs->texts(DialogKind::Warning).size(), 2); // no printers here
    }

    void imprime_al_grabar()
    {
        REQUIRE_OR_SKIP(ReportJob::installedPrinters().isEmpty(),
                        "the test's own printing service without queues did not start");
        llave(llaves::PrevisualizarImpresion, QStringLiteral("NO"));
        m_dm->cargue_configuracion();
        // With printing on save, the ticket prints on entry and no print panel waits.
        m_ctx.imprimir_al_grabar = true;
        QStringList titulos;
        ReportJob::setObserver([&](const ReportJob &job, const PageDocument &) { titulos << job.title; });
        abra();
        llave(llaves::PrevisualizarImpresion, QStringLiteral("SI"));
        ingrese(QStringLiteral("PRN002"));
        QCOMPARE(titulos, QStringList{"Tiquete parqueadero PRN002"});
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo); // no print panel
        salga(QStringLiteral("PRN002"));
        tecla(Qt::Key_F5);
        // Down on the empty grid proposes the whole 3,000 in cash; F2 stores it and prints the
        // invoice.
        tecla(Qt::Key_Down);
        tecla(Qt::Key_F2);
        ReportJob::setObserver({});
        QCOMPARE(titulos.size(), 2);
        QVERIFY(titulos.at(1).startsWith(QStringLiteral("Factura de venta No. ")));
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
    }

    void tipos_con_el_mismo_nombre()
    {
        // A second type with AUTOMÓVIL's name, inserted before opening so that the list holds it
        // at index 4, and deleted after.
        sql(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo) values (10, 'AUTOMÓVIL', 9999, 0, 0, 'PARQ-MOTO')"));
        abra();
        sql(QStringLiteral("delete from tipo_vehiculo where tivh_cod = 10"));
        auto *tipos = campo<QComboBox>("Ltipo");
        QCOMPARE(tipos->itemText(4), QStringLiteral("AUTOMÓVIL"));
        tipos->setCurrentIndex(4);
        ingrese(QStringLiteral("DUP001"));
        // The test expects type 1, the code of the list's first AUTOMÓVIL, and not 10.
        QCOMPARE(row(QStringLiteral("select tivh_cod from parqueadero where parq_vehiculo = 'DUP001'")).at(0).toInt(), 1);
    }

    void salida_sin_estadia()
    {
        abra();
        salga(QStringLiteral("zzz999"));
        // The plate is shown upper case in the message.
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("No se encontró el vehículo ZZZ999")});
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
        m_dialogs->clear();
        salga(QString());
        // An empty plate gets the same message with nothing after it.
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("No se encontró el vehículo ")});
    }

    void cancelar_no_escribe_y_un_abandono_no_se_graba()
    {
        abra();
        ingrese(QStringLiteral("CAN001"));
        tecla(Qt::Key_Escape);
        // 200 minutes is more than three hours; the exit below shows 4 units.
        envejezca(QStringLiteral("CAN001"), 200);
        const qint64 antes = count(QStringLiteral("facturas"));
        salga(QStringLiteral("CAN001"));
        tecla(Qt::Key_F5);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Formas);
        // Esc on the payment forms drops the whole exit, and no sale remains.
        tecla(Qt::Key_Escape); // abandons the assembled invoice
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
        QCOMPARE(campo("Placa")->text(), QStringLiteral("CAN001")); // the plate stays
        QVERIFY(!m_w->venta().salida());
        tecla(Qt::Key_Escape); // empties the plate box
        QCOMPARE(campo("Placa")->text(), QString());
        salga(QStringLiteral("CAN001"));
        QCOMPARE(campo("Unidades")->text(), QStringLiteral("4"));
        tecla(Qt::Key_Escape);
        // Neither the abandoned payment forms nor Esc on the cash panel stored an invoice, and the
        // stay is still open.
        QCOMPARE(count(QStringLiteral("facturas")), antes);
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = 'CAN001' and parq_factura = 0")), 1);
        // The next exit stores exactly one invoice.
        salga(QStringLiteral("CAN001"));
        // The letter is refused by the field. 12,000 received against 4 units × 3,000 = 12,000
        // leaves a change of $0.
        teclee(QStringLiteral("12x.000"));
        QCOMPARE(campo("Recibido")->text(), QStringLiteral("12.000")); // only an amount can be typed
        QCOMPARE(campo("Cambio")->text(), QStringLiteral("$0"));
        tecla(Qt::Key_F2);
        QCOMPARE(count(QStringLiteral("facturas")), antes + 1);
        QCOMPARE(count(QStringLiteral("facturas_detalle d join facturas f on f.fact_id = d.fact_id "
                                      "where f.vehi_cod = 'CAN001'")),
                 1);
    }

    void total_cero_termina_sin_recibo()
    {
        abra();
        // CORTESIA, the tariff-0 type inserted in initTestCase.
        campo<QComboBox>("Ltipo")->setCurrentIndex(3); // CORTESIA, tariff 0
        ingrese(QStringLiteral("CERO01"));
        tecla(Qt::Key_Escape);
        const qint64 recibos = count(QStringLiteral("recibos_caja"));
        salga(QStringLiteral("CERO01"));
        QCOMPARE(campo("ValorPagar")->text(), QStringLiteral("$0"));
        tecla(Qt::Key_F5); // payment forms refuse a zero invoice
        QCOMPARE(m_dialogs->texts(), QStringList{VentaPos::kTotalCero});
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        QVERIFY(!campo<QPushButton>("GrabarEfectivo")->isEnabled()); // 0 and 0: the button stays off
        // The key saves a zero invoice: the invoice and the stay are stored, and the receipt is
        // skipped with a message.
        tecla(Qt::Key_F2); // but the key saves
        QCOMPARE(m_dialogs->texts().last(), VentaPos::kSinValorRecibo);
        QVERIFY(m_w->estado() != Tffactpos05::Estado::Efectivo);
        QCOMPARE(factura_de(QStringLiteral("CERO01")).value(QStringLiteral("FACT_TOTAL")).toMoney(), Money());
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = 'CERO01' and parq_factura = 0")), 0);
        QCOMPARE(count(QStringLiteral("recibos_caja")), recibos);
    }

    void articulo_inactivo_no_graba_nada()
    {
        // Deactivates the article the bicycle type sells, picked below at index 2 of the list.
        sql(QStringLiteral("update articulo set esar_cod = 'I' where arti_cod = 'PARQ-BICI'"));
        abra();
        QStringList avisos;
        // Keeps every text the status line shows during the test.
        connect(&m_dm->statusLine(), &StatusLine::changed, this, [&] { avisos << m_dm->statusLine().text(); });
        campo<QComboBox>("Ltipo")->setCurrentIndex(2);
        ingrese(QStringLiteral("BIC777"));
        tecla(Qt::Key_Escape);
        const qint64 antes = count(QStringLiteral("facturas"));
        salga(QStringLiteral("BIC777"));
        teclee(QStringLiteral("1000"));
        tecla(Qt::Key_F2);
        // Reactivated right after the attempt, before the assertions, so a failure does not leave
        // the article inactive for later tests.
        sql(QStringLiteral("update articulo set esar_cod = 'A' where arti_cod = 'PARQ-BICI'"));
        QVERIFY(avisos.filter(QStringLiteral("El artículo está inactivo.")).size() == 1);
        QCOMPARE(m_dialogs->texts(DialogKind::Error).size(), 1);
        QVERIFY(m_dialogs->texts(DialogKind::Error).at(0).contains(QStringLiteral("Artículo")));
        QCOMPARE(count(QStringLiteral("facturas")), antes);
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = 'BIC777' and parq_factura = 0")), 1);
        // The save failed, so the cash panel stays open on the same stay.
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        tecla(Qt::Key_Escape);
    }

    void navegador_de_la_grilla()
    {
        abra();
        ingrese(QStringLiteral("NAV001"));
        tecla(Qt::Key_Escape);
        salga(QStringLiteral("NAV001"));
        tecla(Qt::Key_F5);
        auto *grid = campo<QTableView>("GridPagos");
        // Clicks a navigator tool button of the payment grid by name.
        auto pulse = [this](const char *name) { QTest::mouseClick(campo<QToolButton>(name), Qt::LeftButton); };
        pulse("PagoInsertar");
        QCOMPARE(grid->model()->rowCount(), 1);
        // An inserted line is not in the sum until it is posted.
        QCOMPARE(campo<QLabel>("SumaPagos")->text(), QString()); // not posted yet
        pulse("PagoPrimero"); // moving posts the line
        QCOMPARE(campo<QLabel>("SumaPagos")->text(), QStringLiteral("$3.000"));
        // The first line already covers 3,000, so the new line proposes 0.
        pulse("PagoInsertar"); // nothing left to pay: the line proposes 0
        QCOMPARE(grid->model()->index(1, 5).data().toString(), QStringLiteral("$0"));
        // Cancel drops the unposted line; Borrar then deletes the posted one, and the sum empties
        // again.
        pulse("PagoCancelar");
        QCOMPARE(grid->model()->rowCount(), 1);
        grid->setCurrentIndex(grid->model()->index(0, 5));
        pulse("PagoBorrar");
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(campo<QLabel>("SumaPagos")->text(), QString());
        tecla(Qt::Key_Escape);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
        QVERIFY(factura_de(QStringLiteral("NAV001")).isEmpty());
    }

    void recibido_menor_en_formas_de_pago_data()
    {
        QTest::addColumn<bool>("permitido");
        QTest::newRow("not allowed") << false;
        QTest::newRow("allowed") << true;
    }
    // Allowing a smaller amount received decides whether 1,000 of a 3,000 total can be stored.
    // Each row has its own plate because the refused row leaves its stay open.
    void recibido_menor_en_formas_de_pago()
    {
        QFETCH(bool, permitido);
        m_ctx.recibido_menor = permitido;
        const QString placa = permitido ? QStringLiteral("MEN002") : QStringLiteral("MEN001");
        abra();
        ingrese(placa);
        tecla(Qt::Key_Escape);
        salga(placa);
        tecla(Qt::Key_F5);
        auto *grid = campo<QTableView>("GridPagos");
        tecla(Qt::Key_Down);
        grid->setCurrentIndex(grid->model()->index(0, 5));
        teclee(QStringLiteral("1000"));
        confirme();
        tecla(Qt::Key_F2);
        if (!permitido) {
            QCOMPARE(m_dialogs->texts(), QStringList{VentaPos::kMenorQueFactura});
            QCOMPARE(m_w->estado(), Tffactpos05::Estado::Formas);
            QVERIFY(factura_de(placa).isEmpty());
            tecla(Qt::Key_Escape);
            return;
        }
        QVERIFY(m_dialogs->texts().isEmpty());
        const db::Row f = factura_de(placa);
        const db::Row r = row(QStringLiteral("select r.reca_monto, (select sum(rcpa_monto) from recibos_caja_pago p "
                                             "where p.reca_id = r.reca_id), d.rcde_abono from recibos_caja r join "
                                             "recibos_caja_detalle d on d.reca_id = r.reca_id where d.rcde_iddoc = ?"),
                              {f.value(QStringLiteral("FACT_ID"))});
        // The receipt pays what was received; the rest of the 3,000 stays receivable.
        QCOMPARE(r.at(0).toMoney(), m("1000"));
        // The receipt, its payments and its payment to the invoice all come to 1,000.
        QCOMPARE(r.at(1).toMoney(), m("1000"));
        QCOMPARE(r.at(2).toMoney(), m("1000"));
    }

    // With payment-form numbering on, bank forms get consecutive numbers across invoices. Each
    // pass charges 61 minutes, 6,000: a 2,000 cheque and 4,000 more that end up as cash.
    void numeracion_consecutiva_de_formas_de_pago()
    {
        m_ctx.numeracion_formas_pago = true;
        abra();
        auto *grid = campo<QTableView>("GridPagos");
        QString ultimo;
        for (const QString &placa : {QStringLiteral("NUM001"), QStringLiteral("NUM002")}) {
            ingrese(placa);
            tecla(Qt::Key_Escape);
            envejezca(placa, 61);
            salga(placa);
            tecla(Qt::Key_F5);
            tecla(Qt::Key_Down);
            grid->setCurrentIndex(grid->model()->index(0, 5));
            teclee(QStringLiteral("2000"));
            confirme();
            // A cash line's number column cannot be edited.
            QVERIFY(!(grid->model()->flags(grid->model()->index(0, 3)) & Qt::ItemIsEditable));
            // Changing the first line to CHEQUE gives it the next number.
            grid->setCurrentIndex(grid->model()->index(0, 0));
            teclee(QStringLiteral("CHEQUE"));
            confirme();
            tecla(Qt::Key_Down);
            grid->setCurrentIndex(grid->model()->index(1, 0));
            teclee(QStringLiteral("TRANSFERENCIA"));
            confirme();
            // Column 3 holds the number each bank form was given.
            const QString a = grid->model()->index(0, 3).data().toString();
            const QString b = grid->model()->index(1, 3).data().toString();
            QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("99"));
            QCOMPARE(grid->model()->index(1, 2).data().toString(), QStringLiteral("9999"));
            if (ultimo.isEmpty()) {
                QCOMPARE(a, QStringLiteral("000001"));
                QCOMPARE(b, QStringLiteral("000002"));
            } else {
                // The cheque form's stored maximum is 000001: the next invoice starts from it.
                QCOMPARE(a, QStringLiteral("000002"));
                QCOMPARE(b, QStringLiteral("000003"));
            }
            ultimo = b;
            // Back to cash: no bank data.
            grid->setCurrentIndex(grid->model()->index(1, 0));
            teclee(QStringLiteral("EFECTIVO"));
            confirme();
            QCOMPARE(grid->model()->index(1, 3).data().toString(), QString());
            tecla(Qt::Key_F2);
            QCOMPARE(m_dialogs->texts(), QStringList());
            tecla(Qt::Key_Escape);
        }
    }

    void sin_preguntar_datos_de_vehiculos()
    {
        // Vehicle data off: no brand or colour fields, no lookups, and no new-vehicle window. The
        // usual value is put back after abra.
        llave(llaves::PreguntarDatosVehiculo, QStringLiteral("NO"));
        m_dm->cargue_configuracion();
        abra();
        llave(llaves::PreguntarDatosVehiculo, QStringLiteral("SI"));
        QVERIFY(!campo("Marca")->isVisible());
        QVERIFY(!campo("Color")->isVisible());
        // Index 1 is the motorcycle type, code 2, used for both entries below.
        campo<QComboBox>("Ltipo")->setCurrentIndex(1);
        ingrese(QStringLiteral("XYZ45D")); // a known motorcycle: no lookup, the list's type stays
        ingrese(QStringLiteral("NUEVO1"));
        QVERIFY(m_nuevos.isEmpty());
        QCOMPARE(campo("Nit")->text(), QStringLiteral("222222222222"));
        QCOMPARE(row(QStringLiteral("select tivh_cod from parqueadero where parq_vehiculo = 'XYZ45D'")).at(0).toInt(), 2);
        QCOMPARE(row(QStringLiteral("select tivh_cod from parqueadero where parq_vehiculo = 'NUEVO1'")).at(0).toInt(), 2);
        // The invoice sells the article of the type the stay was liquidated for, whatever the list shows.
        tecla(Qt::Key_Escape);
        campo<QComboBox>("Ltipo")->setCurrentIndex(0);
        // The list is moved back to AUTOMÓVIL before the exit. The stay still charges 1,500 and
        // sells PARQ-MOTO, from its own type.
        salga(QStringLiteral("NUEVO1"));
        QCOMPARE(campo("ValorPagar")->text(), QStringLiteral("$1.500")); // liquidated as a motorcycle
        teclee(QStringLiteral("1500"));
        tecla(Qt::Key_F2);
        const db::Row f = factura_de(QStringLiteral("NUEVO1"));
        QCOMPARE(row(QStringLiteral("select arti_cod from facturas_detalle where fact_id = ?"), {f.value(QStringLiteral("FACT_ID"))})
                     .at(0)
                     .toString(),
                 QStringLiteral("PARQ-MOTO"));
    }

    void recibo_que_no_se_puede_preparar_data()
    {
        QTest::addColumn<QString>("preparar");
        QTest::addColumn<QString>("deshacer");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("placa");
        // Each row breaks the receipt's preparation in one way. The SQL to break it and the SQL to
        // undo it are paired, and each row has a plate of its own.
        QTest::newRow("leftover receipt 0")
            << "insert into recibos_caja (reca_id, caja_id, tido_cod, pref_pre, reca_numero, reca_fecha, numok) "
               "values (0, 1, 61, 'XX', '000001', current_date, 'S')"
            << "delete from recibos_caja where reca_id = 0" << VentaPos::kReciboPrevio << "REC001";
        QTest::newRow("no receipt prefix in the authorisation")
            << "update autorizaciones set auto_prefrdc = null where tido_cod = 31 and pref_pre = 'PQ'"
            << "update autorizaciones set auto_prefrdc = 'RC' where tido_cod = 31 and pref_pre = 'PQ'"
            << VentaPos::kSinPrefijoRecibo << "REC002";
        QTest::newRow("no counter of the receipt prefix")
            << "update autorizaciones set auto_prefrdc = 'ZZ' where tido_cod = 31 and pref_pre = 'PQ'"
            << "update autorizaciones set auto_prefrdc = 'RC' where tido_cod = 31 and pref_pre = 'PQ'"
            << VentaPos::kSinPrefijoRecibo << "REC003";
    }
    void recibo_que_no_se_puede_preparar()
    {
        QFETCH(QString, preparar);
        QFETCH(QString, deshacer);
        QFETCH(QString, mensaje);
        QFETCH(QString, placa);
        abra();
        ingrese(placa);
        tecla(Qt::Key_Escape);
        const qint64 recibos = count(QStringLiteral("recibos_caja"));
        // Broken after the entry, so only the exit meets it.
        sql(preparar);
        // Payment forms: refused before anything is written; the cash panel stays.
        salga(placa);
        tecla(Qt::Key_F5);
        QCOMPARE(m_dialogs->texts(), QStringList{mensaje});
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        QVERIFY(factura_de(placa).isEmpty());
        // Cash: the invoice is stored and the stay closed, no receipt, and the window is idle.
        teclee(QStringLiteral("3000"));
        tecla(Qt::Key_F2);
        // Undone right after the save, before any assertion.
        sql(deshacer);
        // The message shows once for F5 and once again for the cash save.
        QCOMPARE(m_dialogs->texts(), (QStringList{mensaje, mensaje}));
        QVERIFY(!factura_de(placa).isEmpty());
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = ? and parq_factura = 0"), {placa}), 0);
        QCOMPARE(count(QStringLiteral("recibos_caja")), recibos);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Impresion);
    }

    void estadia_cerrada_mientras_se_cobraba_data()
    {
        QTest::addColumn<QString>("otro");
        // Both rows use OTR001, the second after the first row's cleanup deleted it.
        QTest::newRow("invoiced elsewhere") << "update parqueadero set parq_factura = 999999 where parq_vehiculo = 'OTR001'";
        QTest::newRow("deleted from the board") << "delete from parqueadero where parq_vehiculo = 'OTR001'";
    }
    void estadia_cerrada_mientras_se_cobraba()
    {
        QFETCH(QString, otro);
        abra();
        ingrese(QStringLiteral("OTR001"));
        tecla(Qt::Key_Escape);
        salga(QStringLiteral("OTR001"));
        // Runs after the exit was liquidated and before F2, so the save finds the stay closed.
        sql(otro); // another point of sale, meanwhile
        const qint64 facturas = count(QStringLiteral("facturas"));
        teclee(QStringLiteral("3000"));
        tecla(Qt::Key_F2);
        QCOMPARE(m_dialogs->texts(),
                 QStringList{QStringLiteral("El ingreso del vehículo OTR001 ya no está abierto. No se grabó la factura.")});
        QCOMPARE(count(QStringLiteral("facturas")), facturas);
        // No receipt detail points to a missing invoice: the failed save left no receipt behind.
        QCOMPARE(count(QStringLiteral("recibos_caja_detalle where rcde_iddoc not in (select fact_id from facturas)")), 0);
        tecla(Qt::Key_Escape);
        // Deletes the stay so that the other data row can enter the same plate again.
        sql(QStringLiteral("delete from parqueadero where parq_vehiculo = 'OTR001'"));
    }

    void prefijo_sin_modo_de_iva_no_graba()
    {
        // A prefix with no VAT mode configured; saving reports it as an error and stores nothing.
        m_ctx.prefijo = QStringLiteral("ZZ");
        abra();
        ingrese(QStringLiteral("PRE001"));
        tecla(Qt::Key_Escape);
        salga(QStringLiteral("PRE001"));
        teclee(QStringLiteral("3000"));
        tecla(Qt::Key_F2);
        QCOMPARE(m_dialogs->texts(DialogKind::Error).size(), 1);
        QVERIFY(m_dialogs->texts(DialogKind::Error).at(0).contains(QStringLiteral("IVA incluido")));
        QVERIFY(factura_de(QStringLiteral("PRE001")).isEmpty());
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Efectivo);
        tecla(Qt::Key_Escape);
    }

    void cajon_serie_recibe_los_bytes_y_su_falla_no_impide_el_recibo()
    {
        Pty pty;
        // Points the drawer file's [ComPort2] entry at the pseudoterminal's slave device, so the
        // drawer writes can be read from its master side.
        QFile ini(m_site->file(QStringLiteral("cnfptocaj.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[ComPort2]\r\nPort=" + pty.slave().toLocal8Bit() + "\r\n");
        ini.close();
        m_ctx.puerto_cajon = QStringLiteral("COM3");
        abra();
        QVERIFY(m_w->cajon().puerto_abierto());
        ingrese(QStringLiteral("CAJ001"));
        tecla(Qt::Key_Escape);
        salga(QStringLiteral("CAJ001"));
        teclee(QStringLiteral("3000")); // exactly the total
        QCOMPARE(campo("Cambio")->text(), QStringLiteral("$0"));
        QVERIFY(campo<QPushButton>("GrabarEfectivo")->isEnabled());
        tecla(Qt::Key_F2);
        // The five bytes the drawer is expected to write after the cash save, read from the master
        // side.
        QCOMPARE(pty.read(5), QByteArray("\x01\x01\x01\x00\x00", 5));
        tecla(Qt::Key_Escape);

        // A second point-of-sale window of the program uses the same drawer instead of failing
        // to open its port again.
        {
            // A shared_ptr with a deleter that does nothing, so the second window shares the
            // drawer without taking it over from m_w.
            auto compartido = std::shared_ptr<Cajon>(&m_w->cajon(), [](Cajon *) {});
            auto *segunda = new Tffactpos05(modulos(), m_ctx, {}, compartido);
            QVERIFY(m_dialogs->texts(DialogKind::Error).isEmpty());
            QCOMPARE(&segunda->cajon(), &m_w->cajon());
            // Closing the second window must leave the first window's drawer port open.
            segunda->close();
            QVERIFY(m_w->cajon().puerto_abierto());
        }

        // The port goes away: the drawer's error is reported, the receipt is still stored.
        m_w->cajon().cierre_puerto();
        ingrese(QStringLiteral("CAJ002"));
        tecla(Qt::Key_Escape);
        salga(QStringLiteral("CAJ002"));
        teclee(QStringLiteral("3000"));
        tecla(Qt::Key_F2);
        QCOMPARE(m_dialogs->texts(DialogKind::Error).size(), 1);
        const db::Row f = factura_de(QStringLiteral("CAJ002"));
        QCOMPARE(count(QStringLiteral("recibos_caja_detalle where rcde_iddoc = ?"), {f.value(QStringLiteral("FACT_ID"))}), 1);
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Impresion);
        // Removes the file so that no later window opens a drawer on this device.
        QFile::remove(m_site->file(QStringLiteral("cnfptocaj.ini")));
    }

    void puerto_que_no_abre_no_impide_la_ventana()
    {
        m_ctx.puerto_cajon = QStringLiteral("COM1");
        QFile ini(m_site->file(QStringLiteral("cnfptocaj.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A device path that cannot be opened.
        ini.write("[ComPort2]\r\nPort=/nonexistent/tty\r\n");
        ini.close();
        abra();
        // Removed as soon as the window has opened, so later tests open no drawer.
        QFile::remove(m_site->file(QStringLiteral("cnfptocaj.ini")));
        QCOMPARE(m_dialogs->texts(DialogKind::Error).size(), 1);
        QVERIFY(m_w->isVisible());
        QVERIFY(!m_w->cajon().puerto_abierto());
        QCOMPARE(campo("Cajero")->text(), QStringLiteral("Ana María Rodríguez")); // the steps before ran
    }

    void segunda_caja_con_la_misma_placa()
    {
        abra();
        // Another point of sale enters the plate between this one's check and its insert: its
        // transaction is still open when this insert starts, and commits while it waits.
        db::Connection other = company();
        // The other connection's insert stays uncommitted, so the window's own insert of the same
        // plate has to wait for it.
        auto tr = std::make_unique<db::Transaction>(other);
        {
            db::Statement st(*tr, QStringLiteral("insert into parqueadero (parq_pref, parq_vehiculo, tivh_cod) "
                                                 "values ('PQ', 'DOS001', 1)"));
            st.execute();
        }
        // The 700 ms delay gives the window's ingrese time to start and wait on the uncommitted
        // row before the commit.
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            tr->commit();
        });
        // Called on the sale directly, not through keys, so the call blocks until the other
        // transaction commits. join() follows before any assertion.
        const std::optional<int> id = m_w->venta().ingrese(QStringLiteral("DOS001"), 1);
        commit.join();
        QVERIFY(!id);
        QCOMPARE(m_dialogs->texts().size(), 1);
        QVERIFY(m_dialogs->texts().at(0).startsWith(QStringLiteral("El vehiculo DOS001 ya ingreso en ")));
        QCOMPARE(count(QStringLiteral("parqueadero where parq_vehiculo = 'DOS001'")), 1);
    }

    // "Renovar" of the subscriptions window hands a period here: the cash panel shows its invoice,
    // the cashier takes the money with the keys of an exit, and the period is paid by that invoice.
    // Another period waits while a sale is in course.
    void cobra_una_mensualidad()
    {
        sql(QStringLiteral("insert into mensualidades (mens_id, terc_nit, tivh_cod, mens_precio, mens_desde) values "
                           "(9001, '52345678', 1, 150000, '2030/05/01')"));
        sql(QStringLiteral("insert into mensualidad_placas (mens_id, mepl_placa) values (9001, 'MW9001')"));
        // The month sold holds the server's today: the stay below is counted on the server's clock.
        const QDate hoy = row(QStringLiteral("select current_date from rdb$database")).at(0).toDate();
        abra();
        // The owner is asked what the invoice charges, and may say no.
        m_dialogs->answerNo();
        QVERIFY(!m_w->cobre_mensualidad(9001, {hoy, hoy.addDays(30)}));
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::Inactivo);
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("¿Cobrar la mensualidad de RODRÍGUEZ PÉREZ MARÍA FERNANDA "
                                                                "del %1 al %2 por $150.000 en el punto de venta?")
                                                     .arg(Tfdm::fecha(hoy), Tfdm::fecha(hoy.addDays(30)))});
        m_dialogs->clear();
        m_dialogs->answerYes();
        QVERIFY(m_w->cobre_mensualidad(9001, {hoy, hoy.addDays(30)}));
        QCOMPARE(m_w->estado(), Tffactpos05::Estado::VentaMensualidad);
        QCOMPARE(campo("Placa")->text(), QStringLiteral("MW9001"));
        QCOMPARE(campo("ValorPagar")->text(), QStringLiteral("$150.000"));
        QCOMPARE(foco(), campo("Recibido"));
        m_dialogs->clear();
        // A second period while one is being charged is refused with a message.
        QVERIFY(!m_w->cobre_mensualidad(9001, {hoy.addDays(31), hoy.addDays(60)}));
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("Termine la venta en curso del punto de venta antes de "
                                                                "cobrar la mensualidad.")});
        teclee(QStringLiteral("150000"));
        tecla(Qt::Key_F2);
        QVERIFY(m_w->estado() != Tffactpos05::Estado::VentaMensualidad);
        const db::Row p = row(QStringLiteral("select p.mepe_hasta, f.fact_total, f.terc_nit from mensualidad_periodos p "
                                             "join facturas f on f.fact_id = p.fact_id where p.mens_id = 9001"));
        QCOMPARE(p.at(0).toDate(), hoy.addDays(30));
        QCOMPARE(p.at(1).toMoney(), m("150000"));
        // Trimmed before comparing, in case the stored value carries padding.
        QCOMPARE(p.at(2).toString().trimmed(), QStringLiteral("52345678"));
        QCOMPARE(campo("Placa")->text(), QString());

        // Within the paid month the plate enters and leaves without a charge; the plate box is
        // ready for the next vehicle.
        m_w->venta().reloj = [hoy] { return QDateTime(hoy, QTime(12, 0), QTimeZone("America/Bogota")); };
        m_dialogs->clear();
        ingrese(QStringLiteral("MW9001"));
        QCOMPARE(row(QStringLiteral("select parq_mensualidad from parqueadero where parq_vehiculo = 'MW9001'")).at(0).toInt(),
                 9001);
        const qint64 facturas = count(QStringLiteral("facturas"));
        salga(QStringLiteral("MW9001"));
        QVERIFY(m_w->estado() != Tffactpos05::Estado::VentaMensualidad);
        QCOMPARE(campo("Placa")->text(), QString());
        QCOMPARE(count(QStringLiteral("facturas")), facturas);
        // No invoice is stored: the stay is closed with -1 instead of an invoice id.
        QCOMPARE(row(QStringLiteral("select parq_factura from parqueadero where parq_vehiculo = 'MW9001'")).at(0).toInt(), -1);
        QVERIFY(m_dm->statusLine().text().contains(QStringLiteral("Salida sin cobro: mensualidad de MW9001")));
    }

    // Under a prefix that excludes VAT the question says what the invoice charges: the price plus
    // its VAT, the figure the cash panel then shows.
    void mensualidad_sin_iva_incluido()
    {
        sql(QStringLiteral("insert into mensualidades (mens_id, terc_nit, tivh_cod, mens_precio, mens_desde) values "
                           "(9002, '52345678', 1, 150000, '2030/05/01')"));
        sql(QStringLiteral("insert into mensualidad_placas (mens_id, mepl_placa) values (9002, 'MW9002')"));
        // VAT excluded: 150,000 × 1.19 = 178,500, the figure both the question and the cash panel
        // show.
        sql(QStringLiteral("update prefijos set pref_ivainc = 'N' where tido_cod = 31 and pref_pre = 'PQ'"));
        // Puts VAT-included prices back and deletes the subscription when the test returns.
        fixtures::AtScopeEnd incluido([this] {
            sql(QStringLiteral("update prefijos set pref_ivainc = 'S' where tido_cod = 31 and pref_pre = 'PQ'"));
            sql(QStringLiteral("delete from mensualidades where mens_id = 9002"));
        });
        abra();
        m_dialogs->answerNo();
        QVERIFY(!m_w->cobre_mensualidad(9002, {QDate(2030, 5, 1), QDate(2030, 5, 31)}));
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("¿Cobrar la mensualidad de RODRÍGUEZ PÉREZ MARÍA FERNANDA "
                                                                "del 2030/05/01 al 2030/05/31 por $178.500 en el punto de "
                                                                "venta?")});
        m_dialogs->answerYes();
        QVERIFY(m_w->cobre_mensualidad(9002, {QDate(2030, 5, 1), QDate(2030, 5, 31)}));
        QCOMPARE(campo("ValorPagar")->text(), QStringLiteral("$178.500"));
        // Esc leaves the charge without saving it.
        tecla(Qt::Key_Escape);
    }
};

QTEST_MAIN(tst_factpos05)
#include "tst_factpos05.moc"
