#pragma once

#include "platform/childwindow.h"

class InicioSesion;
class QLineEdit;
class Tfdm;

// The signed-in user changes their own password: the current one, the new one twice. Closes
// with Accepted once it is changed.
class Tfcambioclave : public ChildWindow {
    Q_OBJECT
public:
    explicit Tfcambioclave(Tfdm &dm, QWidget *parent = nullptr);

    void grabe();  // "F2: Grabar"

private:
    InicioSesion *m_inicio;
    QLineEdit *m_actual;
    QLineEdit *m_nueva;
    QLineEdit *m_confirmacion;
};
