// parqueaderos-admin: creates installations of the parking point of sale.
#include "data/db/error.h"
#include "electronico/firma.h"
#include "tools/installation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {

// The new password from standard input, without echo on a terminal, so that it stays out of the
// shell's history and the process list.
QString readPassword(QTextStream &out)
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        out << QStringLiteral("Clave nueva: ") << Qt::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        out << '\n' << Qt::flush;
    }
    return password;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parqueaderos-admin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Crea instalaciones del punto de venta de parqueaderos.\n"
        "  crear     directorio de la aplicación, bases de datos (empresa 001 de demostración, con el documento\n"
        "            equivalente electrónico en el ambiente de habilitación) y usuarios\n"
        "  estacion  solo los archivos de una estación que usa un servidor ya instalado\n"
        "  clave     cambia la clave de un usuario (--usuario; la clave nueva con --clave o por la entrada\n"
        "            estándar), también la de su cuenta en el servidor\n"
        "  llaves    la tabla de las llaves de configuración (la del README)"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("orden"), QStringLiteral("crear | estacion | clave | llaves"));
    const QCommandLineOption dir(QStringLiteral("directorio"), QStringLiteral("Directorio de la aplicación."),
                                 QStringLiteral("ruta"));
    const QCommandLineOption host(QStringLiteral("servidor"),
                                  QStringLiteral("Servidor Firebird; sin él se usa el motor embebido."),
                                  QStringLiteral("equipo"));
    const QCommandLineOption hostDir(QStringLiteral("ruta-servidor"),
                                     QStringLiteral("Directorio de las bases de datos en el servidor."),
                                     QStringLiteral("ruta"));
    const QCommandLineOption adminUser(QStringLiteral("usuario-admin"),
                                       QStringLiteral("Administrador del servidor (SYSDBA)."), QStringLiteral("usuario"),
                                       QStringLiteral("SYSDBA"));
    const QCommandLineOption adminPassword(QStringLiteral("clave-admin"),
                                           QStringLiteral("Clave del administrador del servidor (o ISC_PASSWORD)."),
                                           QStringLiteral("clave"));
    const QCommandLineOption cashierPassword(QStringLiteral("clave-cajero"),
                                             QStringLiteral("Clave del usuario CAJERO (cajero)."),
                                             QStringLiteral("clave"), QStringLiteral("cajero"));
    const QCommandLineOption managerPassword(QStringLiteral("clave-administrador"),
                                             QStringLiteral("Clave del usuario ADMIN (admin)."),
                                             QStringLiteral("clave"), QStringLiteral("admin"));
    const QCommandLineOption overwrite(QStringLiteral("sobrescribir"),
                                       QStringLiteral("Reemplaza una instalación existente."));
    const QCommandLineOption ifMissing(QStringLiteral("si-no-existe"),
                                       QStringLiteral("No hace nada si la instalación ya existe."));
    const QCommandLineOption machineWide(QStringLiteral("sistema"),
                                         QStringLiteral("Guarda el directorio para todos los usuarios del equipo."));
    const QCommandLineOption user(QStringLiteral("usuario"), QStringLiteral("Usuario cuya clave cambia \"clave\"."),
                                  QStringLiteral("usuario"));
    const QCommandLineOption newPassword(QStringLiteral("clave"),
                                         QStringLiteral("Clave nueva del usuario (sin ella se lee de la entrada estándar)."),
                                         QStringLiteral("clave"));
    parser.addOptions({dir, host, hostDir, adminUser, adminPassword, cashierPassword, managerPassword, overwrite,
                       ifMissing, machineWide, user, newPassword});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    if (command == QLatin1String("llaves")) {
        out << installation::tablaLlaves();
        return 0;
    }
    if (command != QLatin1String("crear") && command != QLatin1String("estacion") && command != QLatin1String("clave")) {
        err << QStringLiteral("Indique la orden: crear, estacion, clave o llaves.\n");
        parser.showHelp(2);
    }

    installation::Options options;
    options.appDirectory = parser.value(dir);
    options.serverHost = parser.value(host);
    options.serverDirectory = parser.value(hostDir);
    options.adminUser = parser.value(adminUser);
    options.adminPassword = parser.isSet(adminPassword) ? parser.value(adminPassword)
                                                        : qEnvironmentVariable("ISC_PASSWORD");
    options.users = {{QStringLiteral("CAJERO"), parser.value(cashierPassword)},
                     {QStringLiteral("ADMIN"), parser.value(managerPassword)}};
    options.overwrite = parser.isSet(overwrite);
    options.skipIfExists = parser.isSet(ifMissing);
    options.machineWideSetting = parser.isSet(machineWide);

    QStringList log;
    try {
        if (command == QLatin1String("estacion")) {
            installation::writeWorkstation(options, log);
        } else if (command == QLatin1String("clave")) {
            if (!parser.isSet(user))
                throw std::runtime_error("Falta el usuario (--usuario).");
            installation::setPassword(options, {parser.value(user), parser.isSet(newPassword) ? parser.value(newPassword)
                                                                                              : readPassword(out)},
                                      log);
        } else if (installation::create(options, log)) {
            installation::demoElectronicIssue(options, electronico::cree_certificado_prueba, log);
            log << QStringLiteral("Instalación creada. Usuarios: CAJERO y ADMIN, empresa 001.");
        }
    } catch (const db::DbError &e) {
        for (const QString &line : log)
            out << line << '\n';
        err << QStringLiteral("Error: ") << e.message() << '\n';
        return 1;
    } catch (const std::exception &e) {
        for (const QString &line : log)
            out << line << '\n';
        err << QStringLiteral("Error: ") << QString::fromStdString(e.what()) << '\n';
        return 1;
    }
    for (const QString &line : log)
        out << line << '\n';
    return 0;
}
