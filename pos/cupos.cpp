#include "pos/cupos.h"

#include "core/dialogs.h"
#include "data/dm.h"
#include "data/sqltext.h"

const QString Cupos::kAvisar = QStringLiteral("AVISAR");
const QString Cupos::kRechazar = QStringLiteral("RECHAZAR");

namespace {

// The vehicles inside per type are counted over the open stays only: the condition is the one of
// the expression index IX_PARQUEADERO_TIPO_ABIERTO, written the same way so that the index serves.
// All of them, and the subscribers' among them.
const QString kSelect = QStringLiteral(
    "select t.tivh_cod, t.tich_nom, t.tivh_cupos, (select count(*) from parqueadero p where "
    "(case when p.parq_factura = 0 and p.parq_anulado = 'N' then p.tivh_cod end) = t.tivh_cod), "
    "(select count(*) from parqueadero p where "
    "(case when p.parq_factura = 0 and p.parq_anulado = 'N' then p.tivh_cod end) = t.tivh_cod "
    "and p.parq_mensualidad is not null) "
    "from tipo_vehiculo t");

// Workstations entering a type with a limit at once, in refuse mode: the one that waited for the
// type's row starts again once the other's entry is committed.
constexpr int kIntentos = 50;

CupoTipo cupo_de(const db::Row &r)
{
    CupoTipo c;
    c.tipo = r.at(0).toInt();
    c.nombre = r.at(1).toString();
    if (!r.at(2).isNull())
        c.cupos = r.at(2).toInt();
    c.mensualidades = r.at(4).toInt();
    c.adentro = r.at(3).toInt() - c.mensualidades;
    return c;
}

QString ocupacion(const CupoTipo &c)
{
    return QStringLiteral("El tipo de vehículo ") + c.nombre + QStringLiteral(" no tiene cupos libres (ocupados: ") +
           QString::number(c.adentro) + QStringLiteral(" de ") + QString::number(c.cupos.value_or(0)) + QStringLiteral(").");
}

} // namespace

std::optional<qint64> CupoTipo::libres() const
{
    if (!cupos)
        return std::nullopt;
    return std::max<qint64>(0, *cupos - adentro);
}

QString CupoTipo::texto() const
{
    QString t;
    if (!cupos)
        t = QStringLiteral("Sin límite");
    else if (adentro > *cupos)
        t = QStringLiteral("Lleno (%1 de más)").arg(adentro - *cupos);
    else if (lleno())
        t = QStringLiteral("Lleno");
    else
        t = QStringLiteral("%1 de %2").arg(*libres()).arg(*cupos);
    if (mensualidades > 0)
        t += QStringLiteral(" · %1 de mensualidad").arg(mensualidades);
    return t;
}

Cupos::Cupos(Tfdm &dm) : m_dm(dm) {}

std::vector<CupoTipo> Cupos::lea()
{
    std::vector<CupoTipo> out;
    for (const db::Row &r : m_dm.Quorbit().query(kSelect + QStringLiteral(" order by t.tivh_cod")))
        out.push_back(cupo_de(r));
    return out;
}

std::optional<CupoTipo> Cupos::lea(qint64 tipo)
{
    const db::Row r = m_dm.Quorbit().queryFirst(kSelect + QStringLiteral(" where t.tivh_cod = ") + sqltext::number(tipo));
    if (r.isEmpty())
        return std::nullopt;
    return cupo_de(r);
}

std::optional<AccionSinCupo> Cupos::lea_accion(const QString &valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty() || v.compare(kAvisar, Qt::CaseInsensitive) == 0)
        return AccionSinCupo::Avisar;
    if (v.compare(kRechazar, Qt::CaseInsensitive) == 0)
        return AccionSinCupo::Rechazar;
    return std::nullopt;
}

QString Cupos::mensaje_accion_desconocida(const QString &valor)
{
    return QStringLiteral("La configuración \"%1\" dice \"%2\", que no es un valor válido: debe decir \"%3\" o "
                          "\"%4\". El administrador debe corregirla antes de ingresar.")
        .arg(llaves::AccionSinCupo.texto_nombre(), valor.trimmed(), kAvisar, kRechazar);
}

AccionSinCupo Cupos::accion()
{
    return lea_accion(m_dm.configuracion(llaves::AccionSinCupo)).value_or(AccionSinCupo::Avisar);
}

QString Cupos::mensaje_lleno(const CupoTipo &c)
{
    return ocupacion(c) + QStringLiteral(" ¿Desea ingresar el vehículo de todas formas?");
}

QString Cupos::mensaje_rechazo(const CupoTipo &c)
{
    return ocupacion(c) + QStringLiteral(" No se puede ingresar el vehículo.");
}

bool Cupos::admita(qint64 tipo, const std::function<bool()> &adentro)
{
    m_serialice = false;
    const std::optional<CupoTipo> c = lea(tipo);
    if (!c || !c->cupos)
        return true;
    // The key is read only for a type with a limit, and never inside the insert's transaction.
    const AccionSinCupo a = accion();
    m_serialice = a == AccionSinCupo::Rechazar;
    if (!c->lleno())
        return true;
    if (adentro && adentro())
        return false;
    if (a == AccionSinCupo::Avisar)
        return Dialogs::current().askYesNo(mensaje_lleno(*c));
    Dialogs::current().information(mensaje_rechazo(*c));
    return false;
}

std::optional<int> Cupos::inserte(qint64 tipo, const std::function<int(db::Transaction &)> &inserte)
{
    db::Connection &conexion = m_dm.Quorbit();
    std::optional<CupoTipo> lleno;
    for (int intento = 1;; ++intento) {
        try {
            db::Transaction tr(conexion);
            if (m_serialice) {
                // Another workstation that holds the row is entering this type: wait for it to
                // finish, then count what it left.
                db::Statement bloqueo(tr, QStringLiteral("select tivh_cod from tipo_vehiculo where tivh_cod = ") +
                                              sqltext::number(tipo) + QStringLiteral(" with lock"));
                bloqueo.execute();
                db::Row r;
                while (bloqueo.next(r)) {
                }
                db::Statement cuenta(tr, kSelect + QStringLiteral(" where t.tivh_cod = ") + sqltext::number(tipo));
                cuenta.execute();
                if (cuenta.next(r) && cupo_de(r).lleno()) {
                    lleno = cupo_de(r);
                    break;  // the transaction rolls back before the message
                }
            }
            const int id = inserte(tr);
            tr.commit();
            return id;
        } catch (const db::DbError &e) {
            if (e.kind() != db::ErrorKind::UpdateConflict || intento == kIntentos)
                throw;
        }
    }
    Dialogs::current().information(mensaje_rechazo(*lleno));
    return std::nullopt;
}
