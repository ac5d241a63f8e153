#pragma once

#include "masters/ventanas/busquedaterceros.h"
#include "masters/tercerosservicio.h"

// "Busqueda de Terceros": the active third parties, to pick one, create, modify or delete.
class Tfterceros : public BusquedaTerceros {
    Q_OBJECT
public:
    Tfterceros(Modulos &modulos, QWidget *parent = nullptr);

    void onActivated() override;
    void busque() override;
    void recargue();
    void nuevo();
    void modifique();
    void elimine();

private:
    ServicioTerceros m_servicio;
};
