#pragma once

#include "data/derechos.h"

#include <QString>

namespace db {
class Connection;
}

// A supervisor at the cashier's keyboard signs what the cashier may not do alone, with their own
// user and password: the signature names a person, where a shared password named nobody.
namespace firma {

// Whether a general database is the embedded engine's, which checks no password itself.
bool embebido(const db::Connection &general);
// The stored password hash of a user; empty when the user has none, or the database (made before
// the hashes were kept) has no table for them.
QString hash_guardado(db::Connection &general, const QString &usuario);

// Whether `clave` is the password of `usuario`: on a server the server judges it, on an attachment
// of its own that closes at once; on the embedded engine, the user's hash.
bool clave_correcta(db::Connection &general, const QString &usuario, const QString &clave);

enum class Resultado { Firmada, ClaveErrada, Inactivo, SinDerecho };

// Checks a signature over the session's connections. The signer must be active, and an
// administrator or hold `derecho`.
Resultado firme(db::Connection &general, db::Connection &empresa, const QString &usuario, const QString &clave,
                Derecho derecho);
// What the signature window says of a refusal.
QString mensaje(Resultado resultado);

} // namespace firma
