#include "tools/upgrade.h"

#include "data/db/connection.h"
#include "data/db/script.h"
#include "tools/backup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace installation {

namespace {

const QString kStepTable = QStringLiteral("VERSION_ESQUEMA");

bool isStructure(const QString &statement)
{
    static const QRegularExpression structure(
        QStringLiteral("^\\s*(CREATE|ALTER|DROP|RECREATE|GRANT|REVOKE|COMMENT|DECLARE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return structure.match(statement).hasMatch();
}

QString stepFile(const QString &sqlDirectory, int step, esquema::Base which)
{
    return QStringLiteral("%1/pasos/%2-%3.sql")
        .arg(sqlDirectory)
        .arg(step, 3, 10, QLatin1Char('0'))
        .arg(which == esquema::Base::General ? QStringLiteral("general") : QStringLiteral("empresa"));
}

bool hasStepTable(db::Connection &database)
{
    return !database
                .queryFirst(QStringLiteral("select 1 from rdb$relations where rdb$relation_name = ?"), {kStepTable})
                .isEmpty();
}

void run(db::Transaction &transaction, const QString &sql, const QList<db::Value> &params = {})
{
    db::Statement statement(transaction, sql);
    statement.execute(params);
}

// The step's progress in the transaction of its part: parts done, and the moment it ended when
// it is whole. The first record of a database also notes version 1, dated when the file was made.
void recordProgress(db::Transaction &transaction, const esquema::Paso &step, int partsDone, bool whole)
{
    run(transaction,
        QStringLiteral("update or insert into version_esquema (vers_numero, vers_descripcion, vers_partes, vers_fecha) "
                       "values (?, ?, ?, %1) matching (vers_numero)")
            .arg(whole ? QStringLiteral("current_timestamp") : QStringLiteral("null")),
        {step.numero, QString::fromUtf8(step.descripcion), partsDone});
    run(transaction, QStringLiteral("insert into version_esquema (vers_numero, vers_descripcion, vers_partes, vers_fecha) "
                                    "select 1, 'Versión inicial', 0, mon$creation_date from mon$database "
                                    "where not exists (select 1 from version_esquema where vers_numero = 1)"));
}

QString readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("No se pudo leer el archivo %1").arg(path).toStdString());
    return QString::fromUtf8(file.readAll());
}

// A step's statements. A line "-- datos: FILE" stands for the statements of a data script of the
// schema (say, every municipality), which the creation scripts run too: written once, and safe to
// run over rows a database already has.
QString stepScript(const QString &path, const QString &sqlDirectory)
{
    static const QRegularExpression data(QStringLiteral("^-- datos: (\\S+)\\s*$"), QRegularExpression::MultilineOption);
    QString script = readScript(path);
    for (QRegularExpressionMatch m = data.match(script); m.hasMatch(); m = data.match(script))
        script.replace(m.capturedStart(), m.capturedLength(), readScript(sqlDirectory + u'/' + m.captured(1)));
    return script;
}

} // namespace

QList<QStringList> stepParts(const QString &script)
{
    QList<QStringList> parts;
    bool structure = false;
    for (const QString &statement : db::splitScript(script)) {
        const bool kind = isStructure(statement);
        if (parts.isEmpty() || kind != structure)
            parts.append(QStringList());
        structure = kind;
        parts.last() << statement;
    }
    return parts;
}

int applySteps(db::Connection &database, esquema::Base which, const QString &sqlDirectory, QStringList &log,
               const BeforeCommit &beforeCommit)
{
    const esquema::Estado start = esquema::estado(database);
    int version = start.version;
    for (const esquema::Paso &step : esquema::pasos) {
        if (step.numero <= version)
            continue;
        QList<QStringList> parts;
        const QString path = stepFile(sqlDirectory, step.numero, which);
        if (QFile::exists(path))
            parts = stepParts(stepScript(path, sqlDirectory));
        const int done = step.numero == start.version + 1 ? start.partes_siguiente : 0;
        for (int part = done; part < int(parts.size()); ++part) {
            // Until the step that brings it has committed, there is no table to record progress in.
            const bool canRecord = hasStepTable(database);
            db::Transaction transaction(database);
            for (const QString &statement : parts[part]) {
                try {
                    run(transaction, statement);
                } catch (const db::DbError &e) {
                    throw db::DbError(QStringLiteral("%1\nSentencia de %2: %3").arg(e.message(), path, statement.left(400)),
                                      e.codes(), e.sqlCode());
                }
            }
            if (canRecord)
                recordProgress(transaction, step, part + 1, part + 1 == parts.size());
            if (beforeCommit)
                beforeCommit(database, step.numero, part + 1);
            transaction.commit();
        }
        // A step without statements here, or whose last part could not record itself.
        if (esquema::version(database) < step.numero) {
            db::Transaction transaction(database);
            recordProgress(transaction, step, int(parts.size()), true);
            if (beforeCommit)
                beforeCommit(database, step.numero, int(parts.size()) + 1);
            transaction.commit();
        }
        version = step.numero;
        log << QStringLiteral("  paso %1: %2").arg(step.numero).arg(QString::fromUtf8(step.descripcion));
    }
    return version;
}

