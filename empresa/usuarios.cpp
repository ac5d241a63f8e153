/*
 * Implements ServicioUsuarios on top of empresa/registro. Each change first reads the user through
 * lea, which refuses unknown codes. It then writes the admin and active flags through
 * GUARDE_USUARIO in the general database, mirrors passwords, admin role and active state onto the
 * server accounts when m_cuentas is set, and sends rights and audit rows to the company database.
 * Users are listed from the general database, with their granted rights joined from the company
 * database's access rows. Demoting or deactivating an administrator first calls
 * exija_otro_administrador.
 */
#include "empresa/usuarios.h"

#include "data/db/connection.h"

#include <stdexcept>

namespace {

[[noreturn]] void falle(const QString &mensaje) { throw empresa::Rechazo(mensaje); }

QString lista_derechos(const QSet<Derecho> &derechos)
{
    QStringList nombres;
    for (const Derecho d : derechos::todos)
        if (derechos.contains(d))
            nombres << QString::number(static_cast<int>(d));
    return nombres.isEmpty() ? QStringLiteral("ninguno") : nombres.join(u',');
}

} // namespace

ServicioUsuarios::ServicioUsuarios(db::Connection &general, db::Connection &compania, QString quien,
                                   std::function<db::Connection()> cuentas)
    : m_general(general), m_compania(compania), m_quien(std::move(quien)), m_cuentas(std::move(cuentas))
{
}

QString ServicioUsuarios::nombre(empresa::Rol rol)
{
    switch (rol) {
    case empresa::Rol::Cajero:
        return QStringLiteral("Cajero");
    case empresa::Rol::Supervisor:
        return QStringLiteral("Supervisor");
    case empresa::Rol::Administrador:
        return QStringLiteral("Administrador");
    }
    return QString();
}

QString ServicioUsuarios::nombre(Derecho derecho)
{
    switch (derecho) {
    case Derecho::VerExistencia:
        return QStringLiteral("Ver la existencia en los avisos");
    case Derecho::EditarTerceros:
        return QStringLiteral("Crear y modificar terceros");
    case Derecho::BorrarTerceros:
        return QStringLiteral("Borrar terceros y sus documentos");
    case Derecho::BorrarOcupacion:
        return QStringLiteral("Borrar un ingreso en \"Ocupación\"");
    case Derecho::TiposVehiculo:
        return QStringLiteral("Tipos de vehículo y tarifas");
    case Derecho::CierreCaja:
        return QStringLiteral("Cierre de caja y autorizar como supervisor");
    case Derecho::TiquetePerdido:
        return QStringLiteral("Tiquete perdido sin clave de supervisor");
    case Derecho::Mensualidades:
        return QStringLiteral("Mensualidades: ver y renovar");
    case Derecho::EditarMensualidades:
        return QStringLiteral("Mensualidades: crear y cancelar");
    }
    return QString();
}

// The admin flag wins over any rights. Otherwise a role is reported only on exact equality: a
// cashier with one extra right shows no profile. Supervisor and administrator share one set, so a
// non-admin holding every right shows as Supervisor.
std::optional<empresa::Rol> ServicioUsuarios::rol_de(const Usuario &u)
{
    if (u.administrador)
        return empresa::Rol::Administrador;
    for (const empresa::Rol rol : {empresa::Rol::Cajero, empresa::Rol::Supervisor})
        if (u.derechos == empresa::derechos_de(rol))
            return rol;
    return std::nullopt;
}

// Makes two queries: users from the general database ordered by code, then the granted ('S') rows
// of the invoicing module. A user without granted rows gets an empty set, and access rows for
// codes missing from the general database are ignored.
QList<ServicioUsuarios::Usuario> ServicioUsuarios::lista()
{
    QList<Usuario> usuarios;
    for (const db::Row &r : m_general.query(QStringLiteral(
             "select usua_cod, usua_nombre, usua_admin, usua_activo from usuario order by usua_cod"))) {
        Usuario u;
        u.codigo = r.at(0).toString().trimmed();
        u.nombre = r.at(1).toString().trimmed();
        u.administrador = r.at(2).isYes();
        u.activo = r.at(3).isYes();
        usuarios << u;
    }
    QHash<QString, QSet<Derecho>> derechos;
    for (const db::Row &r : m_compania.query(QStringLiteral("select user_cod, acus_opcion from acceso_usuario "
                                                            "where acus_modulo = ? and acus_si = 'S'"),
                                             {derechos::kFacturacion}))
        derechos[r.at(0).toString().trimmed()].insert(static_cast<Derecho>(r.at(1).toInt()));
    for (Usuario &u : usuarios)
        u.derechos = derechos.value(u.codigo);
    return usuarios;
}

// Reloads the whole list on every call; used mainly to refuse an unknown code before any write.
ServicioUsuarios::Usuario ServicioUsuarios::lea(const QString &codigo)
{
    for (const Usuario &u : lista())
        if (u.codigo == codigo)
            return u;
    falle(QStringLiteral("No existe el usuario %1.").arg(codigo));
}

