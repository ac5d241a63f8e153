/*
 * Decides whether a plate's monthly subscription covers a day from its sold periods, builds the
 * messages shown at the gate and on tickets, computes the next period to sell, and reads and
 * writes subscriptions, plates, periods and their audit trail. A period counts as sold only while
 * its invoice is not annulled, and the queries share that test through kPeriodoVendido. lea_donde
 * is the common reader behind lista, lea and por_vencer. Creation, modification and reactivation
 * are checked by valide first. Each write runs in its own transaction, together with an audit row
 * written by anote.
 */
#include "services/mensualidades.h"

#include "core/dialogs.h"
#include "data/db/connection.h"
#include "data/montos.h"
#include "data/sqltext.h"
#include "data/tiposdocumento.h"

#include <QHash>
#include <algorithm>

namespace {

// Dates in messages read year/month/day, for example 2026/12/15.
QString fecha(const QDate &d) { return d.toString(u"yyyy/MM/dd"); }

// Whether the invoice `f` has an electronic document (a count).
const QString kConDocumento = QStringLiteral(
    "(select count(*) from documentos_electronicos d where d.fact_id = f.fact_id and d.doel_clase = 'DE')");

// A sold period counts while its invoice stands.
const QString kPeriodoVendido = QStringLiteral(
    "exists (select 1 from facturas f where f.fact_id = p.fact_id and f.fact_anulado = 'N')");

} // namespace

// Returns the first match in a fixed priority. The first is a period holding the day, stretched
// over renewals sold ahead. Otherwise it is the earliest future period, then the latest lapsed
// one, then an unpaid subscription, then a cancelled one. With no periods it returns an empty
// Cobertura.
Cobertura cobertura(const std::vector<PeriodoPlaca> &periodos, const QDate &dia)
{
    using E = Cobertura::Estado;
    // A paid period covers its days, also of a subscription cancelled since: cancelling stops the
    // sales of further periods, it never takes back days that were paid. An active subscription
    // that holds the day is named first.
    for (const bool activas : {true, false}) {
        for (const PeriodoPlaca &p : periodos) {
            // A row without dates, which is a subscription with no standing period, never covers a
            // day. Both ends are inclusive.
            if (p.activa != activas || !p.desde || *p.desde > dia || *p.hasta < dia)
                continue;
            Cobertura c{E::Vigente, p.mensualidad, *p.desde, *p.hasta};
            // A renewal sold ahead continues the period the day holds.
            for (bool sigue = true; sigue;) {
                sigue = false;
                for (const PeriodoPlaca &q : periodos)
                    if (q.mensualidad == c.mensualidad && q.desde && *q.desde == c.hasta.addDays(1)) {
                        c.hasta = *q.hasta;
                        sigue = true;
                    }
            }
            return c;
        }
    }
    // Reached only when nothing covers the day. One candidate per state is kept for the fallback
    // below.
    std::optional<Cobertura> siguiente, ultima, sin_pagar, cancelada;
    for (const PeriodoPlaca &p : periodos) {
        if (!p.activa) {
            // Keeps the cancelled row with the latest end. A row without dates is taken only while
            // none is kept, and any dated row then replaces it.
            if (!cancelada || (p.hasta && (cancelada->hasta.isNull() || *p.hasta > cancelada->hasta)))
                cancelada = Cobertura{E::Cancelada, p.mensualidad, p.desde.value_or(QDate()), p.hasta.value_or(QDate())};
        } else if (!p.desde) {
            // An active subscription whose left join gave null dates has no sold period. The last
            // such row seen is kept.
            sin_pagar = Cobertura{E::SinPagar, p.mensualidad, {}, {}};
        } else if (*p.desde > dia) {
            // Among future periods the earliest start wins, since it is the soonest the plate will
            // be covered.
            if (!siguiente || *p.desde < siguiente->desde)
                siguiente = Cobertura{E::PorEmpezar, p.mensualidad, *p.desde, *p.hasta};
        } else if (!ultima || *p.hasta > ultima->hasta) {
            // Here desde is on or before the day and nothing covered it, so this period has ended.
            // The one ending latest is reported.
            ultima = Cobertura{E::Vencida, p.mensualidad, *p.desde, *p.hasta};
        }
    }
    // Fallback order: a coming period, then the latest lapsed one, then an unpaid subscription,
    // then a cancelled one.
    for (const std::optional<Cobertura> &c : {siguiente, ultima, sin_pagar, cancelada})
        if (c)
            return *c;
    return {};
}

