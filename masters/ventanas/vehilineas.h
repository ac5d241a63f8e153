#pragma once

#include "platform/tablewindow.h"

// "Linea vehículos": the lines (models) of vehicles.
class Tfvehilinea : public CodeNameWindow {
    Q_OBJECT
public:
    Tfvehilinea(Modulos &modulos, QWidget *parent = nullptr);
};
