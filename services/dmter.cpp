/*
 * Answers questions about third parties by running single-row queries on m_dm.Quorbit(), with the
 * NIT quoted by sqltext::text and appended to fixed statement text. Lookups that fill a caller's
 * fields take FieldRef handles and write into them only after a row is found. When no row is
 * found, the name output is cleared and the fields keep their values. Customer lookups share the
 * private cliente() query and supplier getters the kProveedor prefix, while both collector lookups
 * hand their row to cobrador_activo. The constructor also builds the named data-set providers that
 * the master-data windows bind to, passing this module as their parent.
 */
#include "services/dmter.h"

#include "data/configuration.h"
#include "data/dm.h"
#include "data/sqltext.h"
#include "core/dialogs.h"

using sqltext::text;

// valide_cliente puts this in its name output when it refuses a customer, while a customer that is
// not found gives empty text, so callers can tell the two cases apart.
const QString Tfdmter::inactivo = QStringLiteral("**__INACTIVO__**");

namespace {

// Statement prefix that ends at the NIT comparison: callers append the quoted NIT and then any
// further conditions, such as the customer flag. It selects vend_cod and clie_estado, which
// valide_cliente reads, and the base, discount and credit-limit columns read by the single-value
// getters.
const QString kCliente = QStringLiteral(
    "select t.terc_nit, terc_nom, vend_cod, clie_estado, clie_rtefte, clie_rteiva, clie_rteica, clie_rtftebase, "
    "clie_dtomax, clie_cupo, clie_rtcree from terceros t, clientes c where t.terc_nit = c.terc_nit and t.terc_nit = ");
// Supplier counterpart of kCliente; nombre_proveedor appends the NIT, the active-state condition
// and the supplier flag, and base_rtfte appends the NIT and the supplier flag only.
const QString kProveedor = QStringLiteral(
    "select t.terc_nit, terc_nom, prov_retefte, prov_rteiva, prov_rteica, prov_rtftebase, prov_simplificado, "
    "prov_rtcree from terceros t, proveedores p where t.terc_nit = p.terc_nit and t.terc_nit = ");

} // namespace

const QString Tfdmter::sql_tercero = QStringLiteral("SELECT * FROM TERCEROS WHERE TERC_NIT = :NIT");
const QString Tfdmter::sql_documentos_tercero = QStringLiteral("SELECT * FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = :NIT");

// Each provider gets this module as parent and a name equal to its member's name. Those given no
// statement here (QTerceros, Qdocsterc, QVehiculos, SLiquida, QImpIngreso, QOcupacion) are created
// without one. Each reference member is bound to the object that the returned pointer addresses.
Tfdmter::Tfdmter(Tfdm &dm, QObject *parent)
    : QObject(parent),
      TTercero(*fuentes::proveedor(dm, this, QStringLiteral("TTercero"), sql_tercero)),
      QTerceros(*fuentes::proveedor(dm, this, QStringLiteral("QTerceros"))),
      TCiudades(*fuentes::proveedor(dm, this, QStringLiteral("TCiudades"),
                                    QStringLiteral("SELECT * FROM CIUDADES ORDER BY CIUD_NOM"))),
      TPaises(*fuentes::proveedor(dm, this, QStringLiteral("TPaises"),
                                  QStringLiteral("SELECT * FROM PAISES ORDER BY PAIS_NOM"))),
      Ttipoid(*fuentes::proveedor(dm, this, QStringLiteral("Ttipoid"), QStringLiteral("SELECT * FROM TIPO_ID  "))),
      Qdocsterc(*fuentes::proveedor(dm, this, QStringLiteral("Qdocsterc"))),
      TDocsterc(*fuentes::proveedor(dm, this, QStringLiteral("TDocsterc"), sql_documentos_tercero)),
      TVendedor(*fuentes::proveedor(dm, this, QStringLiteral("TVendedor"), QStringLiteral("SELECT * FROM VENDEDORES"))),
      TTipovehi(*fuentes::proveedor(dm, this, QStringLiteral("TTipovehi"),
                                    QStringLiteral("SELECT * FROM TIPO_VEHICULO"))),
      TVehiculo(*fuentes::proveedor(dm, this, QStringLiteral("TVehiculo"),
                                    QStringLiteral("SELECT * FROM VEHICULOS WHERE VEHI_COD = :ID"))),
      QVehiculos(*fuentes::proveedor(dm, this, QStringLiteral("QVehiculos"))),
      TVehimarca(*fuentes::proveedor(dm, this, QStringLiteral("TVehimarca"),
                                     QStringLiteral("SELECT * FROM VEHICULO_MARCA"))),
      TVehilinea(*fuentes::proveedor(dm, this, QStringLiteral("TVehilinea"),
                                     QStringLiteral("SELECT * FROM VEHICULO_LINEA"))),
      SLiquida(*fuentes::proveedor(dm, this, QStringLiteral("SLiquida"))),
      QImpIngreso(*fuentes::proveedor(dm, this, QStringLiteral("QImpIngreso"))),
      QOcupacion(*fuentes::proveedor(dm, this, QStringLiteral("QOcupacion"))),
      m_dm(dm)
{
}