// States needing no warning give empty text. Every other state ends by telling the operator that
// the plate is charged as a visitor.
QString mensaje_cobertura(const QString &placa, const Cobertura &c)
{
    using E = Cobertura::Estado;
    const QString de = QStringLiteral("La mensualidad de ") + placa;
    const QString visitante = QStringLiteral(" Se cobrará como visitante.");
    switch (c.estado) {
    case E::Ninguna:
    case E::Vigente:
        return {};
    case E::PorEmpezar:
        return de + QStringLiteral(" empieza el ") + fecha(c.desde) + u'.' + visitante;
    case E::Vencida:
        return de + QStringLiteral(" terminó el ") + fecha(c.hasta) + u'.' + visitante;
    case E::SinPagar:
        return de + QStringLiteral(" no tiene un periodo pagado.") + visitante;
    case E::Cancelada:
        return de + QStringLiteral(" está cancelada.") + visitante;
    }
    // Reached only for an estado outside the listed cases.
    return {};
}

namespace {

// "hoy", "mañana" or "el 2026/12/15": when `vence` comes, seen from `dia`.
QString cuando_vence(const QDate &dia, const QDate &vence)
{
    // daysTo is negative for a past vence, so a past date also gets the "el" form.
    const qint64 dias = dia.daysTo(vence);
    return dias == 0 ? QStringLiteral("hoy") : dias == 1 ? QStringLiteral("mañana") : QStringLiteral("el ") + fecha(vence);
}

} // namespace

QString mensaje_por_vencer(const QString &placa, const Cobertura &c, const QDate &hoy)
{
    // Warns only for a covered plate whose end is at most kDiasAvisoVence days after hoy. An end
    // exactly that far away still warns, and one day later it does not.
    if (c.estado != Cobertura::Estado::Vigente || hoy.daysTo(c.hasta) > kDiasAvisoVence)
        return {};
    return QStringLiteral("La mensualidad de ") + placa + QStringLiteral(" vence ") + cuando_vence(hoy, c.hasta) +
           QStringLiteral(": ofrezca renovarla.");
}

QString leyenda_tiquete(const QDate &entrada, const QDate &vence)
{
    // There is no legend without both dates, or when the paid time ended before the entry.
    if (!vence.isValid() || !entrada.isValid() || vence < entrada)
        return {};
    // Far from the end, the ticket shows the paid-through date. Within kDiasAvisoVence days of
    // entry, it asks for renewal instead.
    if (entrada.daysTo(vence) > kDiasAvisoVence)
        return QStringLiteral("Mensualidad pagada hasta el ") + fecha(vence);
    return QStringLiteral("Su mensualidad vence ") + cuando_vence(entrada, vence) + QStringLiteral(": renuévela.");
}

// One month from desde, ending the day before the next start. dia is the subscription's own start
// day and undoes the clipping that addMonths does at month end. For example, starting on the 31st,
// addMonths gives the 28th of a 28-day February, so that period ends on the 27th. The next one
// starts on the 28th, the month's last day, and with dia 31 it runs to the 30th of the next 31-day
// month. Later periods therefore start on the 31st again.
Periodo periodo_de_un_mes(const QDate &desde, int dia)
{
    QDate sigue = desde.addMonths(1);
    // A start that a short month cut to its last day goes back to its own day the month after.
    if (desde.day() == desde.daysInMonth() && dia > desde.day())
        sigue = QDate(sigue.year(), sigue.month(), std::min(dia, sigue.daysInMonth()));
    return {desde, sigue.addDays(-1)};
}

