/*
 * Builds the text of document numbers and the warnings about an invoice prefix's numbering
 * resolution. The warning for a prefix reads the prefix's counter and its chosen resolution from
 * the company database in one query. It then judges them against the day, the days of notice and
 * the percentage the caller passes. The warnings are tested in a fixed order, and only the first
 * that applies is returned.
 */
#include "data/numbering.h"

#include "data/db/connection.h"

#include <algorithm>

namespace numbering {

QString complete_numero(const QString &text)
{
    constexpr qsizetype width = 6;
    // Example: "42" becomes "000042" and "12345" becomes "012345"; "123456" and "1234567" come
    // back as they are.
    if (text.size() > width - 1)
        return text;
    return QString(width - text.size(), u'0') + text;
}

namespace {

QString fecha(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

// The order puts first a resolution whose range holds pref_actual, the prefix's next number. Among
// the rest it takes the highest final number and then the latest date, so one row stands for the
// prefix.
std::optional<Resolucion> lea(db::Connection &company, const QString &prefijo)
{
    // The invoice type's counter and the resolution that holds it; past every range, the last one.
    const db::Row r = company.queryFirst(
        QStringLiteral("select first 1 a.auto_numero, a.auto_vence, a.auto_inicial, a.auto_final, p.pref_actual "
                       "from prefijos p join autorizaciones a on a.tido_cod = p.tido_cod and a.pref_pre = p.pref_pre "
                       "where p.tido_cod = 31 and p.pref_pre = ? "
                       "order by iif(cast(p.pref_actual as integer) between cast(a.auto_inicial as integer) and "
                       "cast(a.auto_final as integer), 0, 1), cast(a.auto_final as integer) desc, a.auto_fecha desc"),
        {prefijo});
    if (r.isEmpty())
        return std::nullopt;
    Resolucion l;
    l.prefijo = prefijo;
    l.numero = r.at(0).toString().trimmed();
    l.vence = r.at(1).toDate();
    l.desde = r.at(2).toString().trimmed().toLongLong();
    l.hasta = r.at(3).toString().trimmed().toLongLong();
    l.siguiente = r.at(4).toString().trimmed().toLongLong();
    return l;
}

} // namespace

std::optional<QString> aviso(const Resolucion &r, const QDate &hoy, int dias, int porcentaje)
{
    const QString cual = QStringLiteral("La resolución de numeración %1 del prefijo %2").arg(r.numero, r.prefijo);
    const QString haga = QStringLiteral("El administrador debe registrar la nueva resolución de la DIAN.");
    // An invalid date skips both date checks. A resolution that ends today still allows invoicing,
    // because only a date before today refuses.
    if (r.vence.isValid() && r.vence < hoy)
        return QStringLiteral("%1 venció el %2: no se puede facturar con ese prefijo. %3").arg(cual, fecha(r.vence), haga);
    if (r.siguiente > r.hasta)
        return QStringLiteral("%1 ya usó su último número (%2 %3): no se puede facturar con ese prefijo. %4")
            .arg(cual, r.prefijo)
            .arg(r.hasta)
            .arg(haga);
    const qint64 quedan = r.hasta - r.siguiente + 1;
    // Example: a range of 1 to 5000 at 10 % asks for 500 numbers left. At 1 % the 50 is raised to
    // 100, and a negative percentage is taken as 0, which also gives 100.
    const qint64 minimo = std::max<qint64>(100, (r.hasta - r.desde + 1) * std::max(0, porcentaje) / 100);
    // The date warning is tested before the count, so when both apply only the date is reported.
    if (r.vence.isValid() && hoy.daysTo(r.vence) <= dias)
        return QStringLiteral("%1 vence el %2 (quedan %3 días). %4")
            .arg(cual, fecha(r.vence))
            .arg(hoy.daysTo(r.vence))
            .arg(haga);
    if (quedan < minimo)
        return QStringLiteral("%1 tiene solo %2 números más (hasta %3 %4). %5")
            .arg(cual)
            .arg(quedan)
            .arg(r.prefijo)
            .arg(r.hasta)
            .arg(haga);
    return std::nullopt;
}

std::optional<QString> aviso(db::Connection &company, const QString &prefijo, const QDate &hoy, int dias, int porcentaje)
{
    const std::optional<Resolucion> r = lea(company, prefijo);
    return r ? aviso(*r, hoy, dias, porcentaje) : std::nullopt;
}

} // namespace numbering
