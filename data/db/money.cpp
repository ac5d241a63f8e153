/*
 * Implements the four-decimal fixed-point amount. Every conversion into or out of the raw integer
 * goes through 128-bit intermediates. Each place that drops decimals calls divideRoundHalfEven, so
 * rounding is half-even throughout, and a result outside 64 bits throws MoneyOverflow instead of
 * wrapping. Text comes in through parseTyped, which rewrites locale marks into the plain form that
 * parse reads. Text goes out through toString, which toGroupedString and toTypedString then
 * decorate.
 */
#include "data/db/money.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

#include <limits>

namespace db {

namespace {

bool fits(__int128 v)
{
    return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

} // namespace

Money Money::fromWide(__int128 raw)
{
    if (!fits(raw))
        throw MoneyOverflow();
    return fromRaw(static_cast<std::int64_t>(raw));
}

// A negative denominator is flipped first, so the truncated quotient and the remainder's sign
// follow the numerator alone. Twice the remainder's magnitude is then compared with the
// denominator: 25/10 gives 2 remainder 5, an exact half with an even quotient, so it stays 2.
// 35/10 becomes 4, and -35/10 becomes -4. A zero denominator returns 0, which operator/ relies on.
std::int64_t divideRoundHalfEven(__int128 numerator, __int128 denominator)
{
    if (denominator == 0)
        return 0;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 q = numerator / denominator;
    __int128 r = numerator % denominator;
    if (r != 0) {
        const __int128 twice = (r < 0 ? -r : r) * 2;
        const int sign = numerator < 0 ? -1 : 1;
        if (twice > denominator || (twice == denominator && (q % 2 != 0)))
            q += sign;
    }
    if (!fits(q))
        throw MoneyOverflow();
    return static_cast<std::int64_t>(q);
}

// A count of zero or less gives 1.
static __int128 pow10i(int n)
{
    __int128 v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

// Example: value 1234565 at scale 6 is divided by 100, giving 12345 remainder 65; 65 is over half,
// so raw becomes 12346 (1.2346).
Money Money::fromScaled(std::int64_t value, int scale)
{
    if (scale <= kScale)
        return fromWide(value * pow10i(kScale - scale));
    return fromRaw(divideRoundHalfEven(value, pow10i(scale - kScale)));
}

// Example: raw 12345 (1.2345) to 2 decimals gives 123 remainder 45, under half, so the result is
// 123.
std::int64_t Money::toScaled(int scale) const
{
    if (scale >= kScale) {
        const __int128 scaled = m_raw * pow10i(scale - kScale);
        if (!fits(scaled))
            throw MoneyOverflow();
        return static_cast<std::int64_t>(scaled);
    }
    return divideRoundHalfEven(m_raw, pow10i(kScale - scale));
}

std::optional<Money> Money::parseTyped(const QString &text)
{
    const QLocale locale;
    QString t = text.trimmed();
    t.remove(locale.currencySymbol());
    t.remove(u' ');
    if (t.isEmpty())
        return std::nullopt;
    const QString group = QRegularExpression::escape(locale.groupSeparator());
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    // The marks are escaped so that "." matches only itself. The integer part is either bare
    // digits or one to three digits followed by groups of exactly three, so "10.5" under a "."
    // group matches neither form.
    const QRegularExpression shape(QStringLiteral("^([-+]?)(\\d{1,3}(?:%1\\d{3})+|\\d+)(?:%2(\\d{1,4}))?$").arg(group, point));
    const QRegularExpressionMatch m = shape.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // Groups are stripped and the decimals rejoined with '.', which parse accepts: "$ 10.000,50"
    // becomes "10000.50".
    QString plain = m.captured(1) + m.captured(2).remove(locale.groupSeparator());
    if (m.hasCaptured(3))
        plain += u'.' + m.captured(3);
    return parse(plain);
}

QString Money::toTypedString(int decimals) const
{
    const QLocale locale;
    return toGroupedString(decimals, locale.groupSeparator(), locale.decimalPoint());
}

// Accepts at most one mark and counts the digits after it. Example: "-0.00015" gives digits 15 and
// 5 decimals; dividing by 10 is an exact half with an odd quotient, so raw becomes -2.
std::optional<Money> Money::parse(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    __int128 digits = 0;
    int decimals = 0;
    bool seenMark = false;
    bool seenDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            // Stops before the next digit could overflow the 128-bit accumulator.
            if (digits > pow10i(30))
                return std::nullopt;
            digits = digits * 10 + c.digitValue();
            seenDigit = true;
            if (seenMark)
                ++decimals;
        } else if ((c == u'.' || c == u',') && !seenMark) {
            seenMark = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    __int128 raw = 0;
    try {
        raw = decimals <= kScale ? digits * pow10i(kScale - decimals)
                                 : divideRoundHalfEven(digits, pow10i(decimals - kScale));
    } catch (const MoneyOverflow &) {
        return std::nullopt;
    }
    if (negative)
        raw = -raw;
    if (!fits(raw))
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(raw));
}

// The exponent is clamped at zero, so a power of -4 or less rounds at raw precision. Example:
// power -2 on raw 12350 uses unit 100; 123.5 is a half with an odd quotient, so it becomes 124,
// giving raw 12400 (1.24).
Money Money::quotientRounded(__int128 numerator, __int128 denominator, int power)
{
    if (denominator == 0)
        return Money();
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const int exponent = std::max(power + kScale, 0);
    // Half of 10^20 lies beyond every amount: all of them round to zero (and 10^40 would not fit).
    if (exponent >= 20)
        return Money();
    const __int128 unit = pow10i(exponent);
    return fromWide(static_cast<__int128>(divideRoundHalfEven(numerator, denominator * unit)) * unit);
}

QString Money::toString(int decimals) const
{
    const std::int64_t scaled = toScaled(decimals);
    const bool negative = scaled < 0;
    // The magnitude goes through unsigned arithmetic so the most negative value negates without
    // overflow. A scaled zero carries no sign.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(scaled)
                                                  : static_cast<unsigned long long>(scaled);
    QString digits = QString::number(magnitude);
    if (decimals > 0) {
        // Pads so at least one digit precedes the mark: 5 with 2 decimals becomes "005", then
        // "0.05".
        if (digits.size() <= decimals)
            digits = QString(decimals + 1 - digits.size(), u'0') + digits;
        digits.insert(digits.size() - decimals, u'.');
    }
    return negative ? u'-' + digits : digits;
}

QString Money::toGroupedString(int decimals, const QString &group, const QString &point) const
{
    const QString plain = toString(decimals);
    const bool negative = plain.startsWith(u'-');
    const QString digits = negative ? plain.mid(1) : plain;
    const qsizetype dot = digits.indexOf(u'.');
    QString integer = dot < 0 ? digits : digits.left(dot);
    // Inserts from the right every three digits and stops before position 0: "1234567" becomes
    // "1234.567", then "1.234.567".
    for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
        integer.insert(i, group);
    const QString text = dot < 0 ? integer : integer + point + digits.mid(dot + 1);
    return negative ? u'-' + text : text;
}

Money Money::operator*(Money o) const
{
    // The raw product has eight decimals, and dividing by kFactor returns it to four: 1.5 × 2.25
    // gives 337500000 / 10000 = 33750 (3.375).
    return fromRaw(divideRoundHalfEven(static_cast<__int128>(m_raw) * o.m_raw, kFactor));
}

Money Money::operator/(Money o) const
{
    // The dividend is scaled up first so the quotient keeps four decimals; a zero divisor gives
    // zero through divideRoundHalfEven.
    return fromRaw(divideRoundHalfEven(static_cast<__int128>(m_raw) * kFactor, o.m_raw));
}

} // namespace db
