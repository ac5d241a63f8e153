#pragma once

#include "masters/ventanas/comun.h"

// "Paises": the countries offered to third parties.
class Tfpaises : public VentanaTabla {
    Q_OBJECT
public:
    Tfpaises(Tfdm &dm, QWidget *parent = nullptr);
};
