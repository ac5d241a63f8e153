// The owner's windows driven offscreen with keys, each test on a demo installation of its own,
// signed in as its administrator: "Usuarios" (new users with a profile and a password, rights one
// by one, passwords, deactivation), "Empresa" (the company's data with the set-up's checks) and
// "Puntos de venta y numeración" (resolutions over time, the next number, points of sale). Only an
// administrator opens them.
#include "fixtures.h"
#include "ventanas/ventanas.h"

#include "core/appdir.h"
#include "core/dialogs.h"
#include "data/derechos.h"
#include "data/dm.h"
#include "data/iniciosesion.h"
#include "data/sesion.h"
#include "empresa/ventanas/empresa.h"
#include "empresa/ventanas/numeracion.h"
#include "empresa/ventanas/usuarios.h"
#include "services/modulos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// Gathers the text of every column of row r, with an empty string where the cell has no item, so a
// whole row can be compared against one list even when some cells were never filled.
QStringList fila(QTableWidget *t, int r)
{
    QStringList celdas;
    for (int c = 0; c < t->columnCount(); ++c)
        celdas << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return celdas;
}

// Finds the first row whose column 0 text equals primera, or returns -1 when no row does, as on an
// empty table. The tests pass the result straight to setCurrentCell.
int filaDe(QTableWidget *t, const QString &primera)
{
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0) && t->item(r, 0)->text() == primera)
            return r;
    return -1;
}

} // namespace

// Each test slot builds its own Sitio on the stack, so no database, session or window carries over
// from one test to the next.
class tst_ventanasempresa : public QObject {
    Q_OBJECT

    // A demo installation of the test's own, its administrator (or CAJERO) signed in.
    struct Sitio {
        // Declared first so it is built before the other members, all of which depend on its
        // directory and server entry; the constructor passes it the servidor flag.
        fixtures::DemoSite site;
        // Collects the texts of the messages the windows show. The tests read texts(), clear() it
        // between steps, and call answerYes() before each key that asks a question.
        ScriptedDialogs dialogs;
        // Held by pointer so the destructor can release it after modulos, which is built from *dm.
        std::unique_ptr<Tfdm> dm;
        std::unique_ptr<Modulos> modulos;
        Sesion sesion;
        // Guarded pointers, so a window that was already deleted is skipped by the destructor
        // instead of being deleted twice.
        QList<QPointer<QWidget>> ventanas;

