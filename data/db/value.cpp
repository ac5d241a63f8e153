/*
 * Converts the variant Value into each target type by visiting its held alternative. Numeric kinds
 * convert among each other and text is parsed; an alternative with no conversion yields zero,
 * empty or an invalid date. Dates and times are read from text in the same "yyyy/MM/dd" and
 * "HH:mm:ss" forms that toString writes.
 */
#include "data/db/value.h"

namespace db {

namespace {
// Merges lambdas into one visitor. Exact-type overloads win, so the generic lambda catches only
// the remaining alternatives.
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;
}

qint64 Value::toInt() const
{
    // Truncates toward zero: Money through integerPart and double by cast. Text that is not a
    // whole number reads as 0.
    return std::visit(Overload{
        [](std::monostate) -> qint64 { return 0; },
        [](qint64 v) -> qint64 { return v; },
        [](Money v) -> qint64 { return v.integerPart(); },
        [](double v) -> qint64 { return qint64(v); },
        [](const QString &v) -> qint64 { return v.trimmed().toLongLong(); },
        [](const auto &) -> qint64 { return 0; }}, m_v);
}

Money Value::toMoney() const
{
    // A double passes through four-decimal text so the amount gets the rounded decimal digits, not
    // binary residue. Unparseable text gives zero.
    return std::visit(Overload{
        [](qint64 v) { return Money::fromInteger(v); },
        [](Money v) { return v; },
        [](double v) { return Money::parse(QString::number(v, 'f', 4)).value_or(Money()); },
        [](const QString &v) { return Money::parse(v).value_or(Money()); },
        [](const auto &) { return Money(); }}, m_v);
}

double Value::toDouble() const
{
    return std::visit(Overload{
        [](qint64 v) { return double(v); },
        [](Money v) { return v.toDouble(); },
        [](double v) { return v; },
        [](const QString &v) { return v.toDouble(); },
        [](const auto &) { return 0.0; }}, m_v);
}

// Flags are "S" or "N", trimmed so padded CHAR columns still match; any other text is neither yes
// nor no.
bool isYes(const QString &flag) { return flag.trimmed() == QLatin1String("S"); }

bool isNo(const QString &flag) { return flag.trimmed() == QLatin1String("N"); }

QString yesNo(bool yes) { return yes ? QStringLiteral("S") : QStringLiteral("N"); }

QString Value::toString() const
{
    return std::visit(Overload{
        [](std::monostate) { return QString(); },
        [](qint64 v) { return QString::number(v); },
        [](Money v) {
            // Shortest exact text: 2 decimals unless the value carries more.
            return v.raw() % 100 == 0 ? v.toString(2) : v.toString(4);
        },
        [](double v) { return QString::number(v, 'g', 15); },
        [](QDate v) { return v.toString(u"yyyy/MM/dd"); },
        [](QTime v) { return v.toString(u"HH:mm:ss"); },
        [](const QDateTime &v) { return v.toString(u"yyyy/MM/dd HH:mm:ss"); },
        [](const QString &v) { return v; },
        [](const QByteArray &v) { return QString::fromLatin1(v); }}, m_v);
}

QDate Value::toDate() const
{
    if (is<QDate>())
        return std::get<QDate>(m_v);
    if (is<QDateTime>())
        return std::get<QDateTime>(m_v).date();
    if (is<QString>())
        return QDate::fromString(std::get<QString>(m_v), u"yyyy/MM/dd");
    return {};
}

QTime Value::toTime() const
{
    if (is<QTime>())
        return std::get<QTime>(m_v);
    if (is<QDateTime>())
        return std::get<QDateTime>(m_v).time();
    if (is<QString>())
        return QTime::fromString(std::get<QString>(m_v), u"HH:mm:ss");
    return {};
}

// Text is not parsed here, unlike toDate and toTime.
QDateTime Value::toDateTime() const
{
    if (is<QDateTime>())
        return std::get<QDateTime>(m_v);
    if (is<QDate>())
        return std::get<QDate>(m_v).startOfDay();
    return {};
}

QByteArray Value::toBytes() const
{
    if (is<QByteArray>())
        return std::get<QByteArray>(m_v);
    // The Latin-1 conversion mirrors fromLatin1 in toString.
    if (is<QString>())
        return std::get<QString>(m_v).toLatin1();
    return {};
}

} // namespace db
