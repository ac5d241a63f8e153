/*
 * Modifies the vehicle whose plate is in the `placa_pendiente` slot. The row is loaded, put into
 * edit mode and shown with its owner's name. Saving requires plate and owner, sends the row with
 * `envie` and closes only when the database accepts it.
 */
#include "masters/ventanas/modvehiculo.h"

#include "data/dm.h"
#include "core/dialogs.h"
#include "services/dmter.h"

#include <QLineEdit>

Tfmodvehiculo::Tfmodvehiculo(Modulos &modulos, QWidget *parent)
    : Fichavehiculo(modulos, parent, QStringLiteral("Modificar vehículo"))
{
    const bool ok = guarded([this] {
        if (!cargue_vehiculo(traspaso().valor(Traspaso::Ranura::placa_pendiente))) {
            Dialogs::current().information(QStringLiteral("Error. No se encontró el Vehículo."));
            m_refused = true;
            return;
        }
        m_datos.edit();
        muestre_registro();
        nombre()->setText(ter().nom_tercero(m_datos.value(QStringLiteral("TERC_NIT")).toString().trimmed()));
    });
    if (!ok)
        m_refused = true;
}

void Tfmodvehiculo::revise_propietario(const QString &nit)
{
    const QString nombre = ter().nom_tercero(nit);
    this->nombre()->setText(nombre);
    if (nombre.isEmpty()) {
        Dialogs::current().information(QStringLiteral("No se encontró el tercero."));
        propietario()->clear();
    }
}

void Tfmodvehiculo::grabe()
{
    if (!placa_ingresada())
        return;
    // A missing owner goes through the client-error handler as a required-field error on
    // `TERC_NIT`.
    if (propietario()->text().trimmed().isEmpty()) {
        // A modified vehicle needs its owner, reported as any required field.
        m_dm.ManejarClientError(m_datos, dataset::Error{dataset::Error::Kind::RequiredField,
                                                        QStringLiteral("Field 'TERC_NIT' must have a value"),
                                                        db::ErrorKind::Other, {QStringLiteral("TERC_NIT")}});
        return;
    }
    bool aceptado = false;
    // On refusal the window stays open, and `m_rechazos` then makes cancelling ask first.
    guarded([this, &aceptado] { aceptado = envie(); });
    if (aceptado)
        close();
}
