/*
 * Runs the sign-in's queries for a window that has none of its own. It connects the general
 * database and reads the user, then positions and connects the chosen company and reads the user's
 * branch. It then fills the lists of points of sale, price lists, cashiers and invoice prefixes.
 * Finally it writes the choices into the point-of-sale context and an audit row. Each list is a
 * client dataset fed by its own provider, and all of them read the company connection Quorbit of
 * the shared Tfdm, which also keeps the user, branch and working date the steps leave behind.
 * usuario_en_compania sets the branch that filters every list, so it must come before them.
 */
#include "data/ingreso.h"

#include "data/configuration.h"
#include "data/context.h"
#include "data/dm.h"
#include "data/sqltext.h"

// Each provider gets a lambda that returns dm.Quorbit at the moment it runs, not a connection
// fixed now. The lists therefore read whichever company conecte_compania connected last.
Ingreso::Ingreso(Tfdm &dm, QObject *parent)
    : QObject(parent),
      m_dm(dm),
      PPtosventa(QStringLiteral("PPtosventa"), QStringLiteral("TPtosventa"),
                 [&dm]() -> db::Connection & { return dm.Quorbit; }, this),
      CPtosventa(QStringLiteral("CPtosventa"), this),
      PVendedores(QStringLiteral("PVendedores"), QStringLiteral("TVendedores"),
                  [&dm]() -> db::Connection & { return dm.Quorbit; }, this),
      CVendedores(QStringLiteral("CVendedores"), this),
      PPrefijos(QStringLiteral("PPrefijos"), QStringLiteral("QPrefijos"),
                [&dm]() -> db::Connection & { return dm.Quorbit; }, this),
      CPrefijos(QStringLiteral("CPrefijos"), this),
      PListas(QStringLiteral("PListas"), QStringLiteral("TListas"),
              [&dm]() -> db::Connection & { return dm.Quorbit; }, this),
      CListas(QStringLiteral("CListas"), this),
      PBorrar(QStringLiteral("PBorrar"), QStringLiteral("QBorrar"),
              [&dm]() -> db::Connection & { return dm.Quorbit; }, this),
      CBorrar(QStringLiteral("CBorrar"), this)
{
    // Each dataset is bound to its own provider. CBorrar with PBorrar serves both the invoice
    // count and the audit insert.
    CPtosventa.setProvider(&PPtosventa);
    CVendedores.setProvider(&PVendedores);
    CPrefijos.setProvider(&PPrefijos);
    CListas.setProvider(&PListas);
    CBorrar.setProvider(&PBorrar);
    m_dm.ConfigurarProviders(this);
}

// Closing first lets the same dataset take a new statement. fetchAll brings every row to the
// client, so the callers' rowCount counts them all and setCurrentRow may visit any of them.
void Ingreso::abra(dataset::ClientDataSet &data, const QString &sql)
{
    data.close();
    data.setCommandText(sql);
    data.open();
    data.fetchAll();
    data.first();
}

// Branch 0 means the user has no branch and sees every row. For branch 3 this gives "SUCU_ID = 3",
// which callers place after WHERE or AND.
QString Ingreso::filtro_sucursal() const
{
    return m_dm.sucursal != 0 ? QStringLiteral("SUCU_ID = ") + QString::number(m_dm.sucursal) : QString();
}

// Every list, CBorrar included, is closed, so no cursor of the previous company stays open.
void Ingreso::descargue()
{
    for (dataset::ClientDataSet *data : {&CPtosventa, &CVendedores, &CPrefijos, &CListas, &CBorrar})
        data->close();
}

// conecte_general checks the credentials itself, and a refusal throws, so the query below runs
// only once they passed. usua_admin makes an administrator only when it reads exactly "S"; "N", an
// empty value or anything else gives a non-administrator.
std::optional<Ingreso::Usuario> Ingreso::valide_usuario(const QString &servidor, const QString &usuario,
                                                        const QString &clave)
{
    m_dm.conecte_general(servidor, usuario, clave);
    const db::Row row = m_dm.ConGeneral.queryFirst(
        QStringLiteral("select usua_nombre, usua_admin from usuario where usua_cod = ") + sqltext::text(usuario));
    if (row.isEmpty())
        return std::nullopt;
    return Usuario{row.at(0).toString(), row.at(1).toString() == QLatin1String("S")};
}

// Reads from the general connection that valide_usuario opened. An unknown code gives no value
// rather than an empty name.
std::optional<QString> Ingreso::nombre_compania(const QString &codigo)
{
    const db::Row row = m_dm.ConGeneral.queryFirst(QStringLiteral("select com_nombre from compania where comp_cod = ") +
                                                   sqltext::text(codigo));
    if (row.isEmpty())
        return std::nullopt;
    return row.at(0).toString();
}

