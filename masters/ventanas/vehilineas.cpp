/*
 * Builds the vehicle lines window wholly from CodeNameWindow over modulos.ter.TVehilinea.
 */
#include "masters/ventanas/vehilineas.h"

#include "services/dmter.h"

Tfvehilinea::Tfvehilinea(Modulos &modulos, QWidget *parent)
    : CodeNameWindow(modulos, parent, QStringLiteral("Vehilinea"), modulos.ter.TVehilinea,
                          QStringLiteral("VHLI"), QStringLiteral("Linea vehículos"))
{
}