// Builds one nested detail per table, each keyed by the :TERC_NIT parameter and named after its
// table. For DEPOSITOS the statement is SELECT * FROM DEPOSITOS WHERE TERC_NIT = :TERC_NIT. The
// list keeps the order of the table list.
QList<fuentes::Detalle> Tfdmter::detalles_tercero()
{
    QList<fuentes::Detalle> details;
    for (const char *table : {"CLIENTES", "PROVEEDORES", "CLIENTE_SUCURSALES", "TERCEROS_CONTACTOS", "EMPLEADOS",
                              "ADMINISTRADORA", "TRANSPORTADORES_INTERNAC", "DEPOSITOS"})
        details << fuentes::Detalle{QStringLiteral("SELECT * FROM %1 WHERE TERC_NIT = :TERC_NIT").arg(QLatin1String(table)),
                                        QLatin1String(table)};
    return details;
}

// ---- NITs and names

bool Tfdmter::existe_nit(const QString &nit)
{
    // True for any stored NIT, whether active or inactive and whether customer or supplier; only
    // the presence of a row matters, not its columns.
    return !m_dm.Quorbit()
                .queryFirst(QStringLiteral("select terc_nit, terc_nom, terc_clie, terc_prov from terceros where terc_nit = ") +
                            text(nit))
                .isEmpty();
}

int Tfdmter::dv(const QString &nit)
{
    bool ok = true;
    // digito_verificacion clears ok for a NIT that holds a non-digit character, and ENoManejada
    // then reports it with the offending text in the message.
    const int digit = digito_verificacion(nit, &ok);
    if (!ok)
        m_dm.ENoManejada(QStringLiteral("'%1' no es un NIT válido: para calcular el dígito de verificación "
                                        "el NIT debe tener solo dígitos.")
                             .arg(nit));
    return digit;
}

void Tfdmter::nom_tercero(const QString &nit, QString &nombre)
{
    // Only active third parties (terc_estado = 'S') give a name. An inactive or unknown NIT yields
    // empty text, and there is no customer or supplier condition.
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("select terc_nit, terc_nom from terceros where terc_estado = 'S' and terc_nit = ") + text(nit));
    nombre = row.isEmpty() ? QString() : row.value(QStringLiteral("TERC_NOM")).toString();
}

QString Tfdmter::nom_tercero(const QString &nit)
{
    QString nombre;
    nom_tercero(nit, nombre);
    return nombre;
}

db::Row Tfdmter::cliente(const QString &nit)
{
    // The inner join with clientes means a third party flagged as a customer but without a
    // clientes row is not found. No active-state condition is applied here; valide_cliente checks
    // the state itself through CLIE_ESTADO.
    return m_dm.Quorbit().queryFirst(kCliente + text(nit) + QStringLiteral(" and t.terc_clie = 'S'"));
}

void Tfdmter::nombre_cliente(const QString &nit, QString &nombre)
{
    const db::Row row = cliente(nit);
    // Unlike nom_tercero, an inactive customer still gives its name, because cliente() does not
    // filter by terc_estado.
    nombre = row.isEmpty() ? QString() : row.value(QStringLiteral("TERC_NOM")).toString();
}

QString Tfdmter::nombre_cliente(const QString &nit)
{
    QString nombre;
    nombre_cliente(nit, nombre);
    return nombre;
}

void Tfdmter::nombre_proveedor(const QString &nit, QString &nombre)
{
    // A name comes back only when all three hold: a proveedores row exists, the third party is
    // active and its supplier flag is set.
    const db::Row row = m_dm.Quorbit().queryFirst(kProveedor + text(nit) +
                                                QStringLiteral(" and terc_estado = 'S' and t.terc_prov = 'S'"));
    nombre = row.isEmpty() ? QString() : row.value(QStringLiteral("TERC_NOM")).toString();
}

