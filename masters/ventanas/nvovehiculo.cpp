#include "masters/ventanas/nvovehiculo.h"

#include "data/dm.h"
#include "masters/ventanas/nvotercero.h"
#include "core/dialogs.h"
#include "services/dmter.h"

#include <QLineEdit>

Tfnvovehiculo::Tfnvovehiculo(Tfdm &dm, QWidget *parent)
    : Fichavehiculo(dm, parent, QStringLiteral("Nuevo vehículo"))
{
    guarded([this] {
        cargue_vehiculo(QString());
        m_datos.insert();
        m_datos.setValue(QStringLiteral("VEHI_ACTIVO"), QStringLiteral("S"));
        nombre()->clear();
        Tfdmter &t = ter();
        if (!t.placa_pendiente.isEmpty()) {
            const QString placa = t.placa_pendiente;
            t.placa_pendiente.clear();
            ponga_placa(placa);
        }
    });
}

void Tfnvovehiculo::revise_propietario(const QString &nit)
{
    if (nit.startsWith(u'?')) {
        busque_tercero();
        return;
    }
    const QString nombre = ter().nom_tercero(nit);
    this->nombre()->setText(nombre);
    if (!nombre.isEmpty())
        return;
    if (Dialogs::current().askYesNo(QStringLiteral("Cliente no encontrado. Crear?"))) {
        ter().nit_pendiente = nit;
        abra_otra(new Tfnvotercero(m_dm));
    } else {
        propietario()->clear();
        propietario()->setFocus();
    }
}

void Tfnvovehiculo::grabe()
{
    if (!placa_ingresada())
        return;
    // A new vehicle's window closes whatever the database answered.
    guarded([this] { envie(); });
    close();
}
