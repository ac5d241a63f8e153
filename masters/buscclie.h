/*
 * Declares a customer search window: a text box, search-column radio buttons, an any-position
 * check box and a filter-row switch over a grid bound to a client dataset, all reachable through
 * accessors. The search mode and the last statement built are kept as members, and the statement
 * can be read back through sentencia(). nit_actual reads the NIT from the grid's current row.
 */
#pragma once

#include "masters/comun.h"
#include "masters/tercerosservicio.h"

class Grid;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// "Búsqueda de Clientes": the active customers with a word search; the chosen NIT goes back
// through nit_pendiente.
class Tfbuscclie : public VentanaMaestra {
    Q_OBJECT
public:
    Tfbuscclie(Tfdm &dm, QWidget *parent = nullptr);

    QLineEdit *texto() const { return m_texto; }
    QRadioButton *enNit() const { return m_nit; }
    QRadioButton *enNombre() const { return m_nombre; }
    QRadioButton *enCodigo() const { return m_codigo; }
    QRadioButton *enContacto() const { return m_contacto; }
    QCheckBox *cualquierPosicion() const { return m_cualquiera; }
    QCheckBox *filtros() const { return m_filtros; }
    Grid *grid() const { return m_grid; }
    dataset::ClientDataSet &datos() { return m_datos; }
    ServicioTerceros::Modo modo() const { return m_modo; }
    QString sentencia() const { return m_sentencia; }
    QString nit_actual() const;

    void activar() override;
    void busque();
    void seleccione();

protected:
    bool takeKey(QKeyCombination key) override;

private:
    QString columna() const;
    void cargue();

    // Starts at Alguna, which is also what ServicioTerceros::modo returns for any text other than
    // EXACTA or TODAS. In that mode, a search of several words matches when any one of the words
    // matches.
    ServicioTerceros::Modo m_modo = ServicioTerceros::Modo::Alguna;
    dataset::ClientDataSet m_datos;
    // The statement that the next load runs, exposed unchanged by sentencia().
    QString m_sentencia;
    QLineEdit *m_texto;
    QRadioButton *m_nit;
    QRadioButton *m_nombre;
    QRadioButton *m_codigo;
    QRadioButton *m_contacto;
    QCheckBox *m_cualquiera;
    QCheckBox *m_filtros;
    Grid *m_grid;
};
