#pragma once

#include "masters/ventanas/fichavehiculo.h"

// "Nuevo vehículo". Takes the plate from placa_pendiente when one is waiting there.
class Tfnvovehiculo : public Fichavehiculo {
    Q_OBJECT
public:
    Tfnvovehiculo(Modulos &modulos, QWidget *parent = nullptr);

    void grabe() override;

protected:
    void revise_propietario(const QString &nit) override;
};
