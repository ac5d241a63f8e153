/*
 * A dialog that edits serial port settings. The constructor fills each combo with fixed choices
 * and selects the initial value; a value not in a list falls back to a set default. Ok is enabled
 * only while a port is typed and the rate text yields a rate. `settings` starts from the initial
 * settings and overwrites them with what the boxes hold. `edit` runs the dialog modally and
 * returns those settings only when accepted. The box accessors let callers reach each widget
 * directly.
 */
#include "pos/ventanas/serialsettingsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Looks up the item whose data equals `value` and selects it. When no item has that data (for
// example, 9 data bits), it selects `fallbackIndex`, so each fixed box always ends with a choice.
void selectData(QComboBox *box, int value, int fallbackIndex)
{
    const int index = box->findData(value);
    box->setCurrentIndex(index >= 0 ? index : fallbackIndex);
}

} // namespace

SerialSettingsDialog::SerialSettingsDialog(const SerialSettings &initial, const QString &device, QWidget *parent)
    : QDialog(parent),
      m_initial(initial),
      m_port(new QComboBox(this)),
      m_baudRate(new QComboBox(this)),
      m_dataBits(new QComboBox(this)),
      m_stopBits(new QComboBox(this)),
      m_parity(new QComboBox(this)),
      m_flowControl(new QComboBox(this))
{
    setWindowTitle(device.isEmpty() ? QStringLiteral("Puerto serial") : QStringLiteral("Puerto serial - ") + device);

    // Any device path may be typed in place of a COM name.
    m_port->setEditable(true);
    // With `NoInsert`, a typed port name is read back as the current text but is never added to
    // the list, so the list stays COM1 to COM16.
    m_port->setInsertPolicy(QComboBox::NoInsert);
    for (int n = 1; n <= 16; ++n)
        m_port->addItem(QStringLiteral("COM") + QString::number(n));
    // On an editable combo this shows the initial port even when it is not one of the sixteen
    // names.
    m_port->setCurrentText(initial.port);

    m_baudRate->setEditable(true);
    m_baudRate->setInsertPolicy(QComboBox::NoInsert);
    for (qint32 rate : SerialSettings::standardBaudRates())
        m_baudRate->addItem(QString::number(rate));
    // The validator accepts only integers from 1 to `INT_MAX`, so a rate missing from the standard
    // list can be typed but letters and signs cannot.
    m_baudRate->lineEdit()->setValidator(new QIntValidator(1, INT_MAX, m_baudRate));
    m_baudRate->setCurrentText(QString::number(initial.baudRate));

    for (int bits = 5; bits <= 8; ++bits)
        m_dataBits->addItem(QString::number(bits), bits);
    // Index 3 is the fourth item added above, 8 data bits; it is used when the initial value is
    // not 5 to 8.
    selectData(m_dataBits, initial.dataBits, 3);

    m_stopBits->addItem(QStringLiteral("1"), int(StopBits::One));
    m_stopBits->addItem(QStringLiteral("1.5"), int(StopBits::OneAndHalf));
    m_stopBits->addItem(QStringLiteral("2"), int(StopBits::Two));
    // Index 0 is one stop bit, the fallback for a stop-bits value not among the three listed.
    selectData(m_stopBits, int(initial.stopBits), 0);

    m_parity->addItem(QStringLiteral("Ninguna"), int(Parity::None));
    m_parity->addItem(QStringLiteral("Impar"), int(Parity::Odd));
    m_parity->addItem(QStringLiteral("Par"), int(Parity::Even));
    m_parity->addItem(QStringLiteral("Marca"), int(Parity::Mark));
    m_parity->addItem(QStringLiteral("Espacio"), int(Parity::Space));
    // Index 0 is "Ninguna", the fallback for a parity value not among the five listed.
    selectData(m_parity, int(initial.parity), 0);

    m_flowControl->addItem(QStringLiteral("Hardware"), int(FlowControl::Hardware));
    m_flowControl->addItem(QStringLiteral("Software"), int(FlowControl::Software));
    m_flowControl->addItem(QStringLiteral("Ninguno"), int(FlowControl::None));
    m_flowControl->addItem(QStringLiteral("Personalizado"), int(FlowControl::Custom));
    // Index 2 is "Ninguno", the fallback for a flow-control value not among the four listed.
    selectData(m_flowControl, int(initial.flowControl), 2);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Puerto:"), m_port);
    form->addRow(QStringLiteral("Velocidad:"), m_baudRate);
    form->addRow(QStringLiteral("Bits de datos:"), m_dataBits);
    form->addRow(QStringLiteral("Bits de parada:"), m_stopBits);
    form->addRow(QStringLiteral("Paridad:"), m_parity);
    form->addRow(QStringLiteral("Control de flujo:"), m_flowControl);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Only the two editable boxes can hold something unusable, so only their text changes re-check
    // the Ok button.
    connect(m_port, &QComboBox::currentTextChanged, this, &SerialSettingsDialog::updateOk);
    connect(m_baudRate, &QComboBox::currentTextChanged, this, &SerialSettingsDialog::updateOk);
    // Runs once here so Ok starts in the right state for the initial settings, for example
    // disabled when the initial port is blank.
    updateOk();
}

std::optional<qint32> SerialSettingsDialog::typedBaudRate() const
{
    // Whatever `positiveInteger` makes of the typed text decides both whether Ok is enabled and
    // whether `settings` replaces the rate.
    return positiveInteger(m_baudRate->currentText());
}

void SerialSettingsDialog::updateOk()
{
    // Ok needs a port that is not blank after trimming and a rate that parses; either one missing
    // disables it.
    m_ok->setEnabled(!m_port->currentText().trimmed().isEmpty() && typedBaudRate().has_value());
}

SerialSettings SerialSettingsDialog::settings() const
{
    SerialSettings s = m_initial;
    // The port goes through `lineSafe`; if that leaves it empty, the initial port is kept.
    const QString port = lineSafe(m_port->currentText());
    if (!port.isEmpty())
        s.port = port;
    // A rate that does not parse leaves the initial rate in place rather than storing zero.
    if (const auto rate = typedBaudRate())
        s.baudRate = *rate;
    // The fixed boxes always have a selected item, because `selectData` set one, so their data
    // converts back to the enums.
    s.dataBits = m_dataBits->currentData().toInt();
    s.stopBits = StopBits(m_stopBits->currentData().toInt());
    s.parity = Parity(m_parity->currentData().toInt());
    s.flowControl = FlowControl(m_flowControl->currentData().toInt());
    return s;
}

std::optional<SerialSettings> SerialSettingsDialog::edit(const SerialSettings &initial, const QString &device,
                                                         QWidget *parent)
{
    // The dialog lives on the stack for the length of `exec`; its settings are read before it is
    // destroyed.
    SerialSettingsDialog dialog(initial, device, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}
