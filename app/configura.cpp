#include "app/configura.h"

#include "core/appdir.h"

#include <QPushButton>
#include <QVBoxLayout>

const QString Tfconfigura::archivo_monedero = QStringLiteral("cnfptocaj.ini");
const QString Tfconfigura::archivo_balanza = QStringLiteral("cnfptobal.ini");

Tfconfigura::Tfconfigura(QWidget *parent, EditorDialog editor)
    : ChildWindow(parent),
      m_editor(editor ? std::move(editor) : EditorDialog(&SerialSettingsDialog::edit)),
      m_monedero(button(QStringLiteral("F4: Monedero"), "monedero", Qt::Key_F4, [this] { monedero(); })),
      m_balanza(button(QStringLiteral("F7: Balanza"), "balanza", Qt::Key_F7, [this] { balanza(); }))
{
    setWindowTitle(QStringLiteral("Configuración"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_monedero);
    layout->addWidget(m_balanza);
    setFixedSize(240, 110);

}

void Tfconfigura::monedero() { configure(QStringLiteral("Monedero"), archivo_monedero); }

void Tfconfigura::balanza() { configure(QStringLiteral("Balanza"), archivo_balanza); }

void Tfconfigura::configure(const QString &device, const QString &fileName)
{
    // A dialog closed without accepting keeps the settings, and the file is written all the same.
    if (std::optional<SerialSettings> edited = m_editor(m_settings, device, this))
        m_settings = *edited;

    // Without an application directory the lookup has told the user; there is nowhere to write.
    const QString path = ApplicationDirectory::fileToWrite(fileName);
    if (path.isEmpty())
        return;
    // A file that cannot be written reaches the central handler through the caller's guard.
    saveSerialSettings(m_settings, path);
}
