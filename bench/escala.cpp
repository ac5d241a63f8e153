#include "bench/escala.h"
namespace bench {
void mida_escala(const Escala &, QTextStream &, std::vector<Objetivo> &) {}
}
