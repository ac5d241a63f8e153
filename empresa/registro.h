#pragma once

#include "data/derechos.h"
#include "empresa/datos.h"

#include <QSet>

namespace db {
class Connection;
}

// What the owner's set-up writes: a new company over a company database loaded with the base
// data, its record and configuration, its numbering resolutions and its users with their rights.
namespace empresa {

// The roles a user is given; rights may then be changed one by one.
enum class Rol { Cajero, Supervisor, Administrador };

// The rights a role gives: a cashier's sale, entries, third parties and subscriptions; a
// supervisor's and an administrator's, every one.
QSet<Derecho> derechos_de(Rol rol);

// Every right of the user, granted or not, with an audit row of `razon` by `quien`, in one
// transaction of the company database.
void guarde_derechos(db::Connection &compania, const QString &codigo, const QSet<Derecho> &derechos,
                     const QString &quien, const QString &razon);
// An audit row of a change of a user by `quien`.
void audite_usuario(db::Connection &compania, const QString &codigo, const QString &quien, const QString &razon);

// The company's rows in both databases (nothing of the demo): its record, branch, point of sale,
// invoice and receipt prefixes, resolution, vehicle types with their articles, the print formats
// under its prefix, its configuration and its administrator. The company database's rows go in
// one transaction.
void cree(db::Connection &general, db::Connection &compania, const Instalacion &instalacion);

// The company record (general database) and the configuration that repeats it.
void guarde_datos(db::Connection &general, db::Connection &compania, const Datos &datos);
Datos lea_datos(db::Connection &general, db::Connection &compania, const QString &codigo);
// The active municipalities of the company database, by DANE code.
QMap<QString, QString> ciudades(db::Connection &compania);

// A user in both databases with the rights of its role, and a seller with its name for the
// sign-in; `quien` is who did it, for the audit. Refuses a code that exists.
void cree_usuario(db::Connection &general, db::Connection &compania, const QString &codigo, const QString &nombre,
                  Rol rol, const QString &quien);

// The password's hash of a user of the general database (PBKDF2; never the password) and, on a
// server, the server account's password through `cuentas` (an attachment that manages the server's
// accounts), so that the two agree; an administrator's account administers the accounts too.
void guarde_clave(db::Connection &general, const QString &codigo, const QString &clave, db::Connection *cuentas,
                  bool administrador);

} // namespace empresa
