#pragma once

// Figures of the benchmark: series of timings, their median and 95th percentile, and the
// targets it reports at the end, one machine-readable line each.
#include <QString>
#include <QTextStream>
#include <vector>

namespace bench {

struct Serie {
    std::vector<double> valores;
    void agregue(double v) { valores.push_back(v); }
    bool vacia() const { return valores.empty(); }
    double percentil(double p) const;
    double mediana() const { return percentil(0.5); }
    double p95() const { return percentil(0.95); }
};

struct Objetivo {
    Objetivo(QString n, double m, double l, bool med = true, QString no = {})
        : nombre(std::move(n)), medido(m), limite(l), medible(med), nota(std::move(no)) {}
    QString nombre;
    double medido = 0;
    double limite = 0;
    bool medible = true;  // false: could not be measured; reported as a miss with the reason
    QString nota;
    // Left out of this kind of run on purpose (the quick run): neither held nor missed.
    QString omitido;
};

// "target <name> <measured> <limit> holds|misses", or for a target left out of the run
// "target <name> - <limit> not measured in the quick run".
void escriba(QTextStream &out, const std::vector<Objetivo> &objetivos);

// Peak resident memory of a process, in KiB (VmHWM); 0 when unknown.
long memoriaPico(long pid);

} // namespace bench
