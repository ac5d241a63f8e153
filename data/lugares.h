#pragma once

#include <QString>

// Colombia's places as the tax authority names them.
namespace lugares {

// The department's name of a DANE municipality code, by its first two digits ("11001": "Bogotá",
// "05001": "Antioquia"); empty for an unknown code.
QString departamento(const QString &ciudad_codigo);

} // namespace lugares
