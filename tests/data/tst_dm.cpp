// The central data module against a demo installation: the error handler and its log, the status
// line, the configuration cache and the small services every window calls.
#include "fixtures.h"

#include "data/dm.h"
#include "data/sqltext.h"
#include "data/tiposdocumento.h"
#include "core/appdir.h"
#include "core/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace dataset;

namespace {

// The prefix the tests expect on every error dialog of the unhandled path, followed by the error's
// own text.
const QString kUnhandled = QStringLiteral("Se presento el siguiente error: ");
// The dialog text expected for a value too long for its column, both from the provider path and
// from a plain statement.
const QString kTextoLargo = QStringLiteral("El texto es demasiado largo: no cabe en el campo de la base de datos.");
// Expected dialog start when a date falls before the lock date, which follows it.
const QString kLocked = QStringLiteral("La compañía esta bloqueada a: ");
// Expected dialog when a date lies more days ahead than MaximoDiasFuturos allows.
const QString kTooFar =
    QStringLiteral("La fecha del documento es demasiado lejana. Revise la fecha del mismo y la fecha del sistema.");

// A text key named by the test's own texts: a reader's typo, or a row the program never reads.
class LlavePrueba {
public:
    // The three texts are kept as UTF-8 in the members and m_llave holds views into those buffers;
    // the members are declared before m_llave, so they are built first.
    LlavePrueba(const QString &modulo, const QString &grupo, const QString &nombre)
        : m_modulo(modulo.toUtf8()), m_grupo(grupo.toUtf8()), m_nombre(nombre.toUtf8()),
          m_llave{{vista(m_modulo), vista(m_grupo), vista(m_nombre), TipoLlave::Texto, {}, {}}}
    {
    }
    // Copies the texts of an existing key, so a real key goes through the same text lookup as an
    // invented one.
    explicit LlavePrueba(const Llave &llave)
        : LlavePrueba(llave.texto_modulo(), llave.texto_grupo(), llave.texto_nombre())
    {
    }
    // Copying is deleted because a copy's m_llave would still view the original's buffers, which
    // die with the original.
    LlavePrueba(const LlavePrueba &) = delete;
    LlavePrueba &operator=(const LlavePrueba &) = delete;
    // The reference is valid only while this object lives; a temporary, as in configurationLookup,
    // lasts until the end of the full expression that uses it.
    const LlaveDe<TipoLlave::Texto> &llave() const { return m_llave; }

private:
    // A view over the array's bytes with no copy, valid until the array changes or is destroyed.
    static std::string_view vista(const QByteArray &b) { return {b.constData(), std::size_t(b.size())}; }
    QByteArray m_modulo, m_grupo, m_nombre;
    LlaveDe<TipoLlave::Texto> m_llave;
};

// Returns the text of the ConversionError toInteger throws for value, or an empty string if it
// converts, so expected dialogs follow toInteger's own wording.
QString conversionMessage(const QString &value)
{
    try {
        toInteger(value);
    } catch (const ConversionError &e) {
        return e.message();
    }
    return {};
}

// Gives the label each status record starts with; a value outside the switch yields an empty
// string.
QString stateName(StatusLine::State s)
{
    switch (s) {
    case StatusLine::State::RestA: return QStringLiteral("restA");
    case StatusLine::State::RestB: return QStringLiteral("restB");
    case StatusLine::State::Warning: return QStringLiteral("warning");
    case StatusLine::State::Reminder: return QStringLiteral("reminder");
    case StatusLine::State::Busy: return QStringLiteral("busy");
    }
    return {};
}

// The eight-digit year-month-day form the lock-date rows of valideFecha store.
QString yyyymmdd(const QDate &d) { return d.toString(u"yyyyMMdd"); }

// Which refusal clientErrors provokes from a client data set.
enum class Refusal { MasterWithDetails, Required, Key, Other };

} // namespace

// Registered with Qt's meta-type system so Refusal can be a QTest data column.
Q_DECLARE_METATYPE(Refusal)

