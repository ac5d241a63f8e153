// The main window: first activation, options, header, closing refusal, cash-closing authorisation, menus.
#include "fixtures.h"

#include "app/cambioclave.h"
#include "app/clave.h"
#include "app/principal.h"
#include "data/dm.h"
#include "data/passwordhash.h"
#include "platform/childwindow.h"
#include "core/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace db;

namespace {

// Returns the first push button under w whose caption matches exactly, or null when none does.
QPushButton *button(QWidget *w, const QString &caption)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Searches only the menu bar's top-level menus and their direct entries. Texts keep their &
// markers, so callers pass "&Ventana" and the like. Returns null when nothing matches.
QAction *menuEntry(QMainWindow &w, const QString &menu, const QString &entry)
{
    for (QAction *m : w.menuBar()->actions())
        if (m->text() == menu)
            for (QAction *a : m->menu()->actions())
                if (a->text() == entry)
                    return a;
    return nullptr;
}

// Answers the modal supervisor dialog once it is up.
void answerSupervisor(const QString &password, bool authorise)
{
    // Queued with zero delay so it runs inside the modal loop the caller is about to start; it
    // must be called before the action that opens the dialog.
    QTimer::singleShot(0, [password, authorise] {
        auto *dialog = qobject_cast<Tfclave *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Takes the dialog's first line edit, which is the password field.
        QLineEdit *field = dialog->findChild<QLineEdit *>();
        QTest::keyClicks(field, password);
        QTest::keyClick(field, authorise ? Qt::Key_F2 : Qt::Key_Escape);
        if (dialog->isVisible()) // a wrong password keeps it open: leave with Esc
            QTest::keyClick(field, Qt::Key_Escape);
    });
}

} // namespace

class tst_principal : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::DemoSite> m_site;
    // Rebuilt in init and destroyed in cleanup, so each test starts with no session; the demo site
    // lives for the whole run.
    std::unique_ptr<Tfdm> m_dm;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Count how often the point-of-sale and closing windows were asked to open.
    int m_posOpened = 0;
    int m_closingOpened = 0;
    // The fixed point of sale that the main window handed to the sign-in callback.
    QString m_pointOfSaleSeenBySignIn;

    // Stands in for the sign-in window: what a successful sign-in leaves behind.
    Tfprincipal::Ventanas windows(bool signInSucceeds, const QString &user = QStringLiteral("CAJERO"))
    {
        Tfprincipal::Ventanas v;
        // Runs on the first activation. A refused sign-in returns nullopt and connects nothing. On
        // success it connects the general and company databases as the given user, loads the
        // configuration and returns a filled session.
        v.acceso = [=, this](Tfprincipal &, const QString &puntoFijo) -> std::optional<Sesion> {
            m_pointOfSaleSeenBySignIn = puntoFijo;
            if (!signInSucceeds)
                return std::nullopt;
            m_dm->conecte_general(m_site->serverEntry(), user, QStringLiteral("x"));
            m_dm->conecte_empresa(m_site->serverEntry(), QStringLiteral("001"), user, QStringLiteral("x"));
            m_dm->cargue_configuracion();
            Sesion sesion;
            sesion.usuario = user;
            sesion.nombre_usuario = QStringLiteral("Cajero de demostración");
            // Only the user ADMIN is flagged as administrator, which is how
            // cashClosingAuthorisation skips the supervisor dialog.
            sesion.es_administrador = user == QLatin1String("ADMIN");
            // With no fixed point of sale the session gets "1"; a command-line value such as "3"
            // is kept as given.
            sesion.punto_venta = puntoFijo.isEmpty() ? QStringLiteral("1") : puntoFijo;
            sesion.nombre_vendedor = QStringLiteral("Ana María Rodríguez");
            sesion.prefijo = QStringLiteral("PQ");
            return sesion;
        };
        // The point-of-sale and closing windows are replaced by counters, so tests see whether
        // they would have opened.
        v.punto_venta = [this](Tfprincipal &) { ++m_posOpened; };
        v.cierre = [this](Tfprincipal &) { ++m_closingOpened; };
        return v;
    }

    void setOption(const Llave &llave, const QString &value)
    {
        // Writes straight to the company database. Options are read at sign-in, so this must run
        // before activar.
        Connection c = m_site->company();
        llaves::guarde(c, llave, value);
    }

