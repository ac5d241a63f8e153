#include "pos/ventapos.h"

#include "data/dataset/clientdataset.h"
#include "data/dm.h"
#include "data/sqltext.h"
#include "platform/dialogs.h"
#include "pos/cajon.h"
#include "services/dmart.h"
#include "services/dmter.h"

using db::Money;
using db::Value;

const QString VentaPos::kMenorQueFactura = QStringLiteral("El valor recibido es menor que el valor de la factura.");
const QString VentaPos::kTotalCero = QStringLiteral("No puede grabar una factura con total menor o igual a cero");
const QString VentaPos::kSinFormaPago = QStringLiteral("Debe indicar una forma de pago.");
const QString VentaPos::kReciboPrevio =
    QStringLiteral("Hay un recibo previo incorrectamente registrado. No se grabará recibo de caja.");
const QString VentaPos::kSinPrefijoRecibo = QStringLiteral("No se encontró el prefijo del recibo. No se grabará recibo.");
const QString VentaPos::kSinValorRecibo =
    QStringLiteral("La factura no tiene valor a pagar. No se grabará recibo de caja.");

namespace {

const QStringList kRequeridosFactura{"FACT_ID",     "PTVT_ID",    "VEND_COD",   "TERC_NIT",
                                     "FACT_NUMERO", "FACT_FECHA", "FACT_IVAINC"};
const QStringList kRequeridosDetalle{"FACT_ID", "FADE_ITEM", "BODE_COD", "ARTI_COD"};

Value textoONulo(const QString &text) { return text.isEmpty() ? Value() : Value(text); }
Value entero(const QString &text) { return text.isEmpty() ? Value() : Value(text.toLongLong()); }

} // namespace

// ---------------------------------------------------------------- Fila

void Fila::set(const QString &column, const Value &value)
{
    for (auto &c : m_columns)
        if (c.first == column) {
            c.second = value;
            return;
        }
    m_columns.emplace_back(column, value);
}

Value Fila::get(const QString &column) const
{
    for (const auto &c : m_columns)
        if (c.first == column)
            return c.second;
    return {};
}

QStringList Fila::vacios(const QStringList &required) const
{
    QStringList empty;
    for (const QString &column : required) {
        const Value v = get(column);
        if (v.isNull() || (v.is<QString>() && v.toString().isEmpty()))
            empty << column;
    }
    return empty;
}

QString Fila::insert(const QString &table) const
{
    QStringList names, marks;
    for (const auto &c : m_columns) {
        names << c.first;
        marks << QStringLiteral("?");
    }
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") values (") + marks.join(QStringLiteral(", ")) + u')';
}

QList<Value> Fila::values() const
{
    QList<Value> v;
    for (const auto &c : m_columns)
        v << c.second;
    return v;
}

// ---------------------------------------------------------------- VentaPos

VentaPos::VentaPos(Tfdm &dm, const ContextoPuntoVenta &contexto)
    : m_dm(dm), m_ctx(contexto)
{
    pagos.numeracion = m_ctx.numeracion_formas_pago;
    pagos.maximo_numero = [this](const QString &banco, qint64 fopa) {
        const db::Row row = m_dm.Quorbit.queryFirst(
            QStringLiteral("select max(rcpa_numero) from recibos_caja_pago where rcpa_banco = ") + sqltext::text(banco) +
            QStringLiteral(" and rcpa_cuenta = '9999' and fopa_id = ") + sqltext::number(fopa));
        return row.isEmpty() ? QString() : row.at(0).toString();
    };
}

void VentaPos::limpie_factura_cero()
{
    if (m_dm.Quorbit.queryFirst(QStringLiteral("SELECT * FROM FACTURAS WHERE FACT_ID = ?"), {QStringLiteral("0")}).isEmpty())
        return;
    db::Transaction tr(m_dm.Quorbit);
    db::Statement(tr, QStringLiteral("delete from facturas_detalle where fact_id = 0")).execute();
    db::Statement(tr, QStringLiteral("delete from facturas where fact_id = 0")).execute();
    tr.commit();
}

