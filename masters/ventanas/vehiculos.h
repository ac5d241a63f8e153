/*
 * Declares the vehicle window, a MasterWindow that owns a vehicle service, a client data set, a
 * query text and a NIT filter string, and keeps pointers to its search box, three radio buttons, a
 * check box and a grid. Accessors hand these out, and the public actions search, sort by a column,
 * delete, modify, add and select.
 */
#pragma once

#include "masters/vehiculosservicio.h"
#include "platform/masterwindow.h"

class Grid;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// "Vehículos": search and pick a vehicle; new, modify and delete from here.
class Tfvehiculos : public MasterWindow {
    Q_OBJECT
public:
    Tfvehiculos(Modulos &modulos, QWidget *parent = nullptr);

    QLineEdit *buscar() const { return m_buscar; }
    QRadioButton *enPlaca() const { return m_placa; }
    QRadioButton *enNit() const { return m_nit; }
    QRadioButton *enNombre() const { return m_nombre; }
    QCheckBox *cualquierPosicion() const { return m_cualquiera; }
    Grid *grid() const { return m_grid; }
    // Returns a reference to the member data set, so it is valid only while the window lives.
    dataset::ClientDataSet &datos() { return m_datos; }
    QString sentencia() const { return m_sentencia; }
    QString placa_actual() const;

    void onActivated() override;
    void busque();
    void ordene(int columna);
    void elimine();
    void modifique();
    void nuevo();
    void seleccione();

private:
    QString columna() const;
    void componga(const QString &orden);
    void recargue();

    ServicioVehiculos m_servicio;
    dataset::ClientDataSet m_datos;
    QString m_sentencia;
    QString m_nitFiltro;
    QLineEdit *m_buscar;
    QRadioButton *m_placa;
    QRadioButton *m_nit;
    QRadioButton *m_nombre;
    QCheckBox *m_cualquiera;
    Grid *m_grid;
};
