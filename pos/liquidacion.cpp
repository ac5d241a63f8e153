#include "pos/liquidacion.h"

#include "data/db/connection.h"
#include "data/sqltext.h"

#include <algorithm>

namespace {

// Rounding beyond 10^14 gives 0 for every amount a Money can hold; the bound keeps 10^(d+4) in range.
constexpr int kMaxExponent = 14;

__int128 pow10(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

} // namespace

std::optional<Estadia> busque_estadia_abierta(db::Connection &company, const QString &placa)
{
    const db::Row row = company.queryFirst(
        QStringLiteral("Select parq_fecini, parq_horaini, parq_id, tivh_cod from parqueadero where parq_vehiculo = ") +
        sqltext::text(placa) + QStringLiteral(" and parq_factura = 0 and parq_anulado = 'N'"));
    if (row.isEmpty())
        return std::nullopt;
    return Estadia{row.at(2).toInt(), placa, row.at(3).toInt(), row.at(0).toDate(), row.at(1).toTime()};
}

std::optional<Liquidacion> liquide(db::Connection &company, const QString &placa)
{
    const db::Row row =
        company.queryFirst(QStringLiteral("select * from liq_parqueadero(") + sqltext::text(placa) + u')');
    if (row.isEmpty())
        return std::nullopt;
    Liquidacion l;
    l.fecini = row.value(QStringLiteral("FECINI")).toDate();
    l.horaini = row.value(QStringLiteral("HORAINI")).toTime();
    l.fecfin = row.value(QStringLiteral("FECFIN")).toDate();
    l.horafin = row.value(QStringLiteral("HORAFIN")).toTime();
    l.cant = row.value(QStringLiteral("CANT")).toInt();
    l.prunit = row.value(QStringLiteral("PRUNIT")).toMoney();
    l.total = row.value(QStringLiteral("TOTAL")).toMoney();
    l.id = row.value(QStringLiteral("ID")).toInt();
    return l;
}

db::Money redondee_cociente(__int128 numerator, __int128 denominator, int d)
{
    if (denominator == 0)
        return {};
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const int exponent = std::clamp(d, -db::Money::kScale, kMaxExponent) + db::Money::kScale;
    const __int128 unit = pow10(exponent);
    return db::Money::fromRaw(db::divideRoundHalfEven(numerator, denominator * unit) * std::int64_t(unit));
}

MontosLinea montos_linea(db::Money total, db::Money porcentaje, bool ivaIncluido, int d)
{
    const __int128 t = total.raw();
    const __int128 p = porcentaje.raw();
    const __int128 cien = db::Money::fromInteger(100).raw();
    MontosLinea m;
    m.total = ivaIncluido ? total.roundedToPowerOfTen(d) : redondee_cociente(t * (cien + p), cien, d);
    m.iva = redondee_cociente(__int128(m.total.raw()) * p, cien + p, std::min(d, 0));
    return m;
}
