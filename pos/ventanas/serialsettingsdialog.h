#pragma once

#include "pos/serialsettings.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// Port, rate (a typed rate outside the list is a custom one), data bits, stop bits, parity and
// flow control, with Aceptar / Cancelar.
class SerialSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SerialSettingsDialog(const SerialSettings &initial, const QString &device = {},
                                  QWidget *parent = nullptr);

    // What the fields hold now; fields that cannot be read keep the initial values.
    SerialSettings settings() const;

    // Runs the dialog modally: the edited settings, or nullopt when cancelled.
    static std::optional<SerialSettings> edit(const SerialSettings &initial, const QString &device = {},
                                              QWidget *parent = nullptr);

    QComboBox *portBox() const { return m_port; }
    QComboBox *baudRateBox() const { return m_baudRate; }
    QComboBox *dataBitsBox() const { return m_dataBits; }
    QComboBox *stopBitsBox() const { return m_stopBits; }
    QComboBox *parityBox() const { return m_parity; }
    QComboBox *flowControlBox() const { return m_flowControl; }
    QPushButton *okButton() const { return m_ok; }

private:
    void updateOk();
    std::optional<qint32> typedBaudRate() const;

    SerialSettings m_initial;
    QComboBox *m_port;
    QComboBox *m_baudRate;
    QComboBox *m_dataBits;
    QComboBox *m_stopBits;
    QComboBox *m_parity;
    QComboBox *m_flowControl;
    QPushButton *m_ok;
};