void VentaPos::cargue_referencias()
{
    formas.clear();
    for (const db::Row &r : m_dm.Quorbit.query(QStringLiteral("select fopa_id, fopa_nom, fopa_ctaconta from formas_pago")))
        formas.push_back({r.at(0).toInt(), r.at(1).toString(), r.at(2).toString()});
    nombre_cajero.clear();
    for (const db::Row &r : m_dm.Quorbit.query(
             QStringLiteral("select vend_cod, vend_nombre from vendedores where vend_estado = 'A'")))
        if (r.at(0).toInt() == m_ctx.vendedor) {
            nombre_cajero = r.at(1).toString();
            break;
        }
    tipos.clear();
    for (const db::Row &r : m_dm.Quorbit.query(QStringLiteral(
             "select tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo from tipo_vehiculo")))
        tipos.push_back({r.at(0).toInt(), r.at(1).toString(), r.at(2).toMoney(), r.at(3).toInt(), r.at(4).toMoney(),
                         r.at(5).toString()});
}

const TipoVehiculo *VentaPos::tipo(qint64 cod) const
{
    for (const TipoVehiculo &t : tipos)
        if (t.cod == cod)
            return &t;
    return nullptr;
}

QString VentaPos::nombre_forma(qint64 id) const
{
    for (const FormaPago &f : formas)
        if (f.id == id)
            return f.nombre;
    return {};
}

// ---------------------------------------------------------------- entry

std::optional<DatosVehiculo> VentaPos::busque_vehiculo(const QString &placa)
{
    const db::Row row = m_dm.Quorbit.queryFirst(
        QStringLiteral("select vehi_color, vehi_linea, vehi_marca, vehi_tipo, terc_nit from vehiculos where vehi_cod = ") +
        sqltext::text(placa));
    if (row.isEmpty())
        return std::nullopt;
    DatosVehiculo v;
    v.color = row.at(0).toString();
    if (!row.at(3).isNull())
        v.tipo = row.at(3).toInt();
    v.nit = row.at(4).toString();
    const db::Row marca = m_dm.Quorbit.queryFirst(QStringLiteral("select vhma_nom from vehiculo_marca where vhma_cod = ") +
                                                  sqltext::text(row.at(2).toString()));
    v.marca = marca.isEmpty() ? QString() : marca.at(0).toString();
    const db::Row linea = m_dm.Quorbit.queryFirst(QStringLiteral("select vhli_nom from vehiculo_linea where vhli_cod = ") +
                                                  sqltext::text(row.at(1).toString()));
    v.linea = linea.isEmpty() ? QString() : linea.at(0).toString();
    return v;
}

QString VentaPos::mensaje_adentro(const QString &placa, const EstadiaAbierta &e)
{
    return QStringLiteral("El vehiculo ") + placa + QStringLiteral(" ya ingreso en ") + Tfdm::fecha(e.fecini) +
           QStringLiteral(" : ") + e.horaini.toString(u"HH:mm:ss");
}

