#pragma once

#include "platform/tablewindow.h"

// "Vehículo marcas": the brands of vehicles.
class Tfvehimarca : public CodeNameWindow {
    Q_OBJECT
public:
    Tfvehimarca(Modulos &modulos, QWidget *parent = nullptr);
};
