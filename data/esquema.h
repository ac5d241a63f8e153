#pragma once

#include <QString>
#include <iterator>
#include <stdexcept>

namespace db {
class Connection;
}

// The schema's versions. Each database (general and company) records in VERSION_ESQUEMA the steps
// applied to it; a database without that table is at version 1, the schema of the installations
// made before the versions were recorded. Every change of the schema after version 1 is a step
// with the next number, whose scripts are sql/pasos/NNN-general.sql and NNN-empresa.sql (either
// may be missing): the administration tool's "actualizar" applies them in order.
namespace esquema {

enum class Base { General, Empresa };

struct Paso {
    int numero;
    const char *descripcion;
};

// Every step after version 1, in order.
inline constexpr Paso pasos[] = {
    {2, "Versiones del esquema y registro de respaldos"},
    {3, "Número completo de la estadía en el tiquete"},
    {4, "Cobro de solo el tiempo que ningún periodo pagado cubre"},
    {5, "Empresa del dueño: municipios, usuarios que se desactivan, resolución vigente en la numeración y en la factura"},
    {6, "Cifras del código bajo las barras del tiquete; salida por placa y caracteres del lector configurables"},
    {7, "Placas de una mensualidad adentro a la vez; vencimiento de la mensualidad en el tiquete; salidas de mensualidad en el cierre"},
};

// The version this program works with: its last step's.
inline constexpr int kVersion = pasos[std::size(pasos) - 1].numero;

// Progress of a database: its version, and how many parts of the next step were committed
// (a step's parts are its runs of structure and of data, each in a transaction of its own).
struct Estado {
    int version = 1;
    int partes_siguiente = 0;
};
Estado estado(db::Connection &base);
inline int version(db::Connection &base) { return estado(base).version; }

// A database of another version than this program's: the sign-in refuses it with this message.
class VersionDistinta : public std::runtime_error {
public:
    explicit VersionDistinta(const QString &mensaje);
    const QString &mensaje() const { return m_mensaje; }

private:
    QString m_mensaje;
};

// "la base de datos general" or "la base de datos de la compañía 001".
QString nombre(Base base, const QString &compania = QString());
// The administration tool's command line (say "actualizar") for the installation behind a server
// entry: a directory for the embedded engine, "host:/directory" for a server.
QString orden_herramienta(const QString &orden, const QString &entrada);
// Throws VersionDistinta when the database is not at kVersion: older, it names both versions and
// the command that upgrades it; newer, it asks to update the program on this workstation.
void verifique(db::Connection &base, Base cual, const QString &entrada, const QString &compania = QString());

} // namespace esquema
