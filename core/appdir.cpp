/*
 * Resolves the program's directory from a settings value read afresh on each call, and builds file
 * paths under it. openStore opens either the platform settings store or, once useSettingsFile set
 * a path, that INI file. Reads and writes both go through openStore, so the override applies to
 * both.
 */
#include "core/appdir.h"

#include "core/dialogs.h"

#include <QSettings>

#include <memory>

const QString ApplicationDirectory::organization = QStringLiteral("Orvane");
const QString ApplicationDirectory::application = QStringLiteral("Quorbitlite2014");
const QString ApplicationDirectory::valueName = QStringLiteral("Directorio");

namespace {

// A function-local static holds the override; empty selects the platform store.
QString &settingsFileOverride()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> openStore()
{
    const QString &file = settingsFileOverride();
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(ApplicationDirectory::organization,
                                       ApplicationDirectory::application);
}

} // namespace

QString ApplicationDirectory::missingMessage()
{
    return QStringLiteral("No se encontró la Clave HKEY_CURRENT_USER\\Software\\Orvane\\Quorbitlite2014\\Directorio");
}

QString ApplicationDirectory::path()
{
    const QString directory = openStore()->value(valueName).toString();
    if (directory.isEmpty()) {
        Dialogs::current().information(missingMessage());
        return {};
    }
    return directory;
}

namespace {

// Adds a separator only when the directory lacks one: "dir/" or "dir\" plus "a.ini" gives
// "dir/a.ini" or "dir\a.ini", and "dir" gives "dir/a.ini".
QString compose(const QString &directory, const QString &fileName)
{
    const bool endsWithSeparator = directory.endsWith(u'/') || directory.endsWith(u'\\');
    return endsWithSeparator ? directory + fileName : directory + u'/' + fileName;
}

} // namespace

// With no directory, compose yields "/" followed by the name; fileToWrite returns empty instead.
QString ApplicationDirectory::filePath(const QString &fileName) { return compose(path(), fileName); }

QString ApplicationDirectory::fileToWrite(const QString &fileName)
{
    const QString directory = path();
    return directory.isEmpty() ? QString() : compose(directory, fileName);
}

void ApplicationDirectory::store(const QString &directory)
{
    auto settings = openStore();
    settings->setValue(valueName, directory);
    settings->sync();
}

void ApplicationDirectory::useSettingsFile(const QString &iniPath)
{
    settingsFileOverride() = iniPath;
}
