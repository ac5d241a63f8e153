/*
 * Builds the SQL that lists third parties and active customers from a typed search text, and runs
 * the small queries, inserts and updates that keep a third party's clientes and proveedores rows
 * in step with its flags. The search text passes through sqltext::busqueda and is quoted with
 * sqltext::text before it enters a statement; the column name is inserted as given. The lookup
 * lists for id types, active cities and countries come from opciones.
 */
#include "masters/tercerosservicio.h"

#include "data/dm.h"
#include "data/sqltext.h"

QString ServicioTerceros::sentencia_lista(const QString &textoTecleado, const QString &columna, bool cualquierPosicion)
{
    const QString texto = sqltext::busqueda(textoTecleado);
    QString sql = QStringLiteral("select TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, TERC_CLIE, TERC_PROV, "
                                 "TERC_EMPL, TERC_ESTADO from terceros  ");
    // Empty text adds no where clause, so the whole table is listed.
    if (!texto.isEmpty()) {
        sql += QStringLiteral(" where ") + columna;
        // Any position uses like '%text%'. Otherwise >= text, together with ordering by the same
        // column, starts the list at the first value not before the text: "GAR" lists GARCIA and
        // everything after it.
        if (cualquierPosicion)
            sql += QStringLiteral(" like ") + sqltext::text(u'%' + texto + u'%') + u' ';
        else
            sql += QStringLiteral(" >= ") + sqltext::text(texto) + u' ';
    }
    return sql + QStringLiteral("order by ") + columna;
}

ServicioTerceros::Modo ServicioTerceros::modo(const QString &valor)
{
    // Any other value, an empty one included, gives Alguna.
    if (valor == QLatin1String("EXACTA"))
        return Modo::Exacta;
    if (valor == QLatin1String("TODAS"))
        return Modo::Todas;
    return Modo::Alguna;
}

QString ServicioTerceros::condicion_clientes(Modo modo, const QString &textoTecleado, const QString &columna,
                                             bool cualquierPosicion)
{
    const QString texto = sqltext::busqueda(textoTecleado);
    // An empty condition adds no filter to the customer statement.
    if (texto.isEmpty())
        return {};
    // Wrapping both sides in upper() makes the comparison ignore case.
    const QString upper = QStringLiteral("upper(") + columna + u')';
    // Exacta treats the whole text as one phrase, the same way sentencia_lista does.
    if (modo == Modo::Exacta) {
        if (cualquierPosicion)
            return QStringLiteral(" and ") + upper + QStringLiteral(" like upper(") + sqltext::text(u'%' + texto + u'%') + u')';
        return QStringLiteral(" and ") + upper + QStringLiteral(" >= upper(") + sqltext::text(texto) + u')';
    }
    // Two blanks in a row give an empty word, which matches every value.
    const QStringList palabras = texto.split(u' ');
    auto termino = [&](const QString &w) {
        return upper + QStringLiteral(" like upper(") + sqltext::text(u'%' + w + u'%') + u')';
    };
    // In Alguna and Todas every word is matched anywhere in the column, whatever cualquierPosicion
    // says.
    if (palabras.size() == 1)
        return QStringLiteral(" and ") + termino(palabras.first());
    // For "ANA LUZ", Todas gives "and (upper(col) like upper('%ANA%') and upper(col) like
    // upper('%LUZ%'))" and Alguna joins the two with or. The parentheses keep the or from escaping
    // the fixed conditions before it.
    const QString union_ = modo == Modo::Todas ? QStringLiteral(" and ") : QStringLiteral(" or ");
    QString c = QStringLiteral(" and (") + termino(palabras.first());
    for (int i = 1; i < palabras.size(); ++i)
        c += union_ + termino(palabras[i]);
    return c + QStringLiteral(") ");
}

QString ServicioTerceros::sentencia_clientes(Modo modo, const QString &texto, const QString &columna,
                                             bool cualquierPosicion)
{
    // The where clause on clie_estado = 'A' drops third parties whose outer-joined clientes row is
    // missing, so only third parties marked as customers and holding an active customer row are
    // listed.
    return QStringLiteral("select T.TERC_NIT, TERC_NOM, TERC_CIU, TERC_TEL, CLIE_COD, TERC_CONTACTO,cobr_cod,vend_cod, "
                          "CLIE_ESTADO from terceros T left outer join clientes C on (t.terc_nit = c.terc_nit) where "
                          "terc_clie = 'S'and clie_estado = 'A'") +
           condicion_clientes(modo, texto, columna, cualquierPosicion) + QStringLiteral(" order by ") + columna;
}

