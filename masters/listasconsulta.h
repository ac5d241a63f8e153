#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace db {
class Connection;
}

// One entry of a lookup list: the key it stores and the name it shows.
struct Opcion {
    QString codigo;
    QString nombre;
};

// The entries of a statement whose first column is the key and second the name.
QList<Opcion> opciones(db::Connection &connection, const QString &sql);
// As a lookup lists them: (name, key).
QList<std::pair<QString, QString>> entradas(const QList<Opcion> &lista);
