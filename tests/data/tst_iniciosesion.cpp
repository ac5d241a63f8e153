// The sign-in's rules without a window, on a demo installation.
#include "fixtures.h"
#include "usuarioprueba.h"

#include "data/sesion.h"
#include "data/dm.h"
#include "data/esquema.h"
#include "data/firma.h"
#include "data/iniciosesion.h"
#include "data/passwordhash.h"
#include "core/dialogs.h"

#include <QTest>
#include <array>
#include <memory>

using namespace std::chrono_literals;
using Espera = std::chrono::milliseconds;

// Each slot signs in on objects of its own; only m_sitios is shared, so each installation is built
// once per connection kind and reused by every row that asks for it.
class tst_iniciosesion : public QObject {
    Q_OBJECT

    // One embedded and one server installation, each with a user whose password was never set
    // (made before the hashes were kept), shared by the tests of both connection kinds.
    struct Sitio {
        std::unique_ptr<fixtures::DemoSite> site;
        std::unique_ptr<fixtures::UsuarioPrueba> sinHash;
    };
    // Index 0 holds the embedded installation and index 1 holds the server one, as sitio picks
    // them.
    std::array<Sitio, 2> m_sitios;

    // Builds an installation and its user without a hash on first request only, then hands back
    // the same pair. Callers pass REQUIRE_SERVER before asking for the server one, so a skipped
    // row builds nothing.
    Sitio &sitio(bool servidor)
    {
        Sitio &s = m_sitios[servidor ? 1 : 0];
        if (!s.site) {
            s.site = std::make_unique<fixtures::DemoSite>(servidor);
            s.sinHash = std::make_unique<fixtures::UsuarioPrueba>(*s.site, QStringLiteral("sinhash"), false);
        }
        return s;
    }

    // Gives a slot one row per connection kind, with the embedded engine first.
    static void addServidor()
    {
        QTest::addColumn<bool>("servidor");
        QTest::newRow("embebido") << false;
        QTest::newRow("servidor") << true;
    }

    // Signs the service into the demo company as CAJERO.
    static void conecte(fixtures::DemoSite &site, InicioSesion &ingreso)
    {
        // The Validacion's usuario is tested as a truth value; validacion checks that it is set
        // only when the password step let the user in.
        QVERIFY(ingreso.valide_usuario(site.serverEntry(), QStringLiteral("CAJERO"), QStringLiteral("cajero")).usuario);
        ingreso.conecte_compania(site.serverEntry(), QStringLiteral("001"), QStringLiteral("CAJERO"),
                                 QStringLiteral("cajero"));
        QVERIFY(ingreso.usuario_en_compania(QStringLiteral("CAJERO")));
    }

    // The password step's refusal: the server's kind of error, whatever engine refused.
    static QString rechazo(InicioSesion &ingreso, const QString &entrada, const QString &usuario, const QString &clave)
    {
        // Turns the outcome of the password step into text a row can compare. A refusal of the
        // server's kind gives its message as it is, any other DbError kind gets a prefix no
        // expected refusal can match, and no throw gives admitido. Exceptions of other types pass
        // through.
        try {
            ingreso.valide_usuario(entrada, usuario, clave);
        } catch (const db::DbError &e) {
            if (e.kind() == db::ErrorKind::WrongCredentials)
                return e.message();
            return QStringLiteral("otro error: ") + e.message();
        }
        return QStringLiteral("admitido");
    }

private slots:
    void cleanupTestCase()
    {
        for (Sitio &s : m_sitios) {
            // The user fixture was made against the site, so it is released before the site; both
            // go while the test case still runs, not at process exit.
            s.sinHash.reset();
            s.site.reset();
        }
    }

    // ---- password hashes

