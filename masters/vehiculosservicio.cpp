/*
 * Builds the SQL text of the vehicle windows and runs the few vehicle statements that need a
 * database. The static builders only return text. The other methods run their statements through
 * the connection given at construction: the plate check, the delete, and the three lookups ordered
 * by name. Every value is quoted with sqltext::text before it is joined to the statement.
 */
#include "masters/vehiculosservicio.h"

#include "data/db/connection.h"
#include "data/sqltext.h"

QString ServicioVehiculos::sentencia(const QString &textoTecleado, const QString &columna, bool cualquierPosicion,
                                     const QString &orden)
{
    // The typed text goes through sqltext::busqueda first; when that gives an empty text, no
    // search condition is added and every active vehicle is listed.
    const QString texto = sqltext::busqueda(textoTecleado);
    QString sql = QStringLiteral(
        "select vehi_cod, v.terc_nit, terc_nom, tich_nom, vehi_activo, v.vehi_tipo from vehiculos v, terceros t, "
        "tipo_vehiculo i where v.terc_nit = t.terc_nit and v.vehi_tipo = i.tivh_cod and vehi_activo = 'S'");
    if (!texto.isEmpty()) {
        // With "anywhere", the text "ABC" becomes a like on %ABC%. Otherwise ">=" keeps every
        // value that sorts at or after the text, not only those that begin with it.
        if (cualquierPosicion)
            sql += QStringLiteral(" and ") + columna + QStringLiteral(" like ") +
                   sqltext::text(u'%' + texto + u'%') + u' ';
        else
            sql += QStringLiteral(" and ") + columna + QStringLiteral(" >= ") + sqltext::text(texto) + u' ';
    }
    // `orden` is appended as it comes, so the caller must pass a valid column list.
    return sql + QStringLiteral(" order by ") + orden;
}

QString ServicioVehiculos::sentencia_vehiculo(const QString &placa)
{
    return QStringLiteral("SELECT * FROM VEHICULOS WHERE VEHI_COD = ") + sqltext::text(placa);
}

bool ServicioVehiculos::existe_placa(const QString &placa)
{
    // The plate exists when the lookup returns any non-empty first value.
    return !m_connection
                .queryFirst(QStringLiteral("select vehi_cod from vehiculos where vehi_cod = ") + sqltext::text(placa))
                .isEmpty();
}

void ServicioVehiculos::borre(const QString &placa)
{
    m_connection.execute(QStringLiteral("delete from vehiculos where vehi_cod = ") + sqltext::text(placa));
}

QList<Opcion> ServicioVehiculos::tipos()
{
    return opciones(m_connection, QStringLiteral("select tivh_cod, tich_nom from tipo_vehiculo order by tich_nom"));
}

QList<Opcion> ServicioVehiculos::marcas()
{
    return opciones(m_connection, QStringLiteral("select vhma_cod, vhma_nom from vehiculo_marca order by vhma_nom"));
}

QList<Opcion> ServicioVehiculos::lineas()
{
    return opciones(m_connection, QStringLiteral("select vhli_cod, vhli_nom from vehiculo_linea order by vhli_nom"));
}
