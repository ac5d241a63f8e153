/*
 * Maps a DANE municipality code to its department's name by looking up the code's first two digits
 * in a fixed table of prefixes and names.
 */
#include "data/lugares.h"

#include <utility>

namespace lugares {

namespace {

// The DIAN's names of the departments, by the first two digits of a DANE city code.
const std::pair<const char *, const char *> kDepartamentos[] = {
    {"05", "Antioquia"}, {"08", "Atlántico"}, {"11", "Bogotá"}, {"13", "Bolívar"}, {"15", "Boyacá"},
    {"17", "Caldas"}, {"18", "Caquetá"}, {"19", "Cauca"}, {"20", "Cesar"}, {"23", "Córdoba"},
    {"25", "Cundinamarca"}, {"27", "Chocó"}, {"41", "Huila"}, {"44", "La Guajira"}, {"47", "Magdalena"},
    {"50", "Meta"}, {"52", "Nariño"}, {"54", "Norte de Santander"}, {"63", "Quindío"}, {"66", "Risaralda"},
    {"68", "Santander"}, {"70", "Sucre"}, {"73", "Tolima"}, {"76", "Valle del Cauca"}, {"81", "Arauca"},
    {"85", "Casanare"}, {"86", "Putumayo"}, {"88", "San Andrés y Providencia"}, {"91", "Amazonas"},
    {"94", "Guainía"}, {"95", "Guaviare"}, {"97", "Vaupés"}, {"99", "Vichada"}};

} // namespace

QString departamento(const QString &ciudad_codigo)
{
    // Blanks are trimmed first, so " 05001" gives "05"; a code of one character stays one
    // character and matches no entry.
    const QString codigo = ciudad_codigo.trimmed().left(2);
    // A linear scan that returns at the first matching prefix; the names are converted from UTF-8
    // because several carry accents.
    for (const auto &[c, nombre] : kDepartamentos)
        if (codigo == QLatin1String(c))
            return QString::fromUtf8(nombre);
    // A prefix missing from the table, such as "12" from "12345", ends here with an empty string.
    return QString();
}

} // namespace lugares
