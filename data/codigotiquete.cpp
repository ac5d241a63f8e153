#include "data/codigotiquete.h"

namespace codigotiquete {

namespace {

// Damm's totally anti-symmetric quasigroup of order 10.
constexpr int kTabla[10][10] = {
    {0, 3, 1, 7, 5, 9, 8, 6, 4, 2}, {7, 0, 9, 2, 1, 5, 4, 8, 6, 3}, {4, 2, 0, 6, 8, 7, 1, 3, 5, 9},
    {1, 7, 5, 0, 9, 8, 3, 4, 2, 6}, {6, 1, 2, 3, 0, 4, 5, 9, 7, 8}, {3, 6, 7, 4, 2, 0, 9, 5, 8, 1},
    {5, 8, 6, 9, 7, 2, 0, 1, 3, 4}, {8, 9, 4, 5, 3, 6, 2, 0, 1, 7}, {9, 4, 3, 8, 6, 1, 7, 2, 0, 5},
    {2, 5, 8, 1, 4, 3, 6, 7, 9, 0},
};

bool solo_digitos(const QString &texto)
{
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return !texto.isEmpty();
}

} // namespace

int digito_control(const QString &digitos)
{
    int interino = 0;
    for (const QChar c : digitos)
        interino = kTabla[interino][c.unicode() - u'0'];
    return interino;
}

QString codigo(qint64 parqId)
{
    if (parqId <= 0 || parqId > kMaximo)
        return {};
    const QString id = QStringLiteral("%1").arg(parqId, kLongitud - 1, 10, QLatin1Char('0'));
    return id + QChar(u'0' + digito_control(id));
}

bool parece_codigo(const QString &texto)
{
    return texto.size() == kLongitud && solo_digitos(texto);
}

std::optional<qint64> lea(const QString &texto)
{
    // A code with its check digit checks to zero.
    if (!parece_codigo(texto) || digito_control(texto) != 0)
        return std::nullopt;
    const qint64 id = texto.left(kLongitud - 1).toLongLong();
    if (id <= 0)
        return std::nullopt;
    return id;
}

} // namespace codigotiquete
