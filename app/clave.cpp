/*
 * Asks for a password that authorises closing. autoriza compares the entry with the ClaveCierre
 * setting, and autorice runs the window modally, returning true only when it is accepted.
 */
#include "app/clave.h"

#include "data/dm.h"
#include "core/dialogs.h"
#include "core/guard.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfclave::Tfclave(Tfdm &dm, QWidget *parent)
    : ChildWindow(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Validación de acceso"));
    m_dm.ConfigurarProviders(this);

    auto *layout = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Validación de acceso"), this);
    auto *fila = new QHBoxLayout(grupo);
    fila->addWidget(new QLabel(QStringLiteral("Clave:"), grupo));
    m_clave = new QLineEdit(grupo);
    m_clave->setObjectName(QStringLiteral("clave"));
    m_clave->setEchoMode(QLineEdit::Password);
    m_clave->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // '*'
    fila->addWidget(m_clave);
    layout->addWidget(grupo);

    auto *botones = new QHBoxLayout;
    m_autoriza = new QPushButton(QStringLiteral("Autoriza"), this);
    m_autoriza->setObjectName(QStringLiteral("autoriza"));
    m_cancela = new QPushButton(QStringLiteral("Cancela"), this);
    m_cancela->setObjectName(QStringLiteral("cancela"));
    // Buttons take no focus, so the password field keeps it while they are pressed.
    for (QPushButton *b : {m_autoriza, m_cancela}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    layout->addLayout(botones);

    connect(m_autoriza, &QPushButton::clicked, this, guard([this] { autoriza(); }));
    connect(m_cancela, &QPushButton::clicked, this, guard([this] { cancela(); }));
    // F2 and Escape run the same handlers as the buttons, which are never disabled.
    setKeyHandler(Qt::Key_F2, [this] { autoriza(); });
    setKeyHandler(Qt::Key_Escape, [this] { cancela(); });
    m_clave->setFocus();
}

bool Tfclave::autorice(Tfdm &dm, QWidget *parent)
{
    auto *dialogo = new Tfclave(dm, parent);
    // Only Accepted gives true; cancelling, a missing configured password or closing the window
    // gives false.
    return dialogo->exec() == QDialog::Accepted;
}

void Tfclave::autoriza()
{
    // The setting is read on each press, not once when the window opens.
    const QString clave = m_dm.configuracion(llaves::ClaveCierre);
    // Without a configured password nothing may open the closing, an empty entry least of all.
    if (clave.isEmpty()) {
        Dialogs::current().information(QStringLiteral(
            "No hay una clave de cierre configurada. Consulte con su administrador."));
        done(QDialog::Rejected);
        return;
    }
    // An exact, case-sensitive comparison. A wrong entry leaves the window open for another try,
    // with no limit on tries.
    if (m_clave->text() == clave) {
        done(QDialog::Accepted);
        return;
    }
    Dialogs::current().information(
        QStringLiteral("La clave de cierre proporcionada es incorrecta. Consulte son su administrador."));
    m_clave->clear();
    m_clave->setFocus();
}

void Tfclave::cancela() { done(QDialog::Rejected); }
