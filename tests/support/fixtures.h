#pragma once

#include "data/db/connection.h"
#include "data/momento.h"
#include "data/llaves.h"
#include "tools/installation.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace fixtures {

// A temporary directory that the Firebird server (another OS user) may also write.
class SharedTempDir {
public:
    SharedTempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.path() + u'/' + name; }

private:
    QTemporaryDir m_dir;
};

// SYSDBA credentials of the local server, from ISC_USER/ISC_PASSWORD or the Debian password file.
db::ConnectParams serverAdmin(const QString &database);
// Embedded access needs no password; the user name is what CURRENT_USER reports.
db::ConnectParams embedded(const QString &database, const QString &user = QStringLiteral("SYSDBA"));

// Runs `undo` when the scope ends, also when a failed assertion returns early: a global hook, an
// observer or a row a test set is taken away whatever the test's outcome.
class AtScopeEnd {
public:
    explicit AtScopeEnd(std::function<void()> undo) : m_undo(std::move(undo)) {}
    ~AtScopeEnd() { m_undo(); }
    AtScopeEnd(const AtScopeEnd &) = delete;
    AtScopeEnd &operator=(const AtScopeEnd &) = delete;

private:
    std::function<void()> m_undo;
};

// A check that cannot run on this machine: under CI (CI=true), where the test command installs
// and starts everything a test needs, that is a failure; elsewhere a skip that says why.
#define REQUIRE_OR_SKIP(condition, why)                                                    \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                       \
                QFAIL(why);                                                                \
            QSKIP(why);                                                                    \
        }                                                                                  \
    } while (0)

// True when the local server answers.
bool serverRunning();
#define REQUIRE_SERVER() REQUIRE_OR_SKIP(fixtures::serverRunning(), "the local Firebird server is not running")

// Accounts of the local server for one test: each is created (or its password set again) when
// added and dropped when this ends, also when the test fails. Server accounts belong to the whole
// machine, and the security database refuses two changes of one account at once ("update
// conflicts with concurrent update"): while this lives it holds a machine-wide lock, so that a
// test running beside another one never changes or drops an account the other is using.
class ServerAccounts {
public:
    ServerAccounts();
    ~ServerAccounts();
    ServerAccounts(const ServerAccounts &) = delete;
    ServerAccounts &operator=(const ServerAccounts &) = delete;

    // Creates the account through `database` (a server database SYSDBA may attach), or through a
    // scratch database of its own when none is given.
    void create(const QString &user, const QString &password, const QString &database = QString());
    // An account someone else creates through `database` (an installation): dropped at the end.
    void adopt(const QString &user, const QString &database);

private:
    QString scratchDatabase();

    QList<std::pair<QString, QString>> m_accounts;  // user, database
    std::unique_ptr<SharedTempDir> m_scratch;
};

// The clock read before and after an action. A date or time the action took from the clock, in
// the program or in the server, lies between the two readings, also when the action crosses
// midnight: tests compare against the span, never against a second reading of the clock.
class ClockSpan {
public:
    ClockSpan() : m_from(QDateTime::currentDateTime()) {}
    // Ends the span: call it after the action.
    void end() { m_to = QDateTime::currentDateTime(); }
    bool contains(const QDate &date) const { return date >= m_from.date() && date <= to().date(); }
    // An invoice is dated by Colombia's clock, which lies a day behind UTC from midnight to 05:00.
    bool containsDiaColombia(const QDate &date) const
    {
        return date >= momento_colombia(m_from).date() && date <= momento_colombia(to()).date();
    }
    // Times are compared to the second, as the database stores them.
    bool contains(const QDateTime &moment) const
    {
        return moment.isValid() && moment.toSecsSinceEpoch() >= m_from.toSecsSinceEpoch() &&
               moment.toSecsSinceEpoch() <= to().toSecsSinceEpoch();
    }
    QDateTime from() const { return m_from; }
    QDateTime to() const { return m_to.isValid() ? m_to : QDateTime::currentDateTime(); }

private:
    QDateTime m_from, m_to;
};

// Fresh databases built from the project's schema scripts. The first call of a process builds
// a template through the embedded engine; later calls copy it.
QString createCompanyDatabase(const QString &path);
QString createGeneralDatabase(const QString &path);

QString sqlDir();

// Takes a configuration key's row away, as in a company made before the key existed.
void quite_llave(db::Connection &company, const Llave &llave);

// The code printed on the ticket of the last stay of a plate.
QString codigo_tiquete(db::Connection &company, const QString &placa);

} // namespace fixtures

namespace fixtures {

// A complete embedded installation (demo company "001", users CAJERO and ADMIN) in a temporary
// directory, with the application directory pointing at it through a private settings file.
// With server = true the databases live on the local Firebird server instead.
class DemoSite {
public:
    // Version1: the databases an installation of version 1 has (see version1.h), not yet
    // upgraded; embedded only.
    enum class Esquema { Actual, Version1 };
    explicit DemoSite(bool server = false, Esquema esquema = Esquema::Actual);
    ~DemoSite();
    QString directory() const { return m_dir.path() + QStringLiteral("/app"); }
    QString serverEntry() const;  // what SERVIDORES.cfg offers
    QString file(const QString &name) const { return directory() + u'/' + name; }
    db::Connection company(const QString &user = QStringLiteral("SYSDBA"));
    db::Connection general(const QString &user = QStringLiteral("SYSDBA"));
    const installation::Options &options() const { return m_options; }
    // A server account a test creates through the program: dropped with the installation's own.
    void adopte_cuenta(const QString &usuario);

private:
    SharedTempDir m_dir;
    std::unique_ptr<ServerAccounts> m_accounts;  // the server installation's CAJERO and ADMIN
    installation::Options m_options;
};

} // namespace fixtures