void recordNewVersion(db::Connection &database)
{
    database.execute(QStringLiteral("insert into version_esquema (vers_numero, vers_descripcion, vers_partes, vers_fecha) "
                                    "values (?, ?, 0, current_timestamp)"),
                     {esquema::kVersion, QStringLiteral("Base de datos creada en la versión %1").arg(esquema::kVersion)});
}

namespace {

struct Target {
    esquema::Base which;
    QString company;  // empty for the general database
    QString path;
    int version = 1;
};

} // namespace

void upgrade(const Options &input, const QString &backupDirectory, QStringList &log, const BeforeCommit &beforeCommit)
{
    const Options options = completed(input, input.serverHost.isEmpty());
    const QString general = generalDatabase(options);
    if (!databaseExists(options, general))
        throw std::runtime_error(QStringLiteral("No existe la base de datos general %1: no hay instalación que "
                                                "actualizar.").arg(general).toStdString());
    QList<Target> targets{{esquema::Base::General, QString(), general}};
    for (const QString &company : companies(options))
        targets.append({esquema::Base::Empresa, company, companyDatabase(options, company)});

    bool pending = false;
    for (Target &target : targets) {
        db::Connection database = db::Connection::attach(adminParams(options, target.path));
        target.version = esquema::version(database);
        if (target.version > esquema::kVersion)
            throw std::runtime_error(QStringLiteral("%1 está en la versión %2 del esquema, más nueva que la versión %3 "
                                                    "de esta herramienta: actualice el programa.")
                                         .arg(esquema::nombre(target.which, target.company))
                                         .arg(target.version)
                                         .arg(esquema::kVersion)
                                         .toStdString());
        pending = pending || target.version < esquema::kVersion;
    }
    if (!pending) {
        log << QStringLiteral("Las bases de datos ya están en la versión %1 del esquema; no hay nada que actualizar.")
                   .arg(esquema::kVersion);
        return;
    }

    QString folder = backupDirectory;
    if (folder.isEmpty()) {
        if (options.appDirectory.isEmpty())
            throw std::runtime_error("Indique la carpeta del respaldo que se toma antes de actualizar (--destino).");
        folder = options.appDirectory + QStringLiteral("/respaldos");
    }
    log << QStringLiteral("Respaldo antes de actualizar, en %1:").arg(QDir(folder).absolutePath());
    const QList<BackupFile> backups = backup(options, folder, 0, log);

    for (const Target &target : targets) {
        if (target.version == esquema::kVersion)
            continue;
        log << QStringLiteral("Actualizando %1 de la versión %2 a la %3:")
                   .arg(esquema::nombre(target.which, target.company))
                   .arg(target.version)
                   .arg(esquema::kVersion);
        db::Connection database = db::Connection::attach(adminParams(options, target.path));
        try {
            applySteps(database, target.which, options.sqlDirectory, log, beforeCommit);
        } catch (const std::exception &e) {
            const QString what = dynamic_cast<const db::DbError *>(&e)
                                     ? static_cast<const db::DbError &>(e).message()
                                     : QString::fromStdString(e.what());
            int reached = target.version;
            try {
                db::Connection again = db::Connection::attach(adminParams(options, target.path));
                reached = esquema::version(again);
            } catch (const db::DbError &) {
            }
            QString backupFile;
            for (const BackupFile &file : backups)
                if (file.database == target.path)
                    backupFile = file.path;
            throw std::runtime_error(
                QStringLiteral("Falló el paso %1 en %2: %3\n%2 quedó en la versión %4 y se puede usar con el programa "
                               "de esa versión. Corrija la causa y ejecute de nuevo \"parqueaderos-admin actualizar\", "
                               "que sigue desde ese paso; o vuelva a la copia previa con:\n"
                               "parqueaderos-admin restaurar --archivo %5 --destino %6 --sobrescribir")
                    .arg(reached + 1)
                    .arg(esquema::nombre(target.which, target.company), what)
                    .arg(reached)
                    .arg(backupFile, target.path)
                    .toStdString());
        }
    }
    // The backup taken before is the owner's latest: noted now that every database has the table.
    recordBackups(options, backups);
    log << QStringLiteral("Instalación actualizada a la versión %1 del esquema.").arg(esquema::kVersion);
}

} // namespace installation
