#pragma once

#include "services/dmart.h"
#include "services/dmcar.h"
#include "services/dmcja.h"
#include "services/dmcxp.h"
#include "services/dmfact.h"
#include "services/dminv.h"
#include "services/dmter.h"
#include "services/traspaso.h"

class Tfdm;

// The program's data modules over its central module and the hand-over between its windows,
// made once by main (and by the tests' environment) and handed to every window that needs them.
// Nothing finds a module by itself.
class Modulos {
public:
    explicit Modulos(Tfdm &dm);
    Modulos(const Modulos &) = delete;
    Modulos &operator=(const Modulos &) = delete;

    Tfdm &dm;
    Tfdmter ter;
    Tfdmcja cja;
    Tfdmcxp cxp;
    Tfdmfact fact;
    TfdmInv inv;
    TfdmArt art;
    Tfdmcar car;
    Traspaso traspaso;
};
