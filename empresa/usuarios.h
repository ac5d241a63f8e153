#pragma once

#include "data/derechos.h"
#include "empresa/registro.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

// The users of a company as the owner keeps them: create, deactivate, give rights by role or one
// by one, set a password. Every change goes to the audit with who made it.
class ServicioUsuarios {
public:
    struct Usuario {
        QString codigo;
        QString nombre;
        bool administrador = false;
        bool activo = true;
        QSet<Derecho> derechos;
    };

    // `cuentas` opens, on a server, an attachment that manages the server's accounts (the
    // passwords follow); nothing on the embedded engine. `quien` is the signed-in administrator.
    ServicioUsuarios(db::Connection &general, db::Connection &compania, QString quien,
                     std::function<db::Connection()> cuentas = {});

    QList<Usuario> lista();
    void cree(const QString &codigo, const QString &nombre, empresa::Rol rol, const QString &clave);
    void ponga_clave(const QString &codigo, const QString &clave);
    void ponga_rol(const QString &codigo, empresa::Rol rol);
    void guarde_derechos(const QString &codigo, const QSet<Derecho> &derechos);
    // Deactivated users keep their rows (the documents and the audit name them) but no longer sign
    // in; nobody deactivates themself nor the last active administrator.
    void active(const QString &codigo, bool activo);

    // The role whose rights the user holds, if any: what the window shows as its profile.
    static std::optional<empresa::Rol> rol_de(const Usuario &usuario);
    static QString nombre(empresa::Rol rol);
    static QString nombre(Derecho derecho);

private:
    Usuario lea(const QString &codigo);
    // Refuses to leave the company without an active administrator but `codigo`.
    void exija_otro_administrador(const QString &codigo);
    void audite(const QString &codigo, const QString &razon);

    db::Connection &m_general;
    db::Connection &m_compania;
    QString m_quien;
    std::function<db::Connection()> m_cuentas;
};
