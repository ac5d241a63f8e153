/*
 * A modal window in which a supervisor signs, with their own user and password, a right the
 * cashier lacks. `autoriza` hands both fields and the right to `firma::firme`. It closes the
 * window as Accepted only on `Firmada`, keeping the signer; any other result is shown and the
 * window waits for another try. `cancela` closes it as Rejected. `firme` builds the window, picks
 * up the signer from its `accepted` signal and returns it after `exec`, so an empty optional means
 * cancelled.
 */
#include "pos/ventanas/firmasupervisor.h"

#include "core/dialogs.h"
#include "core/guard.h"
#include "data/dm.h"
#include "data/firma.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// `m_derecho` is the right the signature must grant; `autoriza` passes it to `firma::firme` with
// whatever user and password are typed.
Tffirmasupervisor::Tffirmasupervisor(Tfdm &dm, Derecho derecho, const QString &que, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_derecho(derecho)
{
    setWindowTitle(QStringLiteral("Autorización del supervisor"));
    m_dm.ConfigurarProviders(this);

    auto *layout = new QVBoxLayout(this);
    auto *motivo = new QLabel(que, this);
    motivo->setObjectName(QStringLiteral("que"));
    motivo->setWordWrap(true);
    layout->addWidget(motivo);
    auto *form = new QFormLayout;
    m_usuario = new QLineEdit(this);
    m_usuario->setObjectName(QStringLiteral("usuario"));
    m_usuario->setMaxLength(31);
    m_clave = new QLineEdit(this);
    m_clave->setObjectName(QStringLiteral("clave"));
    m_clave->setEchoMode(QLineEdit::Password);
    m_clave->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // '*'
    form->addRow(QStringLiteral("&Usuario:"), m_usuario);
    form->addRow(QStringLiteral("&Clave:"), m_clave);
    layout->addLayout(form);

    auto *botones = new QHBoxLayout;
    auto *autorizaBoton = new QPushButton(QStringLiteral("F2: Autoriza"), this);
    autorizaBoton->setObjectName(QStringLiteral("autoriza"));
    auto *cancelaBoton = new QPushButton(QStringLiteral("Esc: Cancela"), this);
    cancelaBoton->setObjectName(QStringLiteral("cancela"));
    // The buttons never take focus and are not auto-default, so Enter in a field presses neither.
    // The `returnPressed` connections below decide what Enter does, and the keyboard stays in the
    // two fields.
    for (QPushButton *b : {autorizaBoton, cancelaBoton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    layout->addLayout(botones);

    connect(autorizaBoton, &QPushButton::clicked, this, guard([this] { autoriza(); }));
    connect(cancelaBoton, &QPushButton::clicked, this, guard([this] { cancela(); }));
    // Enter in the user goes on to the password; in the password it signs.
    connect(m_usuario, &QLineEdit::returnPressed, this, [this] { m_clave->setFocus(); });
    connect(m_clave, &QLineEdit::returnPressed, this, guard([this] { autoriza(); }));
    setKeyHandler(Qt::Key_F2, [this] { autoriza(); });
    setKeyHandler(Qt::Key_Escape, [this] { cancela(); });
    // The window opens with the keyboard in the user field, so a supervisor types user, Enter,
    // password, Enter.
    m_usuario->setFocus();
}

std::optional<QString> Tffirmasupervisor::firme(Tfdm &dm, Derecho derecho, const QString &que, QWidget *parent)
{
    // The window deletes itself when it closes: the signer is taken as it signs.
    auto *ventana = new Tffirmasupervisor(dm, derecho, que, parent);
    std::optional<QString> firmante;
    // The lambda captures `firmante` by reference, which holds because `exec` below runs until the
    // window closes. A rejected window never emits `accepted`, so `firmante` stays empty.
    connect(ventana, &QDialog::accepted, ventana, [&] { firmante = ventana->firmante(); });
    ventana->exec();
    return firmante;
}

void Tffirmasupervisor::autoriza()
{
    const firma::Resultado r =
        firma::firme(m_dm.ConGeneral(), m_dm.Quorbit(), m_usuario->text(), m_clave->text(), m_derecho);
    // Only `Firmada` closes the window; every other result falls through to the message below.
    if (r == firma::Resultado::Firmada) {
        // The signer is kept trimmed and upper-cased, so " caja2 " is returned as "CAJA2".
        m_firmante = m_usuario->text().trimmed().toUpper();
        done(QDialog::Accepted);
        return;
    }
    Dialogs::current().information(firma::mensaje(r));
    // Every refusal clears the password. A wrong password puts the focus back there and keeps the
    // user; any other refusal selects the whole user so the next keys replace it.
    m_clave->clear();
    (r == firma::Resultado::ClaveErrada ? m_clave : m_usuario)->setFocus();
    if (r != firma::Resultado::ClaveErrada)
        m_usuario->selectAll();
}

void Tffirmasupervisor::cancela() { done(QDialog::Rejected); }