// An annulled period that still reaches hoy is offered again as it stood, before any new period
// after pagada_hasta.
Periodo siguiente_periodo(const Mensualidad &m, const QDate &hoy)
{
    if (m.anulado && m.anulado->hasta >= hoy)
        return *m.anulado;
    // The billing day comes from the subscription's first start, not from its last paid period.
    const int dia = m.desde.day();
    const QDate inicio = m.pagada_hasta ? m.pagada_hasta->addDays(1) : m.desde;
    // A lapsed subscription, or one whose first month would be over already, starts on `hoy`.
    const bool vencido = m.pagada_hasta ? inicio < hoy : periodo_de_un_mes(inicio, dia).hasta < hoy;
    // For example, paid through the 10th with hoy the 20th: inicio is the 11th, which is before
    // hoy, so the new month starts on hoy and the lapsed days are not billed. If payment ended
    // yesterday, inicio equals hoy and the months stay continuous.
    return periodo_de_un_mes(vencido ? hoy : inicio, dia);
}

QString mensaje_anular_con_nota(const QString &factura)
{
    return QStringLiteral("La factura ") + factura +
           QStringLiteral(" tiene documento electrónico: anúlela con nota de ajuste en \"Documentos electrónicos\".");
}

// The singular or plural forms follow limite and the number of plates in adentro.
QString mensaje_limite_adentro(const QString &placa, int limite, const QStringList &adentro)
{
    return QStringLiteral("La mensualidad de ") + placa + QStringLiteral(" admite ") +
           (limite == 1 ? QStringLiteral("una placa adentro") : QString::number(limite) + QStringLiteral(" placas adentro")) +
           QStringLiteral(" a la vez y ya ") + (adentro.size() == 1 ? QStringLiteral("está ") : QStringLiteral("están ")) +
           adentro.join(QStringLiteral(", ")) + QStringLiteral(". Se cobrará como visitante.");
}

// ---------------------------------------------------------------- statements

std::vector<PeriodoPlaca> ServicioMensualidades::periodos(const QString &placa)
{
    std::vector<PeriodoPlaca> r;
    // Gives one row per sold period of each subscription listing the plate. The left join,
    // filtered by kPeriodoVendido, leaves a subscription with no standing period as a single row
    // with null dates, which cobertura reads as unpaid. The plate is trimmed and upper-cased
    // before the lookup.
    for (const db::Row &row : m_c.query(
             QStringLiteral("select m.mens_id, m.mens_estado, p.mepe_desde, p.mepe_hasta from mensualidad_placas l "
                            "join mensualidades m on m.mens_id = l.mens_id "
                            "left join mensualidad_periodos p on p.mens_id = m.mens_id and ") +
             kPeriodoVendido + QStringLiteral(" where l.mepl_placa = ") + sqltext::text(placa.trimmed().toUpper()))) {
        PeriodoPlaca p;
        p.mensualidad = row.at(0).toInt();
        // Any state other than A, such as the C written by cancele, counts as inactive.
        p.activa = row.at(1).toString() == QLatin1String("A");
        if (!row.at(2).isNull()) {
            p.desde = row.at(2).toDate();
            p.hasta = row.at(3).toDate();
        }
        r.push_back(p);
    }
    return r;
}

Cobertura ServicioMensualidades::cobertura(const QString &placa, const QDate &dia)
{
    return ::cobertura(periodos(placa), dia);
}

