#pragma once

#include "data/derechos.h"
#include "platform/childwindow.h"

#include <optional>

class QLabel;
class QLineEdit;
class Tfdm;

// "Autorización del supervisor": a supervisor at the cashier's keyboard signs with their own user
// and password what the cashier may not do alone. Closes with Accepted once a user who may
// authorise it signed; a refused signature says why and waits for another.
class Tffirmasupervisor : public ChildWindow {
    Q_OBJECT
public:
    Tffirmasupervisor(Tfdm &dm, Derecho derecho, const QString &que, QWidget *parent = nullptr);

    // Shows the window modally; the signer's user, or nothing when cancelled.
    static std::optional<QString> firme(Tfdm &dm, Derecho derecho, const QString &que, QWidget *parent = nullptr);

    void autoriza();  // "F2: Autoriza"
    void cancela();   // "Esc: Cancela"
    QString firmante() const { return m_firmante; }

private:
    Tfdm &m_dm;
    Derecho m_derecho;
    QLineEdit *m_usuario;
    QLineEdit *m_clave;
    QString m_firmante;
};
