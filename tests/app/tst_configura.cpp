/*
 * Tests the configuration window Tfconfigura. Its F4 and F7 keys, and the matching buttons, open a
 * serial settings editor for the Monedero and Balanza devices, then write the window's one
 * settings object to that device's file in the application directory. The editor is injected as a
 * function: EditorScript records each call's device name and starting settings and replays queued
 * answers, while a test without a script drives the real SerialSettingsDialog. The application
 * directory is read from an INI file in a temporary directory. init points it at a fresh
 * subdirectory for each test function and data tag, so no test sees another's files.
 * ScriptedDialogs collects the messages shown when a file cannot be written or the directory is
 * unknown.
 */
#include "app/configura.h"

#include "data/dm.h"
#include "core/appdir.h"
#include "core/dialogs.h"
#include "pos/ventanas/serialsettingsdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Returns raw bytes so that line endings and key order can be compared exactly; a missing or
// unreadable file yields an empty array.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in for the settings dialog: records what it was started from and answers from a queue
// (nullopt: closed without accepting).
struct EditorScript {
    // Answers are taken from the front, one per call; once the queue is empty, every call answers
    // nullopt, as if the editor were closed without accepting.
    QList<std::optional<SerialSettings>> answers;
    QList<std::pair<QString, SerialSettings>> calls;   // device, starting settings

    Tfconfigura::EditorDialog editor()
    {
        // The lambda captures this, so the EditorScript must outlive the window holding the
        // editor.
        return [this](const SerialSettings &current, const QString &device, QWidget *) {
            calls.append({device, current});
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
    }
};

// Comparisons append the failing file's full path to this prefix.
const QString kWriteError = QStringLiteral(
    "Se presento el siguiente error: No se pudo grabar la configuración del puerto en el archivo ");

} // namespace

class TestConfigura : public QObject
{
    Q_OBJECT

    Tfdm m_dm;
    ScriptedDialogs m_dialogs;
    // One temporary directory for the whole run holds the INI file and one application directory
    // per test.
    QTemporaryDir m_temp;
    QString m_appDir;

    // Writes into the same INI file that initTestCase handed to ApplicationDirectory, so the next
    // lookup sees this directory.
    void pointApplicationDirectoryAt(const QString &directory)
    {
        QSettings settings(m_temp.filePath("Quorbitlite2014.conf"), QSettings::IniFormat);
        settings.setValue(ApplicationDirectory::valueName, directory);
        settings.sync();
    }

    QString monederoFile() const { return m_appDir + u'/' + Tfconfigura::archivo_monedero; }
    QString balanzaFile() const { return m_appDir + u'/' + Tfconfigura::archivo_balanza; }

    // Key clicks go to the active window, so activation is waited for. A failure only warns and
    // leaves the test's own checks to fail. Without a script, a default EditorDialog is passed.
    Tfconfigura *showWindow(EditorScript *script)
    {
        auto *window = new Tfconfigura(nullptr, script ? script->editor() : Tfconfigura::EditorDialog());
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("window did not become active");
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        // Redirects the application directory lookup to the temporary INI file before any test
        // runs; cleanupTestCase undoes this with an empty name.
        ApplicationDirectory::useSettingsFile(m_temp.filePath("Quorbitlite2014.conf"));
    }

    void cleanupTestCase() { ApplicationDirectory::useSettingsFile({}); }