void Tfdmter::nombre_conductor(const QString &nit, QString &nombre)
{
    // Only the driver flag is checked here, not the active state, and no driver table is joined.
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("select t.terc_nit, terc_nom from terceros t where t.terc_nit = ") +
                                                text(nit) + QStringLiteral(" and t.terc_conductor = 'S'"));
    nombre = row.isEmpty() ? QString() : row.value(QStringLiteral("TERC_NOM")).toString();
}

bool Tfdmter::valide_tercero(const QString &nit)
{
    // The existe_tercero procedure decides existence and activity in the database, and its OK
    // column must read Yes. The same message is shown for a missing row and for a refusal.
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("select * from existe_tercero(") + text(nit) +
                                                QStringLiteral(")"));
    const bool ok = !row.isEmpty() && row.value(QStringLiteral("OK")).isYes();
    if (!ok)
        Dialogs::current().information(QStringLiteral("Tercero Inactivo o no encontrado."));
    return ok;
}

// ---- customers

void Tfdmter::valide_cliente(const QString &nit, FieldRef rtefte, FieldRef rteiva, FieldRef rteica, FieldRef rtcree,
                             FieldRef vendedor, QString &nombre)
{
    const db::Row row = cliente(nit);
    if (row.isEmpty()) {
        nombre.clear();
        return;
    }
    const QString estado = row.value(QStringLiteral("CLIE_ESTADO")).toString();
    // Which states block a customer depends on the session module. In FACTURACION any state other
    // than 'A' blocks, and elsewhere only 'I' does. For example, state 'B' blocks the customer in
    // FACTURACION but passes in any other module.
    const bool bloqueado = m_dm.sesion().modulo == QLatin1String("FACTURACION") ? estado != QLatin1String("A")
                                                                       : estado == QLatin1String("I");
    if (bloqueado) {
        Dialogs::current().information(QStringLiteral("Cliente inactivo o bloqueado. consulte el estado del cliente."));
        // The caller's fields keep their earlier values; only the name output carries the refusal.
        nombre = inactivo;
        return;
    }
    // The retention rates and the seller are copied from the customer record unconditionally,
    // replacing whatever the fields held.
    rtefte.assign(row.value(QStringLiteral("CLIE_RTEFTE")).toMoney());
    rteiva.assign(row.value(QStringLiteral("CLIE_RTEIVA")).toMoney());
    rteica.assign(row.value(QStringLiteral("CLIE_RTEICA")).toMoney());
    rtcree.assign(row.value(QStringLiteral("CLIE_RTCREE")).toMoney());
    vendedor.assign(row.value(QStringLiteral("VEND_COD")).toInt());
    nombre = row.value(QStringLiteral("TERC_NOM")).toString();
}

void Tfdmter::valide_solocliente(const QString &nit, QString &cliente)
{
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("select terc_nit, terc_nom, terc_clie, terc_prov from terceros where terc_nit = ") + text(nit));
    // Gives the customer flag TERC_CLIE, not a name, and does not filter by state; an unknown NIT
    // gives empty text.
    cliente = row.isEmpty() ? QString() : row.value(QStringLiteral("TERC_CLIE")).toString();
}

db::Money Tfdmter::base_rtfte_cli(const QString &nit)
{
    // base_rtfte_cli, descuento_max and cupo_credito each run the full cliente() query and read
    // one column, so reading all three takes three queries.
    return cliente(nit).value(QStringLiteral("CLIE_RTFTEBASE")).toMoney();
}

db::Money Tfdmter::descuento_max(const QString &nit)
{
    return cliente(nit).value(QStringLiteral("CLIE_DTOMAX")).toMoney();
}

db::Money Tfdmter::cupo_credito(const QString &nit)
{
    return cliente(nit).value(QStringLiteral("CLIE_CUPO")).toMoney();
}

db::Money Tfdmter::cartera_vencida_cliente(const QString &nit, const QDate &fecha)
{
    // An empty NIT gives a zero amount without running a query.
    if (nit.isEmpty())
        return db::Money();
    // vencido_cliente receives the NIT, the cut-off date and the fixed arguments 0 and 'S'. The
    // balances of its rows are summed, and the sum is read by position.
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("select sum(saldo) saldo from vencido_cliente(") + text(nit) +
                                                u',' + sqltext::date(fecha) + QStringLiteral(",0,'S')"));
    return row.isEmpty() ? db::Money() : row.at(0).toMoney();
}