void Ingreso::conecte_compania(const QString &servidor, const QString &codigo, const QString &usuario,
                               const QString &clave)
{
    // Locating the trimmed code leaves CCompania's current row on the chosen company, so a padded
    // " 01 " still finds "01".
    m_dm.CCompania.open();
    m_dm.CCompania.locate(QStringLiteral("COMP_COD"), codigo.trimmed());
    // The lists read from the company being replaced go first: their cursors belong to it.
    descargue();
    // The configuration is read from the company just connected, so it must follow
    // conecte_empresa. The search wait is kept in milliseconds: a configured 5 becomes 5000.
    m_dm.conecte_empresa(servidor, codigo, usuario, clave);
    m_dm.cargue_configuracion();
    m_dm.espera_busqueda = toInteger(m_dm.configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                                        QStringLiteral("DURACION DE LAS BUSQUEDAS"))) * 1000;
    // With no open company connection the stock-query company is not looked up. The search wait
    // has already been set at this point.
    if (!m_dm.Quorbit.isOpen())
        return;
    const QString existencias = m_dm.configuracion(QStringLiteral("INVENTARIO"), QStringLiteral("EXISTENCIAS"),
                                                   QStringLiteral("CODIGO COMPAÑIA CONSULTA EXISTENCIAS"));
    // An empty setting means no separate stock-query company. Otherwise that company is connected
    // with the same server and credentials.
    if (!existencias.isEmpty())
        m_dm.conecte_existencias(servidor, existencias, usuario, clave);
}

// A user known to the general database but absent from this company returns false and leaves the
// branch unchanged. On success the branch is stored before cargue_agencia is called.
bool Ingreso::usuario_en_compania(const QString &usuario)
{
    const db::Row row =
        m_dm.Quorbit.queryFirst(QStringLiteral("select * from usuario where user_cod = ") + sqltext::text(usuario));
    if (row.isEmpty())
        return false;
    m_dm.sucursal = int(row.value(QStringLiteral("SUCU_ID")).toInt());
    m_dm.cargue_agencia();
    return true;
}

// Rows come ordered by PTVT_ID and every field is read as text. The prefix is trimmed, so a padded
// "FE  " becomes "FE".
QList<Ingreso::PuntoVenta> Ingreso::puntos_venta()
{
    const QString filtro = filtro_sucursal();
    abra(CPtosventa, QStringLiteral("SELECT * FROM PUNTO_VENTA") +
                         (filtro.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtro) +
                         QStringLiteral(" ORDER BY PTVT_ID"));
    QList<PuntoVenta> puntos;
    for (int i = 0; i < CPtosventa.rowCount(); ++i) {
        CPtosventa.setCurrentRow(i);
        const auto v = [this](const char *campo) { return CPtosventa.value(QLatin1String(campo)).toString(); };
        puntos.append({v("PTVT_ID"), v("PTVT_NOM"), v("CAJA_ID"), v("BODE_COD"), v("PTVT_MONPTO"), v("TERC_NIT"),
                       v("PREF_PRE").trimmed()});
    }
    return puntos;
}

QList<Ingreso::ListaPrecios> Ingreso::listas_precios()
{
    const QString filtro = filtro_sucursal();
    abra(CListas, QStringLiteral("SELECT * FROM LISTA_PRECIOS") +
                      (filtro.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtro) +
                      QStringLiteral(" ORDER BY LIPR_COD"));
    QList<ListaPrecios> listas;
    for (int i = 0; i < CListas.rowCount(); ++i) {
        CListas.setCurrentRow(i);
        listas.append({CListas.value(QStringLiteral("LIPR_COD")).toString(),
                       CListas.value(QStringLiteral("LIPR_NOM")).toString()});
    }
    return listas;
}

// An empty point of sale closes the list and returns nothing. With the option on, only active
// cashiers ('A') of that point are listed. The id passes through toInt, so only a number reaches
// the SQL: "7" gives PTVT_ID = 7 and a non-number gives 0. With the option off, only the branch
// filter applies.
QList<Ingreso::Vendedor> Ingreso::vendedores(const QString &puntoVenta)
{
    if (puntoVenta.isEmpty()) {
        CVendedores.close();
        return {};
    }
    QString filtro = filtro_sucursal();
    if (m_dm.opcion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                    QStringLiteral("RESTRINGIR VENDEDORES POR PUNTO DE VENTA"))) {
        if (!filtro.isEmpty())
            filtro += QStringLiteral(" AND ");
        filtro += QStringLiteral("VEND_ESTADO = 'A' and PTVT_ID = ") + QString::number(puntoVenta.toInt());
    }
    QString sql = QStringLiteral("SELECT * FROM VENDEDORES");
    if (!filtro.isEmpty())
        sql += QStringLiteral(" WHERE ") + filtro;
    abra(CVendedores, sql + QStringLiteral(" ORDER BY VEND_COD"));
    QList<Vendedor> vendedores;
    for (int i = 0; i < CVendedores.rowCount(); ++i) {
        CVendedores.setCurrentRow(i);
        vendedores.append({int(CVendedores.value(QStringLiteral("VEND_COD")).toInt()),
                           CVendedores.value(QStringLiteral("VEND_NOMBRE")).toString()});
    }
    return vendedores;
}

