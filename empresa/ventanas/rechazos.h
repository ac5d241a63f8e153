#pragma once

#include "core/dialogs.h"
#include "data/derechos.h"
#include "data/dm.h"
#include "empresa/datos.h"

#include <functional>

// Runs an owner's action; a refusal of the set-up's rules is shown to the owner as information,
// in its own words, not as an error of the program. Anything else goes on to the central handler.
inline void con_rechazos(const std::function<void()> &accion)
{
    try {
        accion();
    } catch (const empresa::Rechazo &r) {
        Dialogs::current().information(r.mensaje());
    }
}

// Only an administrator opens the owner's windows; anyone else reads why, and the window does not
// open.
inline bool exija_administrador(Tfdm &dm)
{
    if (dm.sesion().es_administrador)
        return true;
    Dialogs::current().warning(derechos::kAccesoNoPermitido);
    return false;
}
