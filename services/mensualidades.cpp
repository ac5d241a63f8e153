#include "services/mensualidades.h"

#include "core/dialogs.h"
#include "data/db/connection.h"
#include "data/sqltext.h"

#include <QHash>
#include <algorithm>

namespace {

QString fecha(const QDate &d) { return d.toString(u"yyyy/MM/dd"); }

// A sold period counts while its invoice stands.
const QString kPeriodoVendido = QStringLiteral(
    "exists (select 1 from facturas f where f.fact_id = p.fact_id and f.fact_anulado = 'N')");

} // namespace

Cobertura cobertura(const std::vector<PeriodoPlaca> &periodos, const QDate &dia)
{
    using E = Cobertura::Estado;
    // A paid period covers its days, also of a subscription cancelled since: cancelling stops the
    // sales of further periods, it never takes back days that were paid. An active subscription
    // that holds the day is named first.
    for (const bool activas : {true, false}) {
        for (const PeriodoPlaca &p : periodos) {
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
    std::optional<Cobertura> siguiente, ultima, sin_pagar, cancelada;
    for (const PeriodoPlaca &p : periodos) {
        if (!p.activa) {
            if (!cancelada || (p.hasta && (cancelada->hasta.isNull() || *p.hasta > cancelada->hasta)))
                cancelada = Cobertura{E::Cancelada, p.mensualidad, p.desde.value_or(QDate()), p.hasta.value_or(QDate())};
        } else if (!p.desde) {
            sin_pagar = Cobertura{E::SinPagar, p.mensualidad, {}, {}};
        } else if (*p.desde > dia) {
            if (!siguiente || *p.desde < siguiente->desde)
                siguiente = Cobertura{E::PorEmpezar, p.mensualidad, *p.desde, *p.hasta};
        } else if (!ultima || *p.hasta > ultima->hasta) {
            ultima = Cobertura{E::Vencida, p.mensualidad, *p.desde, *p.hasta};
        }
    }
    for (const std::optional<Cobertura> &c : {siguiente, ultima, sin_pagar, cancelada})
        if (c)
            return *c;
    return {};
}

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
    return {};
}

QString mensaje_por_vencer(const QString &placa, const Cobertura &c, const QDate &hoy)
{
    if (c.estado != Cobertura::Estado::Vigente || hoy.daysTo(c.hasta) > kDiasAvisoVence)
        return {};
    const qint64 dias = hoy.daysTo(c.hasta);
    return QStringLiteral("La mensualidad de ") + placa + QStringLiteral(" vence ") +
           (dias == 0 ? QStringLiteral("hoy") : dias == 1 ? QStringLiteral("mañana") : QStringLiteral("el ") + fecha(c.hasta)) +
           QStringLiteral(": ofrezca renovarla.");
}

Periodo periodo_de_un_mes(const QDate &desde, int dia)
{
    QDate sigue = desde.addMonths(1);
    // A start that a short month cut to its last day goes back to its own day the month after.
    if (desde.day() == desde.daysInMonth() && dia > desde.day())
        sigue = QDate(sigue.year(), sigue.month(), std::min(dia, sigue.daysInMonth()));
    return {desde, sigue.addDays(-1)};
}

Periodo siguiente_periodo(const Mensualidad &m, const QDate &hoy)
{
    const int dia = m.desde.day();
    const QDate inicio = m.pagada_hasta ? m.pagada_hasta->addDays(1) : m.desde;
    // A lapsed subscription, or one whose first month would be over already, starts on `hoy`.
    const bool vencido = m.pagada_hasta ? inicio < hoy : periodo_de_un_mes(inicio, dia).hasta < hoy;
    return periodo_de_un_mes(vencido ? hoy : inicio, dia);
}

// ---------------------------------------------------------------- statements

std::vector<PeriodoPlaca> ServicioMensualidades::periodos(const QString &placa)
{
    std::vector<PeriodoPlaca> r;
    for (const db::Row &row : m_c.query(
             QStringLiteral("select m.mens_id, m.mens_estado, p.mepe_desde, p.mepe_hasta from mensualidad_placas l "
                            "join mensualidades m on m.mens_id = l.mens_id "
                            "left join mensualidad_periodos p on p.mens_id = m.mens_id and ") +
             kPeriodoVendido + QStringLiteral(" where l.mepl_placa = ") + sqltext::text(placa.trimmed().toUpper()))) {
        PeriodoPlaca p;
        p.mensualidad = row.at(0).toInt();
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

std::vector<Mensualidad> ServicioMensualidades::lea_donde(const QString &condicion, const QString &orden)
{
    const QString pagada = QStringLiteral("(select max(p.mepe_hasta) from mensualidad_periodos p where p.mens_id = m.mens_id and ") +
                           kPeriodoVendido + u')';
    std::vector<Mensualidad> r;
    QHash<qint64, std::size_t> indice;
    {
        const db::Connection::SharedReads lecturas(m_c);
        for (const db::Row &row : m_c.query(
                 QStringLiteral("select m.mens_id, m.terc_nit, t.terc_nom, m.tivh_cod, v.tich_nom, m.mens_precio, "
                                "m.mens_desde, m.mens_estado, m.mens_nota, ") +
                 pagada +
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
            if (!row.at(9).isNull())
                m.pagada_hasta = row.at(9).toDate();
            indice.insert(m.id, r.size());
            r.push_back(std::move(m));
        }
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
    QString condicion = QStringLiteral("1 = 1");
    if (!busqueda.trimmed().isEmpty()) {
        const QString patron = sqltext::text(QStringLiteral("%") + sqltext::busqueda(busqueda.trimmed().toUpper()) +
                                             QStringLiteral("%"));
        condicion = QStringLiteral("(upper(t.terc_nom) like ") + patron + QStringLiteral(" or m.terc_nit like ") + patron +
                    QStringLiteral(" or exists (select 1 from mensualidad_placas l where l.mens_id = m.mens_id and "
                                   "l.mepl_placa like ") +
                    patron + QStringLiteral("))");
    }
    return lea_donde(condicion, QStringLiteral("t.terc_nom, m.mens_id"));
}

std::optional<Mensualidad> ServicioMensualidades::lea(qint64 id)
{
    std::vector<Mensualidad> r = lea_donde(QStringLiteral("m.mens_id = ") + sqltext::number(id), QStringLiteral("m.mens_id"));
    if (r.empty())
        return std::nullopt;
    return std::move(r.front());
}

std::vector<Mensualidad> ServicioMensualidades::por_vencer(const QDate &hoy, int dias)
{
    // Those that were never paid or are overdue come first: they are owed already.
    return lea_donde(QStringLiteral("m.mens_estado = 'A' and ({pagada} is null or {pagada} <= ") +
                         sqltext::date(hoy.addDays(dias)) + u')',
                     QStringLiteral("10 nulls first, t.terc_nom"));
}

qint64 ServicioMensualidades::cree(const Mensualidad &m)
{
    Dialogs &d = Dialogs::current();
    QStringList placas;
    for (const QString &p : m.placas)
        if (const QString placa = p.trimmed().toUpper(); !placa.isEmpty() && !placas.contains(placa))
            placas << placa;
    if (m_c.queryFirst(QStringLiteral("select 1 from terceros where terc_nit = ") + sqltext::text(m.nit)).isEmpty()) {
        d.information(QStringLiteral("El suscriptor ") + m.nit + QStringLiteral(" no existe en los terceros."));
        return 0;
    }
    if (m_c.queryFirst(QStringLiteral("select 1 from tipo_vehiculo where tivh_cod = ") + sqltext::number(m.tipo)).isEmpty()) {
        d.information(QStringLiteral("Debe indicar el tipo de vehículo."));
        return 0;
    }
    if (placas.isEmpty()) {
        d.information(QStringLiteral("Debe indicar al menos una placa."));
        return 0;
    }
    for (const QString &placa : placas) {
        if (placa.size() > 8) {
            d.information(QStringLiteral("La placa ") + placa + QStringLiteral(" tiene más de 8 caracteres."));
            return 0;
        }
        const db::Row otra = m_c.queryFirst(
            QStringLiteral("select m.mens_id, t.terc_nom from mensualidad_placas l join mensualidades m on m.mens_id = l.mens_id "
                           "left join terceros t on t.terc_nit = m.terc_nit where m.mens_estado = 'A' and l.mepl_placa = ") +
            sqltext::text(placa));
        if (!otra.isEmpty()) {
            d.information(QStringLiteral("La placa ") + placa + QStringLiteral(" ya está en la mensualidad ") +
                          otra.at(0).toString() + QStringLiteral(" de ") + otra.at(1).toString() + u'.');
            return 0;
        }
    }
    if (m.precio <= db::Money()) {
        d.information(QStringLiteral("Debe indicar el precio de la mensualidad."));
        return 0;
    }
    if (!m.desde.isValid()) {
        d.information(QStringLiteral("Debe indicar la fecha de inicio."));
        return 0;
    }
    db::Transaction tr(m_c);
    qint64 id = 0;
    {
        db::Statement st(tr, QStringLiteral("insert into mensualidades (terc_nit, tivh_cod, mens_precio, mens_desde, "
                                            "mens_estado, mens_nota) values (") +
                                 sqltext::text(m.nit) + u',' + sqltext::number(m.tipo) + u',' + sqltext::number(m.precio) +
                                 u',' + sqltext::date(m.desde) + QStringLiteral(", 'A', ") +
                                 (m.nota.isEmpty() ? QStringLiteral("null") : sqltext::text(m.nota)) +
                                 QStringLiteral(") returning mens_id"));
        st.execute();
        id = st.outputRow().at(0).toInt();
    }
    for (const QString &placa : placas)
        db::Statement(tr, QStringLiteral("insert into mensualidad_placas (mens_id, mepl_placa) values (") +
                              sqltext::number(id) + u',' + sqltext::text(placa) + u')')
            .execute();
    tr.commit();
    return id;
}

bool ServicioMensualidades::cancele(qint64 id)
{
    return m_c.execute(QStringLiteral("update mensualidades set mens_estado = 'C' where mens_estado = 'A' and mens_id = ") +
                       sqltext::number(id)) > 0;
}
