#pragma once

#include <QStringList>
#include <QTextStream>

namespace bench {

// The measures asked for by `medir`, the table and the target lines. Options:
//   --pequena DIR   the installation with a year of history (a working copy: it is written)
//   --grande DIR    the installation with ten years (only read)
//   --servidor ENT  the small history's copy on the local server ("localhost:/dir"), optional
//   --clave-servidor CLAVE
//   --vehiculos N   vehicles per engine (500)
//   --programa RUTA the program, for start and memory; --rapido fewer repetitions
int mida(const QStringList &args, QTextStream &out);

} // namespace bench
