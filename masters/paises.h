#pragma once

#include "masters/comun.h"

// "Paises": the countries offered to third parties.
class Tfpaises : public VentanaTabla {
    Q_OBJECT
public:
    Tfpaises(Tfdm &dm, QWidget *parent = nullptr);
};
