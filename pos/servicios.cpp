#include "pos/servicios.h"

#include "data/dm.h"
#include "data/sqltext.h"
#include "platform/dialogs.h"

#ifdef PQ_POS_SERVICIOS
#include "services/dmart.h"
#include "services/dmter.h"

ServiciosPos ServiciosPos::conectados(Tfdm &)
{
    ServiciosPos s;
    s.valide_articulo = [](const QString &codigo, Articulo &a) {
        db::Value id(a.arti_cod), descripcion(a.descripcion), unidad(a.unidad);
        TfdmArt::instance().valide_articulo(codigo, Campo(id), Campo(descripcion), Campo(unidad));
        a.arti_cod = id.toString();
        a.descripcion = descripcion.toString();
        a.unidad = unidad.toString();
    };
    s.estado_articulo = [](const QString &arti) { return TfdmArt::instance().estado_articulo(arti); };
    s.imptos_articulo = [](const QString &arti, db::Money &iva, db::Money &consumo) {
        db::Value v, c;
        TfdmArt::instance().imptos_articulo(arti, Campo(v), Campo(c));
        iva = v.toMoney();
        consumo = c.toMoney();
    };
    s.nom_tercero = [](const QString &nit) { return Tfdmter::instance().nom_tercero(nit); };
    s.nombre_cliente = [](const QString &nit) { return Tfdmter::instance().nombre_cliente(nit); };
    s.nit_pendiente = []() -> QString & { return Tfdmter::instance().nit_pendiente; };
    s.placa_pendiente = []() -> QString & { return Tfdmter::instance().placa_pendiente; };
    return s;
}

#else

// Without the business-rule modules in the build, the same statements run here.
ServiciosPos ServiciosPos::conectados(Tfdm &dm)
{
    ServiciosPos s;
    Tfdm *m = &dm;
    s.valide_articulo = [m](const QString &codigo, Articulo &a) {
        const db::Row row = m->Quorbit.queryFirst(
            QStringLiteral("select arti_cod, arti_des, arti_unidad from articulo where arti_cod = ") +
            sqltext::text(codigo));
        if (row.isEmpty()) {
            Dialogs::current().information(QStringLiteral("Código no encontrado"));
            return;
        }
        a.arti_cod = row.at(0).toString();
        if (a.descripcion.isEmpty())
            a.descripcion = row.at(1).toString();
        if (a.unidad.isEmpty())
            a.unidad = row.at(2).toString();
    };
    s.estado_articulo = [m](const QString &arti) {
        if (arti.isEmpty())
            return QStringLiteral("A");
        return m->Quorbit.queryFirst(QStringLiteral("select esar_cod from articulo where arti_cod = ") +
                                     sqltext::text(arti))
            .value(QStringLiteral("ESAR_COD"))
            .toString();
    };
    s.imptos_articulo = [m](const QString &arti, db::Money &iva, db::Money &consumo) {
        const db::Row row = m->Quorbit.queryFirst(
            QStringLiteral("select taiv_porc, arti_consumo from articulo a, tarifa_iva t where a.taiv_cod = "
                           "t.taiv_cod and arti_cod = ") +
            sqltext::text(arti));
        iva = row.isEmpty() ? db::Money() : row.at(0).toMoney();
        consumo = row.isEmpty() ? db::Money() : row.at(1).toMoney();
    };
    s.nom_tercero = [m](const QString &nit) {
        const db::Row row = m->Quorbit.queryFirst(
            QStringLiteral("select terc_nit, terc_nom from terceros where terc_estado = 'S' and terc_nit = ") +
            sqltext::text(nit));
        return row.isEmpty() ? QString() : row.at(1).toString();
    };
    s.nombre_cliente = [m](const QString &nit) {
        const db::Row row = m->Quorbit.queryFirst(
            QStringLiteral("select t.terc_nit, terc_nom from terceros t, clientes c where t.terc_nit = c.terc_nit "
                           "and t.terc_nit = ") +
            sqltext::text(nit) + QStringLiteral(" and t.terc_clie = 'S'"));
        return row.isEmpty() ? QString() : row.at(1).toString();
    };
    static QString nit, placa;
    s.nit_pendiente = [] () -> QString & { return nit; };
    s.placa_pendiente = [] () -> QString & { return placa; };
    return s;
}

#endif
