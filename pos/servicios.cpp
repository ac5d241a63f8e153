/*
 * Builds a ServiciosPos whose calls forward to the article and third-party modules through
 * TfdmArt::instance() and Tfdmter::instance(); the Tfdm argument is not used. The article calls
 * pass each value through a db::Value wrapped in Campo, then copy it back as QString or db::Money.
 */
#include "pos/servicios.h"

#include "services/dmart.h"
#include "services/dmter.h"

ServiciosPos ServiciosPos::conectados(Tfdm &)
{
    ServiciosPos s;
    s.valide_articulo = [](const QString &codigo, Articulo &a) {
        // Each value starts from the article's current field, and all three are copied back after
        // the lookup.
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
    // These return references into the third-party module, so writing through them changes its
    // pending NIT or plate.
    s.nit_pendiente = []() -> QString & { return Tfdmter::instance().nit_pendiente; };
    s.placa_pendiente = []() -> QString & { return Tfdmter::instance().placa_pendiente; };
    return s;
}
