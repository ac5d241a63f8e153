// The cash drawer: the bytes that reach a pseudo-terminal standing in for the serial port, and
// the printer device.
#include "pos/cajon.h"
#include "pos/serialsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "pseudoterminal.h"

#include <unistd.h>

namespace {

// QVERIFY inside this void helper returns only from the helper on failure; the calling test goes
// on with the failure recorded. The QFile closes when it leaves scope, so the bytes are on disk
// before the drawer reads the file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// m_dir lives as long as the test object, so files written by one test function are still there
// for the next.
class tst_cajon : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void tipos_data()
    {
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<int>("tipo");
        QTest::newRow("COM1") << "COM1" << int(Cajon::Tipo::Serie);
        QTest::newRow("COM3") << "COM3" << int(Cajon::Tipo::Serie);
        // Port names are matched case-sensitively: "com1" gives no drawer while "COM1" gives a
        // serial one.
        QTest::newRow("com1 lower case") << "com1" << int(Cajon::Tipo::Ninguno);
        QTest::newRow("LPT2") << "LPT2" << int(Cajon::Tipo::Impresora);
        QTest::newRow("empty") << "" << int(Cajon::Tipo::Ninguno);
        QTest::newRow("other") << "USB" << int(Cajon::Tipo::Ninguno);
    }
    void tipos()
    {
        QFETCH(QString, puerto);
        QFETCH(int, tipo);
        QCOMPARE(int(Cajon::tipo(puerto)), tipo);
    }

    void comandos()
    {
        // The explicit length 5 keeps the embedded zero bytes; built from the bare literal, the
        // QByteArray would stop at the first zero.
        QCOMPARE(Cajon::comando_serie, QByteArray("\x01\x01\x01\x00\x00", 5));
        QCOMPARE(Cajon::comando_impresora, QByteArray("\x1b\x70\x00\x64\xfa", 5));
    }

    void serie_escribe_los_cinco_bytes()
    {
        Pty pty;
        QVERIFY(!pty.slave().isEmpty());
        // The point of sale names the third port; the drawer's section names the pseudo-terminal.
        const QString ini = m_dir.filePath(QStringLiteral("cnfptocaj.ini"));
        // COM3 is read from section ComPort2, one below its number, so the drawer opens the
        // pseudo-terminal at 19200 baud.
        writeFile(ini, "[ComPort2]\r\nPort=" + pty.slave().toLocal8Bit() + "\r\nBaudRate=19200\r\n");
        Cajon cajon(QStringLiteral("COM3"));
        cajon.abra_puerto(ini);
        QVERIFY(cajon.puerto_abierto());
        cajon.abra_cajon();
        QCOMPARE(pty.read(5), Cajon::comando_serie);
        QVERIFY(pty.quiet(200)); // no terminator
        cajon.abra_cajon();
        QCOMPARE(pty.read(5), Cajon::comando_serie);
        cajon.cierre_puerto();
        QVERIFY(!cajon.puerto_abierto());
        // A port that is not open is an error for the route to report.
        QVERIFY_THROWS_EXCEPTION(Cajon::Error, cajon.abra_cajon());
    }

    // With no settings file the port comes from the point-of-sale name alone: COM3 becomes
    // /dev/ttyS2, with 9600 baud, eight data bits, no parity, one stop bit and no flow control.
    void sin_archivo_usa_el_puerto_del_punto_de_venta()
    {
        const SerialPortConfig config = toSerialPortConfig(
            loadDrawerSettings(m_dir.filePath(QStringLiteral("no-existe.ini")), QStringLiteral("COM3")));
        QCOMPARE(config.portName, QStringLiteral("/dev/ttyS2"));
        QCOMPARE(config.baudRate, 9600);
        QCOMPARE(config.dataBits, QSerialPort::Data8);
        QCOMPARE(config.parity, QSerialPort::NoParity);
        QCOMPARE(config.stopBits, QSerialPort::OneStop);
        QCOMPARE(config.flowControl, QSerialPort::NoFlowControl);
    }

    void puerto_que_no_abre()
    {
        const QString ini = m_dir.filePath(QStringLiteral("malo.ini"));
        writeFile(ini, "[ComPort2]\r\nPort=" + m_dir.filePath(QStringLiteral("no-hay-puerto")).toLocal8Bit() + "\r\n");
        Cajon cajon(QStringLiteral("COM1"));
        // A port path that cannot be opened makes abra_puerto throw and leaves the drawer closed.
        QVERIFY_THROWS_EXCEPTION(Cajon::Error, cajon.abra_puerto(ini));
        QVERIFY(!cajon.puerto_abierto());
    }

    void minusculas_no_son_cajon()
    {
        Pty pty;
        const QString ini = m_dir.filePath(QStringLiteral("com1.ini"));
        writeFile(ini, "[ComPort2]\r\nPort=" + pty.slave().toLocal8Bit() + "\r\n");
        Cajon cajon(QStringLiteral("com1"));
        cajon.abra_puerto(ini);
        QVERIFY(!cajon.puerto_abierto());
        cajon.abra_cajon(); // nothing, and no error
        QVERIFY(pty.quiet(300));
    }

    void impresora_escribe_en_su_dispositivo()
    {
        const QString prn = m_dir.filePath(QStringLiteral("prn"));
        // The file starts with other content, so matching exactly the five command bytes shows the
        // device is truncated rather than appended to.
        writeFile(prn, "anterior");
        // PQ_PRN overrides the printer device; once it is unset, dispositivo_impresora falls back
        // to /dev/lp0, as checked at the end.
        qputenv("PQ_PRN", prn.toLocal8Bit());
        Cajon cajon(QStringLiteral("LPT2")); // any printer port goes to the one device
        cajon.abra_puerto(m_dir.filePath(QStringLiteral("cnfptocaj.ini")));
        // A printer drawer does not use the serial port, so abra_puerto leaves it reported as
        // closed.
        QVERIFY(!cajon.puerto_abierto());
        cajon.abra_cajon();
        QFile f(prn);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), Cajon::comando_impresora); // a new file each time
        // A device path inside a missing directory cannot be created, so the next drawer opening
        // throws.
        qputenv("PQ_PRN", m_dir.filePath(QStringLiteral("no/existe/prn")).toLocal8Bit());
        QVERIFY_THROWS_EXCEPTION(Cajon::Error, cajon.abra_cajon());
        qunsetenv("PQ_PRN");
        QCOMPARE(Cajon::dispositivo_impresora(), QStringLiteral("/dev/lp0"));
    }

    void impresora_pseudo_terminal()
    {
        Pty pty;
        qputenv("PQ_PRN", pty.slave().toLocal8Bit());
        // No abra_puerto call here: the printer route writes straight to the device.
        Cajon cajon(QStringLiteral("LPT1"));
        cajon.abra_cajon();
        QCOMPARE(pty.read(5), Cajon::comando_impresora);
        qunsetenv("PQ_PRN");
    }
};

QTEST_GUILESS_MAIN(tst_cajon)
#include "tst_cajon.moc"
