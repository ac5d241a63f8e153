#pragma once

#include "data/llaves.h"

#include <QString>
#include <stdexcept>
#include <vector>

namespace db {
class Connection;
}

// The rows of CONFIGURACION, loaded once per sign-in and looked up by module, group and key.
class ConfigurationCache {
public:
    void load(db::Connection &company);
    // The first row whose three names equal the key's exactly; nullptr without one.
    const QString *find(const Llave &llave) const;

private:
    struct Entry {
        QString module, group, key, value;
    };
    std::vector<Entry> m_entries;
};

// A configuration value that should be an integer and is not. It reaches the central error
// handler as an unhandled error, like any conversion failure.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

namespace llaves {

// Whether a flag's stored text switches it on, by the flag's type.
bool activa(TipoLlave tipo, const QString &valor);

// Writes a key's value, creating its row when missing.
void guarde(db::Connection &company, const Llave &llave, const QString &valor);
// Creates the row of every key missing in a company database, with the value of a new company.
void cree_faltantes(db::Connection &company);

} // namespace llaves

// "12" -> 12; anything else (empty included) throws ConversionError with the platform's wording.
int toInteger(const QString &value);
