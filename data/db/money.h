#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace db {

// An amount that does not fit the 64-bit scaled range; arithmetic refuses it instead of wrapping.
class MoneyOverflow : public std::overflow_error {
public:
    MoneyOverflow() : std::overflow_error("El valor excede el rango de los importes.") {}
};

// Exact fixed-point amount with four decimals, held as a scaled 64-bit integer.
// NUMERIC(15,2) and (15,4) columns map onto it without passing through double.
class Money {
public:
    static constexpr int kScale = 4;
    static constexpr std::int64_t kFactor = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw) { Money m; m.m_raw = raw; return m; }
    static Money fromInteger(std::int64_t units) { return fromWide(static_cast<__int128>(units) * kFactor); }
    // A value with `scale` decimals (as Firebird delivers scaled integers); extra decimals round half-even.
    static Money fromScaled(std::int64_t value, int scale);
    // "1234.5", "-0.0001", "1,234.50" is rejected; accepts a leading sign and '.' or ',' as decimal mark.
    // Text whose value does not fit is rejected too.
    static std::optional<Money> parse(const QString &text);
    // What a person types, anywhere, in the program's locale (Colombian: "." groups thousands,
    // "," marks decimals): "10.000", "10000", "$ 10.000", "10.000,50", "-500". Thousands marks
    // must stand between groups of three digits, so "10.5" is no amount: a typed grouping never
    // becomes decimals. Empty for text that is not an amount.
    static std::optional<Money> parseTyped(const QString &text);
    // The amount as a person would type it back: grouped, with the locale's marks ("2.500,00").
    QString toTypedString(int decimals = 2) const;

    constexpr std::int64_t raw() const { return m_raw; }
    // The value scaled to `scale` decimals, rounding half-even when decimals are dropped.
    std::int64_t toScaled(int scale) const;
    std::int64_t integerPart() const { return m_raw / kFactor; }
    double toDouble() const { return double(m_raw) / kFactor; }

    // Nearest multiple of 10^power (power may be negative: -2 rounds to cents), exact halves to the even multiple.
    Money roundedToPowerOfTen(int power) const { return quotientRounded(m_raw, 1, power); }
    // The amount whose raw value is numerator / denominator, rounded like roundedToPowerOfTen;
    // the program's one rounding, so that a quotient (a tax included in a total) is rounded once.
    // A zero denominator gives zero.
    static Money quotientRounded(__int128 numerator, __int128 denominator, int power);

    // Plain decimal text with exactly `decimals` decimals (rounded half-even), '.' as decimal mark.
    QString toString(int decimals = 2) const;
    // The same with the integer part grouped by thousands and the given marks:
    // "1.234.567,50" for group "." and point ",". Zero after rounding has no sign.
    QString toGroupedString(int decimals, const QString &group, const QString &point) const;

    // Arithmetic throws MoneyOverflow when the result does not fit.
    Money operator+(Money o) const { return fromWide(static_cast<__int128>(m_raw) + o.m_raw); }
    Money operator-(Money o) const { return fromWide(static_cast<__int128>(m_raw) - o.m_raw); }
    Money operator-() const { return fromWide(-static_cast<__int128>(m_raw)); }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    // Product by a quantity or rate that is itself a Money (four decimals), rounded half-even.
    Money operator*(Money o) const;
    Money operator*(std::int64_t n) const { return fromWide(static_cast<__int128>(m_raw) * n); }
    // Quotient rounded half-even to four decimals; division by zero gives zero.
    Money operator/(Money o) const;
    constexpr auto operator<=>(const Money &) const = default;

    // A raw 128-bit value, refused with MoneyOverflow when it leaves the 64-bit range.
    static Money fromWide(__int128 raw);

private:
    std::int64_t m_raw = 0;
};

// Integer division of a 128-bit numerator rounding half to even; throws MoneyOverflow when the
// quotient does not fit 64 bits.
std::int64_t divideRoundHalfEven(__int128 numerator, __int128 denominator);

} // namespace db
