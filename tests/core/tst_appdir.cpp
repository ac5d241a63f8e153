/*
 * Tests ApplicationDirectory, which reads the application directory value from an INI file that
 * initTestCase redirects to a temporary path. Each case writes that file, then checks path,
 * filePath and the information messages ScriptedDialogs records when the value is missing or
 * empty. Broken files are written byte for byte to show what survives in them. The value is read
 * afresh on each call, so a change written between two calls is seen by the second.
 */
#include "core/appdir.h"
#include "core/dialogs.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Expected whenever the value is missing or empty.
const QString missing = QStringLiteral(
    "No se encontró la Clave HKEY_CURRENT_USER\\Software\\Orvane\\Quorbitlite2014\\Directorio");

} // namespace

class TestAppDir : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    QString m_ini;

    // Writes the settings file: no value at all when `value` is null.
    void writeStore(const QString &value)
    {
        QSettings settings(m_ini, QSettings::IniFormat);
        // Clearing first means a null value leaves the file with no value at all.
        settings.clear();
        if (!value.isNull())
            settings.setValue("Directorio", value);
        settings.sync();
    }

private slots:
    void initTestCase()
    {
        // Test mode keeps QStandardPaths away from the user's real locations.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_temp.isValid());
        m_ini = m_temp.filePath("Quorbitlite2014.conf");
        ApplicationDirectory::useSettingsFile(m_ini);
    }

    void cleanupTestCase() { ApplicationDirectory::useSettingsFile({}); }

    void lookup_data()
    {
        QTest::addColumn<QString>("stored");   // null: value absent
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<QStringList>("messages");
        // A trailing separator stays in path and is not doubled in filePath: "/srv/parqueadero/"
        // with "ERRORES.TXT" gives "/srv/parqueadero/ERRORES.TXT".
        QTest::newRow("present") << "/srv/parqueadero" << "SERVIDORES.cfg" << "/srv/parqueadero"
                                 << "/srv/parqueadero/SERVIDORES.cfg" << QStringList{};
        QTest::newRow("trailing separator") << "/srv/parqueadero/" << "ERRORES.TXT"
                                            << "/srv/parqueadero/" << "/srv/parqueadero/ERRORES.TXT"
                                            << QStringList{};
        // Absent and empty values behave alike: path is empty, filePath is "/" plus the name, and
        // the missing message is shown.
        QTest::newRow("absent") << QString() << "SERVIDORES.cfg" << "" << "/SERVIDORES.cfg"
                                << QStringList{missing};
        QTest::newRow("empty") << "" << "impresoras.cfg" << "" << "/impresoras.cfg"
                               << QStringList{missing};
    }

    void lookup()
    {
        QFETCH(QString, stored);
        QFETCH(QString, fileName);
        QFETCH(QString, directory);
        QFETCH(QString, filePath);
        QFETCH(QStringList, messages);
        writeStore(stored);
        ScriptedDialogs dialogs;

        QCOMPARE(ApplicationDirectory::filePath(fileName), filePath);
        // Each call shows the message again, so the messages are cleared before path is checked.
        QCOMPARE(dialogs.texts(DialogKind::Information), messages);   // once per attempt

        dialogs.clear();
        QCOMPARE(ApplicationDirectory::path(), directory);
        QCOMPARE(dialogs.texts(), messages);
    }

    // A settings file broken by hand or by a crash: the directory is read where a line still holds
    // it, otherwise the message of a missing value; nothing else happens.
    void brokenStore_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("directory");  // empty: the value is missing
        QTest::newRow("empty file") << QByteArray("") << "";
        // The explicit length of 9 keeps the bytes after the embedded zero.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x80=\x01[\n\xc3", 9) << "";
        QTest::newRow("cut short in the key") << QByteArray("[General]\nDirect") << "";
        // A value cut short is still read as far as it goes.
        QTest::newRow("cut short in the value") << QByteArray("[General]\nDirectorio=/srv/parq") << "/srv/parq";
        QTest::newRow("garbage before the value")
            << QByteArray("\xff\xfe=\x01\n[General]\nDirectorio=/srv/parqueadero\n") << "/srv/parqueadero";
        // A value of 100000 characters comes back whole.
        QTest::newRow("an absurd length") << "[General]\nDirectorio=/" + QByteArray(100000, 'x') + "\n"
                                          << "/" + QString(100000, u'x');
    }
    void brokenStore()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, directory);
        {
            // The inner scope closes the file, so its bytes are on disk before path reads them.
            QFile file(m_ini);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        ScriptedDialogs dialogs;
        QCOMPARE(ApplicationDirectory::path(), directory);
        QCOMPARE(dialogs.texts(), directory.isEmpty() ? QStringList{missing} : QStringList{});
    }

    void readAfreshOnEveryCall()
    {
        ScriptedDialogs dialogs;
        // store writes one value and writeStore then replaces it directly in the file; path must
        // return the newer value without any message.
        ApplicationDirectory::store(QStringLiteral("/opt/uno"));
        QCOMPARE(ApplicationDirectory::path(), QStringLiteral("/opt/uno"));
        writeStore(QStringLiteral("/opt/dos"));
        QCOMPARE(ApplicationDirectory::path(), QStringLiteral("/opt/dos"));
        QVERIFY(dialogs.shown().isEmpty());
    }
};

QTEST_MAIN(TestAppDir)
#include "tst_appdir.moc"
