#include "masters/ventanas/vehimarcas.h"

#include "services/dmter.h"

Tfvehimarca::Tfvehimarca(Tfdm &dm, QWidget *parent)
    : VentanaCodigoNombre(dm, parent, QStringLiteral("Vehimarca"), ter().TVehimarca, QStringLiteral("VEHICULO_MARCA"),
                          QStringLiteral("VHMA"), QStringLiteral("Vehículo marcas"))
{
}
