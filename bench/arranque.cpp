#include "bench/arranque.h"
namespace bench {
void mida_arranque(const Arranque &, QTextStream &, std::vector<Objetivo> &) {}
int ventana_minima(int, char **) { return 0; }
}
