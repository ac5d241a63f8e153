/*
 * Drives the sign-in window Tfacceso through its steps as a cashier would: reading the server
 * list, then user, password and company, then the choice of point of sale, cashier, prefix and
 * price list, and finally F2 to enter or Esc to leave. Each test builds an Acceso over a demo
 * installation, optionally changes the installation's files or database before the window exists,
 * and types into whichever widget has focus. The checks look at the dialogs the window raised
 * through ScriptedDialogs, at which module connections stayed open, at the Sesion the window
 * handed over when it finished, and at the sign-in audit rows (TIDO_COD 131).
 */
#include "app/acceso.h"
#include "app/configura.h"
#include "data/dm.h"
#include "data/sqltext.h"
#include "fixtures.h"
#include "pos/cupos.h"
#include "core/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// The message a refused user or password must give, on the embedded engine and on the server
// alike.
const QString kIncorrectas = QStringLiteral("El nombre de Usuario o la clave son incorrectas.");
// F2's refusal when the working date falls outside the authorisation of the prefix; puntoVentaFijo
// expects it too for a prefix that has no authorisation row at all.
const QString kFechaInvalida = QStringLiteral("La fecha no es válida para la autorización.");

// One sign-in window over a demo installation, driven with keys as a cashier does.
class Acceso {
public:
    // Members are built in declaration order: the demo site with the engine `server` picks, then
    // the central module and the scripted dialogs, so a dialog the window raises while it is built
    // is already recorded. `prepare` runs on the site before the window is made, so the window
    // finds its changes the first time it reads the installation.
    explicit Acceso(bool server = false, const QString &puntoFijo = QString(),
                    const std::function<void(fixtures::DemoSite &)> &prepare = {})
        : site(server)
    {
        if (prepare)
            prepare(site);
        window = new Tfacceso(dm, puntoFijo);
        // The result and the session are copied at the moment the dialog finishes; until then
        // `result` stays -1, which the tests use to show that a key closed nothing.
        QObject::connect(window.data(), &QDialog::finished, [this](int r) {
            result = r;
            sesion = window->sesion();
        });
        window->show();
        window->activateWindow();
        // False when the window never became active; every test checks it first, because the
        // simulated keys go to the focused widget and would land elsewhere.
        ok = QTest::qWaitForWindowActive(window);
    }
    // The window is deleted in the destructor's body, so it goes before the central module and the
    // demo site it uses; if it was already deleted, the QPointer gives null and the delete does
    // nothing.
    ~Acceso() { delete window.data(); }

    // Looks a widget up by its object name; null when no child has that name or it is not a T.
    template <typename T> T *field(const char *name) const { return window->findChild<T *>(QLatin1String(name)); }
    QLineEdit *edit(const char *name) const { return field<QLineEdit>(name); }
    QComboBox *combo(const char *name) const { return field<QComboBox>(name); }
    QPushButton *button(const char *name) const { return field<QPushButton>(name); }
    // The keys are sent to whatever has focus, so the tests follow the window's own focus moves
    // instead of choosing a field.
    QWidget *focus() const { return QApplication::focusWidget(); }

    void type(const QString &text) { QTest::keyClicks(focus(), text); }
    void key(Qt::Key k) { QTest::keyClick(focus(), k); }
    // Types into the focused field and leaves it with Enter.
    void enter(const QString &text)
    {
        type(text);
        key(Qt::Key_Return);
    }
    // The three steps in the window's order; each Enter moves focus to the next field, as
    // ingresoCompleto checks step by step.
    void signIn(const QString &user, const QString &password, const QString &company = QStringLiteral("001"))
    {
        enter(user);
        enter(password);
        enter(company);
    }
    // Opens its own connection to the demo company for each query, apart from the connections of
    // the module the window uses.
    db::Row companyRow(const QString &sql)
    {
        db::Connection c = site.company();
        return c.queryFirst(sql);
    }
    // The count of sign-in audit rows; 0 shows that a refused or abandoned sign-in wrote none, 1
    // that an accepted one wrote exactly one.
    int auditRows()
    {
        return int(companyRow(QStringLiteral("select count(*) from auditoria where tido_cod = 131")).at(0).toInt());
    }

    fixtures::DemoSite site;
    Tfdm dm;
    ScriptedDialogs dialogs;
    // Stays empty unless the window handed a session over when it finished.
    std::optional<Sesion> sesion;  // what the window handed over when it closed
    QPointer<Tfacceso> window;
    // -1 until the dialog finishes; then QDialog::Accepted or QDialog::Rejected.
    int result = -1;
    bool ok = false;
};

// Used inside the `prepare` callbacks, so the statement runs before the window exists and reads
// anything.
void companySql(fixtures::DemoSite &site, const QString &sql)
{
    db::Connection c = site.company();
    c.execute(sql);
}

} // namespace

class TestAcceso : public QObject {
    Q_OBJECT

private slots:
    // ---- server list

