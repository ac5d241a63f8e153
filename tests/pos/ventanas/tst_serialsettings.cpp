/*
 * Tests the point-of-sale serial port settings: writing and reading them in an INI-style file,
 * mapping them onto QSerialPort, and editing them in SerialSettingsDialog. Each private slot is
 * one QtTest case, and its `_data` companion supplies the rows it runs. The file-based cases share
 * a single QTemporaryDir through file(). Several cases reuse one file name, so they delete it
 * first to keep earlier rows from leaking into later ones. Two cases go past data: one opens a
 * real POSIX pseudo-terminal and pushes bytes through the configured port, and one drives the
 * modal dialog from a zero-delay timer.
 */
#include "pos/ventanas/serialsettingsdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Registers both structs as metatypes so QTest::addColumn and QFETCH can carry them in data
// tables.
Q_DECLARE_METATYPE(SerialSettings)
Q_DECLARE_METATYPE(SerialPortConfig)

char *toString(const SerialSettings &s)
{
    // QCOMPARE uses this overload to print both SerialSettings on a mismatch. The enum fields go
    // through the same text helpers the settings file uses, so a failure message shows values like
    // "1.5" or "Even".
    return QTest::toString(QStringLiteral("%1 %2 %3 %4 %5 %6")
                               .arg(s.port)
                               .arg(s.baudRate)
                               .arg(s.dataBits)
                               .arg(stopBitsText(s.stopBits), parityText(s.parity), flowControlText(s.flowControl)));
}

namespace {

// A file that cannot be opened reads as an empty QByteArray, so a missing file simply compares
// unequal to any expected content.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates on open, so the file holds exactly the given bytes. Tests rely on this to control line
// endings, missing final newlines and embedded zero bytes.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Builds settings field by field so each data row can state every value in one line.
SerialSettings make(QString port, qint32 rate, int dataBits, StopBits stop, Parity parity, FlowControl flow)
{
    SerialSettings s;
    s.port = std::move(port);
    s.baudRate = rate;
    s.dataBits = dataBits;
    s.stopBits = stop;
    s.parity = parity;
    s.flowControl = flow;
    return s;
}

// The exact bytes expected for default settings. Lines end in CRLF, and StopBits comes before
// DataBits, which is the order the writer is expected to use.
const QByteArray kDefaultSection = "[ComPort1]\r\nPort=COM1\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\n"
                                   "Parity=None\r\nFlowControl=None\r\n";

} // namespace

