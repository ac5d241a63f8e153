#pragma once

#include "platform/masterwindow.h"
#include "services/mensualidades.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;

// "Nueva mensualidad": the subscriber (a third party, typed or found with "F7: Buscar cliente"),
// its plates, how many of them park at once, the vehicle type, the price of a month and its first
// day. Its periods are charged from "Mensualidades" with "F6: Renovar". Given a subscription, the
// window is "Modificar mensualidad": the same fields but the first day, each change in its history.
class Tfnvomensualidad : public MasterWindow {
    Q_OBJECT
public:
    explicit Tfnvomensualidad(Modulos &modulos, std::optional<Mensualidad> existente = std::nullopt,
                              QWidget *parent = nullptr);

    QLineEdit *nit() const { return m_nit; }
    QLabel *nombre() const { return m_nombre; }
    QLineEdit *placas() const { return m_placas; }
    QSpinBox *adentro() const { return m_adentro; }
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
    std::optional<Mensualidad> m_existente;
    qint64 m_grabada = 0;
    QLineEdit *m_nit;
    QLabel *m_nombre;
    QLineEdit *m_placas;
    QSpinBox *m_adentro;
    QComboBox *m_tipo;
    QLineEdit *m_precio;
    QDateEdit *m_desde;
    QLineEdit *m_nota;
};
