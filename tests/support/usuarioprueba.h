#pragma once

#include "fixtures.h"

#include "data/sqltext.h"
#include "tools/installation.h"

#include <QRandomGenerator>

namespace fixtures {

// A user of the program made for one test on a demo installation: its rows in both USUARIO
// tables and, with a password, its hash set by the administration tool. On a server it gets an
// account of its own (a unique name, so that runs never share it), dropped again when the
// object goes, also when the test fails. Without a hash on a server the account is still made.
class UsuarioPrueba {
public:
    UsuarioPrueba(DemoSite &site, const QString &clave, bool conHash = true, bool administrador = false)
        : m_site(site),
          codigo(QStringLiteral("T%1").arg(QRandomGenerator::global()->bounded(100000000), 8, 10, QLatin1Char('0')))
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
        try {
            if (conHash) {
                QStringList log;
                installation::setPassword(site.options(), {codigo, clave}, log);
            } else if (servidor()) {
                db::Connection general = site.general();
                general.execute(QStringLiteral("CREATE USER \"%1\" PASSWORD %2").arg(codigo, sqltext::text(clave)));
            }
        } catch (...) {
            quite_cuenta();
            throw;
        }
    }
    ~UsuarioPrueba() { quite_cuenta(); }
    UsuarioPrueba(const UsuarioPrueba &) = delete;
    UsuarioPrueba &operator=(const UsuarioPrueba &) = delete;

    bool servidor() const { return !m_site.options().serverHost.isEmpty(); }

private:
    void quite_cuenta() noexcept
    {
        if (!servidor())
            return;
        try {
            db::Connection general = m_site.general();
            if (!general.queryFirst(QStringLiteral("select 1 from sec$users where sec$user_name = ?"), {codigo}).isEmpty())
                general.execute(QStringLiteral("DROP USER \"%1\"").arg(codigo));
        } catch (...) {
        }
    }

    DemoSite &m_site;

public:
    const QString codigo;
};

} // namespace fixtures
