#pragma once

#include "data/dataset/clientdataset.h"

#include <QString>

class Tfdm;

// The shared statement components of the data modules: a provider over the company database,
// named "P" + purpose, whose source name is the component's ("TVehiculo"), so that the error
// handler names the table. A window binds its own client data set to it.
namespace fuentes {

struct Detalle {
    QString sql;    // names the master's link fields as parameters (":TERC_NIT")
    QString tabla;  // the table its changes are written to
};

// Creates a provider owned by `owner` over the company connection of `dm`, with a default statement.
dataset::Provider *proveedor(Tfdm &dm, QObject *owner, const QString &componente, const QString &sql = {});

// The statement with ":name" replaced by a literal (already quoted by sqltext for text).
QString con_parametro(const QString &sql, const QString &name, const QString &literal);

// Binds a window's data set to a provider with the given statement, and nests the details
// (each detail data set with its statement) the first time. Opens nothing.
void enlace(dataset::ClientDataSet &data, dataset::Provider &provider, const QString &sql);
void enlace_detalle(dataset::ClientDataSet &master, dataset::ClientDataSet &detail, const Detalle &d);

} // namespace fuentes
