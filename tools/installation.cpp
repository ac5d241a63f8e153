#include "tools/installation.h"

#include "tools/backup.h"
#include "tools/upgrade.h"

#include "empresa/registro.h"

#include "data/configuration.h"
#include "data/db/connection.h"
#include "data/db/script.h"
#include "data/sqltext.h"
#include "data/tiposdocumento.h"
#include "core/appdir.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QUuid>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace installation {

namespace {

const QString kDemoCompany = QStringLiteral("001");

// The company the installation makes: the owner's, or the demo's.
QString companyCode(const Options &options) { return options.empresa ? options.empresa->empresa.codigo : kDemoCompany; }

} // namespace

db::ConnectParams adminParams(const Options &options, const QString &database)
{
    return {database, options.adminUser, options.serverHost.isEmpty() ? QString() : options.adminPassword};
}

bool databaseExists(const Options &options, const QString &database)
{
    if (options.serverHost.isEmpty())
        return QFile::exists(database);
    try {
        db::Connection::attach(adminParams(options, database));
        return true;
    } catch (const db::DbError &e) {
        if (e.kind() == db::ErrorKind::FileNotFound)
            return false;
        throw;
    }
}

namespace {

void fail(const QString &message) { throw std::runtime_error(message.toStdString()); }

bool isLocalHost(const QString &host)
{
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("No se pudo escribir el archivo ") + path);
}

void writeTextFile(const QString &path, const QString &text) { writeFile(path, text.toLatin1()); }

// Serial settings with the defaults of a drawer that the control lines do not drive.
QString serialDefaults()
{
    return QStringLiteral("[ComPort1]\nPort=COM1\nBaudRate=9600\nStopBits=1\nDataBits=8\nParity=None\n"
                          "FlowControl=None\n");
}

// The server (another OS user) must be able to create the database files in the directories.
void prepareServerDirectories(const Options &options, QStringList &log)
{
    if (!isLocalHost(options.serverHost)) {
        log << QStringLiteral("El directorio %1/datos/%2 debe existir en el servidor %3 y el usuario del "
                              "servidor Firebird debe poder escribir en él.")
                   .arg(options.serverDirectory, companyCode(options), options.serverHost);
        return;
    }
    const QString companyDir = options.serverDirectory + QStringLiteral("/datos/") + companyCode(options);
    if (!QDir().mkpath(companyDir))
        fail(QStringLiteral("No se pudo crear el directorio ") + companyDir);
    if (getuid() == 0) {
        if (const passwd *pw = getpwnam("firebird")) {
            // The server's alone: nobody else on the machine reads the database files.
            for (const QString &dir : {options.serverDirectory, options.serverDirectory + QStringLiteral("/datos"),
                                       companyDir})
                if (chown(dir.toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid) != 0 ||
                    chmod(dir.toLocal8Bit().constData(), 0700) != 0)
                    fail(QStringLiteral("No se pudo asignar el directorio %1 al usuario firebird").arg(dir));
        }
    }
}

void dropIfExists(const Options &options, const QString &database)
{
    if (!databaseExists(options, database))
        return;
    db::Connection c = db::Connection::attach(adminParams(options, database));
    c.dropDatabase();
}

db::Connection createDatabase(const Options &options, const QString &path, Database which, QStringList &log)
{
    {
        db::Connection c = db::Connection::create(adminParams(options, path));
        loadSchema(c, which, options.empresa ? Contenido::Base : Contenido::Demostracion, options.sqlDirectory);
    }
    // Loaded without waiting for the disk; from now on every commit reaches it.
    db::Connection::setForcedWrites(adminParams(options, path), true);
    log << QStringLiteral("Base de datos creada: ") + path;
    return db::Connection::attach(adminParams(options, path));
}

// The embedded engine checks no password: the program reads the hash as the user signing in.
void preparePasswords(db::Connection &general, const Options &options)
{
    if (options.serverHost.isEmpty())
        general.execute(QStringLiteral("GRANT SELECT ON CLAVE_USUARIO TO PUBLIC"));
}

