#pragma once

#include "platform/masterwindow.h"
#include "services/mensualidades.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "Nueva mensualidad": the subscriber (a third party, typed or found with "F7: Buscar cliente"),
// its plates, the vehicle type, the price of a month and its first day. Its periods are charged
// from "Mensualidades" with "F6: Renovar".
class Tfnvomensualidad : public MasterWindow {
    Q_OBJECT
public:
    Tfnvomensualidad(Modulos &modulos, QWidget *parent = nullptr);

    QLineEdit *nit() const { return m_nit; }
    QLabel *nombre() const { return m_nombre; }
    QLineEdit *placas() const { return m_placas; }
    QComboBox *tipo() const { return m_tipo; }
    QLineEdit *precio() const { return m_precio; }
    QDateEdit *desde() const { return m_desde; }
    QLineEdit *nota() const { return m_nota; }
    // The stored subscription; 0 until "F2: Grabar" stores it.
    qint64 grabada() const { return m_grabada; }

    void onActivated() override;
    void grabe();

signals:
    // Just before the window closes on a stored subscription.
    void grabo(qint64 mensualidad);

private:
    void muestre_nombre();

    ServicioMensualidades m_servicio;
    qint64 m_grabada = 0;
    QLineEdit *m_nit;
    QLabel *m_nombre;
    QLineEdit *m_placas;
    QComboBox *m_tipo;
    QLineEdit *m_precio;
    QDateEdit *m_desde;
    QLineEdit *m_nota;
};
