#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <stdexcept>

// The cash drawer of a point of sale, reached through its port setting (`puerto_cajon`): a serial
// port ("COM..."), the printer port ("LPT...", always written to the system's printer device) or
// nothing. The program only sends bytes.
class Cajon {
public:
    enum class Tipo { Ninguno, Serie, Impresora };

    // The first three letters decide, exactly: "com1" is no drawer.
    static Tipo tipo(const QString &puerto);
    // The five bytes that kick the drawer, sent with no terminator.
    static const QByteArray comando_serie;      // 01 01 01 00 00
    static const QByteArray comando_impresora;  // ESC p 0 100 250

    // The system's printer device ("PRN" on Windows): $PQ_PRN, else /dev/lp0.
    static QString dispositivo_impresora();

    explicit Cajon(const QString &puerto = QString());

    Tipo tipo() const { return tipo(m_puerto); }
    QString puerto() const { return m_puerto; }
    bool puerto_abierto() const { return m_port.isOpen(); }

    // A serial drawer's port, with the line settings of the drawer's INI file (its "ComPort2"
    // section may name another port). Throws Error when it cannot be opened.
    void abra_puerto(const QString &archivoIni);
    void cierre_puerto();
    // Kicks the drawer; nothing without one. Throws Error when the bytes cannot be written.
    void abra_cajon();

    class Error : public std::runtime_error {
    public:
        explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
        QString message() const { return m_message; }

    private:
        QString m_message;
    };

private:
    QString m_puerto;
    QSerialPort m_port;
};