    void hashNoEsLaClave()
    {
        const QString clave = QStringLiteral("cajero");
        const QString a = passwordhash::make(clave);
        const QString b = passwordhash::make(clave);
        // Two hashes of the same password differ.
        QVERIFY(a != b);  // each hash has its own salt
        for (const QString &h : {a, b}) {
            // Each hash opens with its scheme and an iteration count of 100000, two of the fields
            // hashAjeno_data tampers with.
            QVERIFY(h.startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
            QVERIFY(!h.contains(clave, Qt::CaseInsensitive));
            // Neither the password nor its Base64 encoding appears anywhere in the stored text.
            QVERIFY(!h.contains(QString::fromLatin1(clave.toLatin1().toBase64())));
            QVERIFY(passwordhash::matches(clave, h));
            // Matching is case sensitive and refuses an empty candidate.
            QVERIFY(!passwordhash::matches(QStringLiteral("Cajero"), h));
            QVERIFY(!passwordhash::matches(QString(), h));
        }
        // A non-ASCII password round-trips, and dropping its accent makes a different password.
        const QString acentos = passwordhash::make(QStringLiteral("contraseña"));
        QVERIFY(passwordhash::matches(QStringLiteral("contraseña"), acentos));
        QVERIFY(!passwordhash::matches(QStringLiteral("contrasena"), acentos));
    }

    // Whatever is stored that is not a hash of ours lets nobody in, a password kept in clear least of all.
    void hashAjeno_data()
    {
        QTest::addColumn<QString>("guardado");
        const QString bueno = passwordhash::make(QStringLiteral("cajero"));
        // The hash splits at '$' into four parts, in this order: scheme, iteration count, salt and
        // key. The rows below replace them by index.
        const QStringList partes = bueno.split(u'$');
        // The good hash with one of its parts replaced.
        const auto con = [&partes](int parte, const QString &texto) {
            QStringList otras = partes;
            otras[parte] = texto;
            return otras.join(u'$');
        };
        QTest::newRow("empty") << QString();
        // A password stored in clear in place of a hash admits nobody, not even with that same
        // password.
        QTest::newRow("the password itself") << QStringLiteral("cajero");
        QTest::newRow("another scheme") << con(0, QStringLiteral("sha1"));
        QTest::newRow("no iterations") << con(1, QStringLiteral("0"));
        QTest::newRow("iterations not a number") << con(1, QStringLiteral("mil"));
        // An oversized iteration count is refused as well.
        QTest::newRow("absurd iterations") << con(1, QStringLiteral("2000000000"));
        QTest::newRow("salt not base64") << con(2, QStringLiteral("%%%"));
        QTest::newRow("no key") << con(3, QString());
        // The salt's text is put where the key belongs: well formed, but it is not the key derived
        // from cajero.
        QTest::newRow("another key") << con(3, partes[2]);
        // With the salt left out, only three parts remain, and the key stands where the salt
        // belongs.
        QTest::newRow("a part missing") << QStringList{partes[0], partes[1], partes[3]}.join(u'$');
        QTest::newRow("a part more") << bueno + QStringLiteral("$x");
    }
    void hashAjeno()
    {
        QFETCH(QString, guardado);
        // Every tampered or foreign form must refuse the very password the good hash was made
        // from.
        QVERIFY(!passwordhash::matches(QStringLiteral("cajero"), guardado));
    }

    // The installation keeps hashes only, each user's with its own salt.
    void hashesDeLaInstalacion_data() { addServidor(); }
    void hashesDeLaInstalacion()
    {
        QFETCH(bool, servidor);
        if (servidor)
            REQUIRE_SERVER();
        Sitio &s = sitio(servidor);
        // This user has the same password as CAJERO, so equal hashes here would mean a shared
        // salt.
        fixtures::UsuarioPrueba otro(*s.site, QStringLiteral("cajero"));  // the cashier's password, another user
        db::Connection general = s.site->general();
        const auto hash = [&](const QString &usuario) {
            const db::Row row = general.queryFirst(
                QStringLiteral("select clus_hash from clave_usuario where usua_cod = ?"), {usuario});
            // A user with no row reads as an empty string, which is how the user without a hash
            // shows.
            return row.isEmpty() ? QString() : row.at(0).toString();
        };
        const QString cajero = hash(QStringLiteral("CAJERO"));
        QVERIFY(passwordhash::matches(QStringLiteral("cajero"), cajero));
        QVERIFY(passwordhash::matches(QStringLiteral("admin"), hash(QStringLiteral("ADMIN"))));
        QVERIFY(passwordhash::matches(QStringLiteral("cajero"), hash(otro.codigo)));
        QVERIFY(hash(otro.codigo) != cajero);
        QCOMPARE(hash(s.sinHash->codigo), QString());
        // No stored hash holds either demo password as a substring, as a password kept in clear
        // would.
        const db::Row enClaro = general.queryFirst(
            QStringLiteral("select count(*) from clave_usuario where clus_hash containing 'cajero' "
                           "or clus_hash containing 'admin'"));
        QCOMPARE(enClaro.at(0).toInt(), 0);
    }

    // The password step over both connection kinds. On a server the server's account decides; a
    // user there without a hash still enters. On the embedded engine the hash decides, and a user
    // without one is sent to the administrator.
    void validacion_data()
    {
        QTest::addColumn<bool>("servidor");
        QTest::addColumn<QString>("usuario");  // SINHASH: the installation's user without a hash
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("resultado");
        for (const bool servidor : {false, true}) {
            const QString lado = servidor ? QStringLiteral("servidor: ") : QStringLiteral("embebido: ");
            // Returns the new row so the columns can be streamed after it. Each row name is
            // prefixed by the engine, so the two passes give distinct names.
            const auto fila = [&](const char *nombre) -> QTestData & {
                return QTest::newRow(qPrintable(lado + QLatin1String(nombre)));
            };
            const QString entra = QStringLiteral("entra");
            const QString rechazada = QStringLiteral("rechazada");
            fila("right password") << servidor << "CAJERO" << "cajero" << entra;
            // The user code is matched without regard to case, but the password is not, as the
            // capitals row shows.
            fila("user in lower case") << servidor << "cajero" << "cajero" << entra;
            fila("user in mixed case") << servidor << "CaJeRo" << "cajero" << entra;
            fila("administrator") << servidor << "admin" << "admin" << entra;
            fila("wrong password") << servidor << "CAJERO" << "otra" << rechazada;
            fila("password in capitals") << servidor << "CAJERO" << "CAJERO" << rechazada;
            fila("empty password") << servidor << "CAJERO" << "" << rechazada;
            fila("administrator, wrong password") << servidor << "ADMIN" << "x" << rechazada;
            fila("administrator, another's password") << servidor << "ADMIN" << "cajero" << rechazada;
            fila("unknown user") << servidor << "NADIE" << "nadie" << rechazada;
            // The engine's owner account is refused at this step on both engines.
            fila("database owner") << servidor << "SYSDBA" << "x" << rechazada;
            // On a server this user enters and a wrong password is refused. On the embedded engine
            // every attempt answers sin clave, even with a wrong password, since there is no hash
            // to check.
            fila("user without a hash") << servidor << "SINHASH" << "sinhash"
                                        << (servidor ? entra : QStringLiteral("sin clave"));
            fila("user without a hash, lower case") << servidor << "sinhash" << "sinhash"
                                                    << (servidor ? entra : QStringLiteral("sin clave"));
            fila("user without a hash, wrong password") << servidor << "SINHASH" << "otra"
                                                        << (servidor ? rechazada : QStringLiteral("sin clave"));
        }
    }
    void validacion()
    {
        QFETCH(bool, servidor);
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        QFETCH(QString, resultado);
        if (servidor)
            REQUIRE_SERVER();
        Sitio &s = sitio(servidor);
        // The SINHASH rows stand for the shared user without a hash. Its real code is put in,
        // keeping the row's case: upper for SINHASH, lower for sinhash.
        if (usuario.compare(QLatin1String("SINHASH"), Qt::CaseInsensitive) == 0)
            usuario = usuario == QLatin1String("SINHASH") ? s.sinHash->codigo : s.sinHash->codigo.toLower();
        const QString entrada = s.site->serverEntry();
        Tfdm dm;
        ScriptedDialogs dialogs;
        InicioSesion ingreso(dm);
        QList<Espera> esperas;
        // The hook receives the waits instead of the sign-in sleeping them, so nothing here is
        // slowed and any wait can be checked.
        ingreso.espere_con([&esperas](Espera e) { esperas << e; });
        // The count is read under the upper-case code. A lower-case attempt is counted under that
        // key too, as fallasSeguidas shows with usuario.codigo.toLower().
        const int fallasAntes = ingreso.fallas(usuario.toUpper());

        if (resultado == QLatin1String("entra")) {
            // Validacion carries usuario when the user entered, and sin_clave when the embedded
            // engine found no hash.
            const InicioSesion::Validacion v = ingreso.valide_usuario(entrada, usuario, clave);
            QVERIFY(!v.sin_clave);
            QVERIFY(v.usuario);
            // Among these rows, only ADMIN signs in as an administrator.
            QCOMPARE(v.usuario->administrador, usuario.toUpper() == QLatin1String("ADMIN"));
            QVERIFY(dm.ConGeneral().isOpen());
            // Entering clears the user's failure count and stamps today as usuario.feccon.
            QCOMPARE(ingreso.fallas(usuario.toUpper()), 0);
            const db::Row feccon = dm.ConGeneral().queryFirst(
                QStringLiteral("select feccon from usuario where usua_cod = ?"), {usuario.toUpper()});
            QCOMPARE(feccon.at(0).toDate(), QDate::currentDate());
        } else if (resultado == QLatin1String("sin clave")) {
            const InicioSesion::Validacion v = ingreso.valide_usuario(entrada, usuario, clave);
            QVERIFY(v.sin_clave);
            QVERIFY(!v.usuario);
            // A user without a hash on the embedded engine gets no open connection, and the
            // failure count stays as it was.
            QVERIFY(!dm.ConGeneral().isOpen());
            QCOMPARE(ingreso.fallas(usuario.toUpper()), fallasAntes);
        } else {
            const auto feccon = [&] {
                db::Connection general = s.site->general();
                return general.queryFirst(QStringLiteral("select feccon from usuario where usua_cod = ?"),
                                          {usuario.toUpper()});
            };
            {
                // feccon is cleared first, so any date found after the attempt could only have
                // been written by the refusal.
                db::Connection general = s.site->general();
                general.execute(QStringLiteral("update usuario set feccon = null where usua_cod = ?"),
                                {usuario.toUpper()});
            }
            const QString mensaje = rechazo(ingreso, entrada, usuario, clave);
            // The refusal names the user in upper case and the new consecutive count: with
            // fallasAntes at 2, a wrong password reads clave errada 3 seguida.
            QCOMPARE(mensaje, QStringLiteral("Ingreso rechazado para %1, clave errada %2 seguida en este equipo: el "
                                             "nombre de usuario o la clave son incorrectos.")
                                  .arg(usuario.toUpper())
                                  .arg(fallasAntes + 1));
            // The password must not echo into the message. Short passwords are skipped, and so are
            // passwords inside the user name, which the message shows anyway: the capitals row
            // uses CAJERO as both user and password.
            if (clave.size() > 3 && !usuario.contains(clave, Qt::CaseInsensitive))
                QVERIFY(!mensaje.contains(clave));
            QVERIFY(!dm.ConGeneral().isOpen());
            QCOMPARE(ingreso.fallas(usuario.toUpper()), fallasAntes + 1);
            // Nothing was written for a refused user, not even the last connection date.
            const db::Row fecha = feccon();
            // An unknown user has no row at all; a known user keeps the null set above.
            QVERIFY(fecha.isEmpty() || fecha.at(0).isNull());
        }
        QVERIFY(esperas.isEmpty());
        QVERIFY(dialogs.shown().isEmpty());
    }

    void esperaTras_data()
    {
        QTest::addColumn<int>("fallas");
        QTest::addColumn<int>("segundos");
        // The table pins three seconds for each failure beyond the fourth, capped at 30: 7
        // failures wait (7 - 4) × 3 = 9 s, 14 reach 30 s, and 1000 stay at 30 s.
        for (const auto &[fallas, segundos] : std::initializer_list<std::pair<int, int>>{
                 {0, 0}, {1, 0}, {4, 0}, {5, 3}, {6, 6}, {7, 9}, {13, 27}, {14, 30}, {1000, 30}})
            QTest::newRow(qPrintable(QString::number(fallas))) << fallas << segundos;
    }
    void esperaTras()
    {
        QFETCH(int, fallas);
        QFETCH(int, segundos);
        QCOMPARE(InicioSesion::espera_tras(fallas), Espera(std::chrono::seconds(segundos)));
    }

    // Five wrong passwords of one user on the workstation, then each one more waits longer; the
    // right one enters, starts the count afresh and the sign-in's audit row tells of the failures.
    void fallasSeguidas_data() { addServidor(); }
    void fallasSeguidas()
    {
        QFETCH(bool, servidor);
        if (servidor)
            REQUIRE_SERVER();
        Sitio &s = sitio(servidor);
        // A fresh user, so its count starts at zero and the i-th failure in the loop is its i-th.
        fixtures::UsuarioPrueba usuario(*s.site, QStringLiteral("buena"));
        const QString entrada = s.site->serverEntry();
        Tfdm dm;
        ScriptedDialogs dialogs;
        InicioSesion ingreso(dm);
        QList<Espera> esperas;
        ingreso.espere_con([&esperas](Espera e) { esperas << e; });

        for (int i = 1; i <= 6; ++i) {
            const QString mensaje = rechazo(ingreso, entrada, usuario.codigo, QStringLiteral("mala"));
            QVERIFY2(mensaje.contains(QStringLiteral("%1, clave errada %2 seguida").arg(usuario.codigo).arg(i)),
                     qPrintable(mensaje));
            QCOMPARE(ingreso.fallas(usuario.codigo), i);
            // The first four failures do not call the hook; from the fifth on, each failure adds
            // one wait, so six failures leave two waits.
            QCOMPARE(esperas.size(), std::max(0, i - 4));
        }
        // Failures 5 and 6 wait 3 s and 6 s, the values espera_tras gives for those counts.
        QCOMPARE(esperas, (QList<Espera>{3s, 6s}));
        // Another window of the workstation counts on: the count is kept beside the program.
        {
            // A second InicioSesion on the same dm reads the 6 failures left by the first. Its
            // seventh failure, typed in lower case, counts on and waits 9 seconds.
            InicioSesion otra(dm);
            otra.espere_con([&esperas](Espera e) { esperas << e; });
            QCOMPARE(otra.fallas(usuario.codigo), 6);
            QVERIFY(rechazo(otra, entrada, usuario.codigo.toLower(), QStringLiteral("mala"))
                        .contains(QLatin1String("errada 7")));
            QCOMPARE(esperas.last(), 9s);
        }
        // Another user of the workstation is not slowed down by them.
        const qsizetype antes = esperas.size();
        // ADMIN may carry failures from earlier rows, so the number its next refusal must show is
        // read first.
        const int delAdministrador = ingreso.fallas(QStringLiteral("ADMIN")) + 1;
        QVERIFY(rechazo(ingreso, entrada, QStringLiteral("ADMIN"), QStringLiteral("mala"))
                    .contains(QStringLiteral("errada %1 ").arg(delAdministrador)));
        QCOMPARE(esperas.size(), antes);
        // Signing ADMIN in right away clears ADMIN's count, as entering does in validacion, so the
        // failure just added does not carry over to later slots.
        QVERIFY(ingreso.valide_usuario(entrada, QStringLiteral("ADMIN"), QStringLiteral("admin")).usuario);

        QVERIFY(ingreso.valide_usuario(entrada, usuario.codigo, QStringLiteral("buena")).usuario);
        // The right password enters without a wait, though the count stood at 7, and resets the
        // count to zero.
        QCOMPARE(ingreso.fallas(usuario.codigo), 0);
        QCOMPARE(esperas.size(), antes);
        ingreso.conecte_compania(entrada, QStringLiteral("001"), usuario.codigo, QStringLiteral("buena"));
        QVERIFY(ingreso.usuario_en_compania(usuario.codigo));
        const QList<InicioSesion::PuntoVenta> puntos = ingreso.puntos_venta();
        const QList<InicioSesion::Vendedor> vendedores = ingreso.vendedores(puntos.first().id);
        // registre writes the audit row under the signed-in user's code, which the query below
        // looks up.
        ingreso.registre(QDate(2026, 3, 2), puntos.first(), vendedores.first(), QStringLiteral("PQ"));
        const db::Row audit = dm.Quorbit().queryFirst(
            QStringLiteral("select audi_razon from auditoria where tido_cod = 131 and audi_cod = ?"), {usuario.codigo});
        // The reason counts 6 failures in the first window plus 1 in the second, 7 in all, carried
        // from the password step into the audit row.
        QCOMPARE(audit.at(0).toString(), QStringLiteral("7 claves erradas seguidas antes de este ingreso"));
        QVERIFY(dialogs.shown().isEmpty());
    }

    // A supervisor signs at the cashier's keyboard with their own user and password: signed only
    // by an active user who is an administrator or holds the right, with the right password.
    void firmaDelSupervisor_data()
    {
        QTest::addColumn<bool>("servidor");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("resultado");
        using R = firma::Resultado;
        for (const bool servidor : {false, true}) {
            const char *motor = servidor ? "servidor" : "embebido";
            const auto fila = [&](const char *nombre, const char *caso, R r) {
                // addRow builds the name from the engine and the case, so both passes give
                // distinct rows; the result is stored as an int to fit the column.
                QTest::addRow("%s: %s", motor, nombre) << servidor << QString::fromLatin1(caso) << int(r);
            };
            fila("holds the right", "derecho", R::Firmada);
            fila("typed in lower case with blanks", "minusculas", R::Firmada);
            fila("administrator", "administrador", R::Firmada);
            fila("wrong password", "clave errada", R::ClaveErrada);
            fila("no such user", "desconocido", R::ClaveErrada);
            fila("without the right", "sin derecho", R::SinDerecho);
            fila("right refused", "derecho negado", R::SinDerecho);
            fila("deactivated", "inactivo", R::Inactivo);
            fila("deactivated, wrong password", "inactivo clave errada", R::ClaveErrada);
        }
    }
    void firmaDelSupervisor()
    {
        QFETCH(bool, servidor);
        QFETCH(QString, caso);
        QFETCH(int, resultado);
        if (servidor)
            REQUIRE_SERVER();
        Sitio &s = sitio(servidor);
        fixtures::UsuarioPrueba usuario(*s.site, QStringLiteral("superclave"), true, caso == QLatin1String("administrador"));
        {
            db::Connection empresa = s.site->company();
            // The right is granted in every case that has to get past it, the inactivo ones
            // included, so those fail on activity or password and not on a missing right. derecho
            // negado stores the right with N.
            if (caso.startsWith(QLatin1String("derecho")) || caso == QLatin1String("minusculas") || caso.startsWith(QLatin1String("inactivo")))
                empresa.execute(QStringLiteral("INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                                               "VALUES (?, 'FACTURACION', ?, ?)"),
                                {usuario.codigo, int(Derecho::TiquetePerdido),
                                 caso == QLatin1String("derecho negado") ? QStringLiteral("N") : QStringLiteral("S")});
        }
        // Deactivation goes into the general database's USUARIO table, while the right above went
        // into the company database.
        if (caso.startsWith(QLatin1String("inactivo"))) {
            db::Connection general = s.site->general();
            general.execute(QStringLiteral("UPDATE USUARIO SET USUA_ACTIVO = 'N' WHERE USUA_COD = ?"), {usuario.codigo});
        }
        QString quien = usuario.codigo, clave = QStringLiteral("superclave");
        // A lower-cased code with a blank on each side is expected to sign, so the supervisor's
        // name is matched without regard to case or surrounding blanks.
        if (caso == QLatin1String("minusculas"))
            quien = QStringLiteral(" ") + quien.toLower() + QStringLiteral(" ");
        else if (caso.endsWith(QLatin1String("clave errada")))
            clave = QStringLiteral("otra");
        else if (caso == QLatin1String("desconocido"))
            quien = QStringLiteral("NADIE");
        // The cashier's session, as at the point of sale.
        Tfdm dm;
        // The supervisor is checked over the cashier's open connections; nobody signs in again.
        dm.conecte_general(s.site->serverEntry(), QStringLiteral("CAJERO"), QStringLiteral("cajero"));
        dm.conecte_empresa(s.site->serverEntry(), QStringLiteral("001"), QStringLiteral("CAJERO"), QStringLiteral("cajero"));
        // A wrong password gives ClaveErrada even for an inactive user, and an unknown user gets
        // the same answer. Inactivity or a missing right shows only with the right password.
        QCOMPARE(int(firma::firme(dm.ConGeneral(), dm.Quorbit(), quien, clave, Derecho::TiquetePerdido)), resultado);
        // Every refusal has a message to show; a signature has none.
        QCOMPARE(firma::mensaje(firma::Resultado(resultado)).isEmpty(), resultado == int(firma::Resultado::Firmada));
    }

    // The signed-in user changes their own password; on a server the account's too.
    void cambioDeClave_data() { addServidor(); }
    void cambioDeClave()
    {
        QFETCH(bool, servidor);
        if (servidor)
            REQUIRE_SERVER();
        Sitio &s = sitio(servidor);
        fixtures::UsuarioPrueba usuario(*s.site, QStringLiteral("vieja"));
        const QString entrada = s.site->serverEntry();
        Tfdm dm;
        ScriptedDialogs dialogs;
        InicioSesion ingreso(dm);
        // Waits are dropped so the refusals below do not sleep.
        ingreso.espere_con([](Espera) {});
        QVERIFY(ingreso.valide_usuario(entrada, usuario.codigo, QStringLiteral("vieja")).usuario);
        Sesion sesion;
        sesion.usuario = usuario.codigo;
        // The session handed over names the user whose password cambie_clave changes; the local
        // sesion lives until the slot ends, past every call that uses it.
        dm.asigne_sesion(&sesion);
        using R = InicioSesion::CambioClave;
        // A wrong current password, an empty new one, and a confirmation that differs only in case
        // are each refused. The password is left unchanged, as the refused sign-in with nueva
        // below shows.
        QCOMPARE(ingreso.cambie_clave(QStringLiteral("otra"), QStringLiteral("nueva"), QStringLiteral("nueva")),
                 R::ActualErrada);
        QCOMPARE(ingreso.cambie_clave(QStringLiteral("vieja"), QString(), QString()), R::NuevaVacia);
        QCOMPARE(ingreso.cambie_clave(QStringLiteral("vieja"), QStringLiteral("nueva"), QStringLiteral("Nueva")),
                 R::NoCoinciden);
        QVERIFY(rechazo(ingreso, entrada, usuario.codigo, QStringLiteral("nueva")) != QLatin1String("admitido"));
        // The old password still enters, which also clears the failure counted just above.
        QVERIFY(ingreso.valide_usuario(entrada, usuario.codigo, QStringLiteral("vieja")).usuario);
        QCOMPARE(ingreso.cambie_clave(QStringLiteral("vieja"), QStringLiteral("nueva"), QStringLiteral("nueva")),
                 R::Cambiada);
        QCOMPARE(InicioSesion::mensaje(R::Cambiada), QStringLiteral("La clave fue cambiada."));
        // After the change the old password is refused and the new one is admitted.
        QVERIFY(rechazo(ingreso, entrada, usuario.codigo, QStringLiteral("vieja")) != QLatin1String("admitido"));
        QCOMPARE(rechazo(ingreso, entrada, usuario.codigo, QStringLiteral("nueva")), QStringLiteral("admitido"));
        // The user changed their own row alone.
        db::Connection general = s.site->general();
        // CAJERO's hash still matches cajero, so only the signed-in user's row changed.
        QVERIFY(passwordhash::matches(QStringLiteral("cajero"),
                                      general.queryFirst(QStringLiteral("select clus_hash from clave_usuario "
                                                                        "where usua_cod = 'CAJERO'")).at(0).toString()));
        QVERIFY(dialogs.shown().isEmpty());
    }

    void fechaValida_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("today");  // from the resolution's first day
        QTest::addColumn<bool>("valid");
        QTest::newRow("first day") << 0 << 0 << true;
        QTest::newRow("last day") << 10 << 0 << true;
        QTest::newRow("day before") << -1 << 0 << false;
        QTest::newRow("day after, ahead of today") << 11 << 0 << false;
        // The resolution ran out: the sign-in goes on and says so; invoices are refused.
        QTest::newRow("day after, today") << 11 << 11 << true;
        // A day before the range stays invalid even when that day is today.
        QTest::newRow("before its first day, today") << -1 << -1 << false;
    }
    void fechaValida()
    {
        QFETCH(int, offset);
        QFETCH(int, today);
        QFETCH(bool, valid);
        const QDate start(2026, 1, 1);
        const InicioSesion::Prefijo prefijo{QStringLiteral("PQ"), start, start.addDays(10)};
        // fecha_valida takes the date to check and today's date. For a range from start to start
        // plus 10 days, start plus 11 passes only when today is also start plus 11.
        QCOMPARE(InicioSesion::fecha_valida(&prefijo, start.addDays(offset), start.addDays(today)), valid);
        QVERIFY(!InicioSesion::fecha_valida(nullptr, start, start));
        const InicioSesion::Prefijo sinFechas{QStringLiteral("ZZ"), {}, {}};
        // A missing prefix, and one without dates, fail even on the start day.
        QVERIFY(!InicioSesion::fecha_valida(&sinFechas, start, start));
    }

    // The lists a cashier chooses from, and what a sign-in leaves behind.
    // A database of another schema version than the program's: one message that names both
    // versions and what to do, and no connection left open. An installation of version 1 is
    // refused at the password; a company database of a newer program at the company.
    void versionDistinta_data()
    {
        QTest::addColumn<bool>("version1");
        QTest::newRow("instalación de la versión 1") << true;
        QTest::newRow("empresa de un programa más nuevo") << false;
    }
    void versionDistinta()
    {
        QFETCH(bool, version1);
        // Each row builds a fresh embedded site, because each row spoils its schema. version1
        // starts from the old schema; the other row adds a version one above the program's to the
        // company database.
        fixtures::DemoSite site(false, version1 ? fixtures::DemoSite::Esquema::Version1 : fixtures::DemoSite::Esquema::Actual);
        if (!version1) {
            db::Connection c = site.company();
            c.execute(QStringLiteral("insert into version_esquema (vers_numero, vers_descripcion, vers_fecha) "
                                     "values (?, 'Del futuro', current_timestamp)"),
                      {esquema::kVersion + 1});
        }
        Tfdm dm;
        ScriptedDialogs dialogs;
        InicioSesion ingreso(dm);
        QString mensaje;
        // Both steps sit in one try. In the version1 row the password step throws, so the company
        // step never runs. If neither step throws, mensaje stays empty and the comparison fails.
        try {
            ingreso.valide_usuario(site.serverEntry(), QStringLiteral("CAJERO"), QStringLiteral("cajero"));
            ingreso.conecte_compania(site.serverEntry(), QStringLiteral("001"), QStringLiteral("CAJERO"),
                                     QStringLiteral("cajero"));
        } catch (const esquema::VersionDistinta &e) {
            mensaje = e.mensaje();
        }
        // Both messages name the two versions and what to do; the update command carries the
        // site's directory.
        if (version1)
            QCOMPARE(mensaje, QStringLiteral("La base de datos general está en la versión 1 del esquema y este programa "
                                             "necesita la versión %1. El administrador debe actualizarla (toma antes un "
                                             "respaldo) con:\nparqueaderos-admin actualizar --directorio %2")
                                  .arg(esquema::kVersion)
                                  .arg(site.directory()));
        else
            QCOMPARE(mensaje, QStringLiteral("La base de datos de la compañía 001 está en la versión %1 del esquema, más "
                                             "nueva que la versión %2 de este programa. Actualice el programa en esta "
                                             "estación.")
                                  .arg(esquema::kVersion + 1)
                                  .arg(esquema::kVersion));
        QVERIFY(!dm.ConGeneral().isOpen());
        QVERIFY(!dm.Quorbit().isOpen());
        // Nothing of the sign-in was written or read into the program.
        QVERIFY(dialogs.texts().isEmpty());
        db::Connection c = site.company();
        // Any attachment to the company database other than this query's own and the engine's
        // system ones would be a connection left behind by the refused sign-in.
        QCOMPARE(c.queryFirst(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id <> "
                                             "current_connection and mon$system_flag = 0"))
                     .at(0)
                     .toInt(),
                 0);
    }

