#pragma once

#include "masters/listasconsulta.h"

#include <QString>

namespace db {
class Connection;
}

// The rules and statements of the vehicle windows, without a window.
class ServicioVehiculos {
public:
    explicit ServicioVehiculos(db::Connection &connection) : m_connection(connection) {}

    // The list statement: active vehicles with an owner and a type; a search on `columna`
    // ("vehi_cod", "v.terc_nit" or "terc_nom") when `texto` is not empty, anywhere in the value or
    // from it onwards; ordered by `orden`. The text is quoted.
    static QString sentencia(const QString &texto, const QString &columna, bool cualquierPosicion,
                             const QString &orden);
    // The statement of the edit windows for one plate.
    static QString sentencia_vehiculo(const QString &placa);

    // The lookups of the edit windows, by name.
    QList<Opcion> tipos();
    QList<Opcion> marcas();
    QList<Opcion> lineas();

    bool existe_placa(const QString &placa);
    void borre(const QString &placa);

private:
    db::Connection &m_connection;
};
