/*
 * Declares the third-party search window. Its accessors hand out the search widgets, the grid and
 * the dataset. Its modify, delete and select actions work on the NIT of the grid's current row.
 */
#pragma once

#include "masters/comun.h"
#include "masters/tercerosservicio.h"

class Grid;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// "Busqueda de Terceros": the active third parties, to pick one, create, modify or delete.
class Tfterceros : public VentanaMaestra {
    Q_OBJECT
public:
    Tfterceros(Tfdm &dm, QWidget *parent = nullptr);

    QLineEdit *texto() const { return m_texto; }
    QRadioButton *enNit() const { return m_nit; }
    QRadioButton *enNombre() const { return m_nombre; }
    QRadioButton *enContacto() const { return m_contacto; }
    QCheckBox *cualquierPosicion() const { return m_cualquiera; }
    QCheckBox *filtros() const { return m_filtros; }
    Grid *grid() const { return m_grid; }
    dataset::ClientDataSet &datos() { return m_datos; }
    QString nit_actual() const;

    void activar() override;
    void busque();
    void recargue();
    void nuevo();
    void modifique();
    void elimine();
    void seleccione();

protected:
    bool takeKey(QKeyCombination key) override;

private:
    // Used for deleting a third party.
    ServicioTerceros m_servicio;
    dataset::ClientDataSet m_datos;
    // The statement that every reload runs. busque replaces it, and recargue only runs it again.
    QString m_sentencia;
    QLineEdit *m_texto;
    QRadioButton *m_nit;
    QRadioButton *m_nombre;
    QRadioButton *m_contacto;
    QCheckBox *m_cualquiera;
    QCheckBox *m_filtros;
    Grid *m_grid;
};
