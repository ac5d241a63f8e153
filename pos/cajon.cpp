/*
 * Sends the cash drawer's kick bytes in one of two ways. A serial drawer writes them through a
 * QSerialPort that abra_puerto() must open beforehand. A printer-port drawer opens the printer
 * device file anew for each kick. A port setting of neither kind makes a kick do nothing, and any
 * failure to open or write is thrown as Cajon::Error with Qt's error text.
 */
#include "pos/cajon.h"

#include "pos/serialsettings.h"

#include <QFile>

const QByteArray Cajon::comando_serie = QByteArray::fromHex("0101010000");
const QByteArray Cajon::comando_impresora = QByteArray::fromHex("1b700064fa");

namespace {
// The longest wait for each waitForBytesWritten() call while the serial kick drains.
constexpr int kEsperaEscritura = 5000;  // ms
}

Cajon::Tipo Cajon::tipo(const QString &puerto)
{
    if (puerto.startsWith(QLatin1String("COM")))
        return Tipo::Serie;
    if (puerto.startsWith(QLatin1String("LPT")))
        return Tipo::Impresora;
    return Tipo::Ninguno;
}

QString Cajon::dispositivo_impresora()
{
    // The environment setting overrides the platform default whenever it is not empty.
    const QString configured = qEnvironmentVariable("PQ_PRN");
    if (!configured.isEmpty())
        return configured;
#ifdef Q_OS_WIN
    return QStringLiteral("PRN");
#else
    return QStringLiteral("/dev/lp0");
#endif
}

Cajon::Cajon(const QString &puerto) : m_puerto(puerto) {}

void Cajon::abra_puerto(const QString &archivoIni)
{
    if (tipo() != Tipo::Serie)
        return;
    // Any port already open is closed first, so that calling this again reopens it with the
    // current INI settings.
    cierre_puerto();
    const SerialPortConfig config = toSerialPortConfig(loadDrawerSettings(archivoIni, m_puerto));
    configurePort(m_port, config);
    if (!m_port.open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("No se pudo abrir el puerto ") + config.portName + QStringLiteral(": ") +
                    m_port.errorString());
    setControlLines(m_port, config);
}

void Cajon::cierre_puerto()
{
    if (m_port.isOpen())
        m_port.close();
}

void Cajon::abra_cajon()
{
    switch (tipo()) {
    case Tipo::Ninguno:
        return;
    case Tipo::Serie: {
        if (!m_port.isOpen())
            throw Error(QStringLiteral("El puerto del cajón (") + m_puerto + QStringLiteral(") no está abierto."));
        if (m_port.write(comando_serie) != comando_serie.size())
            throw Error(QStringLiteral("No se pudo escribir en el puerto del cajón: ") + m_port.errorString());
        // A single write may leave bytes queued, so the loop waits until every byte has left. It
        // fails if any one wait passes 5 seconds without progress.
        while (m_port.bytesToWrite() > 0)
            if (!m_port.waitForBytesWritten(kEsperaEscritura))
                throw Error(QStringLiteral("No se pudo escribir en el puerto del cajón: ") + m_port.errorString());
        return;
    }
    case Tipo::Impresora: {
        // The device is opened only for this kick and closed afterwards, so nothing holds the
        // printer between kicks.
        QFile device(dispositivo_impresora());
        if (!device.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
            device.write(comando_impresora) != comando_impresora.size() || !device.flush())
            throw Error(QStringLiteral("Error de entrada/salida en ") + device.fileName() + QStringLiteral(": ") +
                        device.errorString());
        device.close();
        return;
    }
    }
}