std::optional<int> VentaPos::ingrese(const QString &placa, qint64 tipo)
{
    if (const auto abierta = busque_estadia_abierta(m_dm.Quorbit, placa)) {
        Dialogs::current().information(mensaje_adentro(placa, *abierta));
        return std::nullopt;
    }
    try {
        const db::Row id = m_dm.Quorbit.queryFirst(
            QStringLiteral("insert into parqueadero (parq_pref, parq_vehiculo, tivh_cod) values(") +
            sqltext::text(m_ctx.prefijo) + u',' + sqltext::text(placa) + u',' + sqltext::number(tipo) +
            QStringLiteral(") returning parq_id"));
        return int(id.at(0).toInt());
    } catch (const db::DbError &e) {
        // Another point of sale entered the plate between the check and the insert: the database
        // kept its stay, and this cashier gets the same refusal as above.
        if (e.kind() != db::ErrorKind::UserException && e.kind() != db::ErrorKind::PrimaryOrUniqueKey)
            throw;
        const auto abierta = busque_estadia_abierta(m_dm.Quorbit, placa);
        if (!abierta)
            throw;
        Dialogs::current().information(mensaje_adentro(placa, *abierta));
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- invoice

void VentaPos::cree_encabezado(Factura &f)
{
    pago_contado = false;
    m_recibo.reset();
    Fila &h = f.encabezado;
    // Every column, in the table's order; the creation defaults follow.
    for (const char *c : {"FACT_ID", "PTVT_ID", "VEND_COD", "TERC_NIT", "AUTO_NUMERO", "FACT_NUMERO", "FACT_FECHA",
                          "FACT_DESPACHO", "FACT_VENCE", "FACT_IVAINC", "FACT_COMIPORC", "FACT_COMIMONTO", "FACT_DTOPOR",
                          "FACT_DTOMONTO", "FACT_ADICIONAL", "FACT_IVAMONTO", "FACT_RTFTEPOR", "FACT_RTFTEMONTO",
                          "FACT_RTIVAPOR", "FACT_RTIVAMONTO", "FACT_RTICAPOR", "FACT_RTICAMONTO", "FACT_EXTRA",
                          "FACT_DTOFPOR", "FACT_DTOFMONTO", "FACT_DTOFFECHA", "PREF_PRE", "FACT_TRANSP",
                          "FACT_NOMCLIENTE", "FACT_COTIZACI", "FACT_PEDIDO", "FACT_REMISION", "FACT_ANULADO",
                          "FACT_TRANSMIT", "FACT_TOTAL", "BODE_COD", "FACT_OBS", "VEHI_COD", "FACT_CONSOLIDA",
                          "FACT_RECIBIDO", "FACT_USUARIO", "FACT_SUCURSAL", "NUMOK", "COBR_COD"})
        h.set(QString::fromLatin1(c), Value());
    const QDate hoy = QDate::currentDate();
    h.set(QStringLiteral("FACT_ID"), 0);
    h.set(QStringLiteral("BODE_COD"), textoONulo(m_ctx.bodega));
    h.set(QStringLiteral("PREF_PRE"), textoONulo(m_ctx.prefijo));
    h.set(QStringLiteral("FACT_NUMERO"), QStringLiteral("000001"));
    h.set(QStringLiteral("VEND_COD"), m_ctx.vendedor);
    QDate fecha = hoy;
    m_dm.valide_fecha(fecha);
    h.set(QStringLiteral("FACT_FECHA"), fecha);
    h.set(QStringLiteral("FACT_VENCE"), hoy);
    h.set(QStringLiteral("FACT_DTOFFECHA"), hoy);
    h.set(QStringLiteral("PTVT_ID"), entero(m_ctx.punto_venta));
    h.set(QStringLiteral("FACT_SUCURSAL"), QStringLiteral("01"));
    h.set(QStringLiteral("NUMOK"), QStringLiteral("N"));
    const db::Row ivainc = m_dm.Quorbit.queryFirst(
        QStringLiteral("SELECT PREF_IVAINC FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = ") + sqltext::text(m_ctx.prefijo));
    h.set(QStringLiteral("FACT_IVAINC"), ivainc.isEmpty() ? Value() : textoONulo(ivainc.at(0).toString()));
    h.set(QStringLiteral("FACT_USUARIO"), textoONulo(m_dm.usuario));
    h.set(QStringLiteral("FACT_ANULADO"), QStringLiteral("N"));
    h.set(QStringLiteral("FACT_TRANSMIT"), QStringLiteral("S"));
    for (const char *c : {"FACT_DTOPOR", "FACT_DTOMONTO", "FACT_ADICIONAL", "FACT_RTFTEPOR", "FACT_RTIVAPOR",
                          "FACT_RTICAPOR", "FACT_EXTRA", "FACT_DTOFPOR", "FACT_RECIBIDO"})
        h.set(QString::fromLatin1(c), Money());
}

void VentaPos::grabe_factura(const Liquidacion &liq, const TipoVehiculo &tipo, const QString &nit,
                             const QString &placa, std::optional<Money> recibido)
{
    m_factura.reset();
    Factura f;
    cree_encabezado(f);
    Fila &h = f.encabezado;
    auto ponga_nit = [&](const QString &n) {
        h.set(QStringLiteral("TERC_NIT"), textoONulo(n));
        h.set(QStringLiteral("FACT_NOMCLIENTE"), textoONulo(Tfdmter::instance().nom_tercero(n)));
    };
    ponga_nit(nit);

    const db::Row id = m_dm.Quorbit.queryFirst(QStringLiteral("EXECUTE PROCEDURE CAMBIE_ID_FACTURA"));
    h.set(QStringLiteral("FACT_ID"), id.at(0).toInt());
    ponga_nit(nit);
    h.set(QStringLiteral("VEHI_COD"), textoONulo(placa));

    Fila &d = f.detalle;
    for (const char *c : {"FACT_ID", "FADE_ITEM", "BODE_COD", "ARTI_COD", "FADE_CANT", "FADE_UNIDAD", "FADE_LOTE",
                          "FADE_PRUNIT", "FADE_DTOPORC", "FADE_DTOMONTO", "FADE_IVAPORC", "FADE_IVAMONTO",
                          "FADE_CONSUMO", "FADE_FACTOR", "FADE_DESC", "FADE_CODBAR", "FADE_REMISIONADO",
                          "FADE_DEVUELTO", "FADE_TOTAL", "LIPR_COD", "FADE_REFERENCIA", "FADE_ANULADO",
                          "FADE_TRANSMIT", "FADE_OBS"})
        d.set(QString::fromLatin1(c), Value());
    d.set(QStringLiteral("FACT_ID"), h.get(QStringLiteral("FACT_ID")));
    d.set(QStringLiteral("FADE_ITEM"), ++contador_lineas);
    d.set(QStringLiteral("BODE_COD"), h.get(QStringLiteral("BODE_COD")));
    d.set(QStringLiteral("FADE_ANULADO"), QStringLiteral("N"));
    d.set(QStringLiteral("FADE_TRANSMIT"), QStringLiteral("N"));
    d.set(QStringLiteral("FADE_CANT"), Money::fromInteger(1));
    for (const char *c : {"FADE_PRUNIT", "FADE_IVAPORC", "FADE_CONSUMO", "FADE_REMISIONADO", "FADE_DEVUELTO"})
        d.set(QString::fromLatin1(c), Money());

    d.set(QStringLiteral("FADE_CODBAR"), textoONulo(tipo.articulo));
    // The article module fills code, unit and description where they are still empty.
    Value arti, unidad, descripcion;
    TfdmArt &articulos = TfdmArt::instance();
    articulos.valide_articulo(tipo.articulo, Campo(arti), Campo(descripcion), Campo(unidad));
    const QString arti_cod = arti.toString();
    d.set(QStringLiteral("ARTI_COD"), textoONulo(arti_cod));
    d.set(QStringLiteral("FADE_UNIDAD"), textoONulo(unidad.toString()));
    d.set(QStringLiteral("FADE_DESC"), textoONulo(descripcion.toString()));
    if (!descripcion.toString().isEmpty()) {
        if (articulos.estado_articulo(arti_cod) != QLatin1String("A")) {
            m_dm.mostrar_advertencia(QStringLiteral("El artículo está inactivo."));
            d.set(QStringLiteral("FADE_CODBAR"), Value());
            d.set(QStringLiteral("ARTI_COD"), Value());
        } else {
            Value ivaLeido, consumoLeido;
            articulos.imptos_articulo(arti_cod, Campo(ivaLeido), Campo(consumoLeido));
            const Money iva = ivaLeido.toMoney();
            const Money consumo = consumoLeido.toMoney();
            d.set(QStringLiteral("FADE_IVAPORC"), iva);
            d.set(QStringLiteral("FADE_CONSUMO"), consumo);
            d.set(QStringLiteral("LIPR_COD"), Value());
            d.set(QStringLiteral("FADE_CANT"), Money::fromInteger(liq.cant));
            d.set(QStringLiteral("FADE_PRUNIT"), liq.prunit);
            const MontosLinea m =
                montos_linea(liq.total, iva, iva_incluido(h.text(QStringLiteral("FACT_IVAINC"))), exponente);
            d.set(QStringLiteral("FADE_TOTAL"), m.total);
            d.set(QStringLiteral("FADE_IVAMONTO"), m.iva);
        }
    }
    h.set(QStringLiteral("FACT_IVAMONTO"), redondee(d.money(QStringLiteral("FADE_IVAMONTO")), exponente));
    h.set(QStringLiteral("FACT_TOTAL"), redondee(d.money(QStringLiteral("FADE_TOTAL")), exponente));
    if (recibido)
        h.set(QStringLiteral("FACT_RECIBIDO"), *recibido);
    m_factura = std::move(f);
    pagos.reinicie(factura().money(QStringLiteral("FACT_TOTAL")));
}

void VentaPos::descarte_factura()
{
    m_factura.reset();
    m_recibo.reset();
    pagos.reinicie(Money());
}

bool VentaPos::reporte_vacios(const QString &dataSet, const QStringList &vacios)
{
    if (vacios.isEmpty())
        return false;
    dataset::ClientDataSet origen(dataSet);
    dataset::Error error;
    error.kind = dataset::Error::Kind::RequiredField;
    error.fields = vacios;
    error.message = QStringLiteral("Field value required: ") + vacios.join(QStringLiteral(", "));
    m_dm.ManejarClientError(origen, error);
    return true;
}

bool VentaPos::almacene_factura(const Liquidacion &liq)
{
    if (!m_factura)
        return false;
    if (reporte_vacios(QStringLiteral("CFactura"), factura().vacios(kRequeridosFactura)) ||
        reporte_vacios(QStringLiteral("CDetalle"), detalle().vacios(kRequeridosDetalle)))
        return false;
    const qint64 id = factura().get(QStringLiteral("FACT_ID")).toInt();
    try {
        db::Transaction tr(m_dm.Quorbit);
        {
            // The stay must still be open: another point of sale may have invoiced it, or the
            // occupancy board deleted it, since it was liquidated here. Locking it also keeps a
            // second exit of the same stay waiting until this one is decided.
            db::Statement stay(tr, QStringLiteral("select parq_factura, parq_anulado from parqueadero where parq_id = ") +
                                       sqltext::number(liq.id) + QStringLiteral(" with lock"));
            stay.execute();
            db::Row row;
            if (!stay.next(row) || row.at(0).toInt() != 0 || row.at(1).toString() != QLatin1String("N")) {
                tr.rollback();
                Dialogs::current().information(QStringLiteral("El ingreso del vehículo ") + factura().text(QStringLiteral("VEHI_COD")) +
                                               QStringLiteral(" ya no está abierto. No se grabó la factura."));
                return false;
            }
        }
        {
            db::Statement header(tr, factura().insert(QStringLiteral("FACTURAS")));
            header.execute(factura().values());
        }
        {
            db::Statement line(tr, detalle().insert(QStringLiteral("FACTURAS_DETALLE")));
            line.execute(detalle().values());
        }
        {
            db::Statement stay(tr, QStringLiteral("UPDATE PARQUEADERO SET PARQ_FECFIN = ") + sqltext::date(liq.fecfin) +
                                       QStringLiteral(", PARQ_HORAFIN = ") + sqltext::time(liq.horafin) +
                                       QStringLiteral(", PARQ_CANT = ") + sqltext::number(liq.cant) +
                                       QStringLiteral(", PARQ_TARIFA = ") + sqltext::number(liq.prunit) +
                                       QStringLiteral(", PARQ_FACTURA = ") + sqltext::number(id) +
                                       QStringLiteral(" WHERE PARQ_ID = ") + sqltext::number(liq.id));
            stay.execute();
        }
        tr.commit();
    } catch (const db::DbError &e) {
        m_dm.ENoManejada(e);
        return false;
    }
    // The database numbered the invoice; from here on the window holds the stored number.
    const db::Row numero = m_dm.Quorbit.queryFirst(QStringLiteral("select fact_numero, numok from facturas where fact_id = ") +
                                                   sqltext::number(id));
    if (!numero.isEmpty()) {
        m_factura->encabezado.set(QStringLiteral("FACT_NUMERO"), numero.at(0).toString());
        m_factura->encabezado.set(QStringLiteral("NUMOK"), numero.at(1));
    }
    return true;
}

// ---------------------------------------------------------------- receipt

bool VentaPos::grabe_recibo()
{
    if (!m_factura)
        return false;
    m_recibo.reset();
    const Fila &h = factura();
    const qint64 factId = h.get(QStringLiteral("FACT_ID")).toInt();
    const db::Row stored =
        m_dm.Quorbit.queryFirst(QStringLiteral("select fact_numero from facturas where fact_id = ") + sqltext::number(factId));
    const QString numero = stored.isEmpty() ? h.text(QStringLiteral("FACT_NUMERO")) : stored.at(0).toString();

    if (!m_dm.Quorbit.queryFirst(QStringLiteral("SELECT RECA_ID FROM RECIBOS_CAJA WHERE RECA_ID = 0")).isEmpty()) {
        Dialogs::current().information(kReciboPrevio);
        return false;
    }
    const QString prefFactura = h.text(QStringLiteral("PREF_PRE"));
    const db::Row auth = m_dm.Quorbit.queryFirst(
        QStringLiteral("select auto_prefrdc from autorizaciones where tido_cod = 31 and pref_pre = ") +
        sqltext::text(prefFactura));
    const QString prefijo = auth.isEmpty() ? QString() : auth.at(0).toString();
    if (prefijo.isEmpty()) {
        Dialogs::current().information(kSinPrefijoRecibo);
        return false;
    }
    const db::Row contador = m_dm.Quorbit.queryFirst(
        QStringLiteral("select pref_actual, pref_auto from prefijos where tido_cod = 61 and pref_pre = ") +
        sqltext::text(prefijo));
    if (contador.isEmpty()) {
        Dialogs::current().information(kSinPrefijoRecibo);
        return false;
    }

    Recibo r;
    Fila &e = r.encabezado;
    e.set(QStringLiteral("RECA_ID"), 0);
    e.set(QStringLiteral("CAJA_ID"), entero(m_ctx.caja));
    e.set(QStringLiteral("TIDO_COD"), 61);
    e.set(QStringLiteral("PREF_PRE"), prefijo);
    e.set(QStringLiteral("RECA_NUMERO"), textoONulo(contador.at(0).toString()));
    e.set(QStringLiteral("RECA_FECHA"), h.get(QStringLiteral("FACT_FECHA")));
    e.set(QStringLiteral("RECA_CONC"), QStringLiteral("Abono inicial factura ") + prefFactura + numero);
    e.set(QStringLiteral("RECA_MONTO"), h.get(QStringLiteral("FACT_TOTAL")));
    e.set(QStringLiteral("RECA_RTFTEMONTO"), h.get(QStringLiteral("FACT_RTFTEMONTO")));
    e.set(QStringLiteral("RECA_RTIVAMONTO"), h.get(QStringLiteral("FACT_RTIVAMONTO")));
    e.set(QStringLiteral("RECA_RTICAMONTO"), h.get(QStringLiteral("FACT_RTICAMONTO")));
    e.set(QStringLiteral("RECA_DTOF"), Money());
    e.set(QStringLiteral("RECA_OBS"), Value());
    e.set(QStringLiteral("TERC_NIT"), h.get(QStringLiteral("TERC_NIT")));
    e.set(QStringLiteral("RECA_NOMTERC"), h.get(QStringLiteral("FACT_NOMCLIENTE")));
    e.set(QStringLiteral("RECA_ANULADO"), QStringLiteral("N"));
    e.set(QStringLiteral("RECA_TRANSMIT"), QStringLiteral("N"));
    e.set(QStringLiteral("COBR_COD"), m_ctx.vendedor);
    for (const char *c : {"RECA_PROVISIONAL", "RECA_PROVID", "NUMOK", "RECA_TRM", "CONS_ID"})
        e.set(QString::fromLatin1(c), Value());
    e.set(QStringLiteral("RECA_USUARIO"), h.get(QStringLiteral("FACT_USUARIO")));
    e.set(QStringLiteral("RECA_EXEDENTE"), Money());
    e.set(QStringLiteral("RECA_RTCREEM"), Money());

    Fila &d = r.detalle;
    d.set(QStringLiteral("RECA_ID"), 0);
    d.set(QStringLiteral("RCDE_ITEM"), 1);
    d.set(QStringLiteral("RCDE_TIPODOC"), 31);
    d.set(QStringLiteral("RCDE_IDDOC"), factId);
    d.set(QStringLiteral("RCDE_PREFIJO"), textoONulo(prefFactura));
    d.set(QStringLiteral("RCDE_NUMERO"), h.get(QStringLiteral("FACT_NUMERO")));
    d.set(QStringLiteral("RCDE_ABONO"), h.get(QStringLiteral("FACT_TOTAL")));
    d.set(QStringLiteral("RCDE_RTFTE"), h.get(QStringLiteral("FACT_RTFTEMONTO")));
    d.set(QStringLiteral("RCDE_RTIVA"), h.get(QStringLiteral("FACT_RTIVAMONTO")));
    d.set(QStringLiteral("RCDE_RTICA"), h.get(QStringLiteral("FACT_RTICAMONTO")));
    d.set(QStringLiteral("RCDE_DTOF"), Money());
    d.set(QStringLiteral("RCDE_DIFCAMBIO"), Money());
    d.set(QStringLiteral("RCDE_RCREE"), Money());
    d.set(QStringLiteral("RCDE_ANULADO"), QStringLiteral("N"));
    d.set(QStringLiteral("RCDE_TRANSMIT"), QStringLiteral("N"));
    d.set(QStringLiteral("RCDE_COMIP"), Value());
    d.set(QStringLiteral("RCDE_COBR"), Value());
    d.set(QStringLiteral("RCDE_SUCURSAL"), h.get(QStringLiteral("FACT_SUCURSAL")));
    m_recibo = std::move(r);

    pagos.fecha_trabajo = QDate::fromString(m_dm.fecha_trabajo, u"yyyy/MM/dd");
    pagos.banco_automatico = m_ctx.numeracion_formas_pago
                                 ? m_dm.configuracion(QStringLiteral("CAJA"), QStringLiteral("RECIBOS"),
                                                      QStringLiteral("PREFIJO DEL BANCO PARA LAS FORMAS DE PAGO AUTOMATICAS"))
                                 : QString();
    if (pago_contado) {
        pagos.nueva();
        PagosRecibo::Linea &l = pagos.edicion();
        l.fecha = h.get(QStringLiteral("FACT_FECHA")).toDate();
        l.monto = h.money(QStringLiteral("FACT_TOTAL"));
        l.iva = Money();
        pagos.poste();
    }
    return true;
}

bool VentaPos::almacene_recibo()
{
    if (!m_recibo)
        return false;
    try {
        if (m_recibo->encabezado.get(QStringLiteral("RECA_ID")).toInt() == 0) {
            const db::Row id = m_dm.Quorbit.queryFirst(QStringLiteral("EXECUTE PROCEDURE CAMBIE_ID_RECICAJA"));
            m_recibo->encabezado.set(QStringLiteral("RECA_ID"), id.at(0).toInt());
        }
        const Value id = m_recibo->encabezado.get(QStringLiteral("RECA_ID"));
        m_recibo->detalle.set(QStringLiteral("RECA_ID"), id);
        db::Transaction tr(m_dm.Quorbit);
        {
            db::Statement header(tr, m_recibo->encabezado.insert(QStringLiteral("RECIBOS_CAJA")));
            header.execute(m_recibo->encabezado.values());
        }
        {
            db::Statement line(tr, m_recibo->detalle.insert(QStringLiteral("RECIBOS_CAJA_DETALLE")));
            line.execute(m_recibo->detalle.values());
        }
        for (const PagosRecibo::Linea &l : pagos.lineas()) {
            Fila p;
            p.set(QStringLiteral("RECA_ID"), id);
            p.set(QStringLiteral("RCPA_ITEM"), l.item);
            p.set(QStringLiteral("FOPA_ID"), l.fopa);
            p.set(QStringLiteral("RCPA_BANCO"), textoONulo(l.banco));
            p.set(QStringLiteral("RCPA_CUENTA"), textoONulo(l.cuenta));
            p.set(QStringLiteral("RCPA_NUMERO"), textoONulo(l.numero));
            p.set(QStringLiteral("RCPA_FECHA"), l.fecha.isValid() ? Value(l.fecha) : Value());
            p.set(QStringLiteral("RCPA_MONTO"), l.monto ? Value(*l.monto) : Value());
            p.set(QStringLiteral("RCPA_ANULADO"), QStringLiteral("N"));
            p.set(QStringLiteral("RCPA_TRANSMIT"), QStringLiteral("N"));
            p.set(QStringLiteral("RCPA_IVAMONTO"), l.iva ? Value(*l.iva) : Value());
            p.set(QStringLiteral("RCPA_CONC"), Value());
            db::Statement line(tr, p.insert(QStringLiteral("RECIBOS_CAJA_PAGO")));
            line.execute(p.values());
        }
        tr.commit();
    } catch (const db::DbError &e) {
        m_dm.ENoManejada(e);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- routes

void VentaPos::abra_cajon(Cajon &cajon)
{
    // The money is taken and the invoice stored: a drawer that fails is reported, and the
    // receipt and the printing still follow.
    try {
        cajon.abra_cajon();
    } catch (const Cajon::Error &e) {
        m_dm.ENoManejada(e.message());
    }
}

VentaPos::Resultado VentaPos::grabe_contado(const Liquidacion &liq, const TipoVehiculo &tipo, const QString &nit,
                                            const QString &placa, std::optional<Money> recibido, Cajon &cajon)
{
    const Money r = recibido.value_or(Money());
    if (r < liq.total) {
        Dialogs::current().information(kMenorQueFactura);
        return Resultado::Sigue;
    }
    grabe_factura(liq, tipo, nit, placa, r);
    if (!almacene_factura(liq)) {
        descarte_factura();
        return Resultado::Sigue;
    }
    pago_contado = true;
    abra_cajon(cajon);
    if (factura().money(QStringLiteral("FACT_TOTAL")) <= Money()) {
        Dialogs::current().information(kSinValorRecibo);
        return Resultado::Grabado;
    }
    if (grabe_recibo())
        almacene_recibo();
    return Resultado::Grabado;
}

bool VentaPos::prepare_formas(const Liquidacion &liq, const TipoVehiculo &tipo, const QString &nit,
                              const QString &placa, std::optional<Money> recibido)
{
    grabe_factura(liq, tipo, nit, placa, recibido);
    if (factura().money(QStringLiteral("FACT_TOTAL")) <= Money()) {
        Dialogs::current().information(kTotalCero);
        descarte_factura();
        return false;
    }
    pago_contado = false;
    if (!grabe_recibo()) {
        descarte_factura();
        return false;
    }
    lea_base_general();
    return true;
}

void VentaPos::lea_base_general()
{
    const Fila &h = factura();
    // Before the store the procedure cannot see the invoice: its own taxable base stands in.
    base_general = h.money(QStringLiteral("FACT_TOTAL")) - h.money(QStringLiteral("FACT_IVAMONTO"));
    try {
        const QList<db::Row> rows = m_dm.Quorbit.query(QStringLiteral("select * from impr_factura(") +
                                                       sqltext::number(h.get(QStringLiteral("FACT_ID")).toInt()) +
                                                       QStringLiteral(",0)"));
        if (!rows.isEmpty())
            base_general = rows.last().value(QStringLiteral("SUMA1")).toMoney();
    } catch (const db::DbError &e) {
        m_dm.ENoManejada(e);
    }
}

VentaPos::Resultado VentaPos::grabe_formas(const Liquidacion &liq, Cajon &cajon)
{
    if (!m_factura)
        return Resultado::Sigue;
    if (pagos.editando())
        pagos.poste();
    const std::optional<Money> suma = pagos.suma();
    if (!suma) {
        Dialogs::current().information(kSinFormaPago);
        return Resultado::Sigue;
    }
    const Money total = factura().money(QStringLiteral("FACT_TOTAL"));
    if (*suma < total && !m_ctx.recibido_menor) {
        Dialogs::current().information(kMenorQueFactura);
        return Resultado::Sigue;
    }
    if (!almacene_factura(liq))
        return Resultado::Sigue;
    abra_cajon(cajon);
    if (m_recibo) {
        const QString numero = factura().text(QStringLiteral("FACT_NUMERO"));
        m_recibo->detalle.set(QStringLiteral("RCDE_NUMERO"), numero);
        m_recibo->encabezado.set(QStringLiteral("RECA_CONC"), QStringLiteral("Abono inicial factura ") +
                                                                  factura().text(QStringLiteral("PREF_PRE")) + numero);
        almacene_recibo();
    }
    return Resultado::Grabado;
}
