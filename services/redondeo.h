#pragma once

#include "data/db/money.h"

#include <QString>

// The price rounding rules, without database or configuration.
namespace redondeo {

// Nearest multiple of 50 of price × factor (of price when factor is 0); an exact half
// (…25, …75) goes to the neighbour that is also a multiple of 100.
db::Money a_cincuenta(db::Money price, db::Money factor);
// The configured rounding d applied to x scaled by the unit's price factor g (none: nullptr);
// d = 5 means fifty.
db::Money precio(db::Money x, const db::Money *g, int d);

// "1.234.567,50" in the program's locale: thousands separators and two decimals.
QString con_miles(db::Money amount);

} // namespace redondeo
