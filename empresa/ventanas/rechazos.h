#pragma once

#include "core/dialogs.h"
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