class tst_dm : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::DemoSite> m_site;
    QString m_settings;            // points the application directory at the demo site
    db::Connection m_company;      // another workstation changing the company database
    QStringList m_undo;            // statements that put the demo data back after a test
    QByteArray m_printers;         // the demo impresoras.cfg

    // Records dialog texts and beeps; created before m_dm in init and destroyed after it in
    // cleanup.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // A fresh data module per test function, connected and loaded in init.
    std::unique_ptr<Tfdm> m_dm;
    // Tfdm is given this session's address, so the tests change usuario or es_administrador here
    // and the module sees it.
    Sesion m_sesion;
    QStringList m_status;          // every state the status line went through, "state|text"
    fixtures::ClockSpan m_test;    // from the start of the test: what it logged is dated within
    QDate m_today;                 // the date-validation rows' one reading of the clock

    // Resolved on each call through ApplicationDirectory, so it follows the directory
    // wrongPasswordOnTheServer points elsewhere.
    QString logPath() const { return ApplicationDirectory::filePath(QStringLiteral("ERRORES.TXT")); }

    // A missing or unreadable log gives an empty list; empty lines are skipped, so the trailing
    // newline adds no line.
    QStringList logLines() const
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // One line "yyyy/mm/dd,hh:mm:ss,<user>,<message>" and nothing else.
    void checkLog(const QString &user, const QString &message)
    {
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        // Groups: date, time, the user with no commas allowed, and the message, which takes the
        // rest of the line commas included.
        static const QRegularExpression re(QStringLiteral("^(\\d{4}/\\d{2}/\\d{2}),(\\d{2}:\\d{2}:\\d{2}),([^,]*),(.*)$"));
        const auto m = re.match(lines.first());
        QVERIFY2(m.hasMatch(), qPrintable(lines.first()));
        // Only the date is checked against the test's clock span; the time is matched by shape
        // alone.
        QVERIFY(m_test.contains(QDate::fromString(m.captured(1), u"yyyy/MM/dd")));
        QCOMPARE(m.captured(3), user);
        QCOMPARE(m.captured(4), message);
    }

    // Reads the row through m_company, the other workstation's connection, not through the module;
    // exists tells a missing row from a found one.
    QString configValue(const QString &module, const QString &group, const QString &key, bool *exists)
    {
        const db::Row row = m_company.queryFirst(
            QStringLiteral("SELECT CONF_VALOR FROM CONFIGURACION WHERE CONF_MODULO = ? AND CONF_CATEGORIA = ? "
                           "AND CONF_PROPIEDAD = ?"),
            {module, group, key});
        *exists = !row.isEmpty();
        return *exists ? row.at(0).toString() : QString();
    }

    // Values are quoted with sqltext::text because the clause also goes into m_undo, run later as
    // plain text with no parameters.
    QString where(const QString &module, const QString &group, const QString &key)
    {
        return QStringLiteral(" WHERE CONF_MODULO = ") + sqltext::text(module) + QStringLiteral(" AND CONF_CATEGORIA = ") +
               sqltext::text(group) + QStringLiteral(" AND CONF_PROPIEDAD = ") + sqltext::text(key);
    }

    // Queues for cleanup a delete of the key's row and, when a row exists now, an insert of its
    // present value; cleanup runs the queue in order.
    void remember(const QString &module, const QString &group, const QString &key)
    {
        bool exists = false;
        const QString value = configValue(module, group, key, &exists);
        m_undo << QStringLiteral("DELETE FROM CONFIGURACION") + where(module, group, key);
        if (exists)
            m_undo << QStringLiteral("INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, "
                                     "CONF_VALOR) VALUES (%1, %2, %3, %4)")
                          .arg(sqltext::text(module), sqltext::text(group), sqltext::text(key), sqltext::text(value));
    }

    // Changes a row in the database only; the module sees it after cargue_configuracion.
    void setConfig(const Llave &llave, const QString &value)
    {
        // Delete then insert, so it works whether or not the row exists; a null value is stored as
        // SQL NULL.
        const QString module = llave.texto_modulo(), group = llave.texto_grupo(), key = llave.texto_nombre();
        remember(module, group, key);
        m_company.execute(QStringLiteral("DELETE FROM CONFIGURACION") + where(module, group, key));
        m_company.execute(QStringLiteral("INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, "
                                         "CONF_VALOR) VALUES (%1, %2, %3, %4)")
                              .arg(sqltext::text(module), sqltext::text(group), sqltext::text(key),
                                   value.isNull() ? QStringLiteral("NULL") : sqltext::text(value)));
    }

    void removeConfig(const Llave &llave)
    {
        const QString module = llave.texto_modulo(), group = llave.texto_grupo(), key = llave.texto_nombre();
        // Remembered first, so cleanup can put back the row this deletes.
        remember(module, group, key);
        m_company.execute(QStringLiteral("DELETE FROM CONFIGURACION") + where(module, group, key));
    }

    void writePrinters(const QByteArray &content)
    {
        // Truncated on open, so the new content replaces the old entirely.
        QFile f(m_site->file(QStringLiteral("impresoras.cfg")));
        // On failure QVERIFY returns from this helper only, with the test already marked failed.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

private slots:
    void initTestCase()
    {
        m_site = std::make_unique<fixtures::DemoSite>();
        // The settings file lies beside the site directory, outside it.
        m_settings = m_site->directory() + QStringLiteral("/../tst_dm.ini");
        // Kept open for the whole run, to change and restore configuration rows behind the
        // module's back.
        m_company = m_site->company();
        QFile f(m_site->file(QStringLiteral("impresoras.cfg")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The demo file's content, written back by cleanup after tests rewrite it, and itself one
        // nombreImpresora row.
        m_printers = f.readAll();
    }

    void init()
    {
        // Restarts the clock span, so checkLog accepts only dates within this test.
        m_test = fixtures::ClockSpan();
        // Another site's fixture may have pointed the application directory elsewhere.
        ApplicationDirectory::useSettingsFile(m_settings);
        ApplicationDirectory::store(m_site->directory());

        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_dm = std::make_unique<Tfdm>();
        m_sesion = Sesion();
        // The session is assigned before connecting, and usuario is set only after both
        // connections and the configuration load.
        m_dm->asigne_sesion(&m_sesion);
        m_dm->conecte_general(m_site->serverEntry(), QStringLiteral("CAJERO"), QStringLiteral("cajero"));
        m_dm->conecte_empresa(m_site->serverEntry(), QStringLiteral("001"), QStringLiteral("CAJERO"),
                              QStringLiteral("cajero"));
        // Loads the configuration once; a test that changes rows must call cargue_configuracion
        // again to see them.
        m_dm->cargue_configuracion();
        m_sesion.usuario = QStringLiteral("CAJERO");
        // Cleared and wired after connecting, so only the test's own status changes are recorded.
        m_status.clear();
        // Connected with this as context, so the lambda stops firing once either object is
        // destroyed.
        connect(&m_dm->statusLine(), &StatusLine::changed, this, [this] {
            m_status << stateName(m_dm->statusLine().state()) + u'|' + m_dm->statusLine().text();
        });
        // Each test starts without a log, so checkLog's one-line rule sees only that test's
        // entries.
        QFile::remove(logPath());
    }

    void cleanup()
    {
        // The module and the dialogs are destroyed before the undo statements run and the files
        // are restored.
        m_dm.reset();
        m_dialogs.reset();
        for (const QString &sql : std::as_const(m_undo))
            m_company.execute(sql);
        m_undo.clear();
        const QString log = m_site->file(QStringLiteral("ERRORES.TXT"));
        // unwritableLogLosesTheLineOnly leaves a directory where the log belongs, so it must be
        // removed recursively.
        if (QFileInfo(log).isDir())
            QDir(log).removeRecursively();
        else
            QFile::remove(log);
        // Puts back the demo printers file that nombreImpresora and nombreImpresoraWithoutFile
        // rewrite or delete.
        writePrinters(m_printers);
    }

    void cleanupTestCase()
    {
        // Closed before the site is destroyed.
        m_company.close();
        m_site.reset();
        // A null path unsets the settings file.
        ApplicationDirectory::useSettingsFile(QString());
    }

    // ---- provider path

    void providerErrors_data()
    {
        QTest::addColumn<QString>("placa");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("message");  // null: the database's message as it comes

        // ABC123 is expected to exist in the demo data already, so the insert collides with its
        // key.
        QTest::newRow("primary key") << "ABC123" << 1 << "Rojo"
                                     << QStringLiteral("Ya existe el registro en la tabla Vehiculo");
        // Vehicle type 999 is expected to have no row, so the foreign key refuses it.
        QTest::newRow("foreign key") << "NEW001" << 999 << "Rojo"
                                     << QStringLiteral("Está borrando o insertando un registro en la tabla Vehiculo "
                                                       "que tiene una relación con otra tabla.");
        // 61 characters, beyond the length of the colour column.
        QTest::newRow("text longer than the column") << "NEW002" << 1 << QString(61, u'x') << kTextoLargo;
        // The emoji cannot be stored, an error none of the other rows match; the null message
        // means the dialog shows the raw text.
        QTest::newRow("other") << "NEW003" << 1 << QStringLiteral("Rojo \U0001F697") << QString();
    }

    void providerErrors()
    {
        QFETCH(QString, placa);
        QFETCH(int, tipo);
        QFETCH(QString, color);
        QFETCH(QString, message);

        // Parent of the provider and the data set; ConfigurarProviders wires the data components
        // it finds under it.
        QObject window;
        Provider provider(QStringLiteral("PVehiculo"), QStringLiteral("TVehiculo"),
                          [this]() -> db::Connection & { return m_dm->Quorbit(); }, &window);
        ClientDataSet data(QStringLiteral("CVehiculo"), &window);
        data.setProvider(&provider);
        data.setCommandText(QStringLiteral("SELECT * FROM VEHICULOS"));
        m_dm->ConfigurarProviders(&window);
        data.open();
        QVERIFY(data.insert());
        data.setValue(QStringLiteral("VEHI_COD"), placa);
        data.setValue(QStringLiteral("VEHI_TIPO"), tipo);
        data.setValue(QStringLiteral("VEHI_COLOR"), color);
        // The post succeeds locally; nothing reaches the database, the status line or a dialog
        // until applyUpdates.
        QVERIFY(data.post());
        QVERIFY(m_status.isEmpty());

        QVERIFY(!data.applyUpdates());
        QCOMPARE(data.changeCount(), 1);  // kept, so the window can correct and save again

        // The raw message goes on the status line, in its colour as it was.
        QCOMPARE(m_status.size(), 1);
        QVERIFY(m_status.first().startsWith(QLatin1String("restA|")));
        // "restA|" has 6 characters, so mid(6) is the raw text.
        const QString raw = m_status.first().mid(6);
        QVERIFY(!raw.isEmpty());
        // Exactly one error dialog, the translated message or else the raw one, with one beep.
        QCOMPARE(m_dialogs->texts(DialogKind::Error), QStringList{message.isNull() ? raw : message});
        QCOMPARE(m_dialogs->texts().size(), 1);
        QCOMPARE(m_dialogs->beeps(), 1);
        // Line breaks in the raw text become blanks in the log, so each entry stays on one line.
        checkLog(QStringLiteral("CAJERO"), QString(raw).replace(u'\n', u' '));
    }

    // ---- data set path

    void clientErrors_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<bool>("withoutDisplayName");
        QTest::addColumn<QString>("message");  // null: the data set's message as it comes

        QTest::newRow("master with details")
            << Refusal::MasterWithDetails << "CTercero" << false
            << QStringLiteral("Error. Borre antes los detalles dependientes del registro.");
        QTest::newRow("required fields")
            << Refusal::Required << "CTercero" << false
            << QStringLiteral("Los campos NIT, Nombre o razón social,  son obligatorios.");
        // With its display name removed below, the field's own name appears in its place.
        QTest::newRow("required field without display name")
            << Refusal::Required << "CTercero" << true
            << QStringLiteral("Los campos TERC_NIT, Nombre o razón social,  son obligatorios.");
        QTest::newRow("key") << Refusal::Key << "CVehiculo" << false
                             << QStringLiteral("Ya existe un registro con el mismo Placa ");
        // The null message means the dialog shows the data set's raw text.
        QTest::newRow("other") << Refusal::Other << "CVehiculo" << false << QString();
    }

    void clientErrors()
    {
        QFETCH(Refusal, refusal);
        QFETCH(QString, dataSet);
        QFETCH(bool, withoutDisplayName);
        QFETCH(QString, message);

        // Deletes the display name and queues its row's return for cleanup.
        if (withoutDisplayName) {
            m_company.execute(QStringLiteral("DELETE FROM NOMBRES_CAMPOS WHERE NOMBRE = 'TERC_NIT'"));
            m_undo << QStringLiteral("INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('TERC_NIT', 'NIT')");
        }
        QObject window;
        auto connection = [this]() -> db::Connection & { return m_dm->Quorbit(); };
        Provider pTercero(QStringLiteral("PTercero"), QStringLiteral("TTercero"), connection, &window);
        ClientDataSet cTercero(QStringLiteral("CTercero"), &window);
        cTercero.setProvider(&pTercero);
        // One third party, expected to have vehicles in the demo data.
        cTercero.setCommandText(QStringLiteral("SELECT * FROM TERCEROS WHERE TERC_NIT = '52345678'"));
        Provider pVehiculo(QStringLiteral("PVehiculo"), QStringLiteral("TVehiculo"), connection, &window);
        ClientDataSet cVehiculo(QStringLiteral("CVehiculo"), &window);
        cVehiculo.setProvider(&pVehiculo);
        cVehiculo.setCommandText(QStringLiteral("SELECT * FROM VEHICULOS"));
        // A detail data set filled with that party's vehicles through the :TERC_NIT parameter.
        ClientDataSet cVehiculos(QStringLiteral("CVehiculosTercero"), &window);
        cTercero.addDetail(&cVehiculos, QStringLiteral("SELECT * FROM VEHICULOS WHERE TERC_NIT = :TERC_NIT"),
                           QStringLiteral("VEHICULOS"));
        // Called after every component exists, so all of them are wired.
        m_dm->ConfigurarProviders(&window);

        switch (refusal) {
        case Refusal::MasterWithDetails:
            cTercero.open();
            QVERIFY(cVehiculos.rowCount() > 0);
            // Cleared after opening, so only the refusal's messages are counted.
            m_status.clear();
            QVERIFY(!cTercero.remove());
            break;
        case Refusal::Required:
            cTercero.open();
            m_status.clear();
            QVERIFY(cTercero.insert());
            QVERIFY(!cTercero.post());
            break;
        case Refusal::Key:
            // A unique index on VEHI_COD, so the client refuses a plate already among the loaded
            // rows.
            cVehiculo.setIndexFields({QStringLiteral("VEHI_COD")}, true);
            cVehiculo.open();
            m_status.clear();
            QVERIFY(cVehiculo.insert());
            cVehiculo.setValue(QStringLiteral("VEHI_COD"), QStringLiteral("ABC123"));
            QVERIFY(!cVehiculo.post());
            break;
        case Refusal::Other:
            // The refusal has no translated text, so the dialog shows the raw one.
            QVERIFY(!cVehiculo.insert());  // closed
            break;
        }

        // Raw message on the line, then the red warning naming the data set.
        QCOMPARE(m_status.size(), 2);
        QVERIFY(m_status.first().startsWith(QLatin1String("restA|")));
        const QString raw = m_status.first().mid(6);
        QVERIFY(!raw.isEmpty());
        // The warning repeats the raw text after the data set's name.
        QCOMPARE(m_status.at(1), QStringLiteral("warning|Advertencia: ") + dataSet + QStringLiteral(": ") + raw);
        QVERIFY(m_dm->statusLine().timerActive());
        // 4000 ms comes from the duration the demo configuration holds;
        // changesAreSeenAfterReloadOnly shows how the value scales.
        QCOMPARE(m_dm->statusLine().interval(), 4000);
        QCOMPARE(m_dialogs->texts(DialogKind::Error), QStringList{message.isNull() ? raw : message});
        QCOMPARE(m_dialogs->texts().size(), 1);
        QCOMPARE(m_dialogs->beeps(), 2);  // the warning's and the error's
        checkLog(QStringLiteral("CAJERO"), raw);
    }

    // ---- unhandled path

    void unhandledDatabaseErrors_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("message");

        // Uses m_site, which exists because QTest runs data functions after initTestCase; company
        // 999 has no database file, and the text names the path built from the entry.
        QTest::newRow("missing file")
            << m_site->serverEntry() << "999"
            << QStringLiteral("No se encontró el archivo o la ruta ") + m_site->serverEntry() +
                   QStringLiteral("/datos/999/quorbit.fdb");
        // A name under the reserved .invalid domain, which never resolves.
        QTest::newRow("unknown host") << "nohost.invalid:/x" << "001"
                                      << QStringLiteral("No se encontró el equipo servidor con nombre nohost.invalid");
        // Port 3999 in Firebird's host/port:path form, where no server is expected.
        QTest::newRow("server not reachable") << "localhost/3999:/x" << "001"
                                              << QStringLiteral("No se encontró el servidor Interbase/Firebird. "
                                                                "Verifique Servidor en panel de control y puerto TCP "
                                                                "3050.");
    }

    void unhandledDatabaseErrors()
    {
        QFETCH(QString, entry);
        QFETCH(QString, company);
        QFETCH(QString, message);

        try {
            m_dm->conecte_empresa(entry, company, QStringLiteral("CAJERO"), QStringLiteral("cajero"));
            QFAIL("the attach was expected to fail");
        } catch (const db::DbError &e) {
            // Handed to ENoManejada, which must set the status line, write the log and show the
            // dialog checked below.
            m_dm->ENoManejada(e);
            // The status line shows the raw message, while the dialog shows the translated one.
            QCOMPARE(m_status, QStringList{QStringLiteral("restA|") + e.message()});
            checkLog(QStringLiteral("CAJERO"), QString(e.message()).replace(u'\n', u' '));
        }
        // The failed attach leaves the company connection closed, although init had it open on
        // company 001.
        QVERIFY(!m_dm->Quorbit().isOpen());
        QCOMPARE(m_dialogs->texts(DialogKind::Error), QStringList{message});
        QCOMPARE(m_dialogs->beeps(), 1);
    }

    void otherErrorsAreShownWithTheirText()
    {
        QString raw;
        try {
            m_dm->Quorbit().query(QStringLiteral("SELECT NADA FROM NINGUNA_TABLA"));
            QFAIL("the statement was expected to fail");
        } catch (const db::DbError &e) {
            raw = e.message();
            // Neither this error's kind nor a plain text has a message of its own, so both are
            // shown with kUnhandled before their text.
            m_dm->ENoManejada(e);
        }
        m_dm->ENoManejada(QStringLiteral("falla sin base de datos"));
        QCOMPARE(m_dialogs->texts(DialogKind::Error),
                 (QStringList{kUnhandled + raw, kUnhandled + QStringLiteral("falla sin base de datos")}));
        // One log line per call, in call order.
        QCOMPARE(logLines().size(), 2);
        QVERIFY(logLines().at(1).endsWith(QLatin1String(",CAJERO,falla sin base de datos")));
    }

    void textTooLongForAStatement()
    {
        try {
            m_dm->Quorbit().execute(QStringLiteral("UPDATE VEHICULOS SET VEHI_COLOR = ") + sqltext::text(QString(61, u'x')) +
                                  QStringLiteral(" WHERE VEHI_COD = 'ABC123'"));
            QFAIL("the statement was expected to fail");
        } catch (const db::DbError &e) {
            // The plain statement yields the same kind, and so the same dialog, as the provider
            // path's long-text row.
            QCOMPARE(e.kind(), db::ErrorKind::TextTooLong);
            m_dm->ENoManejada(e);
        }
        QCOMPARE(m_dialogs->texts(DialogKind::Error), QStringList{kTextoLargo});
    }

    void wrongPasswordOnTheServer()
    {
        REQUIRE_SERVER();
        fixtures::DemoSite site(true);  // also points the application directory at itself
        m_sesion.usuario.clear();          // the sign-in has not set it yet
        try {
            m_dm->conecte_general(site.serverEntry(), QStringLiteral("CAJERO"), QStringLiteral("mala"));
            QFAIL("the server accepted a wrong password");
        } catch (const db::DbError &e) {
            m_dm->ENoManejada(e);
            // With usuario cleared, the log's user field is empty.
            checkLog(QString(), QString(e.message()).replace(u'\n', u' '));
        }
        QCOMPARE(m_dialogs->texts(DialogKind::Error),
                 QStringList{QStringLiteral("El nombre de Usuario o la clave son incorrectas.")});
        // The log went to the second site's directory; the next test's init points the directory
        // back.
        QVERIFY(logPath().startsWith(site.directory()));
    }

    void unwritableLogLosesTheLineOnly()
    {
        // A directory at the log's path, so the log file cannot be opened.
        QVERIFY(QDir().mkdir(logPath()));
        m_dm->ENoManejada(QStringLiteral("falla de prueba"));
        QCOMPARE(m_dialogs->texts(DialogKind::Error), QStringList{kUnhandled + QStringLiteral("falla de prueba")});
        QCOMPARE(m_dialogs->beeps(), 1);
        // Dialog, beep and status line still happen; only the log line is lost.
        QCOMPARE(m_status, QStringList{QStringLiteral("restA|falla de prueba")});
        // Still a directory: nothing replaced it.
        QVERIFY(QFileInfo(logPath()).isDir());
    }

    // ---- status line

    void warningsAndReminders()
    {
        // The states run rest A, reminder, warning, rest B after expire, busy, rest A; every alert
        // outside rest A and every call in the wrong state leaves no record.
        StatusLine &line = m_dm->statusLine();
        m_dm->mostrar_alerta(QStringLiteral("uno"));          // rest A: shown
        QCOMPARE(line.interval(), 4000);
        QVERIFY(line.timerActive());
        m_dm->mostrar_advertencia(QStringLiteral("dos"));     // from any state
        m_dm->mostrar_alerta(QStringLiteral("perdido"));      // not in rest A: lost
        // Stands in for the timer running out, without waiting.
        line.expire();
        m_dm->mostrar_alerta(QStringLiteral("perdido"));      // rest B: lost too
        m_dm->quitar_mensaje();                               // not busy: nothing
        m_dm->mostrar_mensaje();
        m_dm->mostrar_alerta(QStringLiteral("perdido"));
        m_dm->mostrar_mensaje();                              // already busy: nothing
        m_dm->quitar_mensaje();
        m_dm->mostrar_mensaje();                              // rest A: nothing
        // Five records; the four alerts and the one warning make the 5 beeps checked next.
        QCOMPARE(m_status, (QStringList{
                               QStringLiteral("reminder|RECORDAR: uno"),
                               QStringLiteral("warning|Advertencia: dos"),
                               QStringLiteral("restB|"),
                               QStringLiteral("busy|") + StatusLine::busyText,
                               QStringLiteral("restA|"),
                           }));
        QCOMPARE(m_dialogs->beeps(), 5);  // every warning and reminder beeps, shown or not
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    void durationThatIsNoNumber_data()
    {
        QTest::addColumn<QString>("value");  // null: the key is missing
        QTest::addColumn<QStringList>("dialogs");

        // Expected dialogs come from conversionMessage, so they follow toInteger's own wording.
        QTest::newRow("text") << "cuarenta" << QStringList{kUnhandled + conversionMessage(QStringLiteral("cuarenta"))};
        QTest::newRow("empty") << "" << QStringList{kUnhandled + conversionMessage(QString())};
        // A missing key reads as a null string, which fails to convert like the empty one, after
        // the not-found dialog.
        QTest::newRow("missing") << QString()
                                 << QStringList{QStringLiteral("No se encontró la configuración ") +
                                                    llaves::DuracionAdvertencias.texto_nombre(),
                                                kUnhandled + conversionMessage(QString())};
    }

    void durationThatIsNoNumber()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, dialogs);
        if (value.isNull())
            removeConfig(llaves::DuracionAdvertencias);
        else
            setConfig(llaves::DuracionAdvertencias, value);
        // Reloaded so the module reads the changed row.
        m_dm->cargue_configuracion();

        m_dm->mostrar_advertencia(QStringLiteral("no se ve"));
        // The duration is read each time a message is shown, so each call repeats the dialogs.
        QCOMPARE(m_dialogs->texts(), dialogs);
        m_dm->mostrar_alerta(QStringLiteral("tampoco"));
        // The alert repeats the same dialogs, so reminders read the duration the same way.
        QCOMPARE(m_dialogs->texts(), dialogs + dialogs);
        // Nothing was shown: the state stays rest A and no timer runs.
        QCOMPARE(m_dm->statusLine().state(), StatusLine::State::RestA);
        QVERIFY(!m_dm->statusLine().timerActive());
        // Two lines, one per call: the conversion error is logged, the not-found dialog is not.
        QCOMPARE(logLines().size(), 2);
    }

    void busyMessageOnlyAfterAnExpiry()
    {
        // A duration of 1, so the timer interval below is 100 ms.
        setConfig(llaves::DuracionAdvertencias, QStringLiteral("1"));
        m_dm->cargue_configuracion();
        QObject window;
        QObject panel(&window);  // data components one level down are wired too
        Provider provider(QStringLiteral("PVehiculo"), QStringLiteral("TVehiculo"),
                          [this]() -> db::Connection & { return m_dm->Quorbit(); }, &panel);
        ClientDataSet data(QStringLiteral("CVehiculo"), &panel);
        data.setProvider(&provider);
        data.setCommandText(QStringLiteral("SELECT * FROM VEHICULOS"));
        // Set to 5 only to show that ConfigurarProviders overwrites it with 1000.
        data.packetRecords = 5;
        m_dm->ConfigurarProviders(&window);
        QCOMPARE(data.packetRecords, 1000);

        data.open();  // right after start: no busy message
        QVERIFY(m_status.isEmpty());
        m_dm->mostrar_advertencia(QStringLiteral("aviso"));
        // The interval is the configured duration times 100 ms: 1 gives 100.
        QCOMPARE(m_dm->statusLine().interval(), 100);
        // QTRY_COMPARE keeps the event loop running until the real timer fires, up to its default
        // timeout.
        QTRY_COMPARE(m_dm->statusLine().state(), StatusLine::State::RestB);  // the real timer
        data.open();
        data.open();  // shown once per expiry
        // The first open after the expiry showed busy and then returned to rest A; the second, in
        // rest A, showed nothing.
        QCOMPARE(m_status, (QStringList{QStringLiteral("warning|Advertencia: aviso"), QStringLiteral("restB|"),
                                        QStringLiteral("busy|") + StatusLine::busyText, QStringLiteral("restA|")}));
    }

    // ---- configuration

    void configurationLookup_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // null: not found

        const Llave &p = llaves::ImprimirAlGrabar;
        const Llave &nombre = llaves::NombreCompania;
        const Llave &vacia = llaves::CompaniaExistencias;
        // Found with its stored value "SI".
        QTest::newRow("exact") << p.texto_modulo() << p.texto_grupo() << p.texto_nombre() << "SI";
        QTest::newRow("accented key") << nombre.texto_modulo() << nombre.texto_grupo() << nombre.texto_nombre()
                                      << "Parqueadero Plaza Central S.A.S.";
        // Found with an empty value; it compares equal to null as well, so only the dialog count
        // tells it from not found.
        QTest::newRow("empty value") << vacia.texto_modulo() << vacia.texto_grupo() << vacia.texto_nombre() << "";
        // These rows change case, add a blank or use another group, and each must miss, so the
        // match is exact.
        QTest::newRow("module in other capitals") << "Facturacion" << p.texto_grupo() << p.texto_nombre() << QString();
        QTest::newRow("group in other capitals") << p.texto_modulo() << p.texto_grupo().toLower() << p.texto_nombre()
                                                 << QString();
        QTest::newRow("key with a trailing blank") << p.texto_modulo() << p.texto_grupo() << p.texto_nombre() + u' '
                                                   << QString();
        QTest::newRow("key of another group") << p.texto_modulo() << QStringLiteral("GENERAL") << p.texto_nombre()
                                              << QString();
    }

    void configurationLookup()
    {
        QFETCH(QString, module);
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, value);

        // Read twice: the second read gives the same answer, and a missing key is reported again.
        for (int read = 0; read < 2; ++read) {
            const QString got = m_dm->configuracion(LlavePrueba(module, group, key).llave());
            QCOMPARE(got, value);
        }
        // A missing key is reported on every read.
        const QString missing = QStringLiteral("No se encontró la configuración ") + key;
        // Only missing keys produce dialogs, one per read.
        QCOMPARE(m_dialogs->texts(DialogKind::Error),
                 (value.isNull() ? QStringList{missing, missing} : QStringList()));
        QCOMPARE(m_dialogs->texts().size(), value.isNull() ? 2 : 0);
    }

    void changesAreSeenAfterReloadOnly()
    {
        // A key the program never reads, stored with a NULL value below.
        const LlavePrueba sinValor(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"), QStringLiteral("SIN VALOR"));
        setConfig(llaves::ImprimirAlGrabar, QStringLiteral("si"));
        setConfig(llaves::DuracionAdvertencias, QStringLiteral("15"));
        setConfig(sinValor.llave(), QString());  // NULL

        // Still the value loaded in init, as the rows were changed behind the module's back.
        QVERIFY(m_dm->opcion(llaves::ImprimirAlGrabar));
        m_dm->mostrar_advertencia(QStringLiteral("antes"));
        // Still the 4000 ms loaded in init.
        QCOMPARE(m_dm->statusLine().interval(), 4000);

        m_dm->cargue_configuracion();
        QCOMPARE(m_dm->configuracion(LlavePrueba(llaves::ImprimirAlGrabar).llave()), QStringLiteral("si"));
        QVERIFY(!m_dm->opcion(llaves::ImprimirAlGrabar));  // on exactly for "SI"
        m_dm->mostrar_advertencia(QStringLiteral("después"));
        // 15 × 100 ms after the reload.
        QCOMPARE(m_dm->statusLine().interval(), 1500);
        // A row whose value is NULL is found: the result equals a null string and no dialog is
        // shown.
        QCOMPARE(m_dm->configuracion(sinValor.llave()), QString());
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    // Each flag reads by the rule of its type; a missing one is off (or on, for "unless NO") and told.
    void flagsReadByTheirType_data()
    {
        QTest::addColumn<int>("flag");  // 0: on for "SI", 1: on unless "NO", 2: on for "SI" between blanks
        QTest::addColumn<QString>("value");  // null: the key is missing
        QTest::addColumn<bool>("on");

        // One entry per stored value with the expected result of each flag type; nullptr stands
        // for a missing key.
        const struct {
            const char *value;
            bool si, salvoNo, recortado;
        } rows[] = {{"SI", true, true, true}, {"NO", false, false, false}, {"si", false, true, false},
                    {" SI ", false, true, true}, {"", false, true, false}, {"NO ", false, true, false},
                    {nullptr, false, true, false}};
        // Each value makes three rows, one per flag type: " SI " is off for exact "SI", on for
        // unless "NO", and on once its blanks are trimmed.
        for (const auto &r : rows) {
            const QString value = r.value ? QString::fromUtf8(r.value) : QString();
            // Tags quote the value, so blanks such as those in " SI " show in the row name.
            const QByteArray name = r.value ? QByteArray("'") + r.value + '\'' : QByteArray("missing");
            QTest::newRow(("si " + name).constData()) << 0 << value << r.si;
            QTest::newRow(("salvo no " + name).constData()) << 1 << value << r.salvoNo;
            QTest::newRow(("recortado " + name).constData()) << 2 << value << r.recortado;
        }
    }

    void flagsReadByTheirType()
    {
        QFETCH(int, flag);
        QFETCH(QString, value);
        QFETCH(bool, on);
        // Indexed by the flag column, in the order its comment gives.
        const Llave *llave[] = {&llaves::ImprimirAlGrabar, &llaves::LetrasEnNit, &llaves::EmitirElectronico};
        if (value.isNull())
            removeConfig(*llave[flag]);
        else
            setConfig(*llave[flag], value);
        m_dm->cargue_configuracion();

        // Must pick the same key as the array above for each flag number.
        const bool got = flag == 0   ? m_dm->opcion(llaves::ImprimirAlGrabar)
                         : flag == 1 ? m_dm->opcion(llaves::LetrasEnNit)
                                     : m_dm->opcion(llaves::EmitirElectronico);
        QCOMPARE(got, on);
        // A missing key gives exactly one dialog naming it; a present one, none.
        QCOMPARE(m_dialogs->texts(), value.isNull() ? QStringList{QStringLiteral("No se encontró la configuración ") +
                                                                  llave[flag]->texto_nombre()}
                                                    : QStringList());
    }

    void numbersReadAsNumbers()
    {
        setConfig(llaves::RedondeoTotales, QStringLiteral(" 2 "));
        m_dm->cargue_configuracion();
        // Blanks around the number are accepted.
        QCOMPARE(m_dm->entero(llaves::RedondeoTotales), 2);
        setConfig(llaves::RedondeoTotales, QStringLiteral("2.5"));
        m_dm->cargue_configuracion();
        // A fraction throws ConversionError to the caller, and entero shows no dialog of its own.
        QVERIFY_THROWS_EXCEPTION(ConversionError, m_dm->entero(llaves::RedondeoTotales));
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    // ---- date check

    void valideFecha_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<QString>("message");  // empty: none
        QTest::addColumn<bool>("unhandled");

        // The rows and the check share one reading of the clock.
        m_today = QDate::currentDate();
        const QDate today = m_today;
        const QDate may31(2014, 5, 31);
        // A date before a lock date already past moves to today, with the lock date in the
        // message.
        QTest::newRow("before the lock date") << "20140531" << "2" << QDate(2014, 5, 30) << today
                                              << kLocked + QStringLiteral("2014/05/31") << false;
        // When the lock date is still ahead, an earlier date moves to the lock date itself,
        // formatted by Tfdm::fecha in the message.
        QTest::newRow("before a lock date still ahead") << yyyymmdd(today.addDays(10)) << "2" << today
                                                        << today.addDays(10) << kLocked + Tfdm::fecha(today.addDays(10))
                                                        << false;
        // The lock date itself is allowed.
        QTest::newRow("on the lock date") << "20140531" << "2" << may31 << may31 << QString() << false;
        // With 2 days allowed, today + 2 passes and today + 3 is moved back to today.
        QTest::newRow("today + 2") << "20140531" << "2" << today.addDays(2) << today.addDays(2) << QString() << false;
        QTest::newRow("today + 3") << "20140531" << "2" << today.addDays(3) << today << kTooFar << false;
        // An empty lock date turns off the future check as well.
        QTest::newRow("no lock date, no future check") << "" << "2" << today.addDays(30) << today.addDays(30)
                                                       << QString() << false;
        // A null date is left alone.
        QTest::newRow("empty field") << "20140531" << "2" << QDate() << QDate() << QString() << false;
        // A lock date in another form or out of range, like days that are no number, fails to
        // convert: the date stays and the error takes the unhandled path.
        QTest::newRow("lock date with dashes") << "2014-05-31" << "2" << QDate(2014, 5, 30) << QDate(2014, 5, 30)
                                               << QString() << true;
        QTest::newRow("impossible lock date") << "20141340" << "2" << QDate(2014, 5, 30) << QDate(2014, 5, 30)
                                              << QString() << true;
        QTest::newRow("days not a number") << "20140531" << "dos" << today.addDays(3) << today.addDays(3)
                                           << QString() << true;
    }

    void valideFecha()
    {
        QFETCH(QString, lock);
        QFETCH(QString, days);
        QFETCH(QDate, date);
        QFETCH(QDate, expected);
        QFETCH(QString, message);
        QFETCH(bool, unhandled);
        setConfig(llaves::FechaBloqueo, lock);
        setConfig(llaves::MaximoDiasFuturos, days);
        m_dm->cargue_configuracion();

        // The date is changed in place; m_today is passed as the current date.
        m_dm->valide_fecha(date, m_today);
        QCOMPARE(date, expected);
        if (unhandled) {
            // The conversion error takes the unhandled path: logged, and shown with its own text.
            const QStringList shown = m_dialogs->texts(DialogKind::Error);
            QCOMPARE(shown.size(), 1);
            QVERIFY(shown.first().startsWith(kUnhandled));
            // The logged message is the dialog text without kUnhandled.
            checkLog(QStringLiteral("CAJERO"), shown.first().mid(kUnhandled.size()));
            QCOMPARE(m_dialogs->texts().size(), 1);
        } else {
            QCOMPARE(m_dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
            // Ordinary refusals show their message but log nothing.
            QVERIFY(logLines().isEmpty());
        }
    }

    // ---- printers

    void nombreImpresora_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("logical");
        QTest::addColumn<QString>("printer");

        // The rows expect the text after the name and its comma on the first line that contains
        // both with a non-empty rest: "TURA" finds "FACTURA,Impresora 1" and gives "Impresora 1".
        QTest::newRow("whole name") << QByteArray("TIQUETE,Termica\nFACTURA,Impresora 1\n") << "FACTURA"
                                    << "Impresora 1";
        QTest::newRow("substring") << QByteArray("FACTURA,Impresora 1\n") << "TURA" << "Impresora 1";
        // "OTRA FACTURA" also contains the name, so the empty rest on the first line passes the
        // search on to it.
        QTest::newRow("empty rest goes on") << QByteArray("FACTURA,\nOTRA FACTURA,Impresora 2\n") << "FACTURA"
                                            << "Impresora 2";
        QTest::newRow("rest after the first occurrence") << QByteArray("FACTURA,A,FACTURA,B\n") << "FACTURA"
                                                         << "A,FACTURA,B";
        QTest::newRow("windows line ends") << QByteArray("FACTURA,Impresora 1\r\nTIQUETE,Termica\r\n") << "FACTURA"
                                           << "Impresora 1";
        // A line with the name but no comma does not match; no match gives an empty string, not
        // the default.
        QTest::newRow("no match") << QByteArray("TIQUETE,Termica\nFACTURA\n") << "FACTURA" << "";
        QTest::newRow("demo file, names without printers") << m_printers << "FACTURA" << "";
        // Broken files: the lines that can be read still count, nothing else breaks.
        QTest::newRow("empty file") << QByteArray() << "FACTURA" << "";
        // Lengths are given because the data holds NUL bytes, which would end a plain C string: 9
        // and 27 bytes.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x80,\x01\x02\n\xc3", 9) << "FACTURA" << "";
        QTest::newRow("garbage before a good line")
            << QByteArray("\x00\xff\xfe\x80,\x01\nFACTURA,Impresora 1\n", 27) << "FACTURA" << "Impresora 1";
        // A last line without a newline still counts, cut as it is.
        QTest::newRow("cut short in the last line") << QByteArray("TIQUETE,Termica\nFACTURA,Impre") << "FACTURA"
                                                    << "Impre";
        // A 1 MiB line before the match does not stop the search.
        QTest::newRow("a line of a megabyte") << QByteArray(1 << 20, 'x') + "\nFACTURA,Impresora 1\n" << "FACTURA"
                                              << "Impresora 1";
    }

    void nombreImpresora()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, logical);
        QFETCH(QString, printer);
        writePrinters(file);
        // "anterior" is the default; every row has a readable file, so it is never returned.
        const QString got = m_dm->nombre_impresora(logical, QStringLiteral("anterior"));
        QCOMPARE(got, printer);
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    void nombreImpresoraWithoutFile()
    {
        const QString path = m_site->file(QStringLiteral("impresoras.cfg"));
        QVERIFY(QFile::remove(path));
        QCOMPARE(m_dm->nombre_impresora(QStringLiteral("FACTURA"), QStringLiteral("anterior")),
                 QStringLiteral("anterior"));
        // With one argument the default is an empty string.
        QCOMPARE(m_dm->nombre_impresora(QStringLiteral("FACTURA")), QString());
        const QString message = QStringLiteral("Error abriendo el archivo") + path;
        // Each call shows one dialog, the phrase followed directly by the path.
        QCOMPARE(m_dialogs->texts(), (QStringList{message, message}));
    }

    // ---- rights, numbers, words, last connection

    void valideAcceso_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QString>("user");
        QTest::addColumn<Derecho>("derecho");
        QTest::addColumn<bool>("allowed");

        // An administrator is allowed any right.
        QTest::newRow("administrator") << true << "CAJERO" << Derecho::CierreCaja << true;
        QTest::newRow("row with S") << false << "CAJERO" << Derecho::EditarTerceros << true;
        QTest::newRow("row with N") << false << "CAJERO" << Derecho::CierreCaja << false;
        // No row for the right refuses it, as an N row does.
        QTest::newRow("no row for the right") << false << "CAJERO" << Derecho::VerExistencia << false;
        // A user with no rows at all; the apostrophe in the name must not break the lookup.
        QTest::newRow("user without rows") << false << "O'NEIL" << Derecho::EditarTerceros << false;
    }

    void valideAcceso()
    {
        QFETCH(bool, administrator);
        QFETCH(QString, user);
        QFETCH(Derecho, derecho);
        QFETCH(bool, allowed);
        m_sesion.es_administrador = administrator;
        m_sesion.usuario = user;
        if (administrator)
            m_dm->Quorbit().close();  // proves that no query runs
        QCOMPARE(m_dm->valide_acceso(derecho), allowed);
    }

    // Without the right the user reads the refusal, in the words each has always had; with it,
    // nothing is shown.
    void exijaAcceso_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<Derecho>("derecho");
        QTest::addColumn<QString>("message");  // empty: the user holds the right
        const QString minuscula = QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");
        QTest::newRow("held") << "CAJERO" << Derecho::EditarTerceros << QString();
        QTest::newRow("row with N") << "CAJERO" << Derecho::CierreCaja << minuscula;
        QTest::newRow("no row") << "CAJERO" << Derecho::VerExistencia << minuscula;
        // This refusal is written with a capital C; the other rows expect lower case.
        QTest::newRow("creating a third party, capital C") << "O'NEIL" << Derecho::EditarTerceros
                                                           << QStringLiteral("Acceso no permitido. Comuníquese con el "
                                                                             "administrador del sistema.");
    }

    void exijaAcceso()
    {
        QFETCH(QString, user);
        QFETCH(Derecho, derecho);
        QFETCH(QString, message);
        m_sesion.usuario = user;
        // True with no dialog when the right is held; false with exactly one dialog otherwise.
        QCOMPARE(m_dm->exija_acceso(derecho), message.isEmpty());
        QCOMPARE(m_dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void amountInWords()
    {
        // The texts are compared whole, including the double blank before M/CTE.
        QCOMPARE(m_dm->numero_a_letras(db::Money::fromInteger(1500)), QStringLiteral("UN MIL QUINIENTOS PESOS  M/CTE"));
        // Below one peso only the cents part is written.
        QCOMPARE(m_dm->numero_a_letras(*db::Money::parse(QStringLiteral("0.50"))),
                 QStringLiteral("PESOS 50 CENTAVOS M/CTE"));
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    void amountInWordsWithoutItsKeys()
    {
        const Llave *keys[] = {&llaves::MonedaEnLetras, &llaves::FinalEnLetras, &llaves::FraccionEnLetras};
        for (const Llave *key : keys)
            removeConfig(*key);
        m_dm->cargue_configuracion();

        // Zero and negative amounts give an empty string before any key is read.
        QCOMPARE(m_dm->numero_a_letras(db::Money()), QString());
        QCOMPARE(m_dm->numero_a_letras(db::Money::fromInteger(-5)), QString());
        QVERIFY(m_dialogs->texts().isEmpty());  // zero and less read nothing

        // Whole pesos are still spelled without the keys.
        QVERIFY(m_dm->numero_a_letras(db::Money::fromInteger(1)).startsWith(QLatin1String("UN ")));
        QStringList missing;
        for (const Llave *key : keys)
            missing << QStringLiteral("No se encontró la configuración ") + key->texto_nombre();
        QCOMPARE(m_dialogs->texts(), missing);  // read in this order: currency, closing, cents
    }

    // The numbers the company database stores for each right and document type: renumbering
    // one would read other rows.
    void catalogueNumbers()
    {
        const QList<std::pair<Derecho, int>> rights = {
            {Derecho::VerExistencia, 4}, {Derecho::EditarTerceros, 10}, {Derecho::BorrarTerceros, 12},
            {Derecho::BorrarOcupacion, 22}, {Derecho::TiposVehiculo, 70}, {Derecho::CierreCaja, 115}};
        // Each right's enum value must equal the number stored for it.
        for (const auto &[right, number] : rights)
            QCOMPARE(static_cast<int>(right), number);
        const QList<std::pair<TipoDocumento, int>> types = {
            {TipoDocumento::Factura, 31}, {TipoDocumento::Ingreso, 38}, {TipoDocumento::ReciboCaja, 61},
            {TipoDocumento::Cierre, 120}, {TipoDocumento::Sesion, 131}};
        for (const auto &[type, number] : types) {
            // codigo and codigo_sql must give the same number, as an int and as SQL text.
            QCOMPARE(codigo(type), number);
            QCOMPARE(codigo_sql(type), QString::number(number));
        }
    }

    // Pads to six digits with leading zeros.
    void completeNumero() { QCOMPARE(m_dm->complete_numero(QStringLiteral("7")), QStringLiteral("000007")); }

    void conecteGeneralStampsTheLastConnection_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("as stored") << "CAJERO";
        QTest::newRow("typed in lower case") << "cajero";
    }

    void conecteGeneralStampsTheLastConnection()
    {
        QFETCH(QString, user);
        // A separate connection to the general database, to set and read FECCON directly.
        db::Connection general = m_site->general();
        // Sets every user's date to an old value, so only a fresh stamp can fall inside the span.
        general.execute(QStringLiteral("UPDATE USUARIO SET FECCON = '2001/01/01'"));
        fixtures::ClockSpan conexion;
        m_dm->conecte_general(m_site->serverEntry(), user, QStringLiteral("cajero"));
        // Closes the span right after the connect, so the stamp must fall between its start and
        // end.
        conexion.end();
        QVERIFY(m_dm->ConGeneral().isOpen());
        const db::Row row = general.queryFirst(QStringLiteral("SELECT FECCON FROM USUARIO WHERE USUA_COD = 'CAJERO'"));
        // CAJERO's row is stamped even when the user was typed in lower case.
        QVERIFY(conexion.contains(row.at(0).toDate()));
        const db::Row admin = general.queryFirst(QStringLiteral("SELECT FECCON FROM USUARIO WHERE USUA_COD = 'ADMIN'"));
        QCOMPARE(admin.at(0).toDate(), QDate(2001, 1, 1));  // only the connecting user
    }
};

// QTEST_MAIN supplies main, creating the application object and running every private slot.
QTEST_MAIN(tst_dm)
#include "tst_dm.moc"
