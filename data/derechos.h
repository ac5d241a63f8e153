#pragma once

#include <QString>

// The rights a user holds, one ACCESO_USUARIO row each (ACUS_OPCION, granted with ACUS_SI = 'S').
// The numbers are the ones the company database already stores; never renumber them.
enum class Derecho : int {
    VerExistencia = 4,     // the quantity available, in the stock shortage messages
    EditarTerceros = 10,   // create third parties and save changes to them
    BorrarTerceros = 12,   // delete third parties and their documents
    BorrarOcupacion = 22,  // delete an entry from the occupancy board
    TiposVehiculo = 70,    // the vehicle types window
    CierreCaja = 115,      // the cash closing; the supervisor's authority beside it
    TiquetePerdido = 140,  // let a vehicle out on a lost ticket without the supervisor's password
    Mensualidades = 150,   // the monthly subscriptions window, and renewing them
    EditarMensualidades = 151,  // create and cancel monthly subscriptions
};

namespace derechos {

// Every right, as the owner's windows list them.
inline constexpr Derecho todos[] = {Derecho::VerExistencia,   Derecho::EditarTerceros, Derecho::BorrarTerceros,
                                    Derecho::BorrarOcupacion, Derecho::TiposVehiculo,  Derecho::CierreCaja,
                                    Derecho::TiquetePerdido,  Derecho::Mensualidades,  Derecho::EditarMensualidades};

// The module whose rights this program's windows check.
inline const QString kFacturacion = QStringLiteral("FACTURACION");

// What a user without the right reads.
inline const QString kAccesoNoPermitido =
    QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");
// Creating a third party has always said it with a capital after the full stop; users know it so.
inline const QString kAccesoNoPermitidoNuevoTercero =
    QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.");

inline const QString &rechazo(Derecho derecho)
{
    return derecho == Derecho::EditarTerceros ? kAccesoNoPermitidoNuevoTercero : kAccesoNoPermitido;
}

} // namespace derechos
