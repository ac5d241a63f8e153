#pragma once

// The CUDE of a stored invoice of one line with VAT, computed here from its stored row by the
// annex's concatenation, apart from the program's own code: base = total / (1 + rate) and VAT =
// base x rate, each to the centavo (halves to even), the date and time of the sale in Colombia.
#include "data/db/connection.h"

#include <QCryptographicHash>
#include <QDateTime>

struct CudeFactura {
    QString numero;  // prefix and number without leading zeros
    QString cude;
    QString cadena;
};

// n / d rounded to the nearest integer, halves to even (n, d > 0).
inline qint64 cociente_par(qint64 n, qint64 d)
{
    const qint64 q = n / d, r = n % d;
    return 2 * r > d || (2 * r == d && q % 2 != 0) ? q + 1 : q;
}

inline QString centavos(qint64 c) { return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); }

inline CudeFactura cude_factura(db::Connection &company, qint64 factId, const QDateTime &emision,
                                const QString &nitEmisor, const QString &adquirente, const QString &pin,
                                const QString &ambiente)
{
    const db::Row f = company.queryFirst(
        QStringLiteral("select f.pref_pre, f.fact_numero, f.fact_total, d.fade_ivaporc from facturas f join "
                       "facturas_detalle d on d.fact_id = f.fact_id where f.fact_id = %1").arg(factId));
    const qint64 total = f.at(2).toMoney().raw() / 100, tasa = f.at(3).toMoney().raw() / 10000;
    const qint64 base = cociente_par(total * 100, 100 + tasa), iva = cociente_par(base * tasa, 100);
    const QString numero = f.at(0).toString().trimmed() + QString::number(f.at(1).toString().toInt());
    const QDateTime colombia = emision.toUTC().addSecs(-5 * 3600);
    const QString cadena = numero + colombia.toString("yyyy-MM-dd") + colombia.toString("HH:mm:ss") + "-05:00" +
                           centavos(base) + "01" + centavos(iva) + "04" + "0.00" + "03" + "0.00" + centavos(total) +
                           nitEmisor + adquirente + pin + ambiente;
    return {numero, QString::fromLatin1(QCryptographicHash::hash(cadena.toUtf8(), QCryptographicHash::Sha384).toHex()),
            cadena};
}
