#pragma once

#include "data/db/money.h"

#include <QString>
#include <optional>

// Amounts as the cashier sees and types them, on screen and on paper alike, in the program's
// locale (Colombian: "." groups thousands, "," marks decimals, "$" before the number).
namespace montos {

// The digits grouped by thousands with `decimals` decimals: "-1.234.567,50".
QString agrupado(db::Money amount, int decimals);
// The grouped digits with the currency symbol where the locale writes it: "$1.234.567".
QString con_simbolo(const QString &digits);
// What a screen shows: pesos without decimals unless the amount has cents ("$3.000", "$287,39").
QString pesos(db::Money amount);
// What a cashier types: "10.000", "10000", "$ 10.000", "10.000,50", "-500"; the one parser of
// typed amounts (db::Money::parseTyped), which the grids use too. Empty for text that is not an
// amount.
std::optional<db::Money> lea(const QString &text);

} // namespace montos
