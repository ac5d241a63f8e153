#include "services/redondeo.h"

#include "data/montos.h"

namespace redondeo {

db::Money a_cincuenta(db::Money price, db::Money factor)
{
    const db::Money y = factor != db::Money() ? price * factor : price;
    // N(2y / 100) × 100 / 2: the half-even step of hundreds on 2y picks the multiple of 100 on a tie.
    const db::Money doubled = (y * 2).roundedToPowerOfTen(2);
    return db::Money::fromRaw(doubled.raw() / 2);
}

db::Money precio(db::Money x, const db::Money *g, int d)
{
    if (d == 5)
        return a_cincuenta(x, g ? *g : db::Money());
    const db::Money y = g ? *g * x : x;
    return y.roundedToPowerOfTen(d);
}

QString con_miles(db::Money amount)
{
    return montos::agrupado(amount, 2);
}

} // namespace redondeo
