#pragma once

#include "data/db/connection.h"
#include "print/printformat.h"

#include <QList>
#include <QString>

class QObject;
class Tfdm;

// The rules and statements of the occupancy board, without a window: the list of the vehicles
// inside, the deletion of a stay with its reason, and the reprint of an entry ticket.
class ServicioOcupacion {
public:
    // prefijo: the sign-in prefix, whose entry-ticket format the board prints with.
    ServicioOcupacion(Tfdm &dm, QString prefijo);

    // Every stay not invoiced whose vehicle type exists, newest entry first.
    static QString sentencia();

    // Loads the entry-ticket format (type 38) of the prefix; false when there is none.
    bool cargue_formato();
    bool hayFormato() const { return m_formato.exists; }

    // Deletes every stay of the plate that is not invoiced and, with a reason, writes it into the
    // audit row of each deletion, all in one transaction. Answers the stays deleted.
    QList<qint64> borre(const QString &placa, const QString &razon = QString());

    // The ticket data of the plate: the first row of IMPR_PARQUEADERO; empty when none.
    db::Row tiquete(const QString &placa);
    // Prints the plate's ticket again through the setup dialog; false when nothing was output.
    bool imprima_tiquete(const QString &placa, QObject *ventana = nullptr);

private:
    Tfdm &m_dm;
    QString m_prefijo;
    PrintFormat m_formato;
};