// condicion and orden are SQL text pasted into the statement. A {pagada} in either is replaced by
// the subquery for the last paid day, so callers can filter and sort on it.
std::vector<Mensualidad> ServicioMensualidades::lea_donde(const QString &condicion, const QString &orden)
{
    // The last day covered by a period whose invoice stands. It is null when there is none, which
    // leaves pagada_hasta empty.
    const QString pagada = QStringLiteral("(select max(p.mepe_hasta) from mensualidad_periodos p where p.mens_id = m.mens_id and ") +
                           kPeriodoVendido + u')';
    std::vector<Mensualidad> r;
    // Maps a subscription id to its index in r, so the plate rows can be attached in one pass.
    QHash<qint64, std::size_t> indice;
    {
        // Held until the closing brace, across both the header query and the plate query.
        const db::Connection::SharedReads lecturas(m_c);
        for (const db::Row &row : m_c.query(
                 QStringLiteral("select m.mens_id, m.terc_nit, t.terc_nom, m.tivh_cod, v.tich_nom, m.mens_precio, "
                                "m.mens_desde, m.mens_estado, m.mens_nota, m.mens_adentro, ") +
                 pagada + QStringLiteral(" as pagada") +
                 QStringLiteral(" from mensualidades m left join terceros t on t.terc_nit = m.terc_nit "
                                "left join tipo_vehiculo v on v.tivh_cod = m.tivh_cod where ") +
                 QString(condicion).replace(QStringLiteral("{pagada}"), pagada) + QStringLiteral(" order by ") +
                 QString(orden).replace(QStringLiteral("{pagada}"), pagada))) {
            Mensualidad m;
            m.id = row.at(0).toInt();
            m.nit = row.at(1).toString().trimmed();
            m.nombre = row.at(2).toString();
            m.tipo = row.at(3).toInt();
            m.nombre_tipo = row.at(4).toString();
            m.precio = row.at(5).toMoney();
            m.desde = row.at(6).toDate();
            m.activa = row.at(7).toString() == QLatin1String("A");
            m.nota = row.at(8).toString();
            m.adentro = int(row.at(9).toInt());
            if (!row.at(10).isNull())
                m.pagada_hasta = row.at(10).toDate();
            indice.insert(m.id, r.size());
            r.push_back(std::move(m));
        }
        // All plates are read in one query, and those of subscriptions not in r are dropped.
        // Ordering by plate keeps each list sorted, which modifique relies on when it compares
        // plate lists.
        if (!r.empty())
            for (const db::Row &row :
                 m_c.query(QStringLiteral("select mens_id, mepl_placa from mensualidad_placas order by mens_id, mepl_placa")))
                if (const auto it = indice.constFind(row.at(0).toInt()); it != indice.cend())
                    r[*it].placas << row.at(1).toString();
    }
    return r;
}

std::vector<Mensualidad> ServicioMensualidades::lista(const QString &busqueda)
{
    // With no search text, every subscription is listed.
    QString condicion = QStringLiteral("1 = 1");
    if (!busqueda.trimmed().isEmpty()) {
        // A substring pattern, upper-cased and quoted, is matched against the upper-cased name,
        // the NIT as stored, and any plate of the subscription.
        const QString patron = sqltext::text(QStringLiteral("%") + sqltext::busqueda(busqueda.trimmed().toUpper()) +
                                             QStringLiteral("%"));
        condicion = QStringLiteral("(upper(t.terc_nom) like ") + patron + QStringLiteral(" or m.terc_nit like ") + patron +
                    QStringLiteral(" or exists (select 1 from mensualidad_placas l where l.mens_id = m.mens_id and "
                                   "l.mepl_placa like ") +
                    patron + QStringLiteral("))");
    }
    return lea_donde(condicion, QStringLiteral("t.terc_nom, m.mens_id"));
}