    void servidores_data()
    {
        // Each CR, LF or CR LF ends a line; a line with no end after it is dropped; an entry keeps
        // at most 255 characters; Latin-1 and UTF-8 bytes both give the same text.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        const QString largo(255, u'x');
        QTest::newRow("CR LF") << QByteArray("srv1:/base\r\nsrv2:/otra\r\n") << QStringList{"srv1:/base", "srv2:/otra"};
        QTest::newRow("lone LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        // A CR followed by another CR is two line ends, not one, so an empty entry sits between
        // "a" and "b"; only CR LF counts as a single end.
        QTest::newRow("CR CR") << QByteArray("a\r\rb\n") << QStringList{"a", "", "b"};
        QTest::newRow("empty line") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
        QTest::newRow("only a line end") << QByteArray("\n") << QStringList{""};
        // "b" has no line end, so only "a" is an entry; with no line end at all the list is empty.
        QTest::newRow("last line without end") << QByteArray("a\r\nb") << QStringList{"a"};
        QTest::newRow("no line end at all") << QByteArray("a") << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("255 characters") << (largo.toLatin1() + "\n") << QStringList{largo};
        // The characters past 255 are dropped up to the line's end; they do not start an entry of
        // their own, so the next entry is still "b".
        QTest::newRow("longer than 255") << (largo.toLatin1() + "yyy\nb\n") << QStringList{largo, "b"};
        QTest::newRow("Latin-1") << QByteArray("compa\xf1ia:/d\r\n") << QStringList{QStringLiteral("compañia:/d")};
        QTest::newRow("UTF-8") << QByteArray("compa\xc3\xb1ia:/d\r\n") << QStringList{QStringLiteral("compañia:/d")};
    }
    // The same bytes are read twice, directly and from a file written with them, so reading the
    // file gives exactly what reading the bytes gives.
    void servidores()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QCOMPARE(lea_servidores(bytes), entries);

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("SERVIDORES.cfg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QCOMPARE(lea_servidores_archivo(file.fileName()), entries);
    }

    // A missing file and a directory both read as no entries and raise no dialog; the scripted
    // dialogs are made first so any dialog would be counted.
    void servidoresIlegibles()
    {
        ScriptedDialogs dialogs;
        QTemporaryDir dir;
        QCOMPARE(lea_servidores_archivo(dir.filePath(QStringLiteral("no-existe.cfg"))), QStringList{});
        QCOMPARE(lea_servidores_archivo(dir.path()), QStringList{});  // a directory
        QCOMPARE(dialogs.shown().size(), 0);
    }

    // ---- the whole sign-in

    void ingresoCompleto()
    {
        // Taken before the window is built, so the default working date is checked against the
        // clock readings around the window's creation rather than one reading that a change of day
        // could miss.
        const fixtures::ClockSpan apertura;
        Acceso s;
        QVERIFY(s.ok);
        QCOMPARE(s.window->windowTitle(), QStringLiteral("Quorbit - Punto de venta"));
        QStringList labels;
        for (QLabel *l : s.window->findChildren<QLabel *>())
            labels << l->text();
        // Each caption must appear as the exact text of some label of the window.
        for (const char *caption : {"Servidor : ", "Usuario:", "Clave : ", "Compañía:", "Punto de Venta:",
                                    "(Cobrador)", "Vendedor:", "Prefijo:", "Lista precios:", "Fecha:",
                                    "PARQUEADEROS VERSION 2014", "Revisión: 2015/08/04"})
            QVERIFY2(labels.contains(QString::fromUtf8(caption)), caption);
        QCOMPARE(s.button("entrar")->text(), QStringLiteral("F2: Entrar"));
        QCOMPARE(s.button("salir")->text(), QStringLiteral("Esc: Salir"));
        QCOMPARE(s.button("configura")->text(), QStringLiteral("F9:Configura"));
        QCOMPARE(s.combo("servidor")->currentText(), s.site.serverEntry());
        QVERIFY(apertura.contains(s.field<QDateEdit>("fecha")->date()));
        // Before any step neither F2 nor F9 is available.
        QVERIFY(!s.button("entrar")->isEnabled());
        QVERIFY(!s.button("configura")->isEnabled());
        QCOMPARE(s.edit("clave")->echoMode(), QLineEdit::Password);
        QCOMPARE(s.focus(), s.edit("usuario"));

        s.enter(QStringLiteral("cajero"));
        // The user code is shown in upper case and focus jumps over the user's name field straight
        // to the password.
        QCOMPARE(s.edit("usuario")->text(), QStringLiteral("CAJERO"));
        QCOMPARE(s.focus(), s.edit("clave"));  // the user name is skipped
        s.enter(QStringLiteral("cajero"));
        // Once the password is accepted, the user's name is filled in and focus moves to the
        // company.
        QCOMPARE(s.edit("nombreUsuario")->text(), QStringLiteral("Cajero de demostración"));
        QCOMPARE(s.focus(), s.edit("compania"));
        s.enter(QStringLiteral("001"));
        QCOMPARE(s.edit("nombreCompania")->text(), QStringLiteral("Parqueadero Plaza Central S.A.S."));
        QCOMPARE(s.focus(), s.combo("puntoVenta"));
        // After the company step F2 is available, while F9 stays off for a user who is not an
        // administrator.
        QVERIFY(s.button("entrar")->isEnabled());
        QVERIFY(!s.button("configura")->isEnabled());
        // The connecting notice carries the company's name but is hidden again once the company is
        // connected.
        QVERIFY(!s.field<QLabel>("aviso")->isVisible());
        QCOMPARE(s.field<QLabel>("aviso")->text(),
                 QStringLiteral("Conectando a la base de datos Parqueadero Plaza Central S.A.S. ..."));
        QVERIFY(!s.dm.existencias().isOpen());  // no stock-query company configured
        QCOMPARE(s.combo("puntoVenta")->currentText(), QStringLiteral("Caja principal"));
        QVERIFY(s.combo("puntoVenta")->isEnabled());
        // Restricted to the active cashiers of the point of sale.
        QCOMPARE(s.combo("vendedor")->count(), 2);
        QCOMPARE(s.combo("vendedor")->currentText(), QStringLiteral("Ana María Rodríguez"));
        QCOMPARE(s.combo("prefijo")->currentText(), QStringLiteral("PQ"));
        QVERIFY(!s.combo("prefijo")->isEnabled());       // the only authorised prefix
        QCOMPARE(s.combo("listaPrecios")->currentText(), QStringLiteral("GENERAL"));
        QVERIFY(!s.combo("listaPrecios")->isEnabled());  // the only price list
        QCOMPARE(s.dm.CCompania().value(QStringLiteral("COMP_COD")).toString().trimmed(), QStringLiteral("001"));

        // The second cashier differs from the one shown by default, so the session's seller proves
        // it is taken from the combo: code 2, "Carlos Andrés Gómez".
        s.combo("vendedor")->setCurrentIndex(1);
        s.key(Qt::Key_F2);
        // A complete sign-in accepts with no dialog at all.
        QCOMPARE(s.result, int(QDialog::Accepted));
        QCOMPARE(s.dialogs.shown().size(), 0);
        QVERIFY(s.sesion);
        QCOMPARE(s.sesion->usuario, QStringLiteral("CAJERO"));
        QCOMPARE(s.sesion->nombre_usuario, QStringLiteral("Cajero de demostración"));
        QCOMPARE(s.sesion->compania, QStringLiteral("001"));
        QCOMPARE(s.sesion->fecha_trabajo, s.field<QDateEdit>("fecha")->date());
        QCOMPARE(s.sesion->sucursal, 0);
        QCOMPARE(s.sesion->espera_busqueda, 2000);
        QCOMPARE(s.sesion->punto_venta, QStringLiteral("1"));
        QCOMPARE(s.sesion->caja, QStringLiteral("1"));
        QCOMPARE(s.sesion->bodega, QStringLiteral("01"));
        QCOMPARE(s.sesion->puerto_cajon, QString());
        QCOMPARE(s.sesion->nit_punto_venta, QStringLiteral("222222222222"));
        QCOMPARE(s.sesion->nombre_vendedor, QStringLiteral("Carlos Andrés Gómez"));
        QCOMPARE(s.sesion->vendedor, 2);
        QCOMPARE(s.sesion->prefijo, QStringLiteral("PQ"));
        QVERIFY(!s.sesion->es_administrador);
        // The audit row of the sign-in, written under the user's code.
        const db::Row audit = s.companyRow(QStringLiteral(
            "select audi_iddoc, audi_oper, audi_cod, count(*) over () from auditoria where tido_cod = 131"));
        QVERIFY(!audit.isEmpty());
        QCOMPARE(audit.at(0).toInt(), 0);
        QCOMPARE(audit.at(1).toString(), QStringLiteral("I"));
        QCOMPARE(audit.at(2).toString(), QStringLiteral("CAJERO"));
        QCOMPARE(audit.at(3).toInt(), 1);
    }

    // A broken SERVIDORES.cfg never stops the sign-in window: an entry that leads to no database
    // gives the central handler's message, no connection stays open and the window waits.
    void servidoresRotos_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString ruta = QStringLiteral("No se encontró el archivo o la ruta ");
        // An empty file gives an empty entry, so the path asked for is the suffix alone: ""
        // followed by "/datos/general.fdb".
        QTest::newRow("empty file") << QByteArray("") << ruta + "/datos/general.fdb";
        // The bytes up to the first NUL are what the engine is asked to open.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x80\x01\n", 6) << ruta;
        // "/tmp/parq" plus "/datos/general.fdb" is the path named; a line without an end, as in
        // the next row, is no entry and gives the empty entry's message.
        QTest::newRow("entry cut short") << QByteArray("/tmp/parq\n") << ruta + "/tmp/parq/datos/general.fdb";
        QTest::newRow("no line end") << QByteArray("/tmp/parq") << ruta + "/datos/general.fdb";
        QTest::newRow("host without a path") << QByteArray("localhost:\n") << ruta + "/datos/general.fdb";
        // The entry is 255 slashes; the suffix's own leading slash makes 256 in the message,
        // followed by "datos/general.fdb".
        QTest::newRow("an absurd length") << QByteArray(255, '/') + "\n" << ruta + QString(256, u'/') + "datos/general.fdb";
    }
    void servidoresRotos()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // On the server the cashier's account exists: what is missing is the file.
        std::optional<fixtures::ServerAccounts> cuentas;
        // Only the row that names a host needs the server; there a CAJERO account is created so
        // the user exists and the only failure left is the file.
        if (bytes.startsWith("localhost")) {
            REQUIRE_SERVER();
            cuentas.emplace();
            cuentas->create(QStringLiteral("CAJERO"), QStringLiteral("cajero"));
        }
        // The file is opened with Truncate, so the demo's own entry is replaced by the row's bytes
        // instead of being kept ahead of them.
        Acceso s(false, QString(), [&bytes](fixtures::DemoSite &site) {
            QFile file(site.file(QStringLiteral("SERVIDORES.cfg")));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        });
        QVERIFY(s.ok);
        s.enter(QStringLiteral("CAJERO"));
        s.enter(QStringLiteral("cajero"));
        // One message only, and it is an error; the general connection is closed, the window is
        // still shown and focus is back on the password.
        QCOMPARE(s.dialogs.texts(), QStringList{message});
        QCOMPARE(s.dialogs.shown().first().kind, DialogKind::Error);
        QVERIFY(!s.dm.ConGeneral().isOpen());
        QVERIFY(s.window->isVisible());
        QCOMPARE(s.focus(), s.edit("clave"));
    }

    // ---- password step

    void pasoClaveIncompleto_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // With no user, Enter on the password asks for the user first and sends focus back to the
        // user field; with a user but no password the password is asked for.
        QTest::newRow("no user") << QString() << QStringLiteral("Debe indicar antes el código del usuario.")
                                 << QStringLiteral("usuario");
        QTest::newRow("no password") << QStringLiteral("CAJERO") << QStringLiteral("La clave no puede ser vacía.")
                                     << QStringLiteral("clave");
    }
    void pasoClaveIncompleto()
    {
        QFETCH(QString, user);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Acceso s;
        QVERIFY(s.ok);
        s.enter(user);
        s.key(Qt::Key_Return);  // leave the empty password
        QCOMPARE(s.dialogs.texts(DialogKind::Information), QStringList{message});
        QCOMPARE(s.focus(), s.edit(qPrintable(focus)));
        // Neither incomplete step opens the general connection.
        QVERIFY(!s.dm.ConGeneral().isOpen());
    }

    void claveIncorrectaEnElServidor()
    {
        REQUIRE_SERVER();
        Acceso s(true);
        QVERIFY(s.ok);
        // A refused password appears nowhere: not in the message, the log or the status line.
        const QString clave = QStringLiteral("Cl4ve-Secreta");
        s.enter(QStringLiteral("CAJERO"));
        s.enter(clave);
        QCOMPARE(s.dialogs.texts(), QStringList{kIncorrectas});
        QVERIFY(!s.dm.statusLine().text().contains(clave));
        QCOMPARE(s.dialogs.shown().first().kind, DialogKind::Error);
        QVERIFY(!s.dm.ConGeneral().isOpen());
        QCOMPARE(s.edit("nombreUsuario")->text(), QString());
        // ERRORES.TXT gets exactly one line for the refusal: its first comma-separated field is
        // Tfdm::hoy() and its third, the signed-in user, is empty.
        QFile log(s.site.file(QStringLiteral("ERRORES.TXT")));
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY(!lines.first().contains(clave));
        QCOMPARE(lines.first().section(u',', 0, 0), Tfdm::hoy());
        QCOMPARE(lines.first().section(u',', 2, 2), QString());  // nobody is signed in yet

        // The cashier stays on the password, types it right, then the company on the same server.
        QCOMPARE(s.focus(), s.edit("clave"));
        s.dialogs.clear();
        // Selecting first makes the typed password replace the refused one instead of being added
        // after it.
        s.edit("clave")->selectAll();
        s.enter(QStringLiteral("cajero"));
        QCOMPARE(s.edit("nombreUsuario")->text(), QStringLiteral("Cajero de demostración"));
        s.enter(QStringLiteral("001"));
        // The retry on the same window goes through without any dialog and accepts with F2.
        QCOMPARE(s.dialogs.shown().size(), 0);
        QVERIFY(s.button("entrar")->isEnabled());
        s.key(Qt::Key_F2);
        QCOMPARE(s.result, int(QDialog::Accepted));
        QVERIFY(s.sesion);
        QCOMPARE(s.sesion->usuario, QStringLiteral("CAJERO"));
    }

    // A refused password unlocks nothing of the user it was typed for, nor keeps what the
    // previous user had: no configuration, no company, no sign-in, no audit row, on either engine.
    void administradorConClaveErrada_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void administradorConClaveErrada()
    {
        QFETCH(bool, server);
        if (server)
            REQUIRE_SERVER();
        Acceso s(server);
        QVERIFY(s.ok);
        // The cashier signs in first so the general connection is open; the administrator's
        // refused password must close it.
        s.enter(QStringLiteral("cajero"));
        s.enter(QStringLiteral("cajero"));
        QVERIFY(s.dm.ConGeneral().isOpen());

        const QString clave = QStringLiteral("Adivinanza-1");
        // The fields are set and the step is called directly, without keys, to test the password
        // check alone.
        s.edit("usuario")->setText(QStringLiteral("admin"));
        s.edit("clave")->setText(clave);
        QVERIFY(!s.window->valide_clave());
        QCOMPARE(s.dialogs.texts(), QStringList{kIncorrectas});
        QCOMPARE(s.dialogs.shown().first().kind, DialogKind::Error);
        // The status line says it in Spanish, as the dialog does.
        QCOMPARE(s.dm.statusLine().text(), QStringLiteral("Ingreso rechazado para ADMIN, clave errada 1 seguida en este "
                                                          "equipo: el nombre de usuario o la clave son incorrectos."));
        QVERIFY(!s.dm.ConGeneral().isOpen());
        QCOMPARE(s.edit("nombreUsuario")->text(), QString());
        QVERIFY(!s.button("configura")->isEnabled());
        QCOMPARE(s.focus(), s.edit("clave"));

        // The company step has no connection to go on from; F2 and F9 do nothing.
        s.dialogs.clear();
        s.edit("compania")->setText(QStringLiteral("001"));
        // With the general connection closed the company step has nothing to connect through, and
        // the company database stays closed.
        QVERIFY(!s.window->valide_compania());
        QVERIFY(!s.dm.Quorbit().isOpen());
        QVERIFY(!s.button("entrar")->isEnabled());
        // Neither key opens a modal window or closes the sign-in, so `result` is still -1.
        s.key(Qt::Key_F9);
        s.key(Qt::Key_F2);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(s.result, -1);
        QVERIFY(!s.button("configura")->isEnabled());
        QVERIFY(!s.sesion);
        // A refused password leaves no sign-in audit row.
        QCOMPARE(s.auditRows(), 0);

        // The log tells whom the refusal was for, never what was typed.
        QFile log(s.site.file(QStringLiteral("ERRORES.TXT")));
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString texto = QString::fromUtf8(log.readAll());
        QVERIFY2(texto.contains(QStringLiteral("Ingreso rechazado para ADMIN, clave errada 1 seguida en este equipo")),
                 qPrintable(texto));
        QVERIFY(!texto.contains(clave));
    }

    // An embedded installation made before the passwords were checked: its users have no hash,
    // and are sent to the administrator instead of entering with any password.
    void usuarioSinClave()
    {
        // Removing ADMIN's row from CLAVE_USUARIO stands for a user with no password hash.
        Acceso s(false, QString(), [](fixtures::DemoSite &site) {
            db::Connection g = site.general();
            g.execute(QStringLiteral("DELETE FROM CLAVE_USUARIO WHERE USUA_COD = 'ADMIN'"));
        });
        QVERIFY(s.ok);
        s.enter(QStringLiteral("admin"));
        s.enter(QStringLiteral("admin"));
        // Exactly one dialog, an error naming the command that sets the password.
        QCOMPARE(s.dialogs.texts(DialogKind::Error),
                 QStringList{QStringLiteral("El usuario ADMIN no tiene clave en este programa. El administrador debe "
                                            "asignársela con la herramienta de administración: parqueaderos-admin "
                                            "clave --usuario ADMIN")});
        QCOMPARE(s.dialogs.shown().size(), 1);
        QVERIFY(!s.dm.ConGeneral().isOpen());
        QVERIFY(!s.button("configura")->isEnabled());
        QCOMPARE(s.focus(), s.edit("clave"));
        s.dialogs.clear();
        s.edit("compania")->setText(QStringLiteral("001"));
        // Without the password step the company step is refused as well and F2 stays off.
        QVERIFY(!s.window->valide_compania());
        QVERIFY(!s.button("entrar")->isEnabled());

        // Once the tool sets it, the administrator enters with it.
        QStringList log;
        // The password is set through the installation's tool while the window stays open; the
        // next check accepts it without the window being rebuilt.
        installation::setPassword(s.site.options(), {QStringLiteral("admin"), QStringLiteral("Nueva-Clave")}, log);
        s.dialogs.clear();
        s.edit("clave")->setText(QStringLiteral("Nueva-Clave"));
        QVERIFY(s.window->valide_clave());
        QVERIFY(s.button("configura")->isEnabled());
        QVERIFY(s.dialogs.shown().isEmpty());
    }

    void administrador()
    {
        Acceso s;
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("admin"), QStringLiteral("admin"));
        QVERIFY(s.button("configura")->isEnabled());
        QVERIFY(s.button("entrar")->isEnabled());
        bool configura = false;
        // The configuration window opened by F9 is modal and runs its own event loop, which would
        // hold up the key click; a zero-delay timer runs inside that loop, records whether the
        // modal window is a Tfconfigura and rejects it so the click returns.
        QTimer::singleShot(0, [&configura] {
            QWidget *modal = QApplication::activeModalWidget();
            configura = qobject_cast<Tfconfigura *>(modal) != nullptr;
            if (modal)
                static_cast<QDialog *>(modal)->reject();
        });
        s.key(Qt::Key_F9);
        QVERIFY(configura);
        QVERIFY2(s.dialogs.shown().isEmpty(), qPrintable(s.dialogs.texts().join(u'|')));

        // Another user on the same window loses what the administrator unlocked.
        s.edit("usuario")->setText(QStringLiteral("CAJERO"));
        s.edit("clave")->setText(QStringLiteral("cajero"));
        QVERIFY(s.window->valide_clave());
        QCOMPARE(s.edit("nombreUsuario")->text(), QStringLiteral("Cajero de demostración"));
        QVERIFY(!s.button("configura")->isEnabled());
        QVERIFY(!s.button("entrar")->isEnabled());  // the company must be connected again
        // Nor does the session the cashier then enters with hold it.
        s.edit("compania")->setText(QStringLiteral("001"));
        QVERIFY(s.window->valide_compania());
        // Entering with the cashier gives a session that is not an administrator's, though the
        // administrator signed in on this window first.
        s.window->entre();
        QCOMPARE(s.result, int(QDialog::Accepted));
        QVERIFY(s.sesion);
        QCOMPARE(s.sesion->usuario, QStringLiteral("CAJERO"));
        QVERIFY(!s.sesion->es_administrador);
    }

    void sesionDelAdministrador()
    {
        Acceso s;
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("admin"), QStringLiteral("admin"));
        // Contrasts with `administrador`: the administrator's own session is marked as an
        // administrator's.
        s.window->entre();
        QCOMPARE(s.result, int(QDialog::Accepted));
        QVERIFY(s.sesion);
        QCOMPARE(s.sesion->usuario, QStringLiteral("ADMIN"));
        QVERIFY(s.sesion->es_administrador);
    }

    void teclasInactivas()
    {
        Acceso s;
        QVERIFY(s.ok);
        s.enter(QStringLiteral("cajero"));
        s.enter(QStringLiteral("cajero"));
        // After the password but before the company F2 does nothing, and F9 does nothing for a
        // cashier; no modal window, no dialog, no audit row.
        s.key(Qt::Key_F2);  // before the company step
        s.key(Qt::Key_F9);  // not an administrator
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(s.result, -1);
        QVERIFY(s.window->isVisible());
        QCOMPARE(s.dialogs.shown().size(), 0);
        QCOMPARE(s.auditRows(), 0);
        // Shift+F2 is not F2, even once the company is connected.
        s.enter(QStringLiteral("001"));
        QTest::keyClick(s.focus(), Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(s.result, -1);
        // Esc rejects even with the company connected, and still no audit row is written: only
        // entering writes one.
        s.key(Qt::Key_Escape);
        QCOMPARE(s.result, int(QDialog::Rejected));
        QCOMPARE(s.auditRows(), 0);
    }

    // ---- company step

    void pasoCompaniaFallido_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("message");
        // Both the empty and the unknown company give an information dialog, empty the field, keep
        // focus there, leave F2 off and the company database closed.
        QTest::newRow("empty") << QString() << QStringLiteral("Debe indicar antes el código de la compañía.");
        QTest::newRow("unknown") << QStringLiteral("999") << QStringLiteral("Compañía no encontrada.");
    }
    void pasoCompaniaFallido()
    {
        QFETCH(QString, company);
        QFETCH(QString, message);
        Acceso s;
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("cajero"), QStringLiteral("cajero"), company);
        QCOMPARE(s.dialogs.texts(DialogKind::Information), QStringList{message});
        QCOMPARE(s.edit("compania")->text(), QString());
        QCOMPARE(s.focus(), s.edit("compania"));
        QVERIFY(!s.button("entrar")->isEnabled());
        QVERIFY(!s.dm.Quorbit().isOpen());
    }

    void usuarioSinCompania()
    {
        Acceso s(false, QString(), [](fixtures::DemoSite &site) {
            {
                db::Connection g = site.general();
                g.execute(QStringLiteral(
                    "INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE, USUA_ADMIN) VALUES ('INVITADO', 'Invitado', 'N')"));
            }
            QStringList log;
            installation::setPassword(site.options(), {QStringLiteral("INVITADO"), QStringLiteral("invitado")}, log);
        });
        QVERIFY(s.ok);
        // A user with a password but not registered in the company gets one error at the company
        // step and no point of sale is loaded.
        s.signIn(QStringLiteral("invitado"), QStringLiteral("invitado"));
        QCOMPARE(s.dialogs.texts(DialogKind::Error),
                 QStringList{QStringLiteral("El usuario no esta registrado en la compañia")});
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.edit("compania")->text(), QString());
        QCOMPARE(s.focus(), s.edit("compania"));
        QCOMPARE(s.combo("puntoVenta")->count(), 0);
        QVERIFY(!s.button("entrar")->isEnabled());
    }

    void duracionBusquedasNoNumerica()
    {
        Acceso s(false, QString(), [](fixtures::DemoSite &site) {
            db::Connection c = site.company();
            // A search duration that is not a number stops the company step with one error
            // carrying the generic prefix; a valid one reaches the session, as espera_busqueda
            // 2000 in ingresoCompleto.
            llaves::guarde(c, llaves::DuracionBusquedas, QStringLiteral("dos"));
        });
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("cajero"), QStringLiteral("cajero"));
        const QStringList errors = s.dialogs.texts(DialogKind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QStringLiteral("Se presento el siguiente error: ")),
                 qPrintable(errors.first()));
        QCOMPARE(s.combo("puntoVenta")->count(), 0);
        QVERIFY(!s.button("entrar")->isEnabled());
        QVERIFY(!s.field<QLabel>("aviso")->isVisible());
    }

    void opcionesDeLaCompania()
    {
        // Working date locked, and a stock-query company connected beside the company.
        Acceso s(false, QString(), [](fixtures::DemoSite &site) {
            db::Connection c = site.company();
            llaves::guarde(c, llaves::InhabilitarFecha, QStringLiteral("SI"));
            llaves::guarde(c, llaves::CompaniaExistencias, QStringLiteral("001"));
        });
        QVERIFY(s.ok);
        // The date can still be edited before the company step; the lock comes with the company's
        // configuration.
        QVERIFY(!s.field<QDateEdit>("fecha")->isReadOnly());
        s.signIn(QStringLiteral("cajero"), QStringLiteral("cajero"));
        QVERIFY(s.field<QDateEdit>("fecha")->isReadOnly());
        QVERIFY(s.dm.existencias().isOpen());
        // The stock-query company is the same company code, so both connections point to the same
        // database.
        QCOMPARE(s.dm.existencias().params().database, s.dm.Quorbit().params().database);
        QCOMPARE(s.dialogs.shown().size(), 0);
    }

    // ---- points of sale, cashiers, prefixes

    void puntoVentaFijo_data()
    {
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("accepted");
        // The fixed point of sale comes as the constructor's second argument; point 2 uses PQ,
        // which has an authorisation, point 3 uses ZZ, which is inserted into PREFIJOS with no
        // AUTORIZACIONES row.
        QTest::newRow("own listed prefix") << QStringLiteral("2") << QStringLiteral("PQ") << true;
        QTest::newRow("own unlisted prefix") << QStringLiteral("3") << QStringLiteral("ZZ") << false;
    }
    void puntoVentaFijo()
    {
        QFETCH(QString, fixed);
        QFETCH(QString, prefix);
        QFETCH(bool, accepted);
        Acceso s(false, fixed, [](fixtures::DemoSite &site) {
            db::Connection c = site.company();
            c.execute(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, PREF_AUTO, PREF_IVAINC) "
                                     "VALUES (31, 'ZZ', '000001', 'S', 'S')"));
            c.execute(QStringLiteral(
                "INSERT INTO PUNTO_VENTA (PTVT_ID, BODE_COD, PTVT_NOM, CAJA_ID, PREF_PRE, TERC_NIT, SUCU_ID, PTVT_MONPTO) "
                "VALUES (2, '01', 'Caja salida norte', 7, 'PQ', '800197268', 0, 'COM3')"));
            c.execute(QStringLiteral(
                "INSERT INTO PUNTO_VENTA (PTVT_ID, BODE_COD, PTVT_NOM, CAJA_ID, PREF_PRE, TERC_NIT, SUCU_ID) "
                "VALUES (3, '01', 'Caja sin autorización', 8, 'ZZ', '222222222222', 0)"));
            // Two cashiers of point 2 with the same name, and an inactive one.
            for (const char *values : {"(5, 'Pedro Pérez', 'A', 2, 0)", "(6, 'Pedro Pérez', 'A', 2, 0)",
                                       "(7, 'Luisa Inactiva', 'I', 2, 0)", "(8, 'Marta Tres', 'A', 3, 0)"})
                c.execute(QStringLiteral("INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, VEND_ESTADO, PTVT_ID, SUCU_ID) "
                                         "VALUES ") + QString::fromUtf8(values));
        });
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("cajero"), QStringLiteral("cajero"));
        QComboBox *punto = s.combo("puntoVenta");
        // The demo's point 1 plus points 2 and 3; the fixed point is selected and the combo
        // disabled, and the prefix follows that point's PREF_PRE with its combo disabled too.
        QCOMPARE(punto->count(), 3);
        QCOMPARE(punto->currentData().toString(), fixed);
        QVERIFY(!punto->isEnabled());
        QCOMPARE(s.combo("prefijo")->currentText(), prefix);
        QVERIFY(!s.combo("prefijo")->isEnabled());
        // Only point 2 has the repeated and inactive cashiers to check; point 3 has one.
        if (fixed == QLatin1String("2")) {
            QCOMPARE(s.combo("vendedor")->count(), 2);  // the inactive cashier is left out
            s.combo("vendedor")->setCurrentIndex(1);    // the second "Pedro Pérez"
        }
        s.key(Qt::Key_F2);
        if (!accepted) {
            // The unauthorised prefix gives the date message and closes the window as rejected,
            // with no audit row.
            QCOMPARE(s.dialogs.texts(DialogKind::Information), QStringList{kFechaInvalida});
            QCOMPARE(s.result, int(QDialog::Rejected));
            QCOMPARE(s.auditRows(), 0);
            return;
        }
        QCOMPARE(s.result, int(QDialog::Accepted));
        QVERIFY(s.sesion);
        QCOMPARE(s.sesion->punto_venta, QStringLiteral("2"));
        QCOMPARE(s.sesion->caja, QStringLiteral("7"));
        QCOMPARE(s.sesion->puerto_cajon, QStringLiteral("COM3"));
        QCOMPARE(s.sesion->nit_punto_venta, QStringLiteral("800197268"));
        QCOMPARE(s.sesion->nombre_vendedor, QStringLiteral("Pedro Pérez"));
        QCOMPARE(s.sesion->vendedor, 6);  // the chosen one, though the first loaded has the same name
    }

    // "F2: Entrar" refuses, with the window open, while no point of sale or no cashier is chosen:
    // a fixed point of sale that does not exist, or a point of sale without cashiers.
    void sinPuntoVentaNiVendedor_data()
    {
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("message");
        // A fixed point that does not exist leaves none chosen; with the VENDEDORES table emptied
        // the demo's point has no cashier. Either way F2 shows the message and leaves the window
        // open.
        QTest::newRow("point of sale 99") << QStringLiteral("99") << QStringLiteral("Debe elegir un punto de venta.");
        QTest::newRow("no cashiers") << QString() << QStringLiteral("Debe elegir un vendedor.");
    }
    void sinPuntoVentaNiVendedor()
    {
        QFETCH(QString, fixed);
        QFETCH(QString, message);
        Acceso s(false, fixed, [](fixtures::DemoSite &site) {
            site.company().execute(QStringLiteral("DELETE FROM VENDEDORES"));
        });
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("cajero"), QStringLiteral("cajero"));
        s.key(Qt::Key_F2);
        QCOMPARE(s.dialogs.texts(DialogKind::Information), QStringList{message});
        QCOMPARE(s.result, -1);
        QCOMPARE(s.auditRows(), 0);
        QVERIFY(!s.sesion);
    }

    // A receipt prefix with an invoice prefix's name neither doubles the entry nor lends its dates.
    void prefijoDeReciboConElMismoNombre()
    {
        Acceso s(false, QString(), [](fixtures::DemoSite &site) {
            db::Connection c = site.company();
            // A receipt prefix (type 61) named PQ with an authorisation that ran from 900 to 800
            // days ago; the prefix combo still lists PQ once and F2 accepts, so those old dates
            // are not applied to the invoice prefix.
            c.execute(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, PREF_AUTO, PREF_IVAINC) "
                                     "VALUES (61, 'PQ', '000001', 'S', 'N')"));
            c.execute(QStringLiteral("INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_FECHA, AUTO_VENCE, "
                                     "AUTO_INICIAL, AUTO_FINAL) VALUES (61, 'PQ', CURRENT_DATE - 900, "
                                     "CURRENT_DATE - 800, '000001', '999999')"));
        });
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("cajero"), QStringLiteral("cajero"));
        QCOMPARE(s.combo("prefijo")->count(), 1);
        s.key(Qt::Key_F2);
        QCOMPARE(s.result, int(QDialog::Accepted));
    }

    void sucursalDelUsuario()
    {
        // A user of branch 1 sees only that branch's points of sale, cashiers, prefixes and lists.
        Acceso s(false, QString(), [](fixtures::DemoSite &site) {
            db::Connection c = site.company();
            // CAJERO is placed in branch 1, and the cashiers are not restricted to the point of
            // sale, so an inactive cashier of branch 1 is listed.
            c.execute(QStringLiteral("UPDATE USUARIO SET SUCU_ID = 1 WHERE USER_COD = 'CAJERO'"));
            llaves::guarde(c, llaves::VendedoresPorPunto, QStringLiteral("NO"));
            c.execute(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, PREF_AUTO, PREF_IVAINC) "
                                     "VALUES (31, 'SN', '000010', 'S', 'S')"));
            c.execute(QStringLiteral("INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_FECHA, AUTO_VENCE, "
                                     "AUTO_INICIAL, AUTO_FINAL, SUCU_ID) VALUES (31, 'SN', CURRENT_DATE - 5, "
                                     "CURRENT_DATE + 100, '000001', '005000', 1)"));
            c.execute(QStringLiteral(
                "INSERT INTO PUNTO_VENTA (PTVT_ID, BODE_COD, PTVT_NOM, CAJA_ID, TERC_NIT, SUCU_ID) "
                "VALUES (4, '01', 'Caja sede', 4, '222222222222', 1)"));
            c.execute(QStringLiteral("INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, VEND_ESTADO, PTVT_ID, SUCU_ID) "
                                     "VALUES (9, 'Inés Sede', 'I', 1, 1)"));
            c.execute(QStringLiteral("INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, SUCU_ID) VALUES (2, 'SEDE', 1)"));
            c.execute(QStringLiteral("INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, SUCU_ID) VALUES (3, 'SEDE B', 1)"));
        });
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("cajero"), QStringLiteral("cajero"));
        QCOMPARE(s.dm.CAgencia().value(QStringLiteral("SUCU_ID")).toInt(), 1); // printed instead of the company
        QCOMPARE(s.combo("puntoVenta")->count(), 1);
        QCOMPARE(s.combo("puntoVenta")->currentText(), QStringLiteral("Caja sede"));
        QVERIFY(s.combo("puntoVenta")->isEnabled());
        QCOMPARE(s.combo("vendedor")->count(), 1);  // inactive too: no restriction by point of sale
        QCOMPARE(s.combo("vendedor")->currentText(), QStringLiteral("Inés Sede"));
        QCOMPARE(s.combo("prefijo")->count(), 1);
        QCOMPARE(s.combo("prefijo")->currentText(), QStringLiteral("SN"));
        // Two price lists of branch 1, so the combo is enabled for a choice.
        QCOMPARE(s.combo("listaPrecios")->count(), 2);
        QVERIFY(s.combo("listaPrecios")->isEnabled());
        s.key(Qt::Key_F2);
        QCOMPARE(s.result, int(QDialog::Accepted));
        QVERIFY(s.sesion);
        QCOMPARE(s.sesion->sucursal, 1);
        QCOMPARE(s.sesion->punto_venta, QStringLiteral("4"));
        QCOMPARE(s.sesion->vendedor, 9);
        QCOMPARE(s.sesion->prefijo, QStringLiteral("SN"));
    }

    // ---- "F2: Entrar"

    void fechaFueraDeAutorizacion_data()
    {
        QTest::addColumn<int>("days");
        // Offsets far enough to fall outside the demo's authorisation on each side; F2 refuses
        // with the date message and closes the window as rejected.
        QTest::newRow("before AUTO_FECHA") << -31;
        QTest::newRow("after AUTO_VENCE") << 366;
    }
    void fechaFueraDeAutorizacion()
    {
        QFETCH(int, days);
        Acceso s;
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("cajero"), QStringLiteral("cajero"));
        s.field<QDateEdit>("fecha")->setDate(s.field<QDateEdit>("fecha")->date().addDays(days));
        // Spans the F2 alone, so the date the window puts back is checked against the clock
        // readings around the refusal.
        fixtures::ClockSpan rechazo;
        s.key(Qt::Key_F2);
        rechazo.end();
        QCOMPARE(s.dialogs.texts(), QStringList{kFechaInvalida});
        QCOMPARE(s.result, int(QDialog::Rejected));
        QVERIFY(rechazo.contains(s.field<QDateEdit>("fecha")->date()));  // back to today
        QCOMPARE(s.auditRows(), 0);
        QVERIFY(!s.sesion);
    }

    // The resolution warns whoever signs in at its boundaries: 30 days before its end (the
    // configuration's default) and fewer numbers left than 10 % of its range, never fewer than 100.
    void avisoDeResolucion_data()
    {
        QTest::addColumn<int>("daysLeft");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("next");
        QTest::addColumn<QString>("warning");  // %1: the end date; empty: no warning
        const QString cual = QStringLiteral("La resolución de numeración 18764000012345 del prefijo PQ ");
        const QString haga = QStringLiteral(" El administrador debe registrar la nueva resolución de la DIAN.");
        // Days: 31 gives no warning, 30 and 0 warn with the days left, -1 says it expired. Numbers
        // left are last − next + 1: 5000 − 4501 + 1 = 500 equals 10 % of 5000, no warning, while
        // 4502 leaves 499 and warns; for 150 the 10 % (15) is raised to 100, so 51 leaves 100
        // without a warning and 52 leaves 99 with one; 151 is past the last number.
        QTest::newRow("31 days") << 31 << 100000 << 1 << QString();
        QTest::newRow("30 days") << 30 << 100000 << 1 << cual + QStringLiteral("vence el %1 (quedan 30 días).") + haga;
        QTest::newRow("last day") << 0 << 100000 << 1 << cual + QStringLiteral("vence el %1 (quedan 0 días).") + haga;
        QTest::newRow("500 of 5000 left") << 365 << 5000 << 4501 << QString();
        QTest::newRow("499 of 5000 left") << 365 << 5000 << 4502
                                          << cual + QStringLiteral("tiene solo 499 números más (hasta PQ 5000).") + haga;
        QTest::newRow("100 of 150 left") << 365 << 150 << 51 << QString();
        QTest::newRow("99 of 150 left") << 365 << 150 << 52
                                        << cual + QStringLiteral("tiene solo 99 números más (hasta PQ 150).") + haga;
        QTest::newRow("day after the end")
            << -1 << 100000 << 1
            << cual + QStringLiteral("venció el %1: no se puede facturar con ese prefijo.") + haga;
        QTest::newRow("last number used")
            << 365 << 150 << 151
            << cual + QStringLiteral("ya usó su último número (PQ 150): no se puede facturar con ese prefijo.") + haga;
    }
    void avisoDeResolucion()
    {
        QFETCH(int, daysLeft);
        QFETCH(int, last);
        QFETCH(int, next);
        QFETCH(QString, warning);
        // The sign-in's date and the resolution's end come from one reading of the clock.
        const QDate hoy = QDate::currentDate();
        Acceso s(false, QString(), [=](fixtures::DemoSite &site) {
            // Every authorisation gets the row's end date and last number and the invoice prefix
            // its next number, the numbers padded to six digits: 5000 is written '005000'.
            companySql(site, QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_VENCE = %1, AUTO_FINAL = '%2'")
                                 .arg(sqltext::date(hoy.addDays(daysLeft)))
                                 .arg(last, 6, 10, QLatin1Char('0')));
            companySql(site, QStringLiteral("UPDATE PREFIJOS SET PREF_ACTUAL = '%1' WHERE TIDO_COD = 31")
                                 .arg(next, 6, 10, QLatin1Char('0')));
        });
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("cajero"), QStringLiteral("cajero"));
        s.field<QDateEdit>("fecha")->setDate(hoy);
        s.key(Qt::Key_F2);
        // Every row, even an expired resolution or one with no numbers left, still accepts the
        // sign-in; the only difference is the warning shown.
        QVERIFY2(s.result == int(QDialog::Accepted), qPrintable(s.dialogs.texts().join(u'\n')));
        // %1 is filled with the resolution's end date as yyyy/MM/dd.
        QCOMPARE(s.dialogs.texts(),
                 warning.isEmpty() ? QStringList() : QStringList{warning.arg(hoy.addDays(daysLeft).toString(QStringLiteral("yyyy/MM/dd")))});
    }

    // A value of the spaces' key that the point of sale cannot read stops the sign-in, named.
    void accionSinCupoDesconocida()
    {
        Acceso s(false, QString(), [](fixtures::DemoSite &site) {
            // A spaces action the point of sale does not know; F2 shows the message built for that
            // value and leaves the window open with no audit row.
            companySql(site, QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = 'rechasar' WHERE CONF_CATEGORIA = 'CUPOS'"));
        });
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("cajero"), QStringLiteral("cajero"));
        s.key(Qt::Key_F2);
        QCOMPARE(s.dialogs.texts(), QStringList{Cupos::mensaje_accion_desconocida(QStringLiteral("rechasar"))});
        QCOMPARE(s.result, -1);
        QCOMPARE(s.auditRows(), 0);
        QVERIFY(!s.sesion);
    }

    void facturasPosteriores_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No") << false;
        QTest::newRow("OK") << true;
    }
    void facturasPosteriores()
    {
        QFETCH(bool, answer);
        const QDate hoy = QDate::currentDate();
        Acceso s(false, QString(), [hoy](fixtures::DemoSite &site) {
            // An invoice dated today, so a working date of yesterday has invoices after it and F2
            // asks before entering.
            companySql(site, QStringLiteral("INSERT INTO FACTURAS (PTVT_ID, VEND_COD, TERC_NIT, FACT_NUMERO, "
                                            "FACT_FECHA, FACT_IVAINC, PREF_PRE, NUMOK) VALUES (1, 1, "
                                            "'222222222222', '000001', %1, 'S', 'PQ', 'S')").arg(sqltext::date(hoy)));
        });
        QVERIFY(s.ok);
        s.signIn(QStringLiteral("cajero"), QStringLiteral("cajero"));
        const QDate ayer = hoy.addDays(-1);
        s.field<QDateEdit>("fecha")->setDate(ayer);
        // The answer is set before F2, since the question is asked during the key.
        if (answer)
            s.dialogs.answerYes();
        else
            s.dialogs.answerNo();
        s.key(Qt::Key_F2);
        const QString question = QStringLiteral("Hay facturas de fecha posterior a '") + Tfdm::fecha(ayer) +
                                 QStringLiteral("'. Esta seguro de continuar?");
        QCOMPARE(s.dialogs.texts(DialogKind::OkNo), QStringList{question});
        QVERIFY(s.dialogs.errors().isEmpty());
        // Answering No leaves the window open with no session and no audit row; OK accepts with
        // yesterday as the working date and one audit row.
        if (!answer) {
            QCOMPARE(s.result, -1);
            QVERIFY(s.window->isVisible());
            QCOMPARE(s.auditRows(), 0);
            QVERIFY(!s.sesion);
            return;
        }
        QCOMPARE(s.result, int(QDialog::Accepted));
        QVERIFY(s.sesion);
        QCOMPARE(s.sesion->fecha_trabajo, ayer);
        QCOMPARE(s.auditRows(), 1);
    }

    void salirConEsc()
    {
        Acceso s;
        QVERIFY(s.ok);
        // Esc on the empty window rejects without any dialog.
        s.key(Qt::Key_Escape);
        QCOMPARE(s.result, int(QDialog::Rejected));
        QCOMPARE(s.dialogs.shown().size(), 0);
    }

    void ingreseDevuelveLaSesion()
    {
        // What the main window sees: the session of a complete sign-in, nothing after Esc.
        fixtures::DemoSite site;
        Tfdm dm;
        ScriptedDialogs dialogs;
        // `ingrese` shows the window modally and returns only once it closes, so each run of the
        // driver is queued on a zero-delay timer first and finds the window as the active modal
        // widget when the loop starts.
        auto conduzca = [](bool completa) {
            QTimer::singleShot(0, [completa] {
                auto *window = qobject_cast<Tfacceso *>(QApplication::activeModalWidget());
                QVERIFY(window);
                window->findChild<QLineEdit *>(QStringLiteral("usuario"))->setText(QStringLiteral("CAJERO"));
                window->findChild<QLineEdit *>(QStringLiteral("clave"))->setText(QStringLiteral("cajero"));
                window->findChild<QLineEdit *>(QStringLiteral("compania"))->setText(QStringLiteral("001"));
                // The password and company steps are run in the window's order before entering;
                // the incomplete run leaves through `salga` and must give no session.
                if (completa && window->valide_clave() && window->valide_compania())
                    window->entre();
                else
                    window->salga();
            });
        };
        conduzca(false);
        QVERIFY(!Tfacceso::ingrese(dm, QString()));
        conduzca(true);
        const std::optional<Sesion> sesion = Tfacceso::ingrese(dm, QString());
        QVERIFY(sesion);
        QCOMPARE(sesion->usuario, QStringLiteral("CAJERO"));
        QCOMPARE(sesion->prefijo, QStringLiteral("PQ"));
        QCOMPARE(dialogs.shown().size(), 0);
    }
};

QTEST_MAIN(TestAcceso)
#include "tst_acceso.moc"
