#include "electronico/lectura.h"

#include "data/dm.h"
#include "data/nit.h"
#include "data/sqltext.h"
#include "data/tiposdocumento.h"

namespace electronico {

namespace {

Parte consumidor_final()
{
    Parte p;
    p.identificacion = kConsumidorFinal;
    p.tipo_identificacion = QStringLiteral("13");
    p.nombre = QStringLiteral("Consumidor final");
    return p;
}

// The acquirer from the customer's columns of the document's row, starting at `i`: terc_nit,
// terc_dv, terc_tipoid, terc_nom, terc_dir, ciud_cod, terc_ciu, terc_email, tiid_codigo.
Parte adquirente(const db::Row &r, int i)
{
    const QString nit = r.at(i).toString().trimmed();
    if (nit.isEmpty() || nit == kConsumidorFinal)
        return consumidor_final();
    Parte p;
    p.identificacion = nit;
    p.dv = r.at(i + 1).toString().trimmed();
    p.persona_juridica = r.at(i + 2).toString().trimmed() == QLatin1String("J");
    p.nombre = r.at(i + 3).toString();
    p.direccion = r.at(i + 4).toString();
    p.ciudad_codigo = r.at(i + 5).toString().trimmed();
    p.ciudad = r.at(i + 6).toString();
    p.correo = r.at(i + 7).toString();
    p.tipo_identificacion = r.at(i + 8).isNull() ? QStringLiteral("13") : QString::number(r.at(i + 8).toInt());
    if (p.tipo_identificacion == QLatin1String("31") && p.dv.isEmpty())
        p.dv = QString::number(digito_verificacion(p.identificacion));
    return p;
}

} // namespace

Parte lea_emisor(Tfdm &dm)
{
    Parte p;
    p.tipo_identificacion = QStringLiteral("31");
    // The owner's RUT says both: a natural person owns many lots.
    p.persona_juridica = dm.configuracion(llaves::TipoOrganizacion).trimmed() !=
                         QLatin1String("2");
    const QString responsabilidades =
        dm.configuracion(llaves::ResponsabilidadesFiscales).simplified().remove(u' ');
    if (!responsabilidades.isEmpty())
        p.responsabilidades = responsabilidades;
    QString direccion;
    if (dm.CCompania().isOpen() && !dm.CCompania().isEmpty() && !dm.CCompania().eof()) {
        p.nombre = dm.CCompania().value(QStringLiteral("COM_NOMBRE")).toString();
        std::tie(p.identificacion, p.dv) = nit_y_dv(dm.CCompania().value(QStringLiteral("COMP_NIT")).toString());
        direccion = dm.CCompania().value(QStringLiteral("COMP_DIR")).toString().trimmed();
        p.correo = dm.CCompania().value(QStringLiteral("COMP_CORREO")).toString().trimmed();
    }
    p.ciudad_codigo = dm.configuracion(llaves::CiudadSugerida).trimmed();
    if (!p.ciudad_codigo.isEmpty()) {
        const db::Row ciudad = dm.Quorbit().queryFirst(QStringLiteral("select ciud_nom from ciudades where ciud_cod = ") +
                                                     sqltext::text(p.ciudad_codigo));
        p.ciudad = ciudad.isEmpty() ? QString() : ciudad.at(0).toString();
    }
    // The record prints the city after the address ("Calle 19 # 7-48, Bogotá D.C."); the document
    // carries it apart. A comma inside the address itself stays.
    const int coma = direccion.lastIndexOf(u',');
    if (coma > 0 && !p.ciudad.isEmpty() &&
        direccion.mid(coma + 1).trimmed().compare(p.ciudad.trimmed(), Qt::CaseInsensitive) == 0)
        direccion = direccion.left(coma).trimmed();
    p.direccion = direccion;
    return p;
}

namespace {

// The authorisation from its columns of the document's row, starting at `i`: auto_numero,
// auto_fecha, auto_vence, auto_inicial, auto_final. `numero`, when given, is the configured one.
Resolucion resolucion(const db::Row &r, int i, const QString &prefijo, const QString &numero)
{
    Resolucion a;
    a.prefijo = prefijo;
    a.numero = numero.isEmpty() ? r.at(i).toString().trimmed() : numero;
    a.desde = r.at(i + 1).toDate();
    a.hasta = r.at(i + 2).toDate();
    a.inicial = r.at(i + 3).toString().trimmed();
    a.final = r.at(i + 4).toString().trimmed();
    return a;
}

} // namespace


std::optional<Documento> lea_documento(Tfdm &dm, const Configuracion &config, const Parte &emisor, qint64 factId,
                                       const QDateTime &emision, const QString &medio_pago)
{
    // Throws ErrorDocumento for a line the document cannot express.
    // The invoice with its point of sale, cashier, customer, the latest authorisation of its
    // prefix and its lines, in one statement (a row a line): this runs at every sale.
    const QString factura = codigo_sql(TipoDocumento::Factura);
    const QList<db::Row> filas = dm.Quorbit().query(
        QStringLiteral("select f.pref_pre, f.fact_numero, f.fact_fecha, f.ptvt_id, p.ptvt_nom, v.vend_nombre, "
                       "t.terc_nit, t.terc_dv, t.terc_tipoid, t.terc_nom, t.terc_dir, t.ciud_cod, t.terc_ciu, "
                       "t.terc_email, i.tiid_codigo, "
                       "a.auto_numero, a.auto_fecha, a.auto_vence, a.auto_inicial, a.auto_final, "
                       "d.fade_item, d.arti_cod, d.fade_desc, d.fade_cant, d.fade_ivaporc, d.fade_ivamonto, "
                       "d.fade_consumo, d.fade_total, d.fade_anulado "
                       "from facturas f left join punto_venta p on p.ptvt_id = f.ptvt_id "
                       "left join vendedores v on v.vend_cod = f.vend_cod "
                       "left join terceros t on t.terc_nit = f.terc_nit "
                       "left join tipo_id i on i.tiid_cod = t.terc_tipoid "
                       "left join autorizaciones a on a.tido_cod = ") +
        factura +
        QStringLiteral(" and a.pref_pre = f.pref_pre and a.auto_inicial = (select first 1 b.auto_inicial "
                       "from autorizaciones b where b.tido_cod = ") +
        factura +
        QStringLiteral(" and b.pref_pre = f.pref_pre order by b.auto_fecha desc) "
                       "left join facturas_detalle d on d.fact_id = f.fact_id "
                       "where f.fact_id = ") +
        sqltext::number(factId) + QStringLiteral(" order by d.fade_item"));
    if (filas.isEmpty())
        return std::nullopt;
    const db::Row &f = filas.first();
    Documento d;
    d.prefijo = f.at(0).toString().trimmed();
    const QString numero = f.at(1).toString().trimmed();
    bool numerico = false;
    const qint64 n = numero.toLongLong(&numerico);
    d.numero = numerico ? QString::number(n) : numero;
    // The sale's one moment, in Colombia: not the invoice's working date, which the lock date moves.
    const QDateTime momento = momento_colombia(emision);
    d.fecha = momento.date();
    d.hora = QTime(momento.time().hour(), momento.time().minute(), momento.time().second());
    d.adquirente = adquirente(f, 6);
    d.emisor = emisor;
    d.caja.placa = QStringLiteral("POS-") + QString::number(f.at(3).toInt());
    d.caja.ubicacion = f.at(4).toString();
    d.caja.cajero = f.at(5).toString();
    d.caja.tipo = QStringLiteral("Sistema P.O.S.");
    d.caja.codigo_venta = QString::number(factId);
    // The test set's invoices carry the test set's own authorisation, never the production one.
    const bool delSet = !config.prefijo_set.isEmpty() && d.prefijo == config.prefijo_set;
    d.resolucion = resolucion(f, 15, d.prefijo, delSet ? QString() : config.resolucion);
    d.medio_pago = medio_pago;
    d.ambiente = config.ambiente;
    d.software_id = config.software_id;
    d.pin = config.pin;
    for (const db::Row &l : filas) {
        // An invoice without lines, and the lines annulled before the save, which the paper leaves out too.
        if (l.at(20).isNull() || l.at(28).isYes())
            continue;
        if (l.at(26).toMoney() != db::Money())
            throw ErrorDocumento(QStringLiteral("El artículo ") + l.at(21).toString().trimmed() +
                                 QStringLiteral(" lleva impuesto al consumo por unidad, que este documento equivalente "
                                                "no expresa: quítelo del artículo o expida factura electrónica de venta."));
        // The stored line total includes its VAT; base and VAT are carried to the centavo from it.
        Linea linea = linea_con_iva(l.at(27).toMoney(), l.at(24).toMoney());
        linea.item = int(d.lineas.size()) + 1;
        linea.codigo = l.at(21).toString().trimmed();
        linea.descripcion = l.at(22).toString();
        linea.cantidad = l.at(23).toMoney();
        d.lineas.push_back(linea);
    }
    return d;
}

} // namespace electronico