// anulado is filled only when hoy is valid and the subscription has a paid-through day. A call
// with only an id reads the record without it.
std::optional<Mensualidad> ServicioMensualidades::lea(qint64 id, const QDate &hoy)
{
    std::vector<Mensualidad> r = lea_donde(QStringLiteral("m.mens_id = ") + sqltext::number(id), QStringLiteral("m.mens_id"));
    if (r.empty())
        return std::nullopt;
    Mensualidad &m = r.front();
    if (m.pagada_hasta && hoy.isValid()) {
        // Finds the earliest period that still reaches hoy and starts before the paid-through day,
        // whose invoice does not stand and that no standing period overlaps. This is a gap inside
        // the paid range that can be sold again.
        const db::Row a = m_c.queryFirst(
            QStringLiteral("select first 1 a.mepe_desde, a.mepe_hasta from mensualidad_periodos a where a.mens_id = ") +
            sqltext::number(id) + QStringLiteral(" and a.mepe_hasta >= ") + sqltext::date(hoy) +
            QStringLiteral(" and a.mepe_desde < ") + sqltext::date(*m.pagada_hasta) +
            QStringLiteral(" and not exists (select 1 from facturas f where f.fact_id = a.fact_id and f.fact_anulado = 'N') "
                           "and not exists (select 1 from mensualidad_periodos p where p.mens_id = a.mens_id "
                           "and p.mepe_desde <= a.mepe_hasta and p.mepe_hasta >= a.mepe_desde and ") +
            kPeriodoVendido + QStringLiteral(") order by a.mepe_desde"));
        if (!a.isEmpty())
            m.anulado = Periodo{a.at(0).toDate(), a.at(1).toDate()};
    }
    return std::move(m);
}

// Lists active subscriptions never paid, or paid through no later than hoy plus dias. Lapsed ones
// are included, since their last paid day is also before that limit.
std::vector<Mensualidad> ServicioMensualidades::por_vencer(const QDate &hoy, int dias)
{
    // Those that were never paid or are overdue come first: they are owed already.
    return lea_donde(QStringLiteral("m.mens_estado = 'A' and ({pagada} is null or {pagada} <= ") +
                         sqltext::date(hoy.addDays(dias)) + u')',
                     QStringLiteral("pagada nulls first, t.terc_nom"));
}

namespace {

// Writes one audit row with operation U under the subscription document type. The reason is cut to
// 255 characters.
void anote(db::Transaction &tr, qint64 id, const QString &usuario, const QString &cambio)
{
    db::Statement(tr, QStringLiteral("insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_cod, audi_razon) "
                                     "values (?, ?, 'U', ?, ?)"))
        .execute({codigo(TipoDocumento::Mensualidad), id, usuario, cambio.left(255)});
}

} // namespace

// Returns the plates trimmed and upper-cased, with blanks and duplicates dropped. On the first
// problem found it tells the user and returns nothing. propia is the subscription being edited, so
// its own plates do not clash; cree passes 0.
std::optional<QStringList> ServicioMensualidades::valide(const Mensualidad &m, qint64 propia)
{
    Dialogs &d = Dialogs::current();
    QStringList placas;
    for (const QString &p : m.placas)
        if (const QString placa = p.trimmed().toUpper(); !placa.isEmpty() && !placas.contains(placa))
            placas << placa;
    if (m_c.queryFirst(QStringLiteral("select 1 from terceros where terc_nit = ") + sqltext::text(m.nit)).isEmpty()) {
        d.information(QStringLiteral("El suscriptor ") + m.nit + QStringLiteral(" no existe en los terceros."));
        return std::nullopt;
    }
    if (m_c.queryFirst(QStringLiteral("select 1 from tipo_vehiculo where tivh_cod = ") + sqltext::number(m.tipo)).isEmpty()) {
        d.information(QStringLiteral("Debe indicar el tipo de vehículo."));
        return std::nullopt;
    }
    if (placas.isEmpty()) {
        d.information(QStringLiteral("Debe indicar al menos una placa."));
        return std::nullopt;
    }
    for (const QString &placa : placas) {
        // Plates longer than eight characters are refused.
        if (placa.size() > 8) {
            d.information(QStringLiteral("La placa ") + placa + QStringLiteral(" tiene más de 8 caracteres."));
            return std::nullopt;
        }
        // Only active subscriptions other than propia conflict, so a plate may also sit in
        // cancelled ones.
        const db::Row otra = m_c.queryFirst(
            QStringLiteral("select m.mens_id, t.terc_nom from mensualidad_placas l join mensualidades m on m.mens_id = l.mens_id "
                           "left join terceros t on t.terc_nit = m.terc_nit where m.mens_estado = 'A' and m.mens_id <> ") +
            sqltext::number(propia) + QStringLiteral(" and l.mepl_placa = ") + sqltext::text(placa));
        if (!otra.isEmpty()) {
            d.information(QStringLiteral("La placa ") + placa + QStringLiteral(" ya está en la mensualidad ") +
                          otra.at(0).toString() + QStringLiteral(" de ") + otra.at(1).toString() + u'.');
            return std::nullopt;
        }
    }
    // The price must be above zero.
    if (m.precio <= db::Money()) {
        d.information(QStringLiteral("Debe indicar el precio de la mensualidad."));
        return std::nullopt;
    }
    if (!m.desde.isValid()) {
        d.information(QStringLiteral("Debe indicar la fecha de inicio."));
        return std::nullopt;
    }
    if (m.adentro < 1) {
        d.information(QStringLiteral("Debe admitir al menos una placa adentro a la vez."));
        return std::nullopt;
    }
    return placas;
}

