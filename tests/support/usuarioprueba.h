#pragma once

#include "fixtures.h"

#include "data/sqltext.h"
#include "tools/installation.h"

#include <QRandomGenerator>

#include <optional>

namespace fixtures {

// A user of the program made for one test on a demo installation: its rows in both USUARIO
// tables and, with a password, its hash set by the administration tool. On a server it gets an
// account of its own (a unique name, so that runs never share it), dropped again when the
// object goes, also when the test fails. Without a hash on a server the account is still made.
class UsuarioPrueba {
public:
    UsuarioPrueba(DemoSite &site, const QString &clave, bool conHash = true, bool administrador = false)
        : codigo(QStringLiteral("T%1").arg(QRandomGenerator::global()->bounded(100000000), 8, 10, QLatin1Char('0')))
    {
        {
            db::Connection general = site.general();
            general.execute(QStringLiteral("INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE, USUA_ADMIN) VALUES (?, ?, ?)"),
                            {codigo, QStringLiteral("Usuario de prueba"),
                             administrador ? QStringLiteral("S") : QStringLiteral("N")});
        }
        {
            db::Connection company = site.company();
            company.execute(QStringLiteral("INSERT INTO USUARIO (USER_COD, USER_ANOCNT, USER_PERCNT, SUCU_ID) "
                                           "VALUES (?, '2026', 1, 0)"),
                            {codigo});
        }
        const bool servidor = !site.options().serverHost.isEmpty();
        const QString general = installation::generalDatabase(site.options());
        if (servidor)
            m_cuenta.emplace();
        if (conHash) {
            if (servidor)
                m_cuenta->adopt(codigo, general);  // the tool makes the account with the hash
            QStringList log;
            installation::setPassword(site.options(), {codigo, clave}, log);
        } else if (servidor) {
            m_cuenta->create(codigo, clave, general);
        }
    }

private:
    std::optional<ServerAccounts> m_cuenta;  // on a server, dropped when the user goes

public:
    const QString codigo;
};

} // namespace fixtures
