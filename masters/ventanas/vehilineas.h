#pragma once

#include "masters/ventanas/comun.h"

// "Linea vehículos": the lines (models) of vehicles.
class Tfvehilinea : public VentanaCodigoNombre {
    Q_OBJECT
public:
    Tfvehilinea(Tfdm &dm, QWidget *parent = nullptr);
};
