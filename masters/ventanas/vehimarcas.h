#pragma once

#include "masters/ventanas/comun.h"

// "Vehículo marcas": the brands of vehicles.
class Tfvehimarca : public VentanaCodigoNombre {
    Q_OBJECT
public:
    Tfvehimarca(Tfdm &dm, QWidget *parent = nullptr);
};