// The user's hash and, with a server, the server account's password: the two always agree.
void storePassword(db::Connection &general, const Options &options, const User &user, QStringList &log)
{
    const QString code = user.code.trimmed().toUpper();
    if (const std::optional<QString> error = empresa::revise_usuario(code))
        fail(*error);
    const bool administrator =
        general.queryFirst(QStringLiteral("select 1 from usuario where usua_cod = ? and usua_admin = 'S'"), {code}).size() > 0;
    empresa::guarde_clave(general, code, user.password, options.serverHost.isEmpty() ? nullptr : &general, administrator);
    if (!options.serverHost.isEmpty())
        log << QStringLiteral("Cuenta del servidor con su clave: ") + code;
    log << QStringLiteral("Clave asignada al usuario ") + code;
}

// An embedded installation is its owner's alone: whoever reads the database files can read every
// record without a password, and the configuration keeps the signing certificate's password.
void protectEmbeddedFiles(const Options &options, QStringList &log)
{
    if (!options.serverHost.isEmpty() || options.machineWideSetting)
        return;
    const QString datos = options.appDirectory + QStringLiteral("/datos");
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    const auto ownerDir = owner | QFile::ExeOwner;
    bool ok = QFile::setPermissions(options.appDirectory, ownerDir) && QFile::setPermissions(datos, ownerDir) &&
              QFile::setPermissions(datos + u'/' + companyCode(options), ownerDir) &&
              QFile::setPermissions(generalDatabase(options), owner) &&
              QFile::setPermissions(companyDatabase(options, companyCode(options)), owner);
    if (!ok)
        fail(QStringLiteral("No se pudieron restringir los permisos de ") + options.appDirectory);
    log << QStringLiteral("Directorio y bases de datos legibles solo por su dueño: ") + options.appDirectory;
}

// What the demo company says in its configuration beside the values of any new company.
void demoConfiguration(db::Connection &company)
{
    llaves::guarde(company, llaves::NombreCompania, QStringLiteral("Parqueadero Plaza Central S.A.S."));
    // Locked up to a month before the installation, by the server's calendar.
    const QString bloqueo =
        company.queryFirst(QStringLiteral("SELECT CAST(EXTRACT(YEAR FROM CURRENT_DATE - 31) * 10000 + EXTRACT(MONTH FROM "
                                          "CURRENT_DATE - 31) * 100 + EXTRACT(DAY FROM CURRENT_DATE - 31) AS VARCHAR(8)) "
                                          "FROM RDB$DATABASE"))
            .at(0)
            .toString();
    llaves::guarde(company, llaves::FechaBloqueo, bloqueo);
    llaves::guarde(company, llaves::CiudadSugerida, QStringLiteral("11001"));
    llaves::guarde(company, llaves::ClaveCierre, QStringLiteral("supervisor"));
}

} // namespace

QString defaultSqlDirectory()
{
    return qEnvironmentVariableIsEmpty("PQ_SQL_DIR") ? QStringLiteral(PQ_SQL_DIR) : qEnvironmentVariable("PQ_SQL_DIR");
}

void loadSchema(db::Connection &connection, Database which, Contenido contenido, const QString &sqlDirectory)
{
    // Each script with the content from which it runs.
    const QList<std::pair<QString, Contenido>> scripts =
        which == Database::General
            ? QList<std::pair<QString, Contenido>>{{QStringLiteral("version.sql"), Contenido::Vacio},
                                                   {QStringLiteral("general.sql"), Contenido::Vacio},
                                                   {QStringLiteral("claves.sql"), Contenido::Vacio},
                                                   {QStringLiteral("demo_general.sql"), Contenido::Demostracion}}
            : QList<std::pair<QString, Contenido>>{{QStringLiteral("version.sql"), Contenido::Vacio},
                                                   {QStringLiteral("company.sql"), Contenido::Vacio},
                                                   {QStringLiteral("company_logic.sql"), Contenido::Vacio},
                                                   {QStringLiteral("business_rules.sql"), Contenido::Vacio},
                                                   {QStringLiteral("point_of_sale.sql"), Contenido::Vacio},
                                                   {QStringLiteral("printing.sql"), Contenido::Vacio},
                                                   {QStringLiteral("reports.sql"), Contenido::Vacio},
                                                   {QStringLiteral("electronico.sql"), Contenido::Vacio},
                                                   {QStringLiteral("ciudades.sql"), Contenido::Base},
                                                   {QStringLiteral("base_company.sql"), Contenido::Base},
                                                   {QStringLiteral("demo_company.sql"), Contenido::Demostracion}};
    const auto run = [&](bool data) {
        for (const auto &[script, from] : scripts)
            if ((from != Contenido::Vacio) == data && contenido >= from)
                db::runScriptFile(connection, sqlDirectory + u'/' + script);
    };
    run(false);
    // The configuration keys come from the program's list; the demo then gives some of them its values.
    if (which == Database::Company)
        llaves::cree_faltantes(connection);
    run(true);
    if (contenido == Contenido::Demostracion && which == Database::Company)
        demoConfiguration(connection);
    if (which == Database::Company)
        connection.execute(QStringLiteral("EXECUTE PROCEDURE OTORGUE_PERMISOS"));
    recordNewVersion(connection);
}

