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

int sello(qint64 parqId, const QDateTime &entrada)
{
    // FNV-1a over a fixed text: printed tickets must keep their seal in every later version.
    const QByteArray texto = QByteArray::number(parqId) + '|' + entrada.date().toString(u"yyyyMMdd").toLatin1() +
                             '|' + entrada.time().toString(u"HHmmss").toLatin1();
    quint32 h = 2166136261u;
    for (const char c : texto) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return int(h % 1000);
}

QString codigo(qint64 parqId, const QDateTime &entrada)
{
    if (parqId <= 0 || !entrada.isValid())
        return {};
    const QString digitos = QStringLiteral("%1%2")
                                .arg(parqId, kDigitosId, 10, QLatin1Char('0'))
                                .arg(sello(parqId, entrada), kDigitosSello, 10, QLatin1Char('0'));
    if (digitos.size() + 1 > kLongitudMaxima)
        return {};
    return digitos + QChar(u'0' + digito_control(digitos));
}

bool parece_codigo(const QString &texto)
{
    return solo_digitos(texto) && (texto.size() == kLongitudSinSello ||
                                   (texto.size() >= kLongitud && texto.size() <= kLongitudMaxima));
}

std::optional<Lectura> lea(const QString &texto)
{
    // A code with its check digit checks to zero.
    if (!parece_codigo(texto) || digito_control(texto) != 0)
        return std::nullopt;
    Lectura l;
    if (texto.size() == kLongitudSinSello) {
        l.id = texto.left(kDigitosId).toLongLong();
    } else {
        const qsizetype digitosId = texto.size() - kDigitosSello - 1;
        l.id = texto.left(digitosId).toLongLong();
        l.sello = texto.mid(digitosId, kDigitosSello).toInt();
        // One identifier, one code: a longer one never pads a short identifier with zeros.
        if (digitosId > kDigitosId && texto.front() == u'0')
            return std::nullopt;
    }
    if (l.id <= 0)
        return std::nullopt;
    return l;
}

qsizetype codigo_al_final(const QString &texto)
{
    // The shortest first: a longer tail that checks too holds digits typed before the code. The
    // codes printed before the seal last: the tail of a newer code may read as one.
    for (qsizetype n = kLongitud; n <= std::min<qsizetype>(texto.size(), kLongitudMaxima); ++n)
        if (lea(texto.right(n)))
            return n;
    return texto.size() >= kLongitudSinSello && lea(texto.right(kLongitudSinSello)) ? kLongitudSinSello : 0;
}

} // namespace codigotiquete