int Tfdmter::cobrador_cliente(const QString &nit)
{
    // A separate statement from kCliente because cobr_cod is needed here; the other selected
    // columns are not read.
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("select t.terc_nit, terc_nom, cobr_cod, clie_rtefte, clie_rteiva, clie_rteica, clie_rtftebase, "
                       "clie_dtomax from terceros t, clientes c where t.terc_nit = c.terc_nit and t.terc_nit = ") +
        text(nit) + QStringLiteral(" and t.terc_clie = 'S'"));
    return int(row.value(QStringLiteral("COBR_COD")).toInt());
}

void Tfdmter::cobrador_activo(const db::Row &row, FieldRef cobrador)
{
    // Only an active collector's code is copied, as text. Any other state clears the field, so a
    // collector left over from an earlier lookup is not kept.
    if (row.value(QStringLiteral("COBR_ESTADO")).isYes())
        cobrador.assign(row.value(QStringLiteral("COBR_COD")).toString());
    else
        cobrador.assign(QString());
}

void Tfdmter::valide_retenCartera(const QString &nit, FieldRef rtefte, FieldRef rtcree, FieldRef rteiva, FieldRef rteica,
                                  FieldRef cobrador, QString &nombre)
{
    // The left outer join keeps customers that have no matching collector row. Neither the
    // customer flag nor the active state is checked here, unlike valide_clientCartera, which
    // requires terc_clie = 'S'.
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("select TERC_NOM,CLIE_RTEFTE,CLIE_RTCREE,CLIE_RTEIVA,CLIE_RTEICA,c.COBR_COD,COBR_ESTADO FROM "
                       "CLIENTES c left outer join  cobradores cb on ( c.cobr_cod = CB.cobr_cod  ), TERCEROS t where "
                       "c.terc_nit = t.terc_nit and  t.terc_nit = ") +
        text(nit));
    if (row.isEmpty()) {
        nombre.clear();
        return;
    }
    rtefte.assign(row.value(QStringLiteral("CLIE_RTEFTE")).toMoney());
    rtcree.assign(row.value(QStringLiteral("CLIE_RTCREE")).toMoney());
    rteiva.assign(row.value(QStringLiteral("CLIE_RTEIVA")).toMoney());
    rteica.assign(row.value(QStringLiteral("CLIE_RTEICA")).toMoney());
    cobrador_activo(row, cobrador);
    nombre = row.value(QStringLiteral("TERC_NOM")).toString();
}

void Tfdmter::valide_clientCartera(const QString &nit, FieldRef cobrador, QString &nombre)
{
    // Requires the customer flag but not the active state. Thanks to the outer join, a customer
    // without a collector row is still found. Only the collector is filled, not the retention
    // rates.
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("select t.terc_nit, terc_nom, c.cobr_cod,cb.cobr_estado from terceros t, clientes c left outer "
                       "join  cobradores cb on ( cb.cobr_cod = c.cobr_cod )  where t.terc_nit = c.terc_nit and "
                       "t.terc_nit = ") +
        text(nit) + QStringLiteral(" and t.terc_clie = 'S'"));
    if (row.isEmpty()) {
        nombre.clear();
        return;
    }
    nombre = row.value(QStringLiteral("TERC_NOM")).toString();
    cobrador_activo(row, cobrador);
}

// ---- suppliers and drivers

void Tfdmter::valide_proveedor(const QString &nit, QString &proveedor)
{
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("select terc_nit, terc_nom, terc_clie,terc_prov from terceros where terc_estado = 'S' and "
                       "terc_nit = ") +
        text(nit));
    // Gives the supplier flag TERC_PROV, not a name, and only for an active third party; any
    // active third party is found, whether or not it is a supplier.
    proveedor = row.isEmpty() ? QString() : row.value(QStringLiteral("TERC_PROV")).toString();
}

