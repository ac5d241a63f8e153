// parqueaderos-admin: creates installations of the parking point of sale.
#include "data/db/error.h"
#include "electronico/firma.h"
#include "tools/backup.h"
#include "tools/installation.h"
#include "tools/upgrade.h"

#include "empresa/datos.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTextStream>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {

// A line from standard input after its prompt; on a terminal a secret one without echo, so that
// it stays out of sight, the shell's history and the process list.
QString readLine(QTextStream &in, QTextStream &out, const QString &prompt, bool secret)
{
    // The echo goes off before the prompt shows: nothing typed after it is ever shown.
    termios saved{};
    const bool quiet = secret && isatty(STDIN_FILENO);
    if (quiet) {
        tcgetattr(STDIN_FILENO, &saved);
        termios hidden = saved;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    }
    out << prompt << Qt::flush;
    const QString line = in.readLine();
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        out << '\n' << Qt::flush;
    }
    if (line.isNull())
        throw std::runtime_error("Se terminó la entrada antes de completar los datos; no se hizo nada.");
    return line;
}

// The owner's company from the values given (file, then options over it); in a terminal every
// value not given is asked with its default and checked at once, and the summary is confirmed.
// Throws with every wrong or missing value named, before anything is created.
empresa::Instalacion ownerCompany(const QMap<QString, QString> &given, const QString &sqlDirectory, QTextStream &out)
{
    const empresa::Contexto context{installation::cities(sqlDirectory), QDate::currentDate()};
    if (!isatty(STDIN_FILENO)) {
        const empresa::Lectura read = empresa::lea(given, context);
        if (!read.errores.isEmpty())
            throw std::runtime_error(
                (QStringLiteral("No se creó nada:\n") + read.errores.join(u'\n')).toStdString());
        return read.instalacion;
    }
    QTextStream in(stdin);
    out << QStringLiteral("Datos de la empresa (Enter acepta lo que va entre corchetes):\n");
    for (;;) {
        empresa::Instalacion company;
        bool typesEnded = false;
        for (const empresa::Campo &field : empresa::campos()) {
            const bool isType = field.llave.startsWith(QLatin1String("tipo")) && field.llave != QLatin1String("tipo_organizacion");
            if (isType && typesEnded && !given.contains(field.llave))
                continue;
            for (;;) {
                QString value;
                if (given.contains(field.llave)) {
                    value = given.value(field.llave);
                } else {
                    const QString shown = field.secreto || field.inicial.isEmpty() ? QString()
                                                                                   : QStringLiteral(" [%1]").arg(field.inicial);
                    value = readLine(in, out, field.pregunta + shown + QStringLiteral(": "), field.secreto);
                    if (value.trimmed().isEmpty() && !field.secreto)
                        value = field.inicial;
                    if (field.secreto && !value.isEmpty() &&
                        readLine(in, out, QStringLiteral("Repita la clave: "), true) != value) {
                        out << QStringLiteral("  Las claves no coinciden.\n");
                        continue;
                    }
                }
                if (value.trimmed().isEmpty() && (field.opcional || isType)) {
                    typesEnded = typesEnded || isType;
                    break;
                }
                const std::optional<QString> error = field.ponga(company, value, context);
                if (!error)
                    break;
                out << QStringLiteral("  ") << *error << '\n';
                if (given.contains(field.llave))
                    throw std::runtime_error((QStringLiteral("No se creó nada: ") + *error).toStdString());
            }
        }
        const QStringList errors = empresa::errores(company, context);
        if (!errors.isEmpty())
            throw std::runtime_error((QStringLiteral("No se creó nada:\n") + errors.join(u'\n')).toStdString());
        out << QStringLiteral("\nResumen:\n") << empresa::resumen(company, context);
        const QString answer =
            readLine(in, out, QStringLiteral("¿Crear la instalación con estos datos? (s: crear, n: corregir, c: cancelar) "), false)
                .trimmed()
                .toLower();
        if (answer == QLatin1String("s") || answer == QLatin1String("si") || answer == QLatin1String("sí"))
            return company;
        if (answer == QLatin1String("c"))
            throw std::runtime_error("Cancelado; no se creó nada.");
        out << QStringLiteral("De nuevo (Enter acepta lo que va entre corchetes):\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parqueaderos-admin"));
    // Amounts are typed and shown as in Colombia ("3.000").
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Crea instalaciones del punto de venta de parqueaderos.\n"
        "  crear     la instalación de la empresa del dueño: directorio de la aplicación, bases de datos, su\n"
        "            empresa, punto de venta, resolución de la DIAN, tipos de vehículo y administrador; los datos\n"
        "            se preguntan en la terminal, o van en --desde ARCHIVO (dato = valor) o en opciones --dato\n"
        "            (ver README). Con --demo, la de demostración (empresa 001, usuarios CAJERO y ADMIN, con el\n"
        "            documento equivalente electrónico en el ambiente de habilitación)\n"
        "  estacion  solo los archivos de una estación que usa un servidor ya instalado\n"
        "  clave     cambia la clave de un usuario (--usuario; la clave nueva con --clave o por la entrada\n"
        "            estándar), también la de su cuenta en el servidor\n"
        "  actualizar  lleva las bases de datos a la versión del esquema de este programa; antes las respalda\n"
        "            (en --destino, o en la carpeta respaldos del directorio de la aplicación)\n"
        "  respaldar respalda con gbak las bases de datos en la carpeta --destino; --conservar N deja solo\n"
        "            los N respaldos más nuevos de cada base de datos\n"
        "  restaurar restaura el respaldo --archivo en la base de datos nueva --destino y verifica sus cifras;\n"
        "            nunca sobre una existente sin --sobrescribir\n"
        "  llaves    la tabla de las llaves de configuración (la del README)"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("orden"), QStringLiteral("crear | estacion | clave | actualizar | respaldar | restaurar | llaves"));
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
                                             QStringLiteral("Clave del usuario ADMIN (admin); sin --demo, la del administrador de la empresa."),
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
    const QCommandLineOption target(QStringLiteral("destino"),
                                    QStringLiteral("Carpeta de los respaldos, o base de datos que crea \"restaurar\"."),
                                    QStringLiteral("ruta"));
    const QCommandLineOption backupFile(QStringLiteral("archivo"), QStringLiteral("Respaldo (.fbk) que se restaura."),
                                        QStringLiteral("archivo"));
    const QCommandLineOption keep(QStringLiteral("conservar"),
                                  QStringLiteral("Respaldos de cada base de datos que se conservan (0: todos)."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("\"crear\" hace la instalación de demostración."));
    const QCommandLineOption from(QStringLiteral("desde"),
                                  QStringLiteral("Archivo con los datos de la empresa de \"crear\" (dato = valor)."),
                                  QStringLiteral("archivo"));
    parser.addOptions({dir, host, hostDir, adminUser, adminPassword, cashierPassword, managerPassword, overwrite,
                       ifMissing, machineWide, user, newPassword, target, backupFile, keep, demo, from});
    // Each value of the owner's company is also an option: --nombre, --nit, --rango-hasta...
    QList<std::pair<QString, QCommandLineOption>> companyOptions;
    for (const empresa::Campo &field : empresa::campos()) {
        // The administrator's password is --clave-administrador, as for the demo.
        if (field.secreto) {
            companyOptions.append({field.llave, managerPassword});
            continue;
        }
        QCommandLineOption option(QString(field.llave).replace(u'_', u'-'), field.pregunta, QStringLiteral("valor"));
        parser.addOption(option);
        companyOptions.append({field.llave, option});
    }
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    if (command == QLatin1String("llaves")) {
        out << installation::tablaLlaves();
        return 0;
    }
    const QStringList commands = {QStringLiteral("crear"), QStringLiteral("estacion"), QStringLiteral("clave"),
                                  QStringLiteral("actualizar"), QStringLiteral("respaldar"), QStringLiteral("restaurar")};
    if (!commands.contains(command)) {
        err << QStringLiteral("Indique la orden: crear, estacion, clave, actualizar, respaldar, restaurar o llaves.\n");
        parser.showHelp(2);
    }
    bool keepIsNumber = false;
    const int keepCount = parser.value(keep).toInt(&keepIsNumber);
    if (!keepIsNumber || keepCount < 0) {
        err << QStringLiteral("--conservar debe ser un número entero (0: todos).\n");
        return 2;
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
        } else if (command == QLatin1String("actualizar")) {
            installation::upgrade(options, parser.value(target), log);
        } else if (command == QLatin1String("respaldar")) {
            installation::backup(options, parser.value(target), keepCount, log);
        } else if (command == QLatin1String("restaurar")) {
            installation::restore(options, parser.value(backupFile), parser.value(target), options.overwrite, log);
        } else if (command == QLatin1String("clave")) {
            if (!parser.isSet(user))
                throw std::runtime_error("Falta el usuario (--usuario).");
            QTextStream in(stdin);
            const QString password =
                parser.isSet(newPassword)
                    ? parser.value(newPassword)
                    : readLine(in, out, isatty(STDIN_FILENO) ? QStringLiteral("Clave nueva: ") : QString(), true);
            installation::setPassword(options, {parser.value(user), password}, log);
        } else if (parser.isSet(demo)) {
            if (installation::create(options, log)) {
                installation::demoElectronicIssue(options, electronico::cree_certificado_prueba, log);
                log << QStringLiteral("Instalación de demostración creada. Usuarios: CAJERO y ADMIN, empresa 001.");
            }
        } else {
            QMap<QString, QString> given;
            if (parser.isSet(from)) {
                QFile file(parser.value(from));
                if (!file.open(QIODevice::ReadOnly))
                    throw std::runtime_error(
                        QStringLiteral("No se pudo leer el archivo %1; no se creó nada.").arg(file.fileName()).toStdString());
                QStringList errors;
                given = empresa::lea_archivo(QString::fromUtf8(file.readAll()), errors);
                if (!errors.isEmpty())
                    throw std::runtime_error(
                        (QStringLiteral("No se creó nada; en %1:\n").arg(file.fileName()) + errors.join(u'\n')).toStdString());
            }
            for (const auto &[key, option] : companyOptions)
                if (parser.isSet(option))
                    given.insert(key, parser.value(option));
            options.empresa = ownerCompany(given, installation::completed(options, false).sqlDirectory, out);
            if (installation::create(options, log))
                log << QStringLiteral("Instalación creada. Ingrese al programa con el usuario %1 y su clave.")
                           .arg(options.empresa->administrador);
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