QMap<QString, QString> cities(const QString &sqlDirectory)
{
    QFile file(sqlDirectory + QStringLiteral("/ciudades.sql"));
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("No se pudo leer la tabla de ciudades ") + file.fileName());
    return empresa::lea_ciudades(QString::fromUtf8(file.readAll()));
}

QString serverEntry(const Options &options)
{
    if (options.serverHost.isEmpty())
        return options.appDirectory;
    return options.serverHost + u':' + options.serverDirectory;
}

QString generalDatabase(const Options &options) { return serverEntry(options) + QStringLiteral("/datos/general.fdb"); }

QString companyDatabase(const Options &options, const QString &company)
{
    return serverEntry(options) + QStringLiteral("/datos/") + company + QStringLiteral("/quorbit.fdb");
}

namespace {

// Points the settings store of this user (or of the machine) at the application directory.
void storeDirectory(const Options &options, const QString &dir, QStringList &log)
{
    if (!options.machineWideSetting) {
        ApplicationDirectory::store(dir);
        log << QStringLiteral("Directorio de la aplicación guardado en la configuración del usuario.");
        return;
    }
    QSettings settings(QSettings::SystemScope, ApplicationDirectory::organization, ApplicationDirectory::application);
    settings.setValue(ApplicationDirectory::valueName, dir);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        fail(QStringLiteral("No se pudo guardar el directorio de la aplicación en ") + settings.fileName());
    log << QStringLiteral("Directorio de la aplicación guardado para todos los usuarios en ") + settings.fileName();
}

// A site's printer map, device settings and report layouts are its own: they are written only
// when missing.
void writeIfMissing(const QString &path, const QByteArray &bytes, bool replace, QStringList &log)
{
    if (!replace && QFile::exists(path)) {
        log << QStringLiteral("Se conserva ") + path;
        return;
    }
    writeFile(path, bytes);
}

// The report project of the chronological voucher report, shipped inside the tool.
QByteArray voucherReportProject()
{
    QFile file(QStringLiteral(":/layouts/tarvino.rav"));
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Falta el proyecto de reportes tarvino.rav en la herramienta de administración."));
    return file.readAll();
}

} // namespace

void writeWorkstation(const Options &options, QStringList &log)
{
    if (options.appDirectory.isEmpty())
        fail(QStringLiteral("Falta el directorio de la aplicación (--directorio)."));
    if (!QDir().mkpath(options.appDirectory))
        fail(QStringLiteral("No se pudo crear el directorio ") + options.appDirectory);
    const QString dir = QDir(options.appDirectory).absolutePath();
    writeTextFile(dir + QStringLiteral("/SERVIDORES.cfg"), serverEntry(options) + u'\n');
    // The shipped print formats name the printer POS80; an empty name prints on the default printer.
    writeIfMissing(dir + QStringLiteral("/impresoras.cfg"), QByteArrayLiteral("POS80,\n"), options.overwrite, log);
    writeIfMissing(dir + QStringLiteral("/cnfptocaj.ini"), serialDefaults().toLatin1(), options.overwrite, log);
    writeIfMissing(dir + QStringLiteral("/cnfptobal.ini"), serialDefaults().toLatin1(), options.overwrite, log);
    const QString reportes = dir + QStringLiteral("/facturacion/Reportes");
    if (!QDir().mkpath(reportes))
        fail(QStringLiteral("No se pudo crear el directorio ") + reportes);
    writeIfMissing(reportes + QStringLiteral("/tarvino.rav"), voucherReportProject(), options.overwrite, log);
    log << QStringLiteral("Directorio de la aplicación: ") + dir;
    log << QStringLiteral("Servidor ofrecido al ingresar: ") + serverEntry(options);
    storeDirectory(options, dir, log);
}