        // The order matters. The settings file and directory are set before the data module
        // exists, and the session is attached before connecting. The general and company
        // connections use the signed-in user's own password. The configuration loads and the
        // company table opens before Modulos is built on top of dm.
        explicit Sitio(bool administrador = true, bool servidor = false) : site(servidor)
        {
            // Puts the settings file in the parent of the demo site's directory, then stores the
            // site directory, before any module reads them.
            ApplicationDirectory::useSettingsFile(site.directory() + QStringLiteral("/../ventanasempresa.ini"));
            ApplicationDirectory::store(site.directory());
            dm = std::make_unique<Tfdm>();
            // The administrator signs in as ADMIN with password admin. Otherwise the session is
            // CAJERO with password cajero, not an administrator.
            sesion.usuario = administrador ? QStringLiteral("ADMIN") : QStringLiteral("CAJERO");
            sesion.es_administrador = administrador;
            sesion.compania = QStringLiteral("001");
            dm->asigne_sesion(&sesion);
            const QString clave = administrador ? QStringLiteral("admin") : QStringLiteral("cajero");
            dm->conecte_general(site.serverEntry(), sesion.usuario, clave, {});
            dm->conecte_empresa(site.serverEntry(), QStringLiteral("001"), sesion.usuario, clave);
            dm->cargue_configuracion();
            dm->CCompania().open();
            modulos = std::make_unique<Modulos>(*dm);
        }
        // Tears down in reverse order: open windows first, then modulos, then dm, and finally the
        // settings file is cleared.
        ~Sitio()
        {
            for (const QPointer<QWidget> &w : ventanas)
                if (w) {
                    // Each window is hidden before it is deleted, as a close would do. This way
                    // the hide does not run after the window's own members are gone.
                    w->hide();
                    delete w.data();
                }
            // Modulos was constructed from *dm, so it is released first.
            modulos.reset();
            dm.reset();
            // An empty path drops the settings file set in the constructor.
            ApplicationDirectory::useSettingsFile(QString());
        }
        // Records the window before opening it, so the destructor deletes it even when a failed
        // check ends the test early. It then opens the window and calls onActivated, as activation
        // would.
        template <typename T> T *abra(T *w)
        {
            ventanas << w;
            openWindow(w);
            w->onActivated();
            return w;
        }
        // Returns the first column of the first row from the general database, trimmed. If the
        // query returns no row, the result is an empty string.
        QString general(const QString &sql)
        {
            db::Connection g = site.general();
            const db::Row r = g.queryFirst(sql);
            return r.isEmpty() ? QString() : r.at(0).toString().trimmed();
        }
        // Does the same as general(), but against the company database.
        QString compania(const QString &sql)
        {
            db::Connection c = site.company();
            const db::Row r = c.queryFirst(sql);
            return r.isEmpty() ? QString() : r.at(0).toString().trimmed();
        }
        // Whether the password signs the user in, as the sign-in judges it.
        InicioSesion::Validacion ingrese(const QString &usuario, const QString &clave)
        {
            // Uses a second data module of its own, so the check signs in beside the open session
            // and leaves it untouched.
            Tfdm otro;
            InicioSesion inicio(otro);
            // The wait function returns at once, so a refused attempt adds no delay to the test.
            inicio.espere_con([](std::chrono::milliseconds) {});
            try {
                return inicio.valide_usuario(site.serverEntry(), usuario, clave);
            } catch (const db::DbError &) {
                // A database error becomes a default Validacion with no usuario, so the caller
                // reads it as a refusal.
                return {};
            }
        }
    };

private slots:
    // A cashier typed as the owner types her: a confirmation that differs stops it; then she is
    // created with the profile's rights, her password signs her in (on a server, her server
    // account's), and the audit says who did it.
    void usuarioNuevo_data()
    {
        // The same steps run on the embedded demo and on a server demo, passed to Sitio as
        // servidor.
        QTest::addColumn<bool>("servidor");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void usuarioNuevo()
    {
        QFETCH(bool, servidor);
        Sitio s(true, servidor);
        s.site.adopte_cuenta(QStringLiteral("LUISA"));
        auto *w = s.abra(new Tfusuarios(*s.modulos));
        // The code is typed in lower case. The table and the database show LUISA, and signing in
        // as luisa works.
        teclee(w->findChild<QLineEdit *>(QStringLiteral("codigo")), QStringLiteral("luisa"));
        pegue(w->findChild<QLineEdit *>(QStringLiteral("nombre")), QStringLiteral("Luisa Gómez"));
        // Index 0 is the Cajero profile, as the row checked below shows.
        w->findChild<QComboBox *>(QStringLiteral("perfil"))->setCurrentIndex(0);  // Cajero
        teclee(w->findChild<QLineEdit *>(QStringLiteral("clave")), QStringLiteral("luisa-123"));
        teclee(w->findChild<QLineEdit *>(QStringLiteral("confirmacion")), QStringLiteral("luisa-124"));
        // With a confirmation that differs, F5 shows only this one message and no usuario row is
        // written.
        tecla(w, Qt::Key_F5);
        QCOMPARE(s.dialogs.texts(), QStringList{QStringLiteral("La clave y su confirmación no coinciden.")});
        QCOMPARE(s.general(QStringLiteral("select count(*) from usuario where usua_cod = 'LUISA'")), QStringLiteral("0"));

        // Only the confirmation is retyped. The code, name, profile and password keep what was
        // typed before.
        teclee(w->findChild<QLineEdit *>(QStringLiteral("confirmacion")), QStringLiteral("luisa-123"));
        tecla(w, Qt::Key_F5);
        const int r = filaDe(w->usuarios(), QStringLiteral("LUISA"));
        // On failure the collected messages are printed, which shows why the row is missing.
        QVERIFY2(r >= 0, qPrintable(s.dialogs.texts().join(u'\n')));
        QCOMPARE(fila(w->usuarios(), r), (QStringList{QStringLiteral("LUISA"), QStringLiteral("Luisa Gómez"),
                                                      QStringLiteral("Cajero"), QStringLiteral("Activo")}));
        // The inner query orders the granted options, so list() joins them in ascending order.
        QCOMPARE(s.compania(QStringLiteral("select list(acus_opcion, ',') from (select acus_opcion from acceso_usuario "
                                           "where user_cod = 'LUISA' and acus_si = 'S' order by acus_opcion)")),
                 QStringLiteral("10,22,150"));
        QCOMPARE(s.compania(QStringLiteral("select audi_usuario from auditoria where tido_cod = 132 and audi_cod = 'LUISA'")),
                 QStringLiteral("ADMIN"));
        QVERIFY(s.ingrese(QStringLiteral("luisa"), QStringLiteral("luisa-123")).usuario.has_value());
        QVERIFY(!s.ingrese(QStringLiteral("luisa"), QStringLiteral("luisa-124")).usuario.has_value());
        // After saving, the password field is emptied.
        QVERIFY(w->findChild<QLineEdit *>(QStringLiteral("clave"))->text().isEmpty());
    }

    // Rights one by one: the list shows the user's, F2 stores what is checked (the profile shows
    // as custom); a profile gives its rights back.
    void derechosUnoAUno()
    {
        Sitio s;
        auto *w = s.abra(new Tfusuarios(*s.modulos));
        // Selecting the CAJERO row is what loads its rights into the list and enables it.
        w->usuarios()->setCurrentCell(filaDe(w->usuarios(), QStringLiteral("CAJERO")), 0);
        QListWidget *lista = w->derechos();
        QVERIFY(lista->isEnabled());
        // Items are matched by the right they carry in Qt::UserRole, not by position or text.
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->data(Qt::UserRole).toInt() == static_cast<int>(Derecho::CierreCaja)) {
                QCOMPARE(lista->item(i)->checkState(), Qt::Unchecked);
                lista->item(i)->setCheckState(Qt::Checked);
            }
        tecla(w, Qt::Key_F2);
        QCOMPARE(s.compania(QStringLiteral("select acus_si from acceso_usuario where user_cod = 'CAJERO' and acus_opcion = 115")),
                 QStringLiteral("S"));
        // Column 2 shows the profile. Once the rights no longer match a profile, it reads
        // Personalizado.
        QCOMPARE(fila(w->usuarios(), filaDe(w->usuarios(), QStringLiteral("CAJERO"))).at(2), QStringLiteral("Personalizado"));
        QVERIFY(s.compania(QStringLiteral("select audi_razon from auditoria where tido_cod = 132 and audi_cod = 'CAJERO'"))
                    .contains(QStringLiteral("115")));

        w->findChild<QComboBox *>(QStringLiteral("perfil"))->setCurrentIndex(1);  // Supervisor
        // F4 asks before applying the profile, so the yes is scripted before the key.
        s.dialogs.answerYes();
        tecla(w, Qt::Key_F4);
        QCOMPARE(fila(w->usuarios(), filaDe(w->usuarios(), QStringLiteral("CAJERO"))).at(2), QStringLiteral("Supervisor"));
        QCOMPARE(s.compania(QStringLiteral("select count(*) from acceso_usuario where user_cod = 'CAJERO' and acus_si = 'S'")),
                 QString::number(std::size(derechos::todos)));
    }

