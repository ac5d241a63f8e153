/*
 * Reads and changes a company's invoice numbering through one database connection: its points of
 * sale, its invoice prefixes with their counters, and the tax resolutions behind each prefix.
 * Reads are plain queries. Point and VAT changes are single statements, while counter and
 * resolution changes run in a transaction. Every refusal is thrown as an empresa::Rechazo carrying
 * its message, and the checks run before anything is written. ponga_siguiente repeats its last
 * check inside the transaction, because a sale may number an invoice between the first read and
 * the write.
 */
#include "empresa/numeracion.h"

#include "data/db/connection.h"
#include "data/numbering.h"
#include "data/tiposdocumento.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

[[noreturn]] void falle(const QString &mensaje) { throw empresa::Rechazo(mensaje); }

void ejecute(db::Transaction &t, const QString &sql, const QList<db::Value> &params = {})
{
    db::Statement s(t, sql);
    s.execute(params);
}

} // namespace

ServicioNumeracion::ServicioNumeracion(db::Connection &compania) : m_compania(compania) {}

// The checks run in order and the first one that holds wins: expired, not yet in force, exhausted,
// then used or not. With desde 101 and hasta 200, a siguiente of 50 gives "Vigente", 150 gives "En
// uso" and 201 gives "Agotada".
QString ServicioNumeracion::estado(const Prefijo &p, const empresa::Resolucion &r, const QDate &hoy)
{
    if (r.vence < hoy)
        return QStringLiteral("Vencida");
    if (r.fecha > hoy)
        return QStringLiteral("Desde el ") + r.fecha.toString(QStringLiteral("yyyy/MM/dd"));
    if (p.siguiente > r.hasta)
        return QStringLiteral("Agotada");
    return p.siguiente >= r.desde ? QStringLiteral("En uso") : QStringLiteral("Vigente");
}

QList<ServicioNumeracion::PuntoVenta> ServicioNumeracion::puntos()
{
    QList<PuntoVenta> p;
    for (const db::Row &r : m_compania.query(
             QStringLiteral("select ptvt_id, ptvt_nom, pref_pre, ptvt_monpto from punto_venta order by ptvt_id")))
        p.append({r.at(0).toInt(), r.at(1).toString().trimmed(), r.at(2).toString().trimmed(), r.at(3).toString().trimmed()});
    return p;
}

QList<ServicioNumeracion::Prefijo> ServicioNumeracion::prefijos()
{
    QList<Prefijo> lista;
    // This covers only invoice prefixes. The subquery gives the highest invoice number already
    // issued under each prefix, or null when it has none.
    for (const db::Row &r : m_compania.query(
             QStringLiteral("select p.pref_pre, p.pref_ivainc, p.pref_actual, (select max(cast(f.fact_numero as integer)) "
                            "from facturas f where f.pref_pre = p.pref_pre) from prefijos p where p.tido_cod = ? "
                            "order by p.pref_pre"),
             {codigo(TipoDocumento::Factura)})) {
        Prefijo p;
        p.prefijo = r.at(0).toString().trimmed();
        p.iva_incluido = r.at(1).isYes();
        // The counter is stored as text, so it is trimmed and then parsed.
        p.siguiente = r.at(2).toString().trimmed().toLongLong();
        p.ultimo_emitido = r.at(3).isNull() ? 0 : r.at(3).toInt();
        // Resolutions are listed newest date first, and within the same date the higher starting
        // number comes first.
        for (const db::Row &a : m_compania.query(
                 QStringLiteral("select auto_numero, auto_fecha, auto_vence, auto_inicial, auto_final from autorizaciones "
                                "where tido_cod = ? and pref_pre = ? order by auto_fecha desc, auto_inicial desc"),
                 {codigo(TipoDocumento::Factura), p.prefijo})) {
            empresa::Resolucion res;
            res.numero = a.at(0).toString().trimmed();
            res.fecha = a.at(1).toDate();
            res.vence = a.at(2).toDate();
            res.desde = a.at(3).toString().trimmed().toInt();
            res.hasta = a.at(4).toString().trimmed().toInt();
            p.resoluciones.append(res);
        }
        lista.append(p);
    }
    return lista;
}

