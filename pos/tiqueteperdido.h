#pragma once

#include "data/db/money.h"

#include <QString>

// A lost ticket: the vehicle leaves with the lot's lost-ticket charge added to its stay's invoice,
// once a supervisor authorised it, and the person who claims it is recorded with the stay.
struct TiquetePerdido {
    QString placa;
    QString autoriza;          // the user who holds the right: the cashier, or the supervisor who signed
    QString documento;         // who claims the vehicle: document number
    QString nombre;            // and name
    QString articulo;          // the charge, as configured when it was authorised
    db::Money valor;
};

namespace tiqueteperdido {

// The operation of its audit row (AUDITORIA, document type of the entry, the stay's identifier).
inline const QString kOperacionAuditoria = QStringLiteral("P");

} // namespace tiqueteperdido
