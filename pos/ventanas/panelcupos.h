#pragma once

#include "pos/cupos.h"

#include <QFrame>

class QGridLayout;
class QLabel;
class QTimer;
class Tfdm;

// "Cupos libres": the free spaces of each vehicle type, a strip always in sight at the point of sale. It
// reads them again on a timer, for the entries and exits of the other workstations, and when the
// window says it entered or let out a vehicle. One statement per reading; it never takes the focus.
class PanelCupos : public QFrame {
    Q_OBJECT
public:
    static constexpr int kIntervaloMs = 5000;

    explicit PanelCupos(Tfdm &dm, QWidget *parent = nullptr);

    // Reads the spaces again now.
    void actualice();
    // The timer of the readings, for a test to fire it.
    QTimer *sondeo() const { return m_sondeo; }
    // What the panel shows, in the order it shows it.
    const std::vector<CupoTipo> &mostrados() const { return m_mostrados; }

private:
    void muestre();

    Cupos m_cupos;
    QTimer *m_sondeo;
    QLabel *m_titulo;
    QGridLayout *m_filas;
    std::vector<CupoTipo> m_mostrados;
    bool m_sin_datos = false;
};
