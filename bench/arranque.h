#pragma once

// The program's start until its sign-in window shows, and its peak memory once signed in with the
// point of sale open, against a minimal Qt Widgets window started the same way: each a fresh
// process on a virtual X display of its own, the windows seen as the X server maps them.
#include "bench/medidas.h"

#include <QString>
#include <QTextStream>
#include <vector>

namespace bench {

struct Arranque {
    QString programa;     // the program's executable
    QString instalacion;  // the application directory it signs into
    bool rapido = false;
};

void mida_arranque(const Arranque &a, QTextStream &out, std::vector<Objetivo> &objetivos);

// `parqueaderos-bench minima`: the reference window.
int ventana_minima(int argc, char **argv);

} // namespace bench
