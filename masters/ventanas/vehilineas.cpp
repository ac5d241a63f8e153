#include "masters/ventanas/vehilineas.h"

#include "services/dmter.h"

Tfvehilinea::Tfvehilinea(Tfdm &dm, QWidget *parent)
    : VentanaCodigoNombre(dm, parent, QStringLiteral("Vehilinea"), ter().TVehilinea, QStringLiteral("VEHICULO_LINEA"),
                          QStringLiteral("VHLI"), QStringLiteral("Linea vehículos"))
{
}
