#include "services/modulos.h"

// The modules in the order the program has always made them: third parties first.
Modulos::Modulos(Tfdm &central)
    : dm(central), ter(central), cja(central), cxp(central), fact(central), inv(central), art(central), car(central)
{
}
