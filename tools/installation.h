#pragma once

#include "empresa/datos.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Connection;
struct ConnectParams;
}

// Creates what a site needs to run the program: the application directory with its files,
// the settings-store value that points at it, the general database, the company database
// (the owner's company, or the demo company "001") and the users.
namespace installation {

struct User {
    QString code;
    QString password;
};

struct Options {
    QString appDirectory;     // files beside the program; also the database root without a server
    QString serverHost;       // empty: embedded databases under appDirectory
    QString serverDirectory;  // base directory on the server (databases under <it>/datos)
    QString adminUser = QStringLiteral("SYSDBA");
    QString adminPassword;    // server administrator; unused without a server
    QList<User> users = {{QStringLiteral("CAJERO"), QStringLiteral("cajero")},
                         {QStringLiteral("ADMIN"), QStringLiteral("admin")}};
    bool overwrite = false;
    bool skipIfExists = false;
    bool machineWideSetting = false;
    QString sqlDirectory;     // where the schema and demo scripts are
    // The owner's company; without it, the demo company "001" with its data and the users above.
    std::optional<empresa::Instalacion> empresa;
};

enum class Database { General, Company };

// The schema scripts: PQ_SQL_DIR when set, else the sql/ folder of the checkout.
QString defaultSqlDirectory();
// What a new database holds beside its schema: nothing (the tests' own rows), what every company
// starts with (municipalities, payment forms, print formats...), or that and the demo's data.
enum class Contenido { Vacio, Base, Demostracion };
// Runs the scripts of one database with its content and grants every object to every account:
// the program checks its users' rights itself. A company gets every configuration key of the
// program's list with a new company's value; the demo then gives a few its own.
void loadSchema(db::Connection &connection, Database which, Contenido contenido, const QString &sqlDirectory);
// The municipalities the company databases are loaded with, by DANE code.
QMap<QString, QString> cities(const QString &sqlDirectory);

// The options as the tool works with them: an absolute application directory (required when
// needsDirectory), the server's directory with a server, the scripts' folder.
Options completed(const Options &options, bool needsDirectory);
// The server administrator on a server, the owner through the embedded engine.
db::ConnectParams adminParams(const Options &options, const QString &database);
bool databaseExists(const Options &options, const QString &database);
// The codes of the companies in the general database whose database exists.
QStringList companies(const Options &options);

// "host:/dir" with a server, the application directory without one.
QString serverEntry(const Options &options);
QString generalDatabase(const Options &options);
QString companyDatabase(const Options &options, const QString &company);

// Writes SERVIDORES.cfg, impresoras.cfg, cnfptocaj.ini, cnfptobal.ini and the settings value.
// A workstation of a multi-workstation site needs only this.
void writeWorkstation(const Options &options, QStringList &log);

// Makes a self-signed certificate with its private key in a PKCS#12 file: path, password and
// holder's name. The electronic documents' rules have one (electronico::cree_certificado_prueba);
// the tool is handed it, for it draws nothing.
using CertificateMaker = std::function<void(const QString &path, const QString &password, const QString &name)>;

// Switches the demo company's electronic equivalent documents on, in the tax authority's test
// environment: a self-made PKCS#12 certificate in the application directory with a random
// password kept in the configuration, a demo software identifier, PIN and test set, the
// authorisation of the demo prefix, and a web service address on this machine that nobody
// answers, so that the documents wait in the queue instead of reaching the authority signed by a
// certificate it does not know. The tool's "crear" does it after create().
void demoElectronicIssue(const Options &options, const CertificateMaker &makeCertificate, QStringList &log);
// The certificate demoElectronicIssue makes, relative to the application directory.
inline const QString kDemoCertificate = QStringLiteral("certificado-demo.p12");

// The whole installation: the owner's company with its administrator, or the demo with every
// user of options.users. Nothing is left of it when a step fails. Without a server the
// application directory and the database files are left readable by their owner alone (unless
// the directory is stored for every user of the machine). Throws db::DbError or
// std::runtime_error with a Spanish message. Returns false (and does nothing) when it exists and
// skipIfExists is set.
bool create(const Options &options, QStringList &log);

// Sets a user's password in an existing installation: the hash in the general database and, with
// a server, the server account's password. A general database made before the hashes were kept
// gets their table first. The user must have a row in USUARIO; the password must not be empty.
void setPassword(const Options &options, const User &user, QStringList &log);

// The table of the configuration keys, in Markdown, as the README shows it.
QString tablaLlaves();

} // namespace installation
