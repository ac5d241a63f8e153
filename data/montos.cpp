/*
 * Formats money amounts with the workstation locale's grouping, decimal and minus signs, wraps
 * them in the locale's currency pattern, and reads text back into an amount.
 */
#include "data/montos.h"

#include <QLocale>

namespace montos {

QString agrupado(db::Money amount, int decimals)
{
    const QLocale locale;
    QString out = amount.toGroupedString(std::min(decimals, db::Money::kScale), locale.groupSeparator(),
                                         locale.decimalPoint());
    // Amounts keep only kScale decimals, so extra requested places are padded with zeros.
    if (decimals > db::Money::kScale)  // amounts hold four decimals; the rest are zeros
        out += QString(decimals - db::Money::kScale, u'0');
    // The locale's own minus sign replaces '-', which is the sign con_simbolo later looks for.
    if (out.startsWith(u'-'))
        out.replace(0, 1, locale.negativeSign());
    return out;
}

QString con_simbolo(const QString &digits)
{
    // The locale's currency pattern, taken from how it writes one unit.
    const QLocale locale;
    const bool negative = digits.startsWith(locale.negativeSign());
    // The pattern comes from formatting one unit, positive or negative, with no decimals; the
    // digits then take the place of its '1', keeping where the symbol and sign go.
    const QString sample = locale.toCurrencyString(negative ? -1.0 : 1.0, locale.currencySymbol(), 0);
    const qsizetype at = sample.indexOf(u'1');
    if (at < 0)
        return locale.currencySymbol() + digits;
    QString body = digits;
    if (negative)
        body.remove(0, locale.negativeSign().size());
    QString out = sample;
    out.replace(at, 1, body);
    return out;
}

QString pesos(db::Money amount)
{
    // An amount whose rounding at ten to the zero equals its rounding at ten to the minus two
    // shows no decimals; otherwise it shows two.
    const bool whole = amount.roundedToPowerOfTen(0) == amount.roundedToPowerOfTen(-2);
    return con_simbolo(agrupado(amount, whole ? 0 : 2));
}

std::optional<db::Money> lea(const QString &text) { return db::Money::parseTyped(text); }

} // namespace montos