    void init()
    {
        // Example: row "directory gone" of unwritableFile gets "unwritableFile-directory gone"; a
        // test without data rows gets its name followed by a bare dash.
        m_appDir = m_temp.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u'-'
                                   + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(m_appDir));
        pointApplicationDirectoryAt(m_appDir);
        // The recorder is a member shared by all tests, so messages from the previous test are
        // cleared.
        m_dialogs.clear();
    }

    void captions()
    {
        QPointer<Tfconfigura> window = showWindow(nullptr);
        QCOMPARE(window->windowTitle(), QStringLiteral("Configuración"));
        QCOMPARE(window->botonMonedero()->text(), QStringLiteral("F4: Monedero"));
        QCOMPARE(window->botonBalanza()->text(), QStringLiteral("F7: Balanza"));
        // WA_DeleteOnClose makes close destroy the window, which the QPointer then sees as null.
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        window->close();
        QTRY_VERIFY(window.isNull());
    }

    // Untouched dialogs still write, and both files get the same settings.
    void f4ThenF7WithoutChanges()
    {
        // An installation's file with LF lines is rewritten as well.
        QFile old(monederoFile());
        QVERIFY(old.open(QIODevice::WriteOnly));
        // An older file with LF endings and only two keys. After F4 it must be replaced by the
        // full CRLF default block, and its COM2 and 1200 are not read back.
        old.write("[ComPort1]\nPort=COM2\nBaudRate=1200\n");
        old.close();

        EditorScript script;
        Tfconfigura *window = showWindow(&script);
        QTest::keyClick(window, Qt::Key_F4);
        QTest::keyClick(window, Qt::Key_F7);

        // The script has no answers, so both editors close without accepting, yet each press still
        // writes its own file.
        QCOMPARE(script.calls.size(), 2);
        QCOMPARE(script.calls.at(0).first, QStringLiteral("Monedero"));
        QCOMPARE(script.calls.at(1).first, QStringLiteral("Balanza"));
        // Every key is written, each line ends in CRLF, and the values are those of a default
        // SerialSettings.
        const QByteArray defaults = "[ComPort1]\r\nPort=COM1\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\n"
                                    "Parity=None\r\nFlowControl=None\r\n";
        QCOMPARE(readBytes(monederoFile()), defaults);
        QCOMPARE(readBytes(balanzaFile()), defaults);
        QVERIFY2(m_dialogs.shown().isEmpty(), qPrintable(m_dialogs.texts().join(u'\n')));
        window->close();
    }

    // One settings object: what F4 accepted is where F7 starts, and a dialog closed without
    // accepting keeps it and still writes it.
    void secondPressStartsFromFirst()
    {
        SerialSettings edited;
        edited.port = QStringLiteral("COM3");
        edited.baudRate = 250000;
        edited.parity = Parity::Even;
        EditorScript script;
        // F4 accepts edited; F7 is then closed without accepting.
        script.answers = {edited, std::nullopt};
        Tfconfigura *window = showWindow(&script);
        window->botonMonedero()->click();
        QTest::keyClick(window, Qt::Key_F7);

        QCOMPARE(script.calls.size(), 2);
        // The first editor starts from defaults and the second from what the first accepted.
        QCOMPARE(script.calls.at(0).second, SerialSettings());
        QCOMPARE(script.calls.at(1).second, edited);
        QCOMPARE(window->settings(), edited);
        QCOMPARE(loadSerialSettings(monederoFile()), edited);
        QCOMPARE(loadSerialSettings(balanzaFile()), edited);
        // A rate outside the standard list is written as BaudRate=Custom, with the number on its
        // own CustomBaudRate line.
        QVERIFY(readBytes(balanzaFile()).contains("BaudRate=Custom\r\nCustomBaudRate=250000\r\n"));
        window->close();
    }

    // The real dialog, driven as a user would: change the rate and accept, then cancel.
    void realDialog()
    {
        Tfconfigura *window = showWindow(nullptr);
        auto answer = [](const QString &rate, bool accept) {
            // The timer fires inside the modal loop that the next key press starts, so answer must
            // be called before each key click.
            QTimer::singleShot(0, [rate, accept] {
                auto *dialog = qobject_cast<SerialSettingsDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                if (!rate.isEmpty())
                    dialog->baudRateBox()->setCurrentText(rate);
                if (accept)
                    dialog->okButton()->click();
                else
                    dialog->reject();
            });
        };
        answer(QStringLiteral("19200"), true);
        QTest::keyClick(window, Qt::Key_F4);
        // Cancelling with 300 must leave 19200 in place and still write it to the Balanza file.
        answer(QStringLiteral("300"), false);
        QTest::keyClick(window, Qt::Key_F7);

        QCOMPARE(window->settings().baudRate, 19200);
        QCOMPARE(loadSerialSettings(monederoFile()).baudRate, 19200);
        QCOMPARE(loadSerialSettings(balanzaFile()).baudRate, 19200);
        window->close();
    }

    // F4 and F7 held with Shift, Ctrl or Alt must neither open the editor nor write a file.
    void keysWithModifiersDoNothing_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Shift+F4") << Qt::Key_F4 << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Ctrl+F4") << Qt::Key_F4 << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Alt+F7") << Qt::Key_F7 << Qt::KeyboardModifiers(Qt::AltModifier);
    }

    void keysWithModifiersDoNothing()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        EditorScript script;
        QPointer<Tfconfigura> window = showWindow(&script);
        QTest::keyClick(window, key, modifiers);
        // The window must still exist after the modified key.
        QVERIFY(window);
        QVERIFY(script.calls.isEmpty());
        QVERIFY(!QFile::exists(monederoFile()));
        QVERIFY(!QFile::exists(balanzaFile()));
        window->close();
    }

    // The serial layer's error reaches the unhandled-error path with a Spanish message.
    void unwritableFile_data()
    {
        QTest::addColumn<bool>("missingDirectory");
        QTest::newRow("directory gone") << true;
        QTest::newRow("a directory named like the file") << false;
    }

    void unwritableFile()
    {
        QFETCH(bool, missingDirectory);
        if (missingDirectory) {
            // Points the application directory at a subdirectory that is never created.
            m_appDir += QStringLiteral("/borrado");
            pointApplicationDirectoryAt(m_appDir);
        } else {
            // Makes a directory at the file's own path, so opening that path as a file for writing
            // fails.
            QVERIFY(QDir().mkpath(monederoFile()));
        }
        EditorScript script;
        Tfconfigura *window = showWindow(&script);
        QTest::keyClick(window, Qt::Key_F4);

        // Exactly one error, naming the full path that could not be written.
        QCOMPARE(m_dialogs.texts(DialogKind::Error), QStringList{kWriteError + monederoFile()});
        // Confirms the setup held: the path is a directory only in the second row.
        QVERIFY(QFileInfo(monederoFile()).isDir() != missingDirectory);
        window->close();
    }

    void noApplicationDirectory()
    {
        QSettings settings(m_temp.filePath("Quorbitlite2014.conf"), QSettings::IniFormat);
        // Removing the value leaves the lookup with an empty directory and its missing message.
        settings.remove(ApplicationDirectory::valueName);
        settings.sync();
        EditorScript script;
        Tfconfigura *window = showWindow(&script);
        QTest::keyClick(window, Qt::Key_F7);
        // The editor still runs before the write is refused.
        QCOMPARE(script.calls.size(), 1);
        QCOMPARE(m_dialogs.texts(), QStringList{ApplicationDirectory::missingMessage()});
        // An empty directory would put the file at the filesystem root as "/" plus its name; this
        // checks nothing was written there.
        QVERIFY(!QFile::exists(QStringLiteral("/") + Tfconfigura::archivo_balanza));
        window->close();
    }
};

QTEST_MAIN(TestConfigura)
#include "tst_configura.moc"
