#pragma once

#include <QString>
#include <optional>

// The code of an entry ticket: the stay's identifier (PARQ_ID) in seven digits and a check digit,
// eight digits in all. Digits only, so that a keyboard-wedge scanner types it right whatever the
// keyboard layout, and never a plate (every Colombian plate has letters). The check digit (Damm's
// algorithm) refuses any single wrong digit and any two adjacent digits swapped, so a misread or
// mistyped code never names another stay. It fits the plate box (eight characters).
namespace codigotiquete {

constexpr int kLongitud = 8;
constexpr qint64 kMaximo = 9'999'999;  // the largest identifier a code carries

// The check digit of a string of digits.
int digito_control(const QString &digitos);
// The code of a stay; empty when the identifier does not fit in a code.
QString codigo(qint64 parqId);
// Whether a text typed in the plate box is meant as a ticket's code (eight digits), valid or not.
bool parece_codigo(const QString &texto);
// The stay a code names; nullopt when the text is no code or its check digit is wrong.
std::optional<qint64> lea(const QString &texto);

} // namespace codigotiquete