    // A deactivated user no longer signs in and keeps her rows; activated, she signs in again.
    // Nobody deactivates themself, and the only administrator stays one.
    void desactivar()
    {
        Sitio s;
        auto *w = s.abra(new Tfusuarios(*s.modulos));
        w->usuarios()->setCurrentCell(filaDe(w->usuarios(), QStringLiteral("CAJERO")), 0);
        s.dialogs.answerYes();
        // F3 asks before it acts. Here it turns an active user inactive.
        tecla(w, Qt::Key_F3);
        QCOMPARE(s.general(QStringLiteral("select usua_activo from usuario where usua_cod = 'CAJERO'")), QStringLiteral("N"));
        QCOMPARE(fila(w->usuarios(), filaDe(w->usuarios(), QStringLiteral("CAJERO"))).at(3), QStringLiteral("Inactivo"));
        const InicioSesion::Validacion rechazo = s.ingrese(QStringLiteral("cajero"), QStringLiteral("cajero"));
        // The refusal reports inactivo and carries no usuario, which tells an inactive user apart
        // from a wrong password.
        QVERIFY(rechazo.inactivo && !rechazo.usuario);
        s.dialogs.answerYes();
        // The same key on the same selected row turns the user active again.
        tecla(w, Qt::Key_F3);
        QVERIFY(s.ingrese(QStringLiteral("cajero"), QStringLiteral("cajero")).usuario.has_value());

        // Cleared so that last() below can only be a message from the steps that follow.
        s.dialogs.clear();
        // ADMIN is the signed-in user, so deactivating it is refused.
        w->usuarios()->setCurrentCell(filaDe(w->usuarios(), QStringLiteral("ADMIN")), 0);
        s.dialogs.answerYes();
        tecla(w, Qt::Key_F3);
        QCOMPARE(s.dialogs.texts().last(), QStringLiteral("No puede desactivar su propio usuario."));
        // Moving ADMIN to the Cajero profile would leave no active administrator. F4 refuses it,
        // and both flags stay S.
        w->findChild<QComboBox *>(QStringLiteral("perfil"))->setCurrentIndex(0);
        s.dialogs.answerYes();
        tecla(w, Qt::Key_F4);
        QVERIFY(s.dialogs.texts().last().contains(QStringLiteral("es el único administrador activo")));
        QCOMPARE(s.general(QStringLiteral("select usua_admin || usua_activo from usuario where usua_cod = 'ADMIN'")),
                 QStringLiteral("SS"));
    }

