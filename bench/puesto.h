#pragma once

// The program's data modules connected to a company as the sign-in leaves them: point of sale
// 1, cashier 1, prefix PQ, working date today, the options of the configuration.
#include "data/sesion.h"
#include "data/dm.h"
#include "core/dialogs.h"
#include "services/modulos.h"

namespace bench {

struct Puesto {
    Tfdm dm;
    Modulos modulos{dm};
    ScriptedDialogs dialogos;
    Sesion sesion;

    // entrada: what SERVIDORES.cfg offers (a directory, or host:/directory).
    Puesto(const QString &entrada, const QString &usuario, const QString &clave);
};

} // namespace bench