// Every file these cases create lives in m_temp, which is deleted with the test object at the end
// of the run.
class TestSerialSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    // Maps a bare name into the temporary directory. Cases that reuse a name remove the file
    // first.
    QString file(const QString &name) const { return m_temp.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_temp.isValid()); }

    // The defaults must describe a device that is left alone: no DTR, no RTS, no flow control. The
    // settings themselves are COM1 at 9600 baud, 8 data bits, one stop bit, no parity.
    void defaultsAreAQuietDevice()
    {
        const SerialSettings s;
        QCOMPARE(s, make("COM1", 9600, 8, StopBits::One, Parity::None, FlowControl::None));
        const SerialPortConfig config = toSerialPortConfig(s);
        QVERIFY(!config.dataTerminalReady);
        QVERIFY(!config.requestToSend);
        QCOMPARE(config.flowControl, QSerialPort::NoFlowControl);
    }

    void fileBytes_data()
    {
        QTest::addColumn<SerialSettings>("settings");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("defaults") << SerialSettings() << kDefaultSection;
        // 250000 is not one of the listed standard rates, so the writer stores BaudRate=Custom and
        // puts the number in a separate CustomBaudRate key.
        QTest::newRow("custom rate")
            << make("COM3", 250000, 7, StopBits::OneAndHalf, Parity::Even, FlowControl::Hardware)
            << QByteArray("[ComPort1]\r\nPort=COM3\r\nBaudRate=Custom\r\nCustomBaudRate=250000\r\nStopBits=1.5\r\n"
                          "DataBits=7\r\nParity=Even\r\nFlowControl=Hardware\r\n");
        // 115200 is a listed rate, so it is written directly and no CustomBaudRate key appears.
        QTest::newRow("listed rate, no custom key")
            << make("/dev/ttyUSB0", 115200, 5, StopBits::Two, Parity::Space, FlowControl::Custom)
            << QByteArray("[ComPort1]\r\nPort=/dev/ttyUSB0\r\nBaudRate=115200\r\nStopBits=2\r\nDataBits=5\r\n"
                          "Parity=Space\r\nFlowControl=Custom\r\n");
    }

    void fileBytes()
    {
        QFETCH(SerialSettings, settings);
        QFETCH(QByteArray, bytes);
        const QString path = file("bytes.ini");
        // The save keeps other sections of an existing file, so a leftover file from the previous
        // row would change the bytes compared below.
        QFile::remove(path);
        saveSerialSettings(settings, path);
        QCOMPARE(readBytes(path), bytes);
    }

    void roundTrip_data()
    {
        QTest::addColumn<SerialSettings>("settings");
        QTest::newRow("defaults") << SerialSettings();
        QTest::newRow("odd, software, 1.5")
            << make("COM2", 110, 5, StopBits::OneAndHalf, Parity::Odd, FlowControl::Software);
        QTest::newRow("even, hardware, 2")
            << make("COM12", 256000, 6, StopBits::Two, Parity::Even, FlowControl::Hardware);
        QTest::newRow("mark, custom flow")
            << make("COM4", 56000, 7, StopBits::One, Parity::Mark, FlowControl::Custom);
        QTest::newRow("space, custom rate")
            << make("/tmp/pty", 31250, 8, StopBits::Two, Parity::Space, FlowControl::None);
    }

    void roundTrip()
    {
        QFETCH(SerialSettings, settings);
        const QString path = file("round.ini");
        QFile::remove(path);
        saveSerialSettings(settings, path);
        QStringList invalid;
        // A saved file must load back to equal settings, and the loader must report no key as
        // invalid.
        QCOMPARE(loadSerialSettings(path, kSerialSection, &invalid), settings);
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(u',')));
    }

    void everyListedRateIsWrittenByNumber()
    {
        const QString path = file("rates.ini");
        // The same path is reused on every pass. Each save rewrites the section, which also shows
        // that a previously written rate leaves no stale key behind.
        for (qint32 rate : SerialSettings::standardBaudRates()) {
            SerialSettings s;
            s.baudRate = rate;
            saveSerialSettings(s, path);
            const QByteArray bytes = readBytes(path);
            QVERIFY(bytes.contains("\r\nBaudRate=" + QByteArray::number(rate) + "\r\n"));
            // Neither a BaudRate=Custom value nor a leftover CustomBaudRate key may appear for a
            // listed rate.
            QVERIFY(!bytes.contains("Custom"));
            QCOMPARE(loadSerialSettings(path).baudRate, rate);
        }
    }

    // Files written by hand or by Windows programs: any capitals, blanks, LF, quotes, comments.
    void readsLooseForms()
    {
        const QString path = file("loose.ini");
        // The section name is lower case, the values carry blanks, lines end in LF alone, one
        // value is quoted, and there is a comment line. Port appears twice; the expected COM5
        // shows that the first occurrence wins over the later COM9. DataBits=5 under [Other] must
        // be ignored.
        writeBytes(path, "; drawer\n[comport1]\n port = COM5 \nBAUDRATE=custom\ncustombaudrate= 1000 \n"
                         "stopbits=1.5\nDataBits = 6\nparity=odd\nflowcontrol=\"software\"\nPort=COM9\n"
                         "[Other]\nDataBits=5\n");
        QStringList invalid;
        QCOMPARE(loadSerialSettings(path, kSerialSection, &invalid),
                 make("COM5", 1000, 6, StopBits::OneAndHalf, Parity::Odd, FlowControl::Software));
        QVERIFY(invalid.isEmpty());
    }

    void unreadableValuesKeepDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("invalid");
        // With no file at all, the loader returns defaults and reports nothing as invalid.
        QTest::newRow("no file") << QByteArray() << QStringList();
        // Only ComPort1 is read, so a file with just another section yields defaults and no
        // complaints.
        QTest::newRow("other section only") << QByteArray("[ComPort2]\r\nPort=COM4\r\nBaudRate=300\r\n")
                                            << QStringList();
        // Each unreadable key falls back to its default and is reported. The report lists keys in
        // this fixed order, not in the order they appear in the file.
        QTest::newRow("garbage everywhere")
            << QByteArray("[ComPort1]\r\nPort=\r\nBaudRate=rapido\r\nStopBits=3\r\nDataBits=9\r\nParity=Par\r\n"
                          "FlowControl=XonXoff\r\n")
            << QStringList{"Port", "BaudRate", "StopBits", "DataBits", "Parity", "FlowControl"};
        // BaudRate=Custom is accepted, but the missing number is reported under the CustomBaudRate
        // key.
        QTest::newRow("custom without rate") << QByteArray("[ComPort1]\r\nBaudRate=Custom\r\n")
                                             << QStringList{"CustomBaudRate"};
        // A negative custom rate and 4 data bits are both rejected. The accepted data bits in
        // these tests are 5 through 8.
        QTest::newRow("custom with bad rate")
            << QByteArray("[ComPort1]\r\nBaudRate=Custom\r\nCustomBaudRate=-5\r\nDataBits=4\r\n")
            << QStringList{"CustomBaudRate", "DataBits"};
        QTest::newRow("binary noise")
            << QByteArray::fromRawData("\0\xff[ComPort1\n=\n==\nStopBits\n", 26) << QStringList();
        QTest::newRow("empty file") << QByteArray("") << QStringList();
        // Files cut off mid-header or right after a key name load as defaults without error.
        QTest::newRow("cut short in the section name") << QByteArray("[ComPo") << QStringList();
        QTest::newRow("cut short after a key") << QByteArray("[ComPort1]\r\nBaudRate") << QStringList();
        // Values that overflow a 32-bit integer, a double, or the int range are reported as
        // invalid rather than wrapped or clamped.
        QTest::newRow("absurd numbers")
            << QByteArray("[ComPort1]\r\nBaudRate=Custom\r\nCustomBaudRate=99999999999999999999\r\n"
                          "StopBits=1e309\r\nDataBits=-2147483649\r\n")
            << QStringList{"CustomBaudRate", "StopBits", "DataBits"};
    }

    void unreadableValuesKeepDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, invalid);
        const QString path = file("garbage.ini");
        QFile::remove(path);
        // A null QByteArray means no file at all, while QByteArray("") is not null and writes an
        // empty file. The two rows test different cases.
        if (!content.isNull())
            writeBytes(path, content);
        QStringList found;
        QCOMPARE(loadSerialSettings(path, kSerialSection, &found), SerialSettings());
        // found must match the expected list exactly, including its order.
        QCOMPARE(found, invalid);
    }

    // Rewriting a section leaves the rest of the file alone and drops the section's stale keys.
    void saveKeepsOtherSections()
    {
        const QString path = file("keep.ini");
        // The file mixes LF endings, a comment, a blank line, and stale CustomBaudRate and Extra
        // keys inside ComPort1.
        writeBytes(path, "; puesto 2\n[ComPort2]\nPort=COM4\n\n[ComPort1]\nPort=COM2\nBaudRate=Custom\n"
                         "CustomBaudRate=1000\nExtra=1\n[Otro]\nA=b\n");
        saveSerialSettings(make("COM3", 19200, 8, StopBits::One, Parity::None, FlowControl::None), path);
        // The whole file comes back with CRLF endings. The comment and the other sections survive
        // as they were. ComPort1 holds only the six current keys, and a blank line separates it
        // from the next section.
        QCOMPARE(readBytes(path),
                 QByteArray("; puesto 2\r\n[ComPort2]\r\nPort=COM4\r\n\r\n[ComPort1]\r\nPort=COM3\r\nBaudRate=19200\r\n"
                            "StopBits=1\r\nDataBits=8\r\nParity=None\r\nFlowControl=None\r\n\r\n[Otro]\r\nA=b\r\n"));

        const QString appended = file("append.ini");
        // The file has no final newline. The save must end that line and add a blank line before
        // appending ComPort1.
        writeBytes(appended, "[ComPort2]\nPort=COM4");
        saveSerialSettings(SerialSettings(), appended);
        QCOMPARE(readBytes(appended), "[ComPort2]\r\nPort=COM4\r\n\r\n" + kDefaultSection);
    }

    // A port name typed with line breaks cannot add lines or sections to the file.
    void valuesStayOnTheirLine()
    {
        const QString path = file("inject.ini");
        QFile::remove(path);
        // The port name carries CR and LF plus a fake section header.
        saveSerialSettings(make("COM1\r\n[ComPort2]\nPort=COM9", 9600, 8, StopBits::One, Parity::None,
                                FlowControl::None),
                           path);
        QVERIFY(!readBytes(path).contains("\n[ComPort2]"));
        // Line breaks are removed, not escaped, so the loaded port is the three pieces joined
        // together.
        QCOMPARE(loadSerialSettings(path).port, QStringLiteral("COM1[ComPort2]Port=COM9"));
    }

    void unwritableFileThrows_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing directory") << file("no/such/dir/cnfptocaj.ini");
        QTest::newRow("a directory in its place") << file("isadir.ini");
    }

    void unwritableFileThrows()
    {
        QFETCH(QString, path);
        // Runs for every row. In the second row it puts a directory where the file should be; in
        // the first row it just leaves an unused directory behind.
        QDir().mkpath(file("isadir.ini"));
        try {
            saveSerialSettings(SerialSettings(), path);
            // Reached only when the save returns without throwing.
            QFAIL("no error");
        } catch (const SerialSettingsError &error) {
            QCOMPARE(error.path(), path);
            // The error carries both the path and a Spanish message ending in that same path.
            QCOMPARE(error.message(),
                     QStringLiteral("No se pudo grabar la configuración del puerto en el archivo ") + path);
        }
    }

    // The point of sale's port comes first; a "ComPort2" section overrides all of it, the
    // "ComPort1" section of the configuration window gives everything but the port.
    void drawerSettings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<SerialSettings>("expected");
        // The second argument to loadDrawerSettings is the port to use when no section names one;
        // every other field keeps its default.
        QTest::newRow("no file") << QByteArray()
                                 << make("COM3", 9600, 8, StopBits::One, Parity::None, FlowControl::None);
        // ComPort1 supplies the rate and parity, but its Port=COM1 is ignored and the fallback
        // COM3 is kept.
        QTest::newRow("window's section")
            << QByteArray(kDefaultSection).replace("9600", "19200").replace("Parity=None", "Parity=Even")
            << make("COM3", 19200, 8, StopBits::One, Parity::Even, FlowControl::None);
        QTest::newRow("ComPort2 names the port")
            << QByteArray("[ComPort2]\r\nPort=COM4\r\n")
            << make("COM4", 9600, 8, StopBits::One, Parity::None, FlowControl::None);
        // A ComPort2 section without a Port key still takes the fallback port, and uses its own
        // rate over the defaults.
        QTest::newRow("ComPort2 without port")
            << QByteArray("[ComPort2]\r\nBaudRate=4800\r\n")
            << make("COM3", 4800, 8, StopBits::One, Parity::None, FlowControl::None);
        // Once ComPort2 exists, ComPort1 is ignored entirely. Its 19200 baud and 7 data bits do
        // not appear; only ComPort2's keys are laid over the defaults.
        QTest::newRow("ComPort2 wins over ComPort1")
            << QByteArray("[ComPort1]\r\nPort=COM1\r\nBaudRate=19200\r\nDataBits=7\r\n[ComPort2]\r\nPort=COM4\r\n"
                          "StopBits=2\r\n")
            << make("COM4", 9600, 8, StopBits::Two, Parity::None, FlowControl::None);
    }

    void drawerSettings()
    {
        QFETCH(QByteArray, content);
        QFETCH(SerialSettings, expected);
        const QString path = file("cnfptocaj.ini");
        QFile::remove(path);
        if (!content.isNull())
            writeBytes(path, content);
        QCOMPARE(loadDrawerSettings(path, QStringLiteral("COM3")), expected);
    }

    void portConfig_data()
    {
        QTest::addColumn<SerialSettings>("settings");
        QTest::addColumn<SerialPortConfig>("config");
        // Builds the expected QSerialPort-level config. Fields left unset, such as the DTR and RTS
        // flags, keep their defaults.
        auto config = [](QString name, qint32 rate, QSerialPort::DataBits bits, QSerialPort::Parity parity,
                         QSerialPort::StopBits stop, QSerialPort::FlowControl flow) {
            SerialPortConfig c;
            c.portName = std::move(name);
            c.baudRate = rate;
            c.dataBits = bits;
            c.parity = parity;
            c.stopBits = stop;
            c.flowControl = flow;
            return c;
        };
        // COMn names become /dev/ttyS(n−1), so COM1 becomes /dev/ttyS0.
        QTest::newRow("defaults") << SerialSettings()
                                  << config("/dev/ttyS0", 9600, QSerialPort::Data8, QSerialPort::NoParity,
                                            QSerialPort::OneStop, QSerialPort::NoFlowControl);
        QTest::newRow("odd 5 1.5 hardware")
            << make("COM2", 1200, 5, StopBits::OneAndHalf, Parity::Odd, FlowControl::Hardware)
            << config("/dev/ttyS1", 1200, QSerialPort::Data5, QSerialPort::OddParity, QSerialPort::OneAndHalfStop,
                      QSerialPort::HardwareControl);
        QTest::newRow("even 6 2 software")
            << make("COM3", 250000, 6, StopBits::Two, Parity::Even, FlowControl::Software)
            << config("/dev/ttyS2", 250000, QSerialPort::Data6, QSerialPort::EvenParity, QSerialPort::TwoStop,
                      QSerialPort::SoftwareControl);
        // Custom flow control has no QSerialPort equivalent and maps to NoFlowControl. A device
        // path passes through unchanged.
        QTest::newRow("mark 7 custom flow")
            << make("/dev/pts/7", 2400, 7, StopBits::One, Parity::Mark, FlowControl::Custom)
            << config("/dev/pts/7", 2400, QSerialPort::Data7, QSerialPort::MarkParity, QSerialPort::OneStop,
                      QSerialPort::NoFlowControl);
        // An out-of-range count such as 11 data bits falls back to Data8.
        QTest::newRow("space, bad data bits")
            << make("COM1", 9600, 11, StopBits::One, Parity::Space, FlowControl::None)
            << config("/dev/ttyS0", 9600, QSerialPort::Data8, QSerialPort::SpaceParity, QSerialPort::OneStop,
                      QSerialPort::NoFlowControl);
    }

    void portConfig()
    {
        QFETCH(SerialSettings, settings);
        QFETCH(SerialPortConfig, config);
        QCOMPARE(toSerialPortConfig(settings), config);

        QSerialPort port;
        // Only applies the settings, without opening the port, so no device has to exist.
        configurePort(port, config);
        // QSerialPort reports a device under /dev by its short name.
        const QString shortName =
            config.portName.startsWith(QStringLiteral("/dev/")) ? config.portName.mid(5) : config.portName;
        QCOMPARE(port.portName(), shortName);
        QCOMPARE(port.baudRate(), config.baudRate);
        QCOMPARE(port.dataBits(), config.dataBits);
        QCOMPARE(port.parity(), config.parity);
        QCOMPARE(port.stopBits(), config.stopBits);
        QCOMPARE(port.flowControl(), config.flowControl);
    }

    // A configured port on a real pseudo-terminal: it opens, takes the lines and passes bytes.
    void configuredPortOpensAndWrites()
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        // The slave side cannot be opened until grantpt and unlockpt have succeeded on the master.
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        SerialSettings settings;
        // ptsname gives a /dev/pts path, which toSerialPortConfig leaves unchanged, as the
        // comparison below checks.
        settings.port = QString::fromLatin1(ptsname(master));
        settings.baudRate = 19200;

        const SerialPortConfig config = toSerialPortConfig(settings);
        QCOMPARE(config.portName, settings.port);
        QSerialPort port;
        configurePort(port, config);
        // On failure, the port's own error string becomes the test message.
        QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
        setControlLines(port, config);   // a pseudo-terminal has no modem lines to refuse or obey
        QCOMPARE(port.baudRate(), 19200);
        // The size is given explicitly because the bytes include zeros.
        const QByteArray kick("\x01\x01\x01\x00\x00", 5);
        QCOMPARE(port.write(kick), qint64(5));
        // QSerialPort buffers writes, so without this wait the bytes might not yet have reached
        // the master when it is read.
        QVERIFY(port.waitForBytesWritten(5000));
        QByteArray received(16, 0);
        // Reads into a 16-byte buffer; exactly the 5 written bytes must arrive, and nothing more.
        QCOMPARE(::read(master, received.data(), received.size()), ssize_t(5));
        QCOMPARE(received.left(5), kick);
        port.close();
        ::close(master);
    }

    void systemPortNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("device");
        // The COM number minus one gives the ttyS index: COM3 becomes ttyS2, and COM10 becomes
        // ttyS9.
        QTest::newRow("COM1") << "COM1" << "/dev/ttyS0";
        QTest::newRow("COM3") << "COM3" << "/dev/ttyS2";
        QTest::newRow("COM10") << "COM10" << "/dev/ttyS9";
        // Matching ignores letter case and surrounding blanks.
        QTest::newRow("lower case") << "com4" << "/dev/ttyS3";
        QTest::newRow("blanks") << " COM2 " << "/dev/ttyS1";
        // Names that do not map, such as COM0, a bare COM, a device path or LPT1, come back
        // unchanged.
        QTest::newRow("COM0 is no port") << "COM0" << "COM0";
        QTest::newRow("no number") << "COM" << "COM";
        QTest::newRow("device path") << "/dev/ttyUSB0" << "/dev/ttyUSB0";
        QTest::newRow("printer port") << "LPT1" << "LPT1";
    }

    void systemPortNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, device);
        QCOMPARE(systemPortName(name), device);
    }

    void dialogShowsAndReturnsSettings()
    {
        const SerialSettings initial = make("COM2", 4800, 7, StopBits::Two, Parity::Odd, FlowControl::Hardware);
        SerialSettingsDialog dialog(initial, QStringLiteral("Monedero"));
        // The title is the fixed Spanish prefix followed by the name passed to the constructor.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Puerto serial - Monedero"));
        QCOMPARE(dialog.portBox()->currentText(), QStringLiteral("COM2"));
        QCOMPARE(dialog.baudRateBox()->currentText(), QStringLiteral("4800"));
        QCOMPARE(dialog.dataBitsBox()->currentText(), QStringLiteral("7"));
        QCOMPARE(dialog.stopBitsBox()->currentText(), QStringLiteral("2"));
        // Parity and other choices are shown with Spanish labels; Odd appears as "Impar".
        QCOMPARE(dialog.parityBox()->currentText(), QStringLiteral("Impar"));
        QCOMPARE(dialog.flowControlBox()->currentText(), QStringLiteral("Hardware"));
        QCOMPARE(dialog.okButton()->text(), QStringLiteral("Aceptar"));
        QCOMPARE(dialog.settings(), initial);

        // The port and rate boxes accept typed text, so setCurrentText is used. The other boxes
        // are picked by index through findText.
        dialog.portBox()->setCurrentText(QStringLiteral("/dev/ttyUSB1"));
        dialog.baudRateBox()->setCurrentText(QStringLiteral("31250"));
        dialog.dataBitsBox()->setCurrentIndex(dialog.dataBitsBox()->findText("5"));
        dialog.stopBitsBox()->setCurrentIndex(dialog.stopBitsBox()->findText("1.5"));
        dialog.parityBox()->setCurrentIndex(dialog.parityBox()->findText("Espacio"));
        dialog.flowControlBox()->setCurrentIndex(dialog.flowControlBox()->findText("Personalizado"));
        // settings() reads the current widget values each time it is called, not the values given
        // to the constructor.
        QCOMPARE(dialog.settings(),
                 make("/dev/ttyUSB1", 31250, 5, StopBits::OneAndHalf, Parity::Space, FlowControl::Custom));

        // A rate or port that cannot be taken leaves Aceptar off.
        dialog.baudRateBox()->setCurrentText(QString());
        // An empty rate turns the OK button off, and a valid rate turns it back on.
        QVERIFY(!dialog.okButton()->isEnabled());
        dialog.baudRateBox()->setCurrentText(QStringLiteral("9600"));
        QVERIFY(dialog.okButton()->isEnabled());
        // A port made only of blanks is treated as no port.
        dialog.portBox()->setCurrentText(QStringLiteral("  "));
        QVERIFY(!dialog.okButton()->isEnabled());
    }

    void dialogEditAcceptsAndCancels_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("Aceptar") << true;
        QTest::newRow("Cancelar") << false;
    }

    void dialogEditAcceptsAndCancels()
    {
        QFETCH(bool, accept);
        // edit() blocks in a modal event loop. This zero-delay timer fires once that loop is
        // running and finds the dialog as the active modal widget.
        QTimer::singleShot(0, [accept] {
            auto *dialog = qobject_cast<SerialSettingsDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->baudRateBox()->setCurrentText(QStringLiteral("57600"));
            // Clicking OK goes through the button's own handler, so a disabled button would stop
            // the accept.
            if (accept)
                dialog->okButton()->click();
            else
                dialog->reject();
        });
        // On cancel, the returned optional is empty; on accept, it holds the edited settings.
        const std::optional<SerialSettings> result =
            SerialSettingsDialog::edit(SerialSettings(), QStringLiteral("Balanza"));
        QCOMPARE(result.has_value(), accept);
        if (accept)
            QCOMPARE(result->baudRate, 57600);
    }
};

// QTEST_MAIN creates a QApplication, which the dialog cases need for their widgets.
QTEST_MAIN(TestSerialSettings)
#include "tst_serialsettings.moc"