    // F6 sets the selected user's password: the old one no longer signs in.
    void claveNueva()
    {
        Sitio s;
        auto *w = s.abra(new Tfusuarios(*s.modulos));
        w->usuarios()->setCurrentCell(filaDe(w->usuarios(), QStringLiteral("CAJERO")), 0);
        teclee(w->findChild<QLineEdit *>(QStringLiteral("clave")), QStringLiteral("nueva-77"));
        teclee(w->findChild<QLineEdit *>(QStringLiteral("confirmacion")), QStringLiteral("nueva-77"));
        // F6 applies the typed password, with its matching confirmation, to the selected CAJERO.
        tecla(w, Qt::Key_F6);
        QVERIFY(!s.ingrese(QStringLiteral("cajero"), QStringLiteral("cajero")).usuario.has_value());
        QVERIFY(s.ingrese(QStringLiteral("cajero"), QStringLiteral("nueva-77")).usuario.has_value());
    }

    // Only an administrator opens the owner's windows.
    void soloElAdministrador()
    {
        // Signed in as CAJERO, who is not an administrator.
        Sitio s(false);
        QVERIFY((new Tfusuarios(*s.modulos))->refused());
        QVERIFY((new Tfempresa(*s.modulos))->refused());
        QVERIFY((new Tfnumeracion(*s.modulos))->refused());
        // Each of the three windows shows the same refusal, once.
        QCOMPARE(s.dialogs.texts(), QStringList(3, derechos::kAccesoNoPermitido));
    }