void Tfdmter::valide_proveedor_ret(const QString &nit, FieldRef rtefte, FieldRef rteiva, FieldRef rteica, FieldRef rtcree,
                                   FieldRef simplificado, QString &nombre)
{
    // Requires a proveedores row, the active state and the supplier flag.
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("select t.terc_nit, terc_nom, prov_retefte, prov_rteiva, prov_rteica, prov_rtftebase, "
                       "prov_simplificado, prov_rtcree from terceros t, proveedores p where t.terc_nit = p.terc_nit "
                       "and terc_estado = 'S' and t.terc_nit = ") +
        text(nit) + QStringLiteral(" and t.terc_prov = 'S'"));
    if (row.isEmpty()) {
        nombre.clear();
        return;
    }
    // A rate the caller has already set to a non-zero value is kept, and only empty or zero fields
    // take the supplier's rate. For example, an rtefte of 2.5 stays 2.5 even when PROV_RETEFTE is
    // 3.
    auto fill = [&row](FieldRef field, const char *column) {
        if (field.isEmptyOrZero())
            field.assign(row.value(QLatin1String(column)).toMoney());
    };
    fill(rtefte, "PROV_RETEFTE");
    fill(rteiva, "PROV_RTEIVA");
    fill(rteica, "PROV_RTEICA");
    fill(rtcree, "PROV_RTCREE");
    const QString regimen = row.value(QStringLiteral("PROV_SIMPLIFICADO")).toString();
    // The regime flag is copied as text, whatever its value.
    simplificado.assign(regimen);
    // For a simplified-regime supplier, the configured VAT-retention rate replaces rteiva
    // unconditionally, overriding both the caller's value and the value fill has just written.
    if (db::isYes(regimen)) {
        const QString rate = m_dm.configuracion(llaves::RetencionIvaSimplificado);
        // The setting is trimmed before parsing. A value that does not parse throws
        // ConversionError after the other rates and the regime have already been written, and
        // nombre stays unchanged.
        const auto value = db::Money::parse(rate.trimmed());
        if (!value)
            throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(rate));
        rteiva.assign(*value);
    }
    nombre = row.value(QStringLiteral("TERC_NOM")).toString();
}

void Tfdmter::valide_retenciones(const QString &nit, FieldRef rtefte, FieldRef rtcree, FieldRef rteiva, FieldRef rteica,
                                 QString &nombre)
{
    // All four rates are assigned unconditionally, unlike in valide_proveedor_ret. Only a
    // proveedores row is required; neither the active state nor the supplier flag is checked.
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("select TERC_NOM,PROV_RETEFTE,PROV_RTEIVA,PROV_RTEICA,PROV_RTCREE FROM PROVEEDORES "
                       "c,TERCEROS t where c.terc_nit = t.terc_nit and t.terc_nit = ") +
        text(nit));
    if (row.isEmpty()) {
        nombre.clear();
        return;
    }
    rtefte.assign(row.value(QStringLiteral("PROV_RETEFTE")).toMoney());
    rtcree.assign(row.value(QStringLiteral("PROV_RTCREE")).toMoney());
    rteiva.assign(row.value(QStringLiteral("PROV_RTEIVA")).toMoney());
    rteica.assign(row.value(QStringLiteral("PROV_RTEICA")).toMoney());
    nombre = row.value(QStringLiteral("TERC_NOM")).toString();
}

db::Money Tfdmter::base_rtfte(const QString &nit)
{
    // Reads the income-tax base through the shared supplier prefix; the active state is not
    // checked.
    return m_dm.Quorbit().queryFirst(kProveedor + text(nit) + QStringLiteral(" and t.terc_prov = 'S'"))
        .value(QStringLiteral("PROV_RTFTEBASE"))
        .toMoney();
}

db::Money Tfdmter::base_rtica(const QString &nit)
{
    // The ICA base is read under the income-tax base's column name.
    return m_dm.Quorbit()
        .queryFirst(QStringLiteral("select t.terc_nit, terc_nom, prov_retefte, prov_rteiva, prov_rteica, prov_rticabase "
                                   "prov_rtftebase, prov_simplificado, prov_rtcree from terceros t, proveedores p where "
                                   "t.terc_nit = p.terc_nit and t.terc_nit = ") +
                    text(nit) + QStringLiteral(" and t.terc_prov = 'S'"))
        .value(QStringLiteral("PROV_RTFTEBASE"))
        .toMoney();
}

bool Tfdmter::valide_conductor(const QString &nit)
{
    // As in nombre_conductor, only the driver flag matters and the state is ignored.
    return !m_dm.Quorbit()
                .queryFirst(QStringLiteral("select terc_nit, terc_nom, terc_clie,terc_prov from terceros where "
                                           "terc_conductor = 'S' and terc_nit = ") +
                            text(nit))
                .isEmpty();
}

db::Money Tfdmter::precio_proveedor(const QString &primero, const QString &segundo, const QDate &fecha)
{
    // Both codes are needed: if either is empty, the result is zero without a query.
    // costo_proveedor receives the two codes in the given order, followed by the date.
    if (primero.isEmpty() || segundo.isEmpty())
        return db::Money();
    return m_dm.Quorbit()
        .queryFirst(QStringLiteral("select * from costo_proveedor(") + text(primero) + u',' + text(segundo) + u',' +
                    sqltext::date(fecha) + u')')
        .value(QStringLiteral("COSTO"))
        .toMoney();
}