qint64 ServicioNumeracion::guarde_punto(const PuntoVenta &punto)
{
    if (punto.nombre.trimmed().isEmpty())
        falle(QStringLiteral("Falta el nombre del punto de venta."));
    // Only a prefix that already exists for invoices may be given to a point of sale, which means
    // it has gone through agregue_resolucion or was set up earlier.
    if (m_compania
            .queryFirst(QStringLiteral("select 1 from prefijos where tido_cod = ? and pref_pre = ?"),
                        {codigo(TipoDocumento::Factura), punto.prefijo})
            .isEmpty())
        falle(QStringLiteral("El prefijo \"%1\" no tiene resolución: agréguela antes de dárselo a un punto de venta.")
                  .arg(punto.prefijo));
    // The drawer port must be empty (no drawer) or COM or LPT followed by 1 to 99 with no leading
    // zero. The input is trimmed and uppercased first, so "com3 " is accepted as COM3.
    static const QRegularExpression puerto(QStringLiteral("^((COM|LPT)[1-9][0-9]?)?$"));
    const QString cajon = punto.puerto_cajon.trimmed().toUpper();
    if (!puerto.match(cajon).hasMatch())
        falle(QStringLiteral("El puerto del cajón \"%1\" no es válido: COM1, COM2..., LPT1... o vacío (sin cajón).")
                  .arg(punto.puerto_cajon.trimmed()));
    // An id of 0 means a new point of sale; any other id updates that row.
    qint64 id = punto.id;
    if (id == 0) {
        // The next id is the highest plus one, and coalesce makes it 1 when the table is empty.
        // The same id is also used as the point's box (caja_id).
        id = m_compania.queryFirst(QStringLiteral("select coalesce(max(ptvt_id), 0) + 1 from punto_venta")).at(0).toInt();
        // A new box with the first one's warehouse and customer.
        m_compania.execute(QStringLiteral("insert into punto_venta (ptvt_id, bode_cod, ptvt_nom, caja_id, pref_pre, terc_nit, "
                                          "sucu_id, ptvt_monpto) select first 1 ?, bode_cod, ?, ?, ?, terc_nit, sucu_id, ? "
                                          "from punto_venta order by ptvt_id"),
                           {id, punto.nombre.simplified(), id, punto.prefijo, cajon.isEmpty() ? db::Value() : db::Value(cajon)});
        return id;
    }
    // An empty port is written as null, both here and in the insert above.
    m_compania.execute(QStringLiteral("update punto_venta set ptvt_nom = ?, pref_pre = ?, ptvt_monpto = ? where ptvt_id = ?"),
                       {punto.nombre.simplified(), punto.prefijo, cajon.isEmpty() ? db::Value() : db::Value(cajon), id});
    return id;
}

void ServicioNumeracion::ponga_iva(const QString &prefijo, bool incluido)
{
    m_compania.execute(QStringLiteral("update prefijos set pref_ivainc = ? where tido_cod = ? and pref_pre = ?"),
                       {incluido ? QStringLiteral("S") : QStringLiteral("N"), codigo(TipoDocumento::Factura), prefijo});
}

void ServicioNumeracion::ponga_siguiente(const QString &prefijo, qint64 siguiente)
{
    // The prefix is looked up through prefijos(), so siguiente is first checked against the issued
    // number and resolutions read at that moment. This gives an early refusal before any
    // transaction is opened.
    for (const Prefijo &p : prefijos()) {
        if (p.prefijo != prefijo)
            continue;
        if (siguiente <= p.ultimo_emitido)
            falle(QStringLiteral("El prefijo %1 ya emitió la factura %2: el siguiente número debe ser mayor.")
                      .arg(prefijo)
                      .arg(p.ultimo_emitido));
        // Ranges include both ends. With resolutions 1–100 and 201–300, a siguiente of 150 is
        // refused and 201 is accepted.
        bool enRango = false;
        for (const empresa::Resolucion &r : p.resoluciones)
            enRango = enRango || (r.desde <= siguiente && siguiente <= r.hasta);
        if (!enRango)
            falle(QStringLiteral("El número %1 no está en ninguna resolución del prefijo %2.").arg(siguiente).arg(prefijo));
        db::Transaction t(m_compania);
        // Locks the counter: a sale numbering meanwhile is waited for, then judged again.
        ejecute(t, QStringLiteral("update prefijos set pref_actual = pref_actual where tido_cod = ? and pref_pre = ?"),
                {codigo(TipoDocumento::Factura), prefijo});
        db::Statement emitido(t, QStringLiteral("select max(cast(fact_numero as integer)) from facturas where pref_pre = ?"));
        emitido.execute({prefijo});
        db::Row fila;
        if (emitido.next(fila) && !fila.at(0).isNull() && siguiente <= fila.at(0).toInt())
            falle(QStringLiteral("El prefijo %1 ya emitió la factura %2: el siguiente número debe ser mayor.")
                      .arg(prefijo)
                      .arg(fila.at(0).toInt()));
        // The counter is stored in the form numbering::complete_numero gives it, the same form
        // that agregue_resolucion writes.
        ejecute(t, QStringLiteral("update prefijos set pref_actual = ? where tido_cod = ? and pref_pre = ?"),
                {numbering::complete_numero(siguiente), codigo(TipoDocumento::Factura), prefijo});
        t.commit();
        return;
    }
    // This is reached only when no invoice prefix matches exactly; the prefix is neither trimmed
    // nor uppercased here.
    falle(QStringLiteral("No existe el prefijo %1.").arg(prefijo));
}