    // The company's data with the set-up's checks: a wrong check digit and an unknown city are
    // refused by name and nothing changes; right, the record and its configuration follow.
    void empresa()
    {
        Sitio s;
        auto *w = s.abra(new Tfempresa(*s.modulos));
        QCOMPARE(w->campo("nombre")->text(), QStringLiteral("Parqueadero Plaza Central S.A.S."));
        QCOMPARE(w->campo("nit")->text(), QStringLiteral("900123456-8"));
        QCOMPARE(w->campo("direccion")->text(), QStringLiteral("Calle 19 # 7-48"));
        QCOMPARE(w->campo("ciudad")->text(), QStringLiteral("11001"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("nombreCiudad"))->text(), QStringLiteral("Bogotá D.C., Bogotá"));

        // The NIT is pasted with dots. The message names 900123456 without them, with 8 as its
        // check digit, so the dots are dropped before the check.
        pegue(w->campo("nit"), QStringLiteral("900.123.456-1"));
        tecla(w, Qt::Key_F2);
        QCOMPARE(s.dialogs.texts().last(), QStringLiteral("El dígito de verificación del NIT 900123456 es 8, no 1."));
        pegue(w->campo("nit"), QStringLiteral("900.123.456-8"));
        // 05999 is not a known city, so saving is refused.
        pegue(w->campo("ciudad"), QStringLiteral("05999"));
        tecla(w, Qt::Key_F2);
        QVERIFY(s.dialogs.texts().last().contains(QStringLiteral("no está en la tabla de ciudades")));
        // After both refusals the stored address is still the demo's, composed of the street and
        // the city's name.
        QCOMPARE(s.general(QStringLiteral("select comp_dir from compania")), QStringLiteral("Calle 19 # 7-48, Bogotá D.C."));

        pegue(w->campo("nombre"), QStringLiteral("Parqueadero Plaza Norte S.A.S."));
        pegue(w->campo("ciudad"), QStringLiteral("05266"));
        // The city label follows the code as soon as it is pasted, before any save.
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("nombreCiudad"))->text(), QStringLiteral("Envigado, Antioquia"));
        // The demo has no e-mail; the set-up asks for one.
        tecla(w, Qt::Key_F2);
        QCOMPARE(s.dialogs.texts().last(), QStringLiteral("Falta el correo electrónico de la empresa."));
        pegue(w->campo("correo"), QStringLiteral("facturacion@plazanorte.example.co"));
        tecla(w, Qt::Key_F2);
        // There are three messages in all, one for each refused save (NIT, city, e-mail). The last
        // save added none.
        QCOMPARE(s.dialogs.texts().size(), 3);
        // comp_dir is rebuilt from the street and the new city's name: Calle 19 # 7-48, Envigado.
        QCOMPARE(s.general(QStringLiteral("select com_nombre || ' | ' || comp_dir from compania")),
                 QStringLiteral("Parqueadero Plaza Norte S.A.S. | Calle 19 # 7-48, Envigado"));
        QCOMPARE(s.compania(QStringLiteral("select conf_valor from configuracion where conf_propiedad = 'CODIGO DE CIUDAD A SUGERIR'")),
                 QStringLiteral("05266"));
        QCOMPARE(s.compania(QStringLiteral("select conf_valor from configuracion where conf_propiedad = 'NOMBRE COMPAÑIA'")),
                 QStringLiteral("Parqueadero Plaza Norte S.A.S."));
    }

    // A resolution over another's range is refused; one that follows it is added. The next number
    // never goes back to or below one issued; a new point of sale takes its prefix and drawer.
    void numeracion()
    {
        Sitio s;
        {
            // Inserts an invoice numbered 000007 with prefix PQ, so the window opens seeing
            // invoice 7 as already issued. The block closes this connection before the window
            // opens.
            db::Connection c = s.site.company();
            c.execute(QStringLiteral("insert into facturas (fact_id, ptvt_id, vend_cod, terc_nit, fact_numero, fact_fecha, "
                                     "fact_ivainc, pref_pre, fact_total, numok) values (950001, 1, 1, '222222222222', "
                                     "'000007', current_date, 'S', 'PQ', 3000, 'S')"));
        }
        auto *w = s.abra(new Tfnumeracion(*s.modulos));
        // The dates come from the window's own day, so they match what it compares against.
        const QDate hoy = w->hoy();
        QCOMPARE(w->prefijo()->currentText(), QStringLiteral("PQ"));
        QCOMPARE(w->resoluciones()->rowCount(), 1);
        // The leading zeros of 000007 are dropped in the label: PQ 7.
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("emitido"))->text(), QStringLiteral("Última emitida: PQ 7"));

        teclee(w->findChild<QLineEdit *>(QStringLiteral("numero")), QStringLiteral("18764000099999"));
        w->findChild<QDateEdit *>(QStringLiteral("fecha"))->setDate(hoy);
        w->findChild<QDateEdit *>(QStringLiteral("vence"))->setDate(hoy.addYears(2));
        // The range 50000–150000 crosses the existing resolution. Since 100001–200000 is accepted
        // below, the crossing lies between 50000 and 100000.
        w->findChild<QSpinBox *>(QStringLiteral("desde"))->setValue(50000);
        w->findChild<QSpinBox *>(QStringLiteral("hasta"))->setValue(150000);
        tecla(w, Qt::Key_F7);
        QVERIFY2(s.dialogs.texts().value(0).contains(QStringLiteral("se cruza con el de la resolución 18764000012345")),
                 qPrintable(s.dialogs.texts().join(u'\n')));
        QCOMPARE(w->resoluciones()->rowCount(), 1);
        w->findChild<QSpinBox *>(QStringLiteral("desde"))->setValue(100001);
        w->findChild<QSpinBox *>(QStringLiteral("hasta"))->setValue(200000);
        tecla(w, Qt::Key_F7);
        QCOMPARE(w->resoluciones()->rowCount(), 2);
        QCOMPARE(s.compania(QStringLiteral("select auto_inicial || '-' || auto_final from autorizaciones where auto_numero = "
                                           "'18764000099999'")),
                 QStringLiteral("100001-200000"));

        s.dialogs.clear();
        // 7 equals the last issued number, so it is refused and pref_actual keeps 000001. 8 is
        // accepted and stored padded to six digits, as 000008.
        w->findChild<QSpinBox *>(QStringLiteral("siguiente"))->setValue(7);
        tecla(w, Qt::Key_F6);
        QCOMPARE(s.dialogs.texts(),
                 QStringList{QStringLiteral("El prefijo PQ ya emitió la factura 7: el siguiente número debe ser mayor.")});
        QCOMPARE(s.compania(QStringLiteral("select pref_actual from prefijos where pref_pre = 'PQ'")), QStringLiteral("000001"));
        w->findChild<QSpinBox *>(QStringLiteral("siguiente"))->setValue(8);
        tecla(w, Qt::Key_F6);
        QCOMPARE(s.compania(QStringLiteral("select pref_actual from prefijos where pref_pre = 'PQ'")), QStringLiteral("000008"));

        pegue(w->findChild<QLineEdit *>(QStringLiteral("nombrePunto")), QStringLiteral("Caja 2"));
        w->findChild<QComboBox *>(QStringLiteral("prefijoPunto"))->setCurrentText(QStringLiteral("PQ"));
        // The drawer is typed as com2 and listed as COM2, so it is stored in upper case.
        pegue(w->findChild<QLineEdit *>(QStringLiteral("cajon")), QStringLiteral("com2"));
        tecla(w, Qt::Key_F5);
        QCOMPARE(fila(w->puntos(), filaDe(w->puntos(), QStringLiteral("2"))),
                 (QStringList{QStringLiteral("2"), QStringLiteral("Caja 2"), QStringLiteral("PQ"), QStringLiteral("COM2")}));
    }
};

QTEST_MAIN(tst_ventanasempresa)
#include "tst_ventanasempresa.moc"