// The code is trimmed and upper-cased before it is checked, and the name is simplified so runs of
// spaces collapse. The password must have at least 6 UTF-16 units. The user is created in both
// databases before the password is set, because guarde_clave refuses a code that is not in the
// general database.
void ServicioUsuarios::cree(const QString &codigoTecleado, const QString &nombre, empresa::Rol rol, const QString &clave)
{
    const QString codigo = codigoTecleado.trimmed().toUpper();
    if (const std::optional<QString> error = empresa::revise_usuario(codigo))
        falle(*error);
    if (nombre.trimmed().isEmpty())
        falle(QStringLiteral("Falta el nombre del usuario."));
    if (clave.size() < 6)
        falle(QStringLiteral("La clave debe tener al menos 6 caracteres."));
    empresa::cree_usuario(m_general, m_compania, codigo, nombre.simplified(), rol, m_quien);
    // A server attachment is opened only when m_cuentas is set; otherwise guarde_clave gets null
    // and changes no server account.
    db::Connection cuentas = m_cuentas ? m_cuentas() : db::Connection();
    empresa::guarde_clave(m_general, codigo, clave, m_cuentas ? &cuentas : nullptr, rol == empresa::Rol::Administrador);
}

void ServicioUsuarios::ponga_clave(const QString &codigo, const QString &clave)
{
    if (clave.size() < 6)
        falle(QStringLiteral("La clave debe tener al menos 6 caracteres."));
    const Usuario u = lea(codigo);
    db::Connection cuentas = m_cuentas ? m_cuentas() : db::Connection();
    // The admin flag comes from the stored user, so an administrator's server account keeps its
    // admin role when the password changes.
    empresa::guarde_clave(m_general, codigo, clave, m_cuentas ? &cuentas : nullptr, u.administrador);
    audite(codigo, QStringLiteral("Clave de %1 asignada").arg(codigo));
}

// Demoting the last active administrator is refused before anything is written. The general record
// keeps its name and active flag. The server's admin role and RDB$ADMIN change only when the admin
// flag actually flips. The rights are then replaced by the role's full set, so any changes made
// one by one are lost.
void ServicioUsuarios::ponga_rol(const QString &codigo, empresa::Rol rol)
{
    const Usuario u = lea(codigo);
    const bool administrador = rol == empresa::Rol::Administrador;
    if (u.administrador && !administrador)
        exija_otro_administrador(codigo);
    m_general.execute(QStringLiteral("EXECUTE PROCEDURE GUARDE_USUARIO(?, ?, ?, ?)"),
                      {codigo, u.nombre, administrador ? QStringLiteral("S") : QStringLiteral("N"),
                       u.activo ? QStringLiteral("S") : QStringLiteral("N")});
    if (m_cuentas && u.administrador != administrador) {
        db::Connection cuentas = m_cuentas();
        cuentas.execute(QStringLiteral("ALTER USER \"%1\" %2 ADMIN ROLE")
                            .arg(codigo, administrador ? QStringLiteral("GRANT") : QStringLiteral("REVOKE")));
        cuentas.execute(administrador ? QStringLiteral("GRANT RDB$ADMIN TO \"%1\"").arg(codigo)
                                      : QStringLiteral("REVOKE RDB$ADMIN FROM \"%1\"").arg(codigo));
    }
    empresa::guarde_derechos(m_compania, codigo, empresa::derechos_de(rol), m_quien,
                             QStringLiteral("Perfil de %1: %2").arg(codigo, nombre(rol)));
}

void ServicioUsuarios::guarde_derechos(const QString &codigo, const QSet<Derecho> &derechos)
{
    // Called only so that an unknown code is refused before rights are written.
    lea(codigo);
    empresa::guarde_derechos(m_compania, codigo, derechos, m_quien,
                             QStringLiteral("Derechos de %1: %2").arg(codigo, lista_derechos(derechos)));
}

void ServicioUsuarios::active(const QString &codigo, bool activo)
{
    const Usuario u = lea(codigo);
    // Deactivating yourself is refused first, then deactivating the last active administrator.
    // Reactivating a user goes through neither check.
    if (!activo && codigo == m_quien)
        falle(QStringLiteral("No puede desactivar su propio usuario."));
    if (!activo && u.administrador)
        exija_otro_administrador(codigo);
    m_general.execute(QStringLiteral("EXECUTE PROCEDURE GUARDE_USUARIO(?, ?, ?, ?)"),
                      {codigo, u.nombre, u.administrador ? QStringLiteral("S") : QStringLiteral("N"),
                       activo ? QStringLiteral("S") : QStringLiteral("N")});
    // A server account that is inactive connects to nothing, with no program in between.
    if (m_cuentas)
        m_cuentas().execute(QStringLiteral("ALTER USER \"%1\" %2").arg(codigo, activo ? QStringLiteral("ACTIVE")
                                                                                       : QStringLiteral("INACTIVE")));
    audite(codigo, activo ? QStringLiteral("Usuario %1 activado").arg(codigo) : QStringLiteral("Usuario %1 desactivado").arg(codigo));
}

void ServicioUsuarios::exija_otro_administrador(const QString &codigo)
{
    // Only other users who are both administrators and active count.
    for (const Usuario &otro : lista())
        if (otro.codigo != codigo && otro.administrador && otro.activo)
            return;
    falle(QStringLiteral("%1 es el único administrador activo: la empresa se quedaría sin quien la administre.").arg(codigo));
}

void ServicioUsuarios::audite(const QString &codigo, const QString &razon)
{
    // Every audit row of this class carries m_quien as its author.
    empresa::audite_usuario(m_compania, codigo, m_quien, razon);
}
