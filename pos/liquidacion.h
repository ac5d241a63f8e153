#pragma once

#include "data/db/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace db {
class Connection;
}

// The liquidation of a stay as LIQ_PARQUEADERO returns it, and the amounts of the invoice line
// that sells it.
struct Liquidacion {
    QDate fecini;
    QTime horaini;
    QDate fecfin;
    QTime horafin;
    qint64 cant = 0;
    db::Money prunit;
    db::Money total;
    qint64 id = 0;  // PARQ_ID of the stay
};

struct EstadiaAbierta {
    QDate fecini;
    QTime horaini;
};

// The open stay of a plate (upper case), if any.
std::optional<EstadiaAbierta> busque_estadia_abierta(db::Connection &company, const QString &placa);
// The first row of the database's liquidation of the plate's open stay.
std::optional<Liquidacion> liquide(db::Connection &company, const QString &placa);

// x rounded to the nearest multiple of 10^d, exact halves to the even multiple; d may be negative
// (-2 rounds to hundredths). Amounts hold four decimals, so d below -4 rounds nothing.
db::Money redondee(db::Money x, int d);
// The exact quotient numerator / denominator of raw Money units, rounded like redondee.
db::Money redondee_cociente(__int128 numerator, __int128 denominator, int d);

struct MontosLinea {
    db::Money iva;    // FADE_IVAMONTO
    db::Money total;  // FADE_TOTAL
};

// The VAT and total of the line that sells the liquidated amount `total` at VAT rate `porcentaje`.
// With VAT included the amount already holds the tax; with it excluded (mode "N") the tax is added.
// Exact arithmetic all the way: only the results are rounded.
MontosLinea montos_linea(db::Money total, db::Money porcentaje, bool ivaIncluido, int d);

// "N" is the only mode that excludes VAT.
inline bool iva_incluido(const QString &modo) { return modo != QLatin1String("N"); }
