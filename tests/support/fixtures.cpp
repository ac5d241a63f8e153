#include "fixtures.h"
#include "version1.h"

#include "core/appdir.h"
#include "data/codigotiquete.h"
#include "data/sqltext.h"
#include "tools/installation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fixtures {

SharedTempDir::SharedTempDir()
{
    ::chmod(m_dir.path().toLocal8Bit().constData(), 0777);
}

QString sqlDir() { return installation::defaultSqlDirectory(); }

db::ConnectParams serverAdmin(const QString &database)
{
    QString user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    QString password = qEnvironmentVariable("ISC_PASSWORD");
    if (password.isEmpty()) {
        QFile file(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
        if (file.open(QIODevice::ReadOnly)) {
            static const QRegularExpression re(QStringLiteral("^ISC_PASSWORD=\"?([^\"\\n]*)\"?"),
                                               QRegularExpression::MultilineOption);
            password = re.match(QString::fromLatin1(file.readAll())).captured(1);
        }
    }
    return {database, user, password};
}

db::ConnectParams embedded(const QString &database, const QString &user) { return {database, user, QString()}; }

bool serverRunning()
{
    try {
        db::Connection::attach(serverAdmin(QStringLiteral("localhost:/nonexistent/probe.fdb")));
    } catch (const db::DbError &e) {
        return e.kind() != db::ErrorKind::ServerNotReachable && e.kind() != db::ErrorKind::HostNotFound;
    }
    return true;
}

namespace {

// One lock per process, shared by the fixtures that nest in it (a site inside a test that
// already holds accounts): a second flock of the same process on its own would wait forever.
int s_lock = -1;
int s_lockHolders = 0;

void takeAccountsLock()
{
    if (s_lockHolders++ > 0)
        return;
    // In the temporary folder every user shares; the lock ends with its holder, also on a crash.
    const QByteArray path = (QDir::tempPath() + QStringLiteral("/parqueaderos-cuentas-del-servidor.lock")).toLocal8Bit();
    const mode_t mask = ::umask(0);
    s_lock = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ::umask(mask);
    if (s_lock < 0) {
        --s_lockHolders;
        throw db::DbError(QStringLiteral("no se pudo abrir el candado de las cuentas del servidor ") + QString::fromLocal8Bit(path));
    }
    while (::flock(s_lock, LOCK_EX) != 0 && errno == EINTR) {
    }
}

void giveAccountsLockBack()
{
    if (--s_lockHolders == 0) {
        ::close(s_lock);
        s_lock = -1;
    }
}

} // namespace

ServerAccounts::ServerAccounts() { takeAccountsLock(); }

ServerAccounts::~ServerAccounts()
{
    for (const auto &[user, database] : m_accounts) {
        try {
            db::Connection c = db::Connection::attach(serverAdmin(database));
            c.execute(QStringLiteral("DROP USER \"%1\"").arg(user.toUpper()));
        } catch (const db::DbError &e) {
            // Never created (the installation failed first), or the server is gone.
            qWarning("server account %s not dropped: %s", qPrintable(user), qPrintable(e.message()));
        }
    }
    giveAccountsLockBack();
}

QString ServerAccounts::scratchDatabase()
{
    if (!m_scratch) {
        m_scratch = std::make_unique<SharedTempDir>();
        db::Connection::create(serverAdmin(QStringLiteral("localhost:") + m_scratch->file(QStringLiteral("cuentas.fdb"))));
    }
    return QStringLiteral("localhost:") + m_scratch->file(QStringLiteral("cuentas.fdb"));
}

void ServerAccounts::create(const QString &user, const QString &password, const QString &database)
{
    const QString through = database.isEmpty() ? scratchDatabase() : database;
    m_accounts.append({user, through});
    db::Connection c = db::Connection::attach(serverAdmin(through));
    // Quoted: ADMIN is a reserved word of the user statements.
    c.execute(QStringLiteral("CREATE OR ALTER USER \"%1\" PASSWORD %2").arg(user.toUpper(), sqltext::text(password)));
}

void ServerAccounts::adopt(const QString &user, const QString &database) { m_accounts.append({user, database}); }

namespace {

QString buildTemplate(const QString &name, installation::Database which)
{
    static QTemporaryDir templates;
    const QString path = templates.path() + u'/' + name;
    if (!QFile::exists(path)) {
        db::Connection c = db::Connection::create(embedded(path));
        installation::loadSchema(c, which, installation::Contenido::Vacio, sqlDir());
    }
    return path;
}

QString copyTemplate(const QString &templatePath, const QString &path)
{
    QFile::remove(path);
    if (!QFile::copy(templatePath, path))
        throw db::DbError(QStringLiteral("no se pudo copiar la base de datos a ") + path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    return path;
}

} // namespace

void quite_llave(db::Connection &company, const Llave &llave)
{
    company.execute(QStringLiteral("DELETE FROM CONFIGURACION WHERE CONF_MODULO = ? AND CONF_CATEGORIA = ? AND "
                                   "CONF_PROPIEDAD = ?"),
                    {llave.texto_modulo(), llave.texto_grupo(), llave.texto_nombre()});
}

QString codigo_tiquete(db::Connection &company, const QString &placa)
{
    const db::Row r = company.queryFirst(QStringLiteral("select first 1 parq_id, parq_fecini, parq_horaini from parqueadero "
                                                        "where parq_vehiculo = ? order by parq_id desc"),
                                         {placa});
    return r.isEmpty() ? QString() : codigotiquete::codigo(r.at(0).toInt(), QDateTime(r.at(1).toDate(), r.at(2).toTime()));
}

QString createCompanyDatabase(const QString &path)
{
    return copyTemplate(buildTemplate(QStringLiteral("company.fdb"), installation::Database::Company),
                        path);
}

QString createGeneralDatabase(const QString &path)
{
    return copyTemplate(buildTemplate(QStringLiteral("general.fdb"), installation::Database::General), path);
}

} // namespace fixtures

namespace fixtures {

DemoSite::DemoSite(bool server, Esquema esquema)
{
    ApplicationDirectory::useSettingsFile(m_dir.file(QStringLiteral("settings.ini")));
    m_options.appDirectory = directory();
    if (server) {
        m_options.serverHost = QStringLiteral("localhost");
        m_options.serverDirectory = m_dir.file(QStringLiteral("server"));
        m_options.adminPassword = serverAdmin(QString()).password;
        // Taken before the installation creates the accounts, given back after they are dropped.
        m_accounts = std::make_unique<ServerAccounts>();
        for (const installation::User &user : m_options.users)
            m_accounts->adopt(user.code, installation::generalDatabase(m_options));
    }
    if (esquema == Esquema::Version1) {
        instale_version1(m_options);
        return;
    }
    QStringList log;
    installation::create(m_options, log);
}

DemoSite::~DemoSite() { ApplicationDirectory::useSettingsFile(QString()); }

void DemoSite::adopte_cuenta(const QString &usuario)
{
    if (m_accounts)
        m_accounts->adopt(usuario, installation::generalDatabase(m_options));
}

QString DemoSite::serverEntry() const { return installation::serverEntry(m_options); }

db::Connection DemoSite::company(const QString &user)
{
    const QString path = installation::companyDatabase(m_options, QStringLiteral("001"));
    return db::Connection::attach(m_options.serverHost.isEmpty() ? embedded(path, user) : serverAdmin(path));
}

db::Connection DemoSite::general(const QString &user)
{
    const QString path = installation::generalDatabase(m_options);
    return db::Connection::attach(m_options.serverHost.isEmpty() ? embedded(path, user) : serverAdmin(path));
}

} // namespace fixtures