// Only document type 31 is read, and only prefixes whose current number lies between auto_inicial
// and auto_final of an authorisation. The join gives one row for each authorisation covering the
// number. The branch is filtered on the client here; branch 0 keeps every row.
QList<Ingreso::Prefijo> Ingreso::prefijos()
{
    // Joined on the document type too: a receipt prefix of the same name must not double an
    // invoice prefix or lend it its dates.
    abra(CPrefijos, QStringLiteral(
                        "select p.pref_pre, pref_actual, auto_fecha, auto_vence, auto_inicial, auto_final, "
                        "pref_ivainc, auto_items, auto_contado, sucu_id from autorizaciones a, prefijos p "
                        "where a.pref_pre = p.pref_pre and a.tido_cod = p.tido_cod and p.tido_cod=31 "
                        "and p.pref_actual <= a.auto_final and pref_actual >= auto_inicial"));
    QList<Prefijo> prefijos;
    for (int i = 0; i < CPrefijos.rowCount(); ++i) {
        CPrefijos.setCurrentRow(i);
        if (m_dm.sucursal != 0 && CPrefijos.value(QStringLiteral("SUCU_ID")).toInt() != m_dm.sucursal)
            continue;
        prefijos.append({CPrefijos.value(QStringLiteral("PREF_PRE")).toString(),
                         CPrefijos.value(QStringLiteral("AUTO_FECHA")).toDate(),
                         CPrefijos.value(QStringLiteral("AUTO_VENCE")).toDate()});
    }
    return prefijos;
}

// A null prefix or a missing date refuses any date. Both bounds are inclusive, so the first day
// and the expiry day themselves pass.
bool Ingreso::fecha_valida(const Prefijo *prefijo, const QDate &fecha)
{
    return prefijo && prefijo->fecha.isValid() && prefijo->vence.isValid() && prefijo->fecha <= fecha &&
           fecha <= prefijo->vence;
}

// Counts invoices dated strictly after the given date, so those on the day itself do not count; an
// empty result reads as 0. CBorrar is closed afterwards so that registre finds it free.
qint64 Ingreso::facturas_posteriores(const QDate &fecha)
{
    abra(CBorrar, QStringLiteral("select count(fact_id) from facturas where fact_fecha > ") + sqltext::date(fecha));
    const qint64 posteriores = CBorrar.isEmpty() ? 0 : CBorrar.valueAt(0, 0).toInt();
    CBorrar.close();
    return posteriores;
}

// daysTo turns negative once the expiry has passed, so an expired authorisation also warns. Expiry
// 9 days ahead warns; 10 days ahead does not.
void Ingreso::avise_vencimiento(const Prefijo &prefijo, const QDate &fecha)
{
    if (fecha.daysTo(prefijo.vence) < 10)
        m_dm.mostrar_alerta(QStringLiteral("Su autorización de numeración se vence el ") + Tfdm::fecha(prefijo.vence));
}

// The user, the name and the formatted working date go to the shared Tfdm, and the choices go to
// pos. The audit row has document type 131, id 0 and operation 'I'. It is written for the user
// just stored, whose text is quoted by sqltext::text.
void Ingreso::registre(ContextoPuntoVenta &pos, const QString &usuario, const QString &nombreUsuario,
                       const QDate &fecha, const PuntoVenta &punto, const Vendedor &vendedor, const QString &prefijo)
{
    m_dm.usuario = usuario;
    m_dm.nombre_usuario = nombreUsuario;
    m_dm.fecha_trabajo = Tfdm::fecha(fecha);
    pos.punto_venta = punto.id;
    pos.caja = punto.caja;
    pos.bodega = punto.bodega;
    pos.puerto_cajon = punto.puerto_cajon;
    pos.nit_punto_venta = punto.nit;
    // The chosen entry's own code: two cashiers may share a name.
    pos.vendedor = vendedor.codigo;
    pos.nombre_vendedor = vendedor.nombre;
    pos.prefijo = prefijo;

    CBorrar.close();
    CBorrar.setCommandText(
        QStringLiteral("INSERT INTO AUDITORIA(TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) VALUES (131, 0, 'I', ") +
        sqltext::text(m_dm.usuario) + QStringLiteral(")"));
    CBorrar.execute();
    CBorrar.close();
}
