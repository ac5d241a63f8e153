#pragma once

#include "platform/masterwindow.h"
#include "reports/ocupacionservicio.h"

class Grid;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QWidget;

// "Ocupación paqueadero": the vehicles inside, the reprint of an entry ticket and the deletion of
// a stay with its reason. Several boards may be open at once; each holds its own snapshot.
class Tfocupacion : public MasterWindow {
    Q_OBJECT
public:
    // prefijo: the sign-in prefix, whose ticket format the board prints with.
    Tfocupacion(Modulos &modulos, const QString &prefijo, QWidget *parent = nullptr);

    // Opens in the workspace, sized to the main window less the windows already open (never past
    // the workspace) and cascaded after them.
    QMdiSubWindow *openIn(QMdiArea *workspace) override;

    Grid *grid() const { return m_grid; }
    dataset::ClientDataSet &datos() { return m_datos; }
    QWidget *panelRazon() const { return m_panelRazon; }
    QLineEdit *razon() const { return m_razon; }
    QPushButton *continuar() const { return m_continuar; }
    ServicioOcupacion &servicio() { return m_servicio; }
    QString placa_actual() const;
    // The identifier of the stay in the selected row; 0 without one.
    qint64 estadia_actual() const;

    void tiquete();    // "F5:&Tiquete"
    void elimine();    // "F3:&Eliminar"
    void continue_eliminacion();  // "F5:Continuar"
    void recargue();

private:
    void borre(qint64 estadia, const QString &placa, const QString &razon);

    ServicioOcupacion m_servicio;
    dataset::ClientDataSet m_datos;
    Grid *m_grid;
    QWidget *m_panelRazon;
    QLineEdit *m_razon;
    QPushButton *m_continuar;
};