// Returns the new mens_id, or 0 when validation failed and nothing was written.
qint64 ServicioMensualidades::cree(const Mensualidad &m, const QString &usuario)
{
    const std::optional<QStringList> placas = valide(m, 0);
    if (!placas)
        return 0;
    // The header, the plates and the audit row commit together.
    db::Transaction tr(m_c);
    qint64 id = 0;
    {
        db::Statement st(tr, QStringLiteral("insert into mensualidades (terc_nit, tivh_cod, mens_precio, mens_desde, "
                                            "mens_estado, mens_nota, mens_adentro) values (?, ?, ?, ?, 'A', ?, ?) "
                                            "returning mens_id"));
        st.execute({m.nit, m.tipo, m.precio, m.desde, m.nota.isEmpty() ? db::Value() : db::Value(m.nota), m.adentro});
        // The id comes from the insert's returning clause and keys the plate rows and the audit
        // row.
        id = st.outputRow().at(0).toInt();
    }
    for (const QString &placa : *placas)
        db::Statement(tr, QStringLiteral("insert into mensualidad_placas (mens_id, mepl_placa) values (?, ?)"))
            .execute({id, placa});
    anote(tr, id, usuario, QStringLiteral("Creada: placas ") + placas->join(QStringLiteral(", ")) +
                               QStringLiteral(", precio ") + montos::pesos(m.precio));
    tr.commit();
    return id;
}