Options completed(const Options &input, bool needsDirectory)
{
    Options options = input;
    if (options.appDirectory.isEmpty() && needsDirectory)
        fail(QStringLiteral("Falta el directorio de la aplicación (--directorio)."));
    if (!options.appDirectory.isEmpty())
        options.appDirectory = QDir(options.appDirectory).absolutePath();
    if (!options.serverHost.isEmpty() && options.serverDirectory.isEmpty())
        fail(QStringLiteral("Con --servidor hace falta --ruta-servidor (el directorio de las bases de datos en el servidor)."));
    if (options.sqlDirectory.isEmpty())
        options.sqlDirectory = defaultSqlDirectory();
    return options;
}

QStringList companies(const Options &options)
{
    db::Connection general = db::Connection::attach(adminParams(options, generalDatabase(options)));
    QStringList codes;
    for (const db::Row &row : general.query(QStringLiteral("select comp_cod from compania order by comp_cod"))) {
        const QString code = row.at(0).toString().trimmed();
        if (databaseExists(options, companyDatabase(options, code)))
            codes << code;
    }
    return codes;
}

bool create(const Options &input, QStringList &log)
{
    const Options options = completed(input, true);
    if (options.empresa) {
        const QStringList errors = empresa::errores(*options.empresa, {cities(options.sqlDirectory), QDate::currentDate()});
        if (!errors.isEmpty())
            fail(QStringLiteral("No se creó nada:\n") + errors.join(u'\n'));
    }

    const QString general = generalDatabase(options);
    const QString company = companyDatabase(options, companyCode(options));
    const bool generalExists = databaseExists(options, general);
    const bool exists = generalExists || databaseExists(options, company);
    if (exists && options.skipIfExists) {
        storeDirectory(options, options.appDirectory, log);
        log << QStringLiteral("La instalación ya existe en %1; no se modificó.").arg(serverEntry(options));
        return false;
    }
    if (exists && !options.overwrite)
        fail(QStringLiteral("Ya existe una instalación en %1. Use --sobrescribir para reemplazarla.")
                 .arg(serverEntry(options)));

    if (options.serverHost.isEmpty())
        QDir().mkpath(options.appDirectory + QStringLiteral("/datos/") + companyCode(options));
    else
        prepareServerDirectories(options, log);
    if (exists) {
        // What is replaced may hold a lot's fiscal records: its backup comes first.
        log << QStringLiteral("Respaldo de la instalación que se reemplaza:");
        backup(options, options.appDirectory + QStringLiteral("/respaldos"), 0, log);
        for (const QString &old : generalExists ? companies(options) : QStringList())
            dropIfExists(options, companyDatabase(options, old));
        dropIfExists(options, general);
        dropIfExists(options, company);
        log << QStringLiteral("Se reemplazó la instalación anterior.");
    }

    try {
        db::Connection generalDb = createDatabase(options, general, Database::General, log);
        db::Connection companyDb = createDatabase(options, company, Database::Company, log);
        QList<User> users = options.users;
        if (options.empresa) {
            empresa::cree(generalDb, companyDb, *options.empresa);
            users = {{options.empresa->administrador, options.empresa->clave_administrador}};
            log << QStringLiteral("Empresa %1 creada: %2, NIT %3-%4.")
                       .arg(options.empresa->empresa.codigo, options.empresa->empresa.nombre, options.empresa->empresa.nit,
                            options.empresa->empresa.dv);
        }
        companyDb.close();
        preparePasswords(generalDb, options);
        for (const User &user : users)
            storePassword(generalDb, options, user, log);
        generalDb.close();
    } catch (...) {
        // Nothing half made stays behind.
        for (const QString &database : {company, general}) {
            try {
                dropIfExists(options, database);
            } catch (const std::exception &) {
            }
        }
        throw;
    }
    writeWorkstation(options, log);
    protectEmbeddedFiles(options, log);
    return true;
}

void setPassword(const Options &input, const User &user, QStringList &log)
{
    const Options options = completed(input, input.serverHost.isEmpty());
    const QString general = generalDatabase(options);
    if (!databaseExists(options, general))
        fail(QStringLiteral("No existe la base de datos general ") + general);
    db::Connection generalDb = db::Connection::attach(adminParams(options, general));
    esquema::verifique(generalDb, esquema::Base::General, serverEntry(options));
    storePassword(generalDb, options, user, log);
}