    // The command a message names, for each kind of installation.
    void ordenDeLaHerramienta()
    {
        // A plain directory yields --directorio. A host before a colon yields --servidor with that
        // host and --ruta-servidor with the path after the colon.
        QCOMPARE(esquema::orden_herramienta(QStringLiteral("actualizar"), QStringLiteral("/home/lote/parqueaderos")),
                 QStringLiteral("parqueaderos-admin actualizar --directorio /home/lote/parqueaderos"));
        QCOMPARE(esquema::orden_herramienta(QStringLiteral("respaldar"), QStringLiteral("caja1:/var/lib/firebird/pq")),
                 QStringLiteral("parqueaderos-admin respaldar --servidor caja1 --ruta-servidor /var/lib/firebird/pq"));
    }

    // An administrator signing in hears when the company's last backup is older than the days
    // configured, or missing; a cashier does not.
    void avisoDeRespaldo_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<int>("haceDias");  // the last backup; -1: none
        QTest::addColumn<QString>("dias");  // the configured days
        QTest::addColumn<QString>("aviso");
        // The command closes every warning; its %1 is filled with the site's directory when the
        // rows are compared.
        const QString orden = QStringLiteral(" Haga uno hoy con: parqueaderos-admin respaldar --directorio %1 --destino CARPETA");
        QTest::newRow("ninguno") << "ADMIN" << -1 << "2"
                                 << QStringLiteral("No hay registro de ningún respaldo de la compañía 001.") + orden;
        QTest::newRow("reciente") << "ADMIN" << 2 << "2" << QString();
        // The backup sits at 08:15 three days before a 07:00 now, less than three full days, yet
        // the message says hace 3 días, so the days are counted by date.
        QTest::newRow("viejo") << "ADMIN" << 3 << "2"
                               << QStringLiteral("El último respaldo de la compañía 001 es del 2026/12/10 08:15, hace 3 "
                                                 "días.") + orden;
        // A configured 0 gives no warning, even for a backup 30 days old.
        QTest::newRow("sin aviso") << "ADMIN" << 30 << "0" << QString();
        // A cashier hears nothing, even when there is no backup at all.
        QTest::newRow("cajero") << "CAJERO" << -1 << "2" << QString();
    }
    void avisoDeRespaldo()
    {
        QFETCH(QString, usuario);
        QFETCH(int, haceDias);
        QFETCH(QString, dias);
        QFETCH(QString, aviso);
        fixtures::DemoSite &site = *sitio(false).site;
        // A fixed now goes to aviso_respaldo, so the backup's age and the date in the message do
        // not depend on when the test runs.
        const QDateTime ahora(QDate(2026, 12, 13), QTime(7, 0));
        db::Connection g = site.general();
        db::Connection c = site.company();
        // Every row uses the shared embedded site, so backups are cleared before and after the
        // row, and the configured days are put back to 2 at the end.
        g.execute(QStringLiteral("delete from respaldos"));
        if (haceDias >= 0)
            g.execute(QStringLiteral("insert into respaldos (resp_fecha, resp_base, resp_archivo) values (?, '001', 'r.fbk')"),
                      {QDateTime(ahora.date().addDays(-haceDias), QTime(8, 15))});
        c.execute(QStringLiteral("update configuracion set conf_valor = ? where conf_categoria = 'RESPALDOS'"), {dias});
        Tfdm dm;
        ScriptedDialogs dialogs;
        InicioSesion ingreso(dm);
        const QString clave = usuario == QLatin1String("ADMIN") ? QStringLiteral("admin") : QStringLiteral("cajero");
        QVERIFY(ingreso.valide_usuario(site.serverEntry(), usuario, clave).usuario);
        ingreso.conecte_compania(site.serverEntry(), QStringLiteral("001"), usuario, clave);
        // value_or turns no warning into an empty string, the form the rows use for none.
        QCOMPARE(ingreso.aviso_respaldo(site.serverEntry(), ahora).value_or(QString()),
                 aviso.isEmpty() ? QString() : aviso.arg(site.directory()));
        g.execute(QStringLiteral("delete from respaldos"));
        c.execute(QStringLiteral("update configuracion set conf_valor = '2' where conf_categoria = 'RESPALDOS'"));
    }

    void listasYRegistro()
    {
        fixtures::DemoSite site;
        Tfdm dm;
        ScriptedDialogs dialogs;
        InicioSesion ingreso(dm);
        conecte(site, ingreso);
        db::Connection c = site.company();
        c.execute(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, PREF_AUTO, PREF_IVAINC) "
                                 "VALUES (61, 'PQ', '000001', 'S', 'N')"));
        // The authorization inserted here ran out 800 days ago.
        c.execute(QStringLiteral("INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, "
                                 "AUTO_FINAL) VALUES (61, 'PQ', CURRENT_DATE - 900, CURRENT_DATE - 800, '000001', '999999')"));

        const QList<InicioSesion::PuntoVenta> puntos = ingreso.puntos_venta();
        QVERIFY(!puntos.isEmpty());
        const QList<InicioSesion::Vendedor> vendedores = ingreso.vendedores(puntos.first().id);
        QVERIFY(!vendedores.isEmpty());
        const QList<InicioSesion::Prefijo> prefijos = ingreso.prefijos();
        QCOMPARE(prefijos.size(), 1);  // the receipt prefix of the same name is not an invoice prefix
        const QDate hoy = QDate::currentDate();  // the one date the sign-in chose
        // With today as both the date and the day, this holds even past the range's end, as the
        // day after, today row of fechaValida allows.
        QVERIFY(InicioSesion::fecha_valida(&prefijos.first(), hoy, hoy));
        QCOMPARE(ingreso.facturas_posteriores(hoy), 0);

        // registre hands back the findings and choices in one Sesion and writes one audit row for
        // the user.
        const Sesion sesion = ingreso.registre(hoy, puntos.first(), vendedores.last(), prefijos.first().prefijo);
        // The steps' findings and the choices, in one value.
        QCOMPARE(sesion.usuario, QStringLiteral("CAJERO"));
        QCOMPARE(sesion.nombre_usuario, QStringLiteral("Cajero de demostración"));
        QVERIFY(!sesion.es_administrador);
        QCOMPARE(sesion.compania, QStringLiteral("001"));
        QCOMPARE(sesion.sucursal, 0);
        QCOMPARE(sesion.espera_busqueda, 2000);
        QCOMPARE(sesion.punto_venta, puntos.first().id);
        QCOMPARE(sesion.caja, puntos.first().caja);
        QCOMPARE(sesion.nit_punto_venta, puntos.first().nit);
        QCOMPARE(sesion.vendedor, vendedores.last().codigo);
        QCOMPARE(sesion.nombre_vendedor, vendedores.last().nombre);
        QCOMPARE(sesion.prefijo, prefijos.first().prefijo);
        QCOMPARE(sesion.fecha_trabajo, hoy);
        QCOMPARE(dm.sesion().usuario, QString());  // handed on by whoever signs in, not here
        // This fresh site holds exactly the one audit row left by this sign-in.
        QCOMPARE(c.queryFirst(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 131 AND AUDI_COD = 'CAJERO'"))
                     .at(0).toInt(), 1);
        QVERIFY(dialogs.errors().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_iniciosesion)
#include "tst_iniciosesion.moc"
