#include "data/montos.h"

#include <QLocale>
#include <QRegularExpression>

namespace montos {

QString agrupado(db::Money amount, int decimals)
{
    const QLocale locale;
    QString out = amount.toGroupedString(std::min(decimals, db::Money::kScale), locale.groupSeparator(),
                                         locale.decimalPoint());
    if (decimals > db::Money::kScale)  // amounts hold four decimals; the rest are zeros
        out += QString(decimals - db::Money::kScale, u'0');
    if (out.startsWith(u'-'))
        out.replace(0, 1, locale.negativeSign());
    return out;
}

QString con_simbolo(const QString &digits)
{
    // The locale's currency pattern, taken from how it writes one unit.
    const QLocale locale;
    const bool negative = digits.startsWith(locale.negativeSign());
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
    const bool whole = amount.roundedToPowerOfTen(0) == amount.roundedToPowerOfTen(-2);
    return con_simbolo(agrupado(amount, whole ? 0 : 2));
}

std::optional<db::Money> lea(const QString &text)
{
    const QLocale locale;
    QString t = text.trimmed();
    t.remove(locale.currencySymbol());
    t.remove(u' ');
    if (t.isEmpty())
        return std::nullopt;
    const QString group = QRegularExpression::escape(locale.groupSeparator());
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    const QRegularExpression shape(QStringLiteral("^([-+]?)(\\d{1,3}(?:%1\\d{3})+|\\d+)(?:%2(\\d{1,4}))?$").arg(group, point));
    const QRegularExpressionMatch m = shape.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString plain = m.captured(1) + m.captured(2).remove(locale.groupSeparator());
    if (m.hasCaptured(3))
        plain += u'.' + m.captured(3);
    return db::Money::parse(plain);
}

} // namespace montos