private slots:
    // One demo site serves all tests, so a test that changes an option sets it back at its end.
    void initTestCase() { m_site = std::make_unique<fixtures::DemoSite>(); }

    void init()
    {
        m_dm = std::make_unique<Tfdm>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_posOpened = m_closingOpened = 0;
    }

    void cleanup()
    {
        // Both are dropped after each test so no messages or session carry over into the next.
        m_dialogs.reset();
        m_dm.reset();
    }

    // Only the exact value SI turns printing on: case and a trailing blank both matter.
    void firstActivationSignsInAndReadsOptions_data()
    {
        QTest::addColumn<QString>("printValue");
        QTest::addColumn<bool>("printFlag");
        QTest::newRow("SI") << QStringLiteral("SI") << true;
        QTest::newRow("lower case si") << QStringLiteral("si") << false;
        QTest::newRow("trailing blank") << QStringLiteral("SI ") << false;
    }

    void firstActivationSignsInAndReadsOptions()
    {
        QFETCH(QString, printValue);
        QFETCH(bool, printFlag);
        setOption(llaves::ImprimirAlGrabar, printValue);
        // Nothing signs in at construction; the first argument selects the title checked below.
        Tfprincipal w(*m_dm, windows(true), {QStringLiteral("parqueaderos")});
        QCOMPARE(w.windowTitle(), QStringLiteral("Quorbit Parqueaderos 2014"));
        QCOMPARE(m_dm->sesion().usuario, QString());  // nobody before the sign-in
        // The first activation signs in, reads the options into the session and opens the
        // point-of-sale window once.
        w.activar();
        QCOMPARE(w.estado(), Tfprincipal::Estado::Trabajando);
        QVERIFY(!w.primera_activacion);
        QCOMPARE(w.sesion().imprimir_al_grabar, printFlag);
        QCOMPARE(w.sesion().recibido_menor, false);
        QCOMPARE(w.sesion().modulo, QStringLiteral("FACTURACION"));
        // The data module reads the very session the main window holds.
        QCOMPARE(&m_dm->sesion(), &w.sesion());
        QCOMPARE(w.color_encabezado(), QStringLiteral("15707648"));
        QCOMPARE(m_posOpened, 1);
        QStringList header;
        // The header's line edits, in child order: company name, user's name, point of sale,
        // seller's name and prefix.
        for (QLineEdit *e : w.findChildren<QLineEdit *>())
            header << e->text();
        QCOMPARE(header, (QStringList{"Parqueadero Plaza Central S.A.S.", "Cajero de demostración", "1",
                                      "Ana María Rodríguez", "PQ"}));
        QVERIFY(m_dialogs->shown().isEmpty());
        // primera_activacion is now false, so a second call opens nothing.
        w.activar(); // later activations do nothing
        QCOMPARE(m_posOpened, 1);
        // Puts the option back for later tests sharing the site.
        setOption(llaves::ImprimirAlGrabar, QStringLiteral("SI"));
    }

    void missingOptionKeysAreReportedAndStartUpGoesOn()
    {
        {
            Connection c = m_site->company();
            // Removes two option keys, so start-up must report each missing one.
            fixtures::quite_llave(c, llaves::ModificarPrecios);
            fixtures::quite_llave(c, llaves::UnidadesAlternativas);
        }
        Tfprincipal w(*m_dm, windows(true), {QStringLiteral("parqueaderos")});
        w.activar();
        // One message per missing key in this order, yet start-up still reaches Trabajando and
        // opens the point-of-sale window.
        QCOMPARE(m_dialogs->texts(), (QStringList{"No se encontró la configuración PERMITIR MODIFICAR PRECIOS",
                                                  "No se encontró la configuración HABILITAR UNIDADES ALTERNATIVAS"}));
        QCOMPARE(w.estado(), Tfprincipal::Estado::Trabajando);
        QCOMPARE(m_posOpened, 1);
        Connection c = m_site->company();
        // Restores both keys for the following tests.
        llaves::guarde(c, llaves::ModificarPrecios, QStringLiteral("NO"));
        llaves::guarde(c, llaves::UnidadesAlternativas, QStringLiteral("NO"));
    }

    void refusedSignInEndsTheProgram()
    {
        Tfprincipal w(*m_dm, windows(false), {QStringLiteral("parqueaderos")});
        w.activar();
        // A refused sign-in moves the window to Terminada, opens nothing and shows no message.
        QCOMPARE(w.estado(), Tfprincipal::Estado::Terminada);
        QCOMPARE(m_posOpened, 0);
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void theModuleLetsGoOfTheSessionWithTheWindow()
    {
        {
            // The window is destroyed at the end of this block, after which the module's session
            // is empty again.
            Tfprincipal w(*m_dm, windows(true), {QStringLiteral("parqueaderos")});
            w.activar();
            QCOMPARE(m_dm->sesion().usuario, QStringLiteral("CAJERO"));
        }
        QCOMPARE(m_dm->sesion().usuario, QString());
    }

    void commandLineFixesThePointOfSale()
    {
        // A second argument fixes the point of sale; it reaches the sign-in callback and the third
        // header field.
        Tfprincipal w(*m_dm, windows(true), {QStringLiteral("parqueaderos"), QStringLiteral("3")});
        w.activar();
        QCOMPARE(m_pointOfSaleSeenBySignIn, QStringLiteral("3"));
        QCOMPARE(w.findChildren<QLineEdit *>().at(2)->text(), QStringLiteral("3"));
    }

    void closingRefusedWhileChildWindowsAreOpen()
    {
        Tfprincipal w(*m_dm, windows(true), {QStringLiteral("parqueaderos")});
        w.show();
        // Showing the window runs the first activation through the event loop, so the state is
        // polled rather than read at once.
        QTRY_COMPARE(w.estado(), Tfprincipal::Estado::Trabajando); // shown: the first activation runs
        QAction *cascade = menuEntry(w, QStringLiteral("&Ventana"), QStringLiteral("C&ascada"));
        // Window-menu actions are disabled while the workspace holds no subwindow.
        QVERIFY(!cascade->isEnabled());
        auto *child = new ChildWindow;
        child->setWindowTitle(QStringLiteral("Facturas"));
        child->openIn(w.workspace());
        // The activation signal is emitted by hand so the menu state updates without waiting for
        // the window system.
        emit w.workspace()->subWindowActivated(w.workspace()->subWindowList().value(0));
        QVERIFY(cascade->isEnabled());
        // Exit is refused while a child window is open: one message is shown and the main window
        // stays visible.
        QTest::mouseClick(button(&w, QStringLiteral("Salir")), Qt::LeftButton);
        QCOMPARE(m_dialogs->texts(), QStringList{"Cierre antes las ventanas de facturas, recibos o egresos."});
        QVERIFY(w.isVisible());
        child->close();
        // The subwindow is removed after the close returns, so the list is polled.
        QTRY_VERIFY(w.workspace()->subWindowList().isEmpty());
        menuEntry(w, QStringLiteral("&Archivo"), QStringLiteral("&Salir"))->trigger();
        QVERIFY(!w.isVisible());
        // The second exit closes the window without a new message.
        QCOMPARE(m_dialogs->texts().size(), 1);
    }

    // The program ends (a signal, the session closing) with a window still open in the workspace:
    // the workspace's last activation signals must not reach the menu the main window already
    // took down.
    void endsWithChildWindowsOpen()
    {
        auto w = std::make_unique<Tfprincipal>(*m_dm, windows(true), QStringList{QStringLiteral("parqueaderos")});
        w->show();
        QTRY_COMPARE(w->estado(), Tfprincipal::Estado::Trabajando);
        // Each new child is made active, so the workspace still has activation to signal while the
        // main window is destroyed.
        for (int i = 0; i < 2; ++i) {
            auto *child = new ChildWindow;
            child->setWindowTitle(QStringLiteral("Facturas"));
            child->openIn(w->workspace());
            w->workspace()->setActiveSubWindow(w->workspace()->subWindowList().value(i));
        }
        w.reset();
    }

    // "&Organizar" lines the minimized windows up along the bottom, left to right; open ones stay.
    void organizeArrangesIcons()
    {
        Tfprincipal w(*m_dm, windows(true), {QStringLiteral("parqueaderos")});
        w.resize(1000, 700);
        w.show();
        QTRY_COMPARE(w.estado(), Tfprincipal::Estado::Trabajando);
        QList<QMdiSubWindow *> frames;
        for (int i = 0; i < 3; ++i) {
            auto *child = new ChildWindow;
            child->setWindowTitle(QStringLiteral("Ventana %1").arg(i));
            frames << child->openIn(w.workspace());
        }
        // Windows 0 and 2 are minimized and 1 stays open; 0 is moved away to show that Organizar
        // resets its position.
        frames[0]->showMinimized();
        frames[2]->showMinimized();
        frames[1]->move(200, 100);
        frames[0]->move(500, 50);
        menuEntry(w, QStringLiteral("&Ventana"), QStringLiteral("&Organizar"))->trigger();
        // Example: icon 0 goes to x 0 and icon 2 to x equal to icon 0's width, both with their
        // bottom edge on the viewport's bottom.
        const int bottom = w.workspace()->viewport()->height();
        QCOMPARE(frames[0]->geometry().bottom() + 1, bottom);
        QCOMPARE(frames[0]->x(), 0);
        QCOMPARE(frames[2]->geometry().bottom() + 1, bottom);
        QCOMPARE(frames[2]->x(), frames[0]->width());
        // The open window keeps the position it was moved to.
        QCOMPARE(frames[1]->pos(), QPoint(200, 100));
        for (QMdiSubWindow *f : frames)
            f->close();
        QTRY_VERIFY(w.workspace()->subWindowList().isEmpty());
    }

    void cashClosingAuthorisation()
    {
        // An administrator passes the right check: no dialog.
        {
            Tfprincipal w(*m_dm, windows(true, QStringLiteral("ADMIN")), {QStringLiteral("parqueaderos")});
            w.activar();
            // The administrator's session opens the closing directly, with no dialog.
            QTest::mouseClick(button(&w, QStringLiteral("Cierre")), Qt::LeftButton);
            QCOMPARE(m_closingOpened, 1);
        }
        // Without right 115 the supervisor is asked; a wrong password opens nothing.
        Tfprincipal w(*m_dm, windows(true), {QStringLiteral("parqueaderos")});
        w.activar();
        // otra is wrong: the dialog shows the refusal and stays open, answerSupervisor then
        // escapes it, and nothing opens.
        answerSupervisor(QStringLiteral("otra"), true);
        w.abra_cierre();
        QCOMPARE(m_closingOpened, 1);
        QCOMPARE(m_dialogs->texts().last(),
                 QStringLiteral("La clave de cierre proporcionada es incorrecta. Consulte son su administrador."));
        // The configured supervisor password opens the closing once.
        answerSupervisor(QStringLiteral("supervisor"), true);
        w.abra_cierre();
        QCOMPARE(m_closingOpened, 2);
        // Escaping with nothing typed cancels without opening anything.
        answerSupervisor(QString(), false);
        w.abra_cierre();
        QCOMPARE(m_closingOpened, 2);

        // The button reached with the keyboard asks the same.
        QPushButton *cierre = button(&w, QStringLiteral("Cierre"));
        // Space on the focused button clicks it, which goes through the same supervisor check.
        cierre->setFocus();
        answerSupervisor(QStringLiteral("otra"), true);
        QTest::keyClick(cierre, Qt::Key_Space);
        QCOMPARE(m_closingOpened, 2);
    }

    void aboutWindowShows()
    {
        Tfprincipal w(*m_dm, windows(true), {QStringLiteral("parqueaderos")});
        QStringList texts;
        QSize size;
        // Captures by reference: trigger below blocks in the dialog's modal loop, so texts and
        // size are filled before it returns.
        QTimer::singleShot(0, [&] {
            QWidget *about = QApplication::activeModalWidget();
            QVERIFY(about);
            size = about->size();
            for (QLabel *l : about->findChildren<QLabel *>())
                texts << l->text();
            QTest::keyClick(about, Qt::Key_Escape);
        });
        menuEntry(w, QStringLiteral("A&yuda"), QStringLiteral("&Acerca de"))->trigger();
        QCOMPARE(size, QSize(296, 205));
        QVERIFY(texts.contains(QStringLiteral("Vuvevod Ovovurezo Dudevediderivi d Ivovizor")));
        QVERIFY(texts.contains(QStringLiteral("Versión  2003")));
    }

    // "Archivo", "Cambiar clave": the signed-in cashier changes their own password, after typing
    // the current one right and the new one twice alike.
    void changeOwnPassword()
    {
        Tfprincipal w(*m_dm, windows(true), {QStringLiteral("parqueaderos")});
        w.activar();
        QStringList steps;
        // Three tries in one dialog: a wrong current password, a mismatched confirmation, then a
        // valid change. steps records the title and whether the dialog is still visible after each
        // F2.
        QTimer::singleShot(0, [&steps] {
            auto *dialog = qobject_cast<Tfcambioclave *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // A failed check must not leave the modal window waiting for ever.
            const auto cierre = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            });
            steps << dialog->windowTitle();
            auto *current = dialog->findChild<QLineEdit *>(QStringLiteral("actual"));
            auto *fresh = dialog->findChild<QLineEdit *>(QStringLiteral("nueva"));
            auto *again = dialog->findChild<QLineEdit *>(QStringLiteral("confirmacion"));
            QCOMPARE(dialog->focusWidget(), current);
            QCOMPARE(current->echoMode(), QLineEdit::Password);
            const auto fill = [&](const QString &a, const QString &b, const QString &c) {
                current->setText(a);
                fresh->setText(b);
                again->setText(c);
                QTest::keyClick(dialog->focusWidget(), Qt::Key_F2);
                steps << QString::number(dialog->isVisible());
            };
            fill(QStringLiteral("otra"), QStringLiteral("Nueva-1"), QStringLiteral("Nueva-1"));
            // After a wrong current password, focus returns to the current-password field; after a
            // mismatch, it goes to the new-password field.
            QCOMPARE(dialog->focusWidget(), current);
            fill(QStringLiteral("cajero"), QStringLiteral("Nueva-1"), QStringLiteral("Nueva-2"));
            QCOMPARE(dialog->focusWidget(), fresh);
            fill(QStringLiteral("cajero"), QStringLiteral("Nueva-1"), QStringLiteral("Nueva-1"));
        });
        menuEntry(w, QStringLiteral("&Archivo"), QStringLiteral("Cambiar c&lave"))->trigger();
        // 1, 1, 0 means the dialog stayed open after both failures and closed after the valid
        // change.
        QCOMPARE(steps, (QStringList{"Cambiar clave", "1", "1", "0"}));
        QCOMPARE(m_dialogs->texts(), (QStringList{"La clave actual no es correcta.",
                                                  "La clave nueva y su confirmación no coinciden.",
                                                  "La clave fue cambiada."}));
        Connection general = m_site->general();
        // Reads the cashier's stored hash from the general database, then checks that the new
        // password matches it and the old one no longer does.
        const QString hash = general.queryFirst(QStringLiteral("select clus_hash from clave_usuario "
                                                               "where usua_cod = 'CAJERO'")).at(0).toString();
        QVERIFY(passwordhash::matches(QStringLiteral("Nueva-1"), hash));
        QVERIFY(!passwordhash::matches(QStringLiteral("cajero"), hash));
        QStringList log;
        // Sets the password back to cajero for later tests; the log it fills is not checked.
        installation::setPassword(m_site->options(), {QStringLiteral("CAJERO"), QStringLiteral("cajero")}, log);
    }

    void windowsNotBuiltShowDisabled()
    {
        Tfprincipal w(*m_dm, windows(true), {QStringLiteral("parqueaderos")});
        // Buttons and entries for windows that are not built are disabled, while Facturas and
        // Acerca de stay enabled.
        for (const char *caption : {"Ocupación", "Vehículos", "Facturación"})
            QVERIFY2(!button(&w, QString::fromUtf8(caption))->isEnabled(), caption);
        QVERIFY(button(&w, QStringLiteral("Facturas"))->isEnabled());
        QVERIFY(!menuEntry(w, QStringLiteral("&Clientes"), QStringLiteral("&Buscar cliente  "))->isEnabled());
        QVERIFY(!menuEntry(w, QStringLiteral("&Informes"), QStringLiteral("&Tarifas"))->isEnabled());
        QVERIFY(menuEntry(w, QStringLiteral("A&yuda"), QStringLiteral("&Acerca de"))->isEnabled());
    }
};

QTEST_MAIN(tst_principal)
#include "tst_principal.moc"
