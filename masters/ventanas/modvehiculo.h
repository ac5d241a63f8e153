#pragma once

#include "masters/ventanas/fichavehiculo.h"

// "Modificar vehículo": the vehicle whose plate is in placa_pendiente (the slot is kept).
class Tfmodvehiculo : public Fichavehiculo {
    Q_OBJECT
public:
    Tfmodvehiculo(Modulos &modulos, QWidget *parent = nullptr);

    void grabe() override;

protected:
    void revise_propietario(const QString &nit) override;
};
