/*
 * Builds the vehicle brands window wholly from CodeNameWindow over modulos.ter.TVehimarca.
 */
#include "masters/ventanas/vehimarcas.h"

#include "services/dmter.h"

Tfvehimarca::Tfvehimarca(Modulos &modulos, QWidget *parent)
    : CodeNameWindow(modulos, parent, QStringLiteral("Vehimarca"), modulos.ter.TVehimarca,
                          QStringLiteral("VHMA"), QStringLiteral("Vehículo marcas"))
{
}