void ServicioNumeracion::agregue_resolucion(const QString &prefijoTecleado, const empresa::Resolucion &r,
                                            const QDate &hoy, const QString &formatos_de)
{
    // The prefix is trimmed and uppercased before it is checked, compared or stored.
    const QString prefijo = prefijoTecleado.trimmed().toUpper();
    if (const std::optional<QString> error = empresa::revise_prefijo(prefijo))
        falle(*error);
    // The context passes an empty city map, so only the resolution and today's date matter for
    // this check.
    if (const std::optional<QString> error = empresa::revise_resolucion(r, {{}, hoy}))
        falle(*error);
    const QList<Prefijo> existentes = prefijos();
    // actual points into existentes, which stays alive until the method returns. Its list of
    // resolutions does not yet include r.
    const Prefijo *actual = nullptr;
    for (const Prefijo &p : existentes)
        if (p.prefijo == prefijo)
            actual = &p;
    if (actual)
        for (const empresa::Resolucion &otra : actual->resoluciones)
            if (r.desde <= otra.hasta && otra.desde <= r.hasta)
                falle(QStringLiteral("El rango %1 a %2 se cruza con el de la resolución %3 (%4 a %5) del prefijo %6.")
                          .arg(r.desde)
                          .arg(r.hasta)
                          .arg(otra.numero)
                          .arg(otra.desde)
                          .arg(otra.hasta)
                          .arg(prefijo));
    db::Transaction t(m_compania);
    if (!actual) {
        // A new prefix copies its VAT flag from the invoice row of formatos_de, starts its counter
        // at r.desde and stores 'S' in pref_auto.
        ejecute(t, QStringLiteral("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc) "
                                  "select tido_cod, ?, ?, 'S', pref_ivainc from prefijos where tido_cod = ? and pref_pre = ?"),
                {prefijo, numbering::complete_numero(r.desde), codigo(TipoDocumento::Factura), formatos_de});
        for (const QString &tabla : {QStringLiteral("FORMATOS"), QStringLiteral("FORMATO_DATOS"), QStringLiteral("FORMATO_LINEAS")}) {
            // Every column but the prefix, copied from the prefix whose formats it takes.
            QStringList columnas;
            // The column list is read from the database's system table of relation fields, in the
            // order the columns are defined.
            for (const db::Row &c : m_compania.query(QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                                                                    "where rdb$relation_name = ? order by rdb$field_position"),
                                                     {tabla}))
                columnas << c.at(0).toString();
            QStringList valores = columnas;
            // Only a column named exactly PREF_PRE is replaced by a parameter, so the copied rows
            // carry the new prefix. The first ? fills this slot and the second fills the where
            // clause with formatos_de.
            valores.replaceInStrings(QRegularExpression(QStringLiteral("^PREF_PRE$")), QStringLiteral("CAST(? AS VARCHAR(4))"));
            // Format rows are copied for three document types: invoice, income and closing.
            ejecute(t, QStringLiteral("insert into %1 (%2) select %3 from %1 where pref_pre = ? and tido_cod in (?, ?, ?)")
                           .arg(tabla, columnas.join(u','), valores.join(u',')),
                    {prefijo, formatos_de, codigo(TipoDocumento::Factura), codigo(TipoDocumento::Ingreso),
                     codigo(TipoDocumento::Cierre)});
        }
    }
    ejecute(t, QStringLiteral("insert into autorizaciones (tido_cod, pref_pre, auto_fecha, auto_vence, auto_inicial, auto_final, "
                              "auto_contado, sucu_id, auto_prefrdc, auto_numero) values (?, ?, ?, ?, ?, ?, 'S', 0, 'RC', ?)"),
            {codigo(TipoDocumento::Factura), prefijo, r.fecha, r.vence, numbering::complete_numero(r.desde),
             numbering::complete_numero(r.hasta), r.numero});
    // A counter past every earlier range goes on at the new one.
    if (actual) {
        bool enRango = false;
        for (const empresa::Resolucion &otra : actual->resoluciones)
            enRango = enRango || (otra.desde <= actual->siguiente && actual->siguiente <= otra.hasta);
        // Example: the earlier range is 1–100, siguiente is 101 (past it) and the new range is
        // 201–300, so the counter moves to 201. A counter still inside an earlier range, or
        // already at or past r.desde, is left as it is.
        if (!enRango && actual->siguiente < r.desde)
            ejecute(t, QStringLiteral("update prefijos set pref_actual = ? where tido_cod = ? and pref_pre = ?"),
                    {numbering::complete_numero(r.desde), codigo(TipoDocumento::Factura), prefijo});
    }
    t.commit();
}