// The start date is always taken from the stored record, whatever m holds. When no field differs,
// it returns true without writing.
bool ServicioMensualidades::modifique(const Mensualidad &m, const QString &usuario)
{
    const std::optional<Mensualidad> antes = lea(m.id);
    if (!antes) {
        Dialogs::current().information(QStringLiteral("La mensualidad no existe."));
        return false;
    }
    Mensualidad nueva = m;
    nueva.desde = antes->desde;
    const std::optional<QStringList> placas = valide(nueva, m.id);
    if (!placas)
        return false;
    QStringList cambios;
    // Collects one readable line per changed field. Equal values add nothing, and an empty value
    // reads as (nada).
    const auto cambio = [&](const QString &que, const QString &de, const QString &a, const QString &nota = {}) {
        if (de != a)
            cambios << que + QStringLiteral(": de ") + (de.isEmpty() ? QStringLiteral("(nada)") : de) + QStringLiteral(" a ") +
                           (a.isEmpty() ? QStringLiteral("(nada)") : a) + nota;
    };
    const auto nombre_tipo = [this](qint64 tipo) {
        return m_c.queryFirst(QStringLiteral("select tich_nom from tipo_vehiculo where tivh_cod = ") + sqltext::number(tipo))
            .at(0)
            .toString();
    };
    // Sorted like the stored list that lea_donde returns ordered by plate, so an unchanged set of
    // plates logs no change.
    QStringList ordenadas = *placas;
    ordenadas.sort();
    cambio(QStringLiteral("Suscriptor"), antes->nit, nueva.nit);
    cambio(QStringLiteral("Placas"), antes->placas.join(QStringLiteral(", ")), ordenadas.join(QStringLiteral(", ")));
    // The type name is looked up only when the type changed.
    cambio(QStringLiteral("Tipo de vehículo"), antes->nombre_tipo, antes->tipo == nueva.tipo ? antes->nombre_tipo : nombre_tipo(nueva.tipo));
    // The price change is logged as applying from the next period. This update does not touch
    // periods already sold.
    cambio(QStringLiteral("Precio"), montos::pesos(antes->precio), montos::pesos(nueva.precio),
           QStringLiteral(", desde el próximo periodo"));
    cambio(QStringLiteral("Placas adentro a la vez"), QString::number(antes->adentro), QString::number(nueva.adentro));
    cambio(QStringLiteral("Nota"), antes->nota, nueva.nota);
    if (cambios.isEmpty())
        return true;
    db::Transaction tr(m_c);
    db::Statement(tr, QStringLiteral("update mensualidades set terc_nit = ?, tivh_cod = ?, mens_precio = ?, mens_nota = ?, "
                                     "mens_adentro = ? where mens_id = ?"))
        .execute({nueva.nit, nueva.tipo, nueva.precio, nueva.nota.isEmpty() ? db::Value() : db::Value(nueva.nota),
                  nueva.adentro, m.id});
    // Plates are updated by difference: removed ones are deleted, new ones inserted, and unchanged
    // rows left in place.
    for (const QString &placa : antes->placas)
        if (!placas->contains(placa))
            db::Statement(tr, QStringLiteral("delete from mensualidad_placas where mens_id = ? and mepl_placa = ?"))
                .execute({m.id, placa});
    for (const QString &placa : *placas)
        if (!antes->placas.contains(placa))
            db::Statement(tr, QStringLiteral("insert into mensualidad_placas (mens_id, mepl_placa) values (?, ?)"))
                .execute({m.id, placa});
    // Each changed field gets its own audit row.
    for (const QString &c : cambios)
        anote(tr, m.id, usuario, c);
    tr.commit();
    return true;
}

// The update matches only an active subscription. An unknown or already cancelled one changes no
// row and returns false before the audit row and the commit.
bool ServicioMensualidades::cancele(qint64 id, const QString &usuario)
{
    db::Transaction tr(m_c);
    db::Statement st(tr, QStringLiteral("update mensualidades set mens_estado = 'C' where mens_estado = 'A' and mens_id = ?"));
    st.execute({id});
    if (st.rowsAffected() == 0)
        return false;
    anote(tr, id, usuario, QStringLiteral("Cancelada"));
    tr.commit();
    return true;
}

// First revalidates the whole stored record with its own id as propia, then switches C back to A.
bool ServicioMensualidades::reactive(qint64 id, const QString &usuario)
{
    const std::optional<Mensualidad> m = lea(id);
    if (!m || m->activa) {
        Dialogs::current().information(QStringLiteral("La mensualidad no está cancelada."));
        return false;
    }
    // Its plates may have gone to another subscription since.
    if (!valide(*m, id))
        return false;
    db::Transaction tr(m_c);
    db::Statement st(tr, QStringLiteral("update mensualidades set mens_estado = 'A' where mens_estado = 'C' and mens_id = ?"));
    st.execute({id});
    // Zero rows means it was no longer cancelled when the update ran.
    if (st.rowsAffected() == 0)
        return false;
    anote(tr, id, usuario, QStringLiteral("Reactivada"));
    tr.commit();
    return true;
}

// The same list as periodos_vendidos, minus the periods whose invoice is annulled.
std::vector<PeriodoVendido> ServicioMensualidades::periodos_pagados(qint64 id)
{
    std::vector<PeriodoVendido> r = periodos_vendidos(id);
    std::erase_if(r, [](const PeriodoVendido &p) { return p.anulado; });
    return r;
}

