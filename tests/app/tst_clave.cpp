/*
 * Drives the password dialog Tfclave through Qt Test against a demo company, and each case first
 * sets the configured password with conecte. Some tests show the dialog and type into its "clave"
 * field. Others queue their typing on a zero-delay timer, which runs inside the modal loop that
 * exec or Tfclave::autorice starts. F2 submits the typed text and Esc gives up. ScriptedDialogs
 * records the messages the dialog shows so their texts can be compared. In the cases shown,
 * autorice returns true for the right password, false when escaped, and shows no message either
 * way.
 */
#include "app/clave.h"
#include "data/dm.h"
#include "fixtures.h"
#include "core/dialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kIncorrecta =
    QStringLiteral("La clave de cierre proporcionada es incorrecta. Consulte son su administrador.");

} // namespace

class TestClave : public QObject {
    Q_OBJECT

private:
    // The demo company connected and its configuration loaded, as after a sign-in.
    void conecte(fixtures::DemoSite &site, Tfdm &dm, const QString &password, bool keep = true)
    {
        // The key is written through a separate company connection before the data module
        // connects, so that cargue_configuracion reads the value just stored.
        db::Connection c = site.company();
        // With keep false the key is removed entirely, which is the missing case of
        // claveNoConfigurada; an empty password with keep true stores the key with an empty value.
        if (keep)
            llaves::guarde(c, llaves::ClaveCierre, password);
        else
            fixtures::quite_llave(c, llaves::ClaveCierre);
        // Connects to company "001" as SYSDBA with an empty password; the configuration is loaded
        // only after this connect.
        dm.conecte_empresa(site.serverEntry(), QStringLiteral("001"), QStringLiteral("SYSDBA"), QString());
        dm.cargue_configuracion();
    }

private slots:
    // Only an exact match is accepted in these rows: other capitals, an empty entry and a trailing
    // blank are all refused.
    void autoriza_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << "supervisor" << "supervisor" << true;
        QTest::newRow("wrong") << "supervisor" << "otra" << false;
        QTest::newRow("other capitals") << "supervisor" << "SUPERVISOR" << false;
        QTest::newRow("empty entry") << "supervisor" << "" << false;
        QTest::newRow("trailing blank") << "supervisor" << "supervisor " << false;
    }
    void autoriza()
    {
        QFETCH(QString, configured);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        fixtures::DemoSite site;
        Tfdm dm;
        ScriptedDialogs dialogs;
        conecte(site, dm, configured);

        // result stays -1 until finished fires, so -1 means the dialog is still open.
        QPointer<Tfclave> window = new Tfclave(dm);
        int result = -1;
        connect(window.data(), &QDialog::finished, this, [&result](int r) { result = r; });
        window->show();
        window->activateWindow();
        // Keys reach only the focus widget of an active window, so the test waits for activation
        // before checking focus or typing.
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *field = window->findChild<QLineEdit *>(QStringLiteral("clave"));
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QCOMPARE(window->findChild<QGroupBox *>()->title(), QStringLiteral("Validación de acceso"));
        QCOMPARE(window->findChild<QLabel *>()->text(), QStringLiteral("Clave:"));
        QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("autoriza"))->text(), QStringLiteral("Autoriza"));
        QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("cancela"))->text(), QStringLiteral("Cancela"));

        QTest::keyClicks(field, typed);
        // F2 submits the typed text without clicking the Autoriza button.
        QTest::keyClick(field, Qt::Key_F2);
        if (accepted) {
            QCOMPARE(result, int(QDialog::Accepted));
            QCOMPARE(dialogs.shown().size(), 0);
        } else {
            // A refusal keeps the dialog open, shows one information message, clears the field and
            // returns focus to it so the password can be retyped at once.
            QCOMPARE(result, -1);
            QCOMPARE(dialogs.texts(DialogKind::Information), QStringList{kIncorrecta});
            QCOMPARE(field->text(), QString());
            QCOMPARE(QApplication::focusWidget(), field);
            // Esc gives up.
            QTest::keyClick(field, Qt::Key_Escape);
            QCOMPARE(result, int(QDialog::Rejected));
        }
        // The dialog has no parent, so it is deleted here by hand.
        delete window.data();
    }

    // Without a configured password (empty or missing) the closing is refused, whatever is typed.
    void claveNoConfigurada_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("empty") << true;
        QTest::newRow("missing") << false;
    }

    void claveNoConfigurada()
    {
        QFETCH(bool, present);
        fixtures::DemoSite site;
        Tfdm dm;
        ScriptedDialogs dialogs;
        // Configures an empty password that is either stored or removed, depending on present.
        conecte(site, dm, QString(), present);
        auto *window = new Tfclave(dm);
        // exec blocks in a nested event loop, so the click is queued on a zero-delay timer that
        // runs inside that loop; with window as context, the call is dropped if the window is
        // gone.
        QTimer::singleShot(0, window, [window] {
            window->findChild<QPushButton *>(QStringLiteral("autoriza"))->click();
        });
        // Without a configured password, Autoriza rejects the dialog instead of leaving it open.
        QCOMPARE(window->exec(), int(QDialog::Rejected));
        QCOMPARE(dialogs.texts(DialogKind::Information),
                 QStringList{QStringLiteral("No hay una clave de cierre configurada. Consulte con su administrador.")});
        // Only the missing key also gives an error naming the key; an empty stored value gives
        // just the information message.
        QCOMPARE(dialogs.texts(DialogKind::Error),
                 present ? QStringList() : QStringList{QStringLiteral("No se encontró la configuración ") + llaves::ClaveCierre.texto_nombre()});
    }

    void autoriceModal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("expected");
        QTest::newRow("right") << "supervisor" << true;
        QTest::newRow("cancelled") << "" << false;
    }
    void autoriceModal()
    {
        QFETCH(QString, typed);
        QFETCH(bool, expected);
        fixtures::DemoSite site;
        Tfdm dm;
        ScriptedDialogs dialogs;
        conecte(site, dm, QStringLiteral("supervisor"));
        // autorice shows the dialog modally and returns only when it closes, so the typing is
        // queued before the call. An empty typed value means Esc and any other value means F2.
        QTimer::singleShot(0, [typed] {
            auto *dialog = qobject_cast<Tfclave *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("clave"));
            QTest::keyClicks(field, typed);
            QTest::keyClick(field, typed.isEmpty() ? Qt::Key_Escape : Qt::Key_F2);
        });
        QCOMPARE(Tfclave::autorice(dm), expected);
        QCOMPARE(dialogs.shown().size(), 0);
    }
};

QTEST_MAIN(TestClave)
#include "tst_clave.moc"
