#pragma once

#include "platform/masterwindow.h"

class Grid;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

// What the third-party list and the customer search share: the search row ("Buscar en:", the
// text, "Buscar e&n cualquier posición", the search button, "Habilitar filtros"), the grid of the
// found third parties, and the choice that goes back through nit_pendiente.
class BusquedaTerceros : public MasterWindow {
    Q_OBJECT
public:
    QLineEdit *texto() const { return m_texto; }
    QRadioButton *enNit() const { return m_nit; }
    QRadioButton *enNombre() const { return m_nombre; }
    QRadioButton *enContacto() const { return m_contacto; }
    QCheckBox *cualquierPosicion() const { return m_cualquiera; }
    QCheckBox *filtros() const { return m_filtros; }
    Grid *grid() const { return m_grid; }
    dataset::ClientDataSet &datos() { return m_datos; }
    QString nit_actual() const;

    virtual void busque() = 0;
    void seleccione();

protected:
    struct Barra {
        QString etiqueta;       // before the text
        QString boton;          // the search button's caption
        QString ayudaBoton;     // its tooltip, none when empty
        bool conCodigo = false; // a "Códig&o" option after the name
    };
    // Builds the search row and the grid (its model is the caller's) in a vertical layout, which
    // the caller goes on filling.
    BusquedaTerceros(Modulos &modulos, QWidget *parent, const QString &nombreDatos, const Barra &barra);

    QVBoxLayout *m_layout;
    dataset::ClientDataSet m_datos;
    QString m_sentencia;
    QLineEdit *m_texto;
    QRadioButton *m_nit;
    QRadioButton *m_nombre;
    QRadioButton *m_codigo = nullptr;
    QRadioButton *m_contacto;
    QCheckBox *m_cualquiera;
    QCheckBox *m_filtros;
    Grid *m_grid;
};
