/*
 * Reads key/name pairs from a two-column query, and reorders them into the (name, key) pairs that
 * a lookup takes.
 */
#include "masters/listasconsulta.h"

#include "data/db/connection.h"

QList<Opcion> opciones(db::Connection &connection, const QString &sql)
{
    QList<Opcion> lista;
    for (const db::Row &r : connection.query(sql))
        lista.append({r.at(0).toString().trimmed(), r.at(1).toString()});
    return lista;
}

QList<std::pair<QString, QString>> entradas(const QList<Opcion> &lista)
{
    QList<std::pair<QString, QString>> out;
    out.reserve(lista.size());
    for (const Opcion &o : lista)
        out.append({o.nombre, o.codigo});
    return out;
}
