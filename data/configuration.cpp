/*
 * Keeps a copy of CONFIGURACION's rows for lookups by a key's module, group and name texts, and
 * writes or seeds those rows in a company database. find() scans whatever load() read last, so a
 * value written later through guarde() is not seen until load() runs again.
 */
#include "data/configuration.h"

#include "data/db/connection.h"

void ConfigurationCache::load(db::Connection &company)
{
    // Clearing first makes a reload replace the previous rows instead of adding to them.
    m_entries.clear();
    for (const db::Row &row : company.query(QStringLiteral("SELECT * FROM CONFIGURACION"))) {
        m_entries.push_back({row.value(QStringLiteral("CONF_MODULO")).toString(),
                             row.value(QStringLiteral("CONF_CATEGORIA")).toString(),
                             row.value(QStringLiteral("CONF_PROPIEDAD")).toString(),
                             row.value(QStringLiteral("CONF_VALOR")).toString()});
    }
}

const QString *ConfigurationCache::find(const Llave &llave) const
{
    const QString module = llave.texto_modulo();
    const QString group = llave.texto_grupo();
    const QString key = llave.texto_nombre();
    // The pointer returned points into m_entries and stays valid only until the next load() clears
    // the vector.
    for (const Entry &e : m_entries)
        if (e.module == module && e.group == group && e.key == key)
            return &e.value;
    return nullptr;
}

namespace llaves {

bool activa(TipoLlave tipo, const QString &valor)
{
    switch (tipo) {
    case TipoLlave::Si:
        return valor == QLatin1String("SI");
    case TipoLlave::SalvoNo:
        return valor != QLatin1String("NO");
    case TipoLlave::SiRecortado:
        // Only this type ignores surrounding blanks: " SI " switches it on here, while under
        // TipoLlave::Si it does not.
        return valor.trimmed() == QLatin1String("SI");
    default:
        return false;
    }
}

void guarde(db::Connection &company, const Llave &llave, const QString &valor)
{
    // One statement updates the row matched on the three names, or inserts it when there is none.
    company.execute(QStringLiteral("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, "
                                   "CONF_VALOR) VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)"),
                    {llave.texto_modulo(), llave.texto_grupo(), llave.texto_nombre(), valor});
}

void cree_faltantes(db::Connection &company)
{
    for (const Llave *llave : todas) {
        const QList<db::Value> nombres = {llave->texto_modulo(), llave->texto_grupo(), llave->texto_nombre()};
        // Each key is checked on its own and only missing rows are inserted, so values already
        // stored are never overwritten.
        if (company
                .queryFirst(QStringLiteral("SELECT 1 FROM CONFIGURACION WHERE CONF_MODULO = ? AND CONF_CATEGORIA = ? "
                                           "AND CONF_PROPIEDAD = ?"),
                            nombres)
                .isEmpty())
            company.execute(QStringLiteral("INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, "
                                           "CONF_VALOR) VALUES (?, ?, ?, ?)"),
                            nombres + QList<db::Value>{llave->texto_inicial()});
    }
}

} // namespace llaves

ConversionError::ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}

int toInteger(const QString &value)
{
    bool ok = false;
    // Blanks around the number are accepted: " 12 " gives 12. The error message quotes the text as
    // given, untrimmed.
    const int n = value.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(value));
    return n;
}
