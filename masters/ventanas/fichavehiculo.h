#pragma once

#include "masters/vehiculosservicio.h"
#include "platform/masterwindow.h"

class QComboBox;
class QLineEdit;

// What the new-vehicle and modify-vehicle windows share: the fields, the lookups of type, brand
// and line, the plate check, saving and cancelling.
class Fichavehiculo : public MasterWindow {
    Q_OBJECT
public:
    Fichavehiculo(Modulos &modulos, QWidget *parent, const QString &titulo);
    ~Fichavehiculo() override;

    QLineEdit *placa() const { return m_placa; }
    QLineEdit *propietario() const { return m_propietario; }
    QLineEdit *nombre() const { return m_nombre; }
    QComboBox *tipo() const { return m_tipo; }
    QComboBox *marca() const { return m_marca; }
    QComboBox *linea() const { return m_linea; }
    QLineEdit *color() const { return m_color; }
    dataset::ClientDataSet &datos() { return m_datos; }

    void onActivated() override;
    // "F2: Grabar" and "ESC:Cancelar".
    virtual void grabe() = 0;
    void cancele();
    // Sets "Placa:" and runs the plate check, as typing it does.
    void ponga_placa(const QString &placa);
    void ponga_propietario(const QString &nit);
    // Reloads the type, brand and line lists, keeping the chosen entries.
    void cargue_listas();

    void done(int result) override;

protected:
    virtual void revise_propietario(const QString &nit) = 0;
    void revise_placa();
    // False, and says so, when "Placa:" is empty.
    bool placa_ingresada();
    // Loads the vehicle of the plate into the data set; false when there is none.
    bool cargue_vehiculo(const QString &placa);
    void muestre_registro();
    void pase_a_registro();
    // Posts and sends the row; true when the database accepted it.
    bool envie();
    void busque_tercero();

    ServicioVehiculos m_servicio;
    dataset::ClientDataSet m_datos;
    bool m_rechazos = false;  // a refused change is still pending

private:
    QLineEdit *m_placa;
    QLineEdit *m_propietario;
    QLineEdit *m_nombre;
    QComboBox *m_tipo;
    QComboBox *m_marca;
    QComboBox *m_linea;
    QLineEdit *m_color;
};
