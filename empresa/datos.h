#pragma once

#include "data/db/money.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

// The owner's company as she sets it up: its data, its first point of sale and numbering, its
// vehicle types and its administrator, with the checks each value gets wherever it is typed (the
// administration tool, its file, the owner's windows). No database here.
namespace empresa {

// A value or a change the owner's set-up refuses, with the message that says why.
class Rechazo : public std::runtime_error {
public:
    explicit Rechazo(const QString &mensaje) : std::runtime_error(mensaje.toStdString()), m_mensaje(mensaje) {}
    const QString &mensaje() const { return m_mensaje; }

private:
    QString m_mensaje;
};

// The company as its invoices, its electronic documents and the sign-in show it.
struct Datos {
    QString codigo = QStringLiteral("001");
    QString nombre;
    QString nit;  // digits only
    QString dv;   // its check digit
    QString direccion;
    QString ciudad;  // DANE code of the municipality
    QString telefono;
    QString correo;
    QString tipo_organizacion = QStringLiteral("1");  // RUT: "1" legal person, "2" natural person
    QString responsabilidades = QStringLiteral("R-99-PN");  // RUT box 53, ";"-separated
};

// A numbering resolution of the tax authority for one prefix: its number and date, the last day
// it is in force and the range of numbers it authorises.
struct Resolucion {
    QString numero;
    QDate fecha;
    QDate vence;
    int desde = 1;
    int hasta = 0;
};

// A vehicle type with its tariff: the hour's price (VAT as the prefix says), the most hours
// charged per day (0: no limit), a fixed charge per stay and the lot's spaces (none: no limit).
struct TipoVehiculo {
    QString nombre;
    db::Money tarifa;
    int maximo = 0;
    db::Money fijo;
    std::optional<int> cupos;
};

// Everything a new company starts with.
struct Instalacion {
    Datos empresa;
    QString sucursal;
    QString punto_venta;
    QString prefijo;
    bool iva_incluido = true;
    Resolucion resolucion;
    QList<TipoVehiculo> tipos;
    QString administrador = QStringLiteral("ADMIN");
    QString nombre_administrador;
    QString clave_administrador;
};

// What a check needs from outside: the municipalities by DANE code and today's date.
struct Contexto {
    QMap<QString, QString> ciudades;
    QDate hoy;
};

// Each check returns the message that names the field and what is wrong, or nothing.
std::optional<QString> revise_nit(const QString &texto, QString *nit, QString *dv);
std::optional<QString> revise_ciudad(const QString &codigo, const Contexto &contexto);
std::optional<QString> revise_correo(const QString &correo);
std::optional<QString> revise_prefijo(const QString &prefijo);
std::optional<QString> revise_resolucion(const Resolucion &resolucion, const Contexto &contexto);
std::optional<QString> revise_usuario(const QString &codigo);
// Every check of a whole installation, in the order the fields are asked.
QStringList errores(const Instalacion &instalacion, const Contexto &contexto);

// The municipalities of the data script the databases are loaded with ("ciudades.sql").
QMap<QString, QString> lea_ciudades(const QString &script);

// One value the tool asks for, reads from a file (llave = valor) or takes as --llave.
struct Campo {
    QString llave;
    QString pregunta;
    QString inicial;  // the default; empty: the value is required
    bool opcional = false;
    bool secreto = false;
    // Puts the typed value in; the message names the field when the value is wrong.
    std::function<std::optional<QString>(Instalacion &, const QString &, const Contexto &)> ponga;
    // The value as the summary shows it.
    std::function<QString(const Instalacion &)> muestre;
};
// The fields in the order they are asked; the defaults of the vehicle types are the demo's.
const QList<Campo> &campos();

// The installation from the values given by key, each checked; a missing required value or a
// wrong one is an error that names its field. Unknown keys are errors too (a misspelt key would
// silently lose its value).
struct Lectura {
    Instalacion instalacion;
    QStringList errores;
};
Lectura lea(const QMap<QString, QString> &valores, const Contexto &contexto);
// "llave = valor" lines; "#" starts a comment. The line of a malformed entry is an error.
QMap<QString, QString> lea_archivo(const QString &texto, QStringList &errores);

// The summary the tool shows before creating anything (the password is never shown).
QString resumen(const Instalacion &instalacion, const Contexto &contexto);

} // namespace empresa
