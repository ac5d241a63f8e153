#pragma once

// The program at scale, each figure as a ratio taken in one run: the occupancy board with
// 100,000 vehicles inside against the first packet read raw; the closing of a day and the
// voucher report of a month on ten years of history against one year; exporting 100,000
// voucher lines against reading them, and a grid's "Seleccionar todo" export.
#include "bench/medidas.h"

#include <QString>
#include <QTextStream>
#include <vector>

namespace bench {

struct Escala {
    QString pequena;  // installation directories (embedded)
    QString grande;
    bool rapido = false;
};

void mida_escala(const Escala &e, QTextStream &out, std::vector<Objetivo> &objetivos);

} // namespace bench