std::vector<PeriodoVendido> ServicioMensualidades::periodos_vendidos(qint64 id)
{
    std::vector<PeriodoVendido> r;
    // Each period comes with its invoice number (trimmed prefix joined to the number), whether
    // that invoice is annulled (a null reads as N), and whether it has an electronic document,
    // oldest first. The inner join leaves out any period without a matching invoice.
    for (const db::Row &row : m_c.query(
             QStringLiteral("select p.mepe_desde, p.mepe_hasta, p.fact_id, trim(f.pref_pre) || f.fact_numero, "
                            "coalesce(f.fact_anulado, 'N'), ") +
                 kConDocumento +
                 QStringLiteral(" from mensualidad_periodos p join facturas f on f.fact_id = p.fact_id "
                                "where p.mens_id = ? order by p.mepe_desde"),
             {id}))
        r.push_back({row.at(0).toDate(), row.at(1).toDate(), row.at(2).toInt(), row.at(3).toString(), row.at(4).isYes(),
                     row.at(5).toInt() > 0});
    return r;
}

// Returns empty text on success, otherwise the message to show. Every failure returns before the
// commit.
QString ServicioMensualidades::anule_periodo(qint64 id, const QDate &desde, const QString &motivo,
                                             const QString &supervisor, const QString &usuario)
{
    if (motivo.trimmed().isEmpty())
        return QStringLiteral("Escriba el motivo de la anulación.");
    db::Transaction tr(m_c);
    db::Statement periodo(tr, QStringLiteral("select fact_id, mepe_hasta from mensualidad_periodos "
                                             "where mens_id = ? and mepe_desde = ?"));
    // The period is found by its subscription and its start day.
    periodo.execute({id, desde});
    db::Row row;
    if (!periodo.next(row))
        return QStringLiteral("La mensualidad no tiene un periodo que empiece el ") + fecha(desde) + u'.';
    const db::Value factura = row.at(0);
    const QDate hasta = row.at(1).toDate();
    // The invoice is locked: two annulments of one period never both pass.
    db::Statement st(tr, QStringLiteral("select trim(f.pref_pre) || f.fact_numero, coalesce(f.fact_anulado, 'N'), ") +
                             kConDocumento + QStringLiteral(" from facturas f where f.fact_id = ? with lock"));
    st.execute({factura});
    st.next(row);  // the period's foreign key keeps its invoice
    const QString numero = row.at(0).toString();
    if (row.at(1).isYes())
        return QStringLiteral("La factura ") + numero + QStringLiteral(" del periodo ya está anulada.");
    // A document the DIAN may have received is annulled only with its note: the DIAN and the
    // closing count the same invoices.
    if (row.at(2).toInt() > 0)
        return mensaje_anular_con_nota(numero);
    // Only the invoice is annulled and the period row stays. kPeriodoVendido stops counting that
    // row, which frees its days for lea to offer again.
    db::Statement(tr, QStringLiteral("update facturas set fact_anulado = 'S' where fact_id = ?")).execute({factura});
    // The audit row is filed under the supervisor and names both the supervisor and the requesting
    // user.
    anote(tr, id, supervisor,
          QStringLiteral("Periodo del ") + fecha(desde) + QStringLiteral(" al ") + fecha(hasta) +
              QStringLiteral(" anulado (factura ") + numero + QStringLiteral("), autorizó ") + supervisor +
              QStringLiteral(" a ") + usuario + QStringLiteral(": ") + motivo.trimmed());
    tr.commit();
    return {};
}

std::vector<CambioMensualidad> ServicioMensualidades::historia(qint64 id)
{
    std::vector<CambioMensualidad> r;
    // Newest change first. The user stored by anote in audi_cod falls back to audi_usuario when it
    // is null.
    for (const db::Row &row : m_c.query(QStringLiteral("select audi_fecha, audi_hora, coalesce(audi_cod, audi_usuario), "
                                                       "audi_razon from auditoria where tido_cod = ? and audi_iddoc = ? "
                                                       "order by audi_id desc"),
                                        {codigo(TipoDocumento::Mensualidad), id}))
        r.push_back({row.at(0).toDate(), row.at(1).toTime(), row.at(2).toString().trimmed(), row.at(3).toString()});
    return r;
}
