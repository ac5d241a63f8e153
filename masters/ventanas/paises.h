#pragma once

#include "platform/tablewindow.h"

// "Paises": the countries offered to third parties.
class Tfpaises : public TableWindow {
    Q_OBJECT
public:
    Tfpaises(Modulos &modulos, QWidget *parent = nullptr);
};