QString ServicioTerceros::componga_nombre(const QString &apellido1, const QString &apellido2, const QString &nombre1,
                                          const QString &nombre2)
{
    // The parts are joined with single blanks and cut at 60 characters. Empty parts still leave
    // their blanks, so an empty second surname gives two blanks in a row.
    return (apellido1 + u' ' + apellido2 + u' ' + nombre1 + u' ' + nombre2).left(60);
}

// A name made only of blanks counts as missing.
bool ServicioTerceros::falta_nombre(const QString &nombre) { return nombre.trimmed().isEmpty(); }

namespace {

bool hay_fila(db::Transaction &tr, const QString &sql)
{
    db::Statement st(tr, sql);
    st.execute();
    db::Row row;
    // True when the statement yields at least one row; only the first row is fetched.
    return st.next(row);
}

} // namespace

bool ServicioTerceros::tiene_cliente(db::Transaction &tr, const QString &nit)
{
    return hay_fila(tr, QStringLiteral("select 1 from clientes where TERC_NIT = ") + sqltext::text(nit));
}

bool ServicioTerceros::tiene_proveedor(db::Transaction &tr, const QString &nit)
{
    return hay_fila(tr, QStringLiteral("select 1 from proveedores where TERC_NIT = ") + sqltext::text(nit));
}

void ServicioTerceros::inserte_cliente(db::Transaction &tr, const QString &nit)
{
    // The customer code is the NIT itself, and the new customer starts active ('A').
    db::Statement(tr, QStringLiteral("insert into clientes (TERC_NIT, CLIE_COD, CLIE_ESTADO) VALUES (") + sqltext::text(nit) +
                          u',' + sqltext::text(nit) + QStringLiteral(", 'A')"))
        .execute();
}

void ServicioTerceros::inserte_proveedor(db::Transaction &tr, const QString &nit)
{
    // The supplier group comes from the GrupoProveedores configuration value, and
    // PROV_SIMPLIFICADO starts at 'N'.
    const QString grupo = m_dm.configuracion(llaves::GrupoProveedores);
    db::Statement(tr, QStringLiteral("insert into proveedores (TERC_NIT, GRPR_COD, PROV_SIMPLIFICADO) VALUES (") +
                          sqltext::text(nit) + u',' + sqltext::text(grupo) + QStringLiteral(", 'N')"))
        .execute();
}

void ServicioTerceros::reactive_cliente(db::Transaction &tr, const QString &nit)
{
    // Only touches a row that is not already active.
    db::Statement(tr, QStringLiteral("update clientes set CLIE_ESTADO = 'A' where TERC_NIT = ") + sqltext::text(nit) +
                          QStringLiteral(" and CLIE_ESTADO <> 'A'"))
        .execute();
}

void ServicioTerceros::complete_companeros(db::Transaction &tr, const QString &nit, bool cliente, bool proveedor,
                                           bool clienteNuevo)
{
    // A customer row is inserted when missing, or reactivated only when clienteNuevo is set. A
    // supplier row is only ever inserted. False flags add nothing and remove nothing.
    if (cliente && !tiene_cliente(tr, nit))
        inserte_cliente(tr, nit);
    else if (cliente && clienteNuevo)
        reactive_cliente(tr, nit);
    if (proveedor && !tiene_proveedor(tr, nit))
        inserte_proveedor(tr, nit);
}

void ServicioTerceros::borre(const QString &nit)
{
    m_dm.Quorbit().execute(QStringLiteral("delete from terceros where terc_nit = ") + sqltext::text(nit));
}

QList<Opcion> ServicioTerceros::tipos_identificacion()
{
    // Each list is ordered by name, so it shows alphabetically.
    return opciones(m_dm.Quorbit(), QStringLiteral("select tiid_cod, tiid_nom from tipo_id order by tiid_nom"));
}

QList<Opcion> ServicioTerceros::ciudades_activas()
{
    return opciones(m_dm.Quorbit(),
                    QStringLiteral("SELECT CIUD_COD, CIUD_NOM FROM CIUDADES WHERE CIUD_ACTIVA = 'S' ORDER BY CIUD_NOM"));
}

QList<Opcion> ServicioTerceros::paises()
{
    return opciones(m_dm.Quorbit(), QStringLiteral("SELECT PAIS_ID, PAIS_NOM FROM PAISES ORDER BY PAIS_NOM"));
}

QString ServicioTerceros::nombre_ciudad(const QString &codigo)
{
    const db::Row r = m_dm.Quorbit().queryFirst(QStringLiteral("select ciud_nom from ciudades where ciud_cod = ") +
                                              sqltext::text(codigo));
    // An unknown code gives an empty name.
    return r.isEmpty() ? QString() : r.at(0).toString().trimmed();
}
