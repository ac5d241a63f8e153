#pragma once

#include "masters/ventanas/busquedaterceros.h"
#include "masters/tercerosservicio.h"

// "Búsqueda de Clientes": the active customers with a word search; the chosen NIT goes back
// through nit_pendiente.
class Tfbuscclie : public BusquedaTerceros {
    Q_OBJECT
public:
    Tfbuscclie(Modulos &modulos, QWidget *parent = nullptr);

    QRadioButton *enCodigo() const { return m_codigo; }
    ServicioTerceros::Modo modo() const { return m_modo; }
    QString sentencia() const { return m_sentencia; }

    void onActivated() override;
    void busque() override;

private:
    QString columna() const;
    void cargue();

    ServicioTerceros::Modo m_modo = ServicioTerceros::Modo::Alguna;
};
