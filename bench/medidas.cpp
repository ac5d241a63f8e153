/*
 * Computes percentiles of timing series, writes one target line per target, and reads a process's
 * peak memory from /proc.
 */
#include "bench/medidas.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace bench {

// Sorts a copy and interpolates at p × (n − 1). For 5 values and p = 0.95, pos = 3.8, so the
// result is 0.2 of the fourth value plus 0.8 of the fifth. An empty series gives 0.
double Serie::percentil(double p) const
{
    if (valores.empty())
        return 0;
    std::vector<double> v = valores;
    std::sort(v.begin(), v.end());
    const double pos = p * double(v.size() - 1);
    const auto i = std::size_t(std::floor(pos));
    const double f = pos - double(i);
    // At p = 1 the position is the last index, which has no neighbour above, so that value is
    // returned as it is.
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

void escriba(QTextStream &out, const std::vector<Objetivo> &objetivos)
{
    for (const Objetivo &o : objetivos) {
        if (!o.omitido.isEmpty()) {
            out << "target " << o.nombre << " - " << QString::number(o.limite, 'g', 4) << ' ' << o.omitido << '\n';
            continue;
        }
        // A target holds only if it was measured and is at or below its limit; an unmeasured one
        // prints nan and misses.
        const bool cumple = o.medible && o.medido <= o.limite;
        out << "target " << o.nombre << ' ' << (o.medible ? QString::number(o.medido, 'g', 4) : QStringLiteral("nan"))
            << ' ' << QString::number(o.limite, 'g', 4) << ' ' << (cumple ? "holds" : "misses") << '\n';
    }
}

long memoriaPico(long pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s+(\\d+)"));
    // If there is no VmHWM line the capture is empty, and toLong turns it into 0.
    return hwm.match(QString::fromLatin1(f.readAll())).captured(1).toLong();
}

} // namespace bench
