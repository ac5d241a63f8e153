#include "data/firma.h"

#include "data/db/connection.h"
#include "data/passwordhash.h"

namespace firma {

bool embebido(const db::Connection &general) { return !db::isRemotePath(general.params().database); }

QString hash_guardado(db::Connection &general, const QString &usuario)
{
    if (general.queryFirst(QStringLiteral("select 1 from rdb$relations where rdb$relation_name = 'CLAVE_USUARIO'"))
            .isEmpty())
        return {};
    const db::Row row =
        general.queryFirst(QStringLiteral("select clus_hash from clave_usuario where usua_cod = ?"), {usuario});
    return row.isEmpty() ? QString() : row.at(0).toString();
}

bool clave_correcta(db::Connection &general, const QString &usuario, const QString &clave)
{
    if (embebido(general)) {
        const QString hash = hash_guardado(general, usuario);
        return !hash.isEmpty() && passwordhash::matches(clave, hash);
    }
    try {
        db::Connection::attach({general.params().database, usuario, clave});
        return true;
    } catch (const db::DbError &e) {
        if (e.kind() != db::ErrorKind::WrongCredentials)
            throw;
        return false;
    }
}

Resultado firme(db::Connection &general, db::Connection &empresa, const QString &usuarioTecleado, const QString &clave,
                Derecho derecho)
{
    const QString usuario = usuarioTecleado.trimmed().toUpper();
    if (usuario.isEmpty() || clave.isEmpty())
        return Resultado::ClaveErrada;
    const db::Row u = general.queryFirst(QStringLiteral("select usua_activo, usua_admin from usuario where usua_cod = ?"),
                                         {usuario});
    if (u.isEmpty() || !clave_correcta(general, usuario, clave))
        return Resultado::ClaveErrada;
    // Only after the password: a wrong one says nothing about the account.
    if (!u.at(0).isYes())
        return Resultado::Inactivo;
    if (u.at(1).isYes())
        return Resultado::Firmada;
    const db::Row r = empresa.queryFirst(QStringLiteral("select acus_si from acceso_usuario where user_cod = ? and "
                                                        "acus_modulo = ? and acus_opcion = ?"),
                                         {usuario, derechos::kFacturacion, static_cast<int>(derecho)});
    return !r.isEmpty() && r.at(0).isYes() ? Resultado::Firmada : Resultado::SinDerecho;
}

QString mensaje(Resultado resultado)
{
    switch (resultado) {
    case Resultado::Firmada: return {};
    case Resultado::ClaveErrada: return QStringLiteral("El usuario o la clave son incorrectos.");
    case Resultado::Inactivo: return QStringLiteral("Ese usuario está desactivado: no puede autorizar.");
    case Resultado::SinDerecho:
        return QStringLiteral("Ese usuario no tiene el derecho de autorizar esta operación. Pida la autorización a "
                              "un supervisor.");
    }
    return {};
}

} // namespace firma
