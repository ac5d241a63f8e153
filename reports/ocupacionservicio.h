#pragma once

#include "data/db/connection.h"
#include "print/printformat.h"

#include <QString>

class QObject;
class Tfdm;

// The rules and statements of the occupancy board, without a window: the list of the vehicles
// inside, the deletion of a stay with its reason, and the reprint of an entry ticket.
class ServicioOcupacion {
public:
    // prefijo: the sign-in prefix, whose entry-ticket format the board prints with.
    ServicioOcupacion(Tfdm &dm, QString prefijo);

    // Every open stay (not invoiced, not annulled) whose vehicle type exists, newest entry first,
    // with its identifier.
    static QString sentencia();

    // Loads the entry-ticket format (TipoDocumento::Ingreso) of the prefix; false when there is none.
    bool cargue_formato();
    bool hayFormato() const { return m_formato.exists; }

    // Deletes the stay the board shows, by its identifier, while it is still open, and, with a
    // reason, writes it into the audit row of the deletion, in one transaction. False when the
    // stay is no longer open (invoiced, annulled or deleted meanwhile): nothing is deleted.
    bool borre(qint64 estadia, const QString &razon = QString());

    // The ticket data of the plate: the first row of IMPR_PARQUEADERO; empty when none.
    db::Row tiquete(const QString &placa);
    // Prints the plate's ticket again through the setup dialog; false when nothing was output.
    bool imprima_tiquete(const QString &placa, QObject *ventana = nullptr);

private:
    Tfdm &m_dm;
    QString m_prefijo;
    PrintFormat m_formato;
};
