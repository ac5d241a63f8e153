#pragma once

#include "platform/childwindow.h"
#include "reports/cierreservicio.h"

class QLabel;
class QPushButton;
class QTableWidget;
class Tfdm;
struct Sesion;

// "Imprimir cierre": the closing of the sign-in's day, point of sale and prefix. The figures are
// read once, when the window opens, and shown before they are printed, with what does not add up;
// F2 or Enter prints, Esc closes, and the window closes after every print attempt. When the
// figures could not be read F2 and Enter do nothing.
class Tfcierre : public ChildWindow {
    Q_OBJECT
public:
    // sesion must outlive the window (the main window's does).
    Tfcierre(Tfdm &dm, const Sesion &sesion, QWidget *parent = nullptr);

    ServicioCierre &servicio() { return m_servicio; }
    QTableWidget *resumen() const { return m_resumen; }
    QLabel *descuadre() const { return m_descuadre; }

    void imprima();  // "F2: Imprimir"

private:
    void muestre_resumen();

    Tfdm &m_dm;
    ServicioCierre m_servicio;
    QTableWidget *m_resumen;
    QLabel *m_descuadre;
};
