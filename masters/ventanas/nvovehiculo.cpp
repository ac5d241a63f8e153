/*
 * Opens the vehicle form on a new active record, with the plate from placa_pendiente when one is
 * waiting, and saves it once before closing. An owner NIT with no name found can lead to creating
 * that third party, the NIT handed over through nit_pendiente.
 */
#include "masters/ventanas/nvovehiculo.h"

#include "data/dm.h"
#include "masters/ventanas/nvotercero.h"
#include "core/dialogs.h"
#include "services/dmter.h"

#include <QLineEdit>

Tfnvovehiculo::Tfnvovehiculo(Modulos &modulos, QWidget *parent)
    : Fichavehiculo(modulos, parent, QStringLiteral("Nuevo vehículo"))
{
    guarded([this] {
        cargue_vehiculo(QString());
        m_datos.insert();
        m_datos.setValue(QStringLiteral("VEHI_ACTIVO"), db::yesNo(true));
        nombre()->clear();
        if (const QString placa = traspaso().tome(Traspaso::Ranura::placa_pendiente); !placa.isEmpty())
            ponga_placa(placa);
    });
}

void Tfnvovehiculo::revise_propietario(const QString &nit)
{
    // A NIT beginning with "?" opens the third party search instead of a lookup.
    if (nit.startsWith(u'?')) {
        busque_tercero();
        return;
    }
    const QString nombre = ter().nom_tercero(nit);
    this->nombre()->setText(nombre);
    if (!nombre.isEmpty())
        return;
    // Creating the owner here needs the same right as creating it from the list.
    if (Dialogs::current().askYesNo(QStringLiteral("Cliente no encontrado. Crear?")) && Tfnvotercero::permitido(m_dm)) {
        traspaso().ponga(Traspaso::Ranura::nit_pendiente, nit);
        openOther(new Tfnvotercero(m_modulos));
    } else {
        propietario()->clear();
        propietario()->setFocus();
    }
}

void Tfnvovehiculo::grabe()
{
    // Nothing is sent and the window stays open while no plate is entered.
    if (!placa_ingresada())
        return;
    // A new vehicle's window closes whatever the database answered.
    guarded([this] { envie(); });
    close();
}