namespace {

QString randomDigits(int n)
{
    QString digits;
    for (int i = 0; i < n; ++i)
        digits += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return digits;
}

QString randomPassword()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

void demoElectronicIssue(const Options &input, const CertificateMaker &makeCertificate, QStringList &log)
{
    Options options = input;
    options.appDirectory = QDir(options.appDirectory).absolutePath();
    db::Connection general = db::Connection::attach(adminParams(options, generalDatabase(options)));
    const db::Row compania = general.queryFirst(QStringLiteral("select com_nombre from compania where comp_cod = ") +
                                                sqltext::text(kDemoCompany));
    if (compania.isEmpty())
        fail(QStringLiteral("No existe la compañía de demostración ") + kDemoCompany);
    const QString clave = randomPassword();
    const QString certificado = options.appDirectory + u'/' + kDemoCertificate;
    makeCertificate(certificado, clave, compania.at(0).toString().trimmed());
    // A private key: its owner's alone, unless every user of the machine signs with it.
    if (!options.machineWideSetting)
        QFile::setPermissions(certificado, QFile::ReadOwner | QFile::WriteOwner);

    db::Connection company = db::Connection::attach(adminParams(options, companyDatabase(options, kDemoCompany)));
    const db::Row autorizacion = company.queryFirst(
        QStringLiteral("select first 1 a.auto_numero, a.pref_pre from autorizaciones a join prefijos p on p.tido_cod = a.tido_cod "
                       "and p.pref_pre = a.pref_pre where a.tido_cod = ") +
        codigo_sql(TipoDocumento::Factura) + QStringLiteral(" order by a.auto_fecha desc"));
    const QList<std::pair<const Llave *, QString>> valores = {
        {&llaves::EmitirElectronico, QStringLiteral("SI")},
        {&llaves::Ambiente, QStringLiteral("2")},
        {&llaves::IdentificadorSoftware, QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {&llaves::PinSoftware, randomDigits(5)},
        {&llaves::SetPruebas, QUuid::createUuid().toString(QUuid::WithoutBraces)},
        // The demo's prefix plays the test set's numbering.
        {&llaves::PrefijoSetPruebas, autorizacion.isEmpty() ? QString() : autorizacion.at(1).toString().trimmed()},
        {&llaves::ResolucionNumeracion, autorizacion.isEmpty() ? QString() : autorizacion.at(0).toString().trimmed()},
        {&llaves::RutaCertificado, kDemoCertificate},
        {&llaves::ClaveCertificado, clave},
        // The demo company's RUT: a legal entity without special responsibilities.
        {&llaves::TipoOrganizacion, QStringLiteral("1")},
        {&llaves::ResponsabilidadesFiscales, QStringLiteral("R-99-PN")},
        {&llaves::CodigoProveedor, QStringLiteral("000")},
        {&llaves::DireccionServicio, QStringLiteral("http://127.0.0.1:8089/WcfDianCustomerServices.svc")}};
    for (const auto &[llave, valor] : valores)
        llaves::guarde(company, *llave, valor);
    log << QStringLiteral("Documento equivalente electrónico encendido en el ambiente de habilitación, con el "
                          "certificado de demostración ") + certificado;
}

namespace {

QString descripcion(TipoLlave tipo)
{
    switch (tipo) {
    case TipoLlave::Texto:
        return QStringLiteral("texto");
    case TipoLlave::Entero:
        return QStringLiteral("número entero");
    case TipoLlave::Decimal:
        return QStringLiteral("número");
    case TipoLlave::Fecha:
        return QStringLiteral("fecha AAAAMMDD o vacía");
    case TipoLlave::Si:
        return QStringLiteral("\"SI\" enciende");
    case TipoLlave::SalvoNo:
        return QStringLiteral("\"NO\" apaga");
    case TipoLlave::SiRecortado:
        return QStringLiteral("\"SI\" enciende, con espacios o sin ellos");
    }
    return QString();
}

QString celda(const QString &texto) { return texto.isEmpty() ? QStringLiteral("vacía") : u'"' + texto + u'"'; }

} // namespace

QString tablaLlaves()
{
    QString tabla = QStringLiteral("| Módulo | Grupo | Llave | Valor | Al crear | Uso |\n|---|---|---|---|---|---|\n");
    for (const Llave *llave : llaves::todas)
        tabla += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                     .arg(llave->texto_modulo(), llave->texto_grupo(), celda(llave->texto_nombre()),
                          descripcion(llave->tipo), celda(llave->texto_inicial()), llave->texto_uso());
    return tabla;
}

} // namespace installation
