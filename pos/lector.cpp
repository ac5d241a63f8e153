#include "pos/lector.h"

#include "data/codigotiquete.h"

namespace lector {

Entrada clasifique(const QString &texto)
{
    if (texto.isEmpty())
        return Entrada::Vacia;
    if (codigotiquete::parece_codigo(texto))
        return Entrada::Codigo;
    return texto.size() <= kLongitudPlaca ? Entrada::Placa : Entrada::Invalida;
}

Lector::Lectura Lector::lea(const QString &texto) const
{
    Lectura l{texto, false};
    // What was typed before a scan is replaced by it.
    if (const qsizetype i = prefijo.isEmpty() ? -1 : l.texto.lastIndexOf(prefijo); i >= 0)
        l.texto.remove(0, i + prefijo.size());
    if (!sufijo.isEmpty() && l.texto.endsWith(sufijo)) {
        l.texto.chop(sufijo.size());
        l.termina = true;
    }
    return l;
}

} // namespace lector
