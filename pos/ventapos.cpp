/*
 * The parking sale engine: vehicle entries, exits by plate or ticket, lost tickets and
 * subscription periods, with the invoice, receipt and drawer that follow. An exit is built in
 * `m_salida` by `salida_de` or `inicie_mensualidad`, both through `arme_factura`. It is then
 * stored by `grabe_contado`, or by `pase_a_formas` followed by `grabe_formas`. Both go through
 * `almacene_factura`, which stores the invoice and closes the stay in one transaction, and then
 * `termine`, which reads the number back, opens the drawer and stores the receipt. A receipt that
 * fails to store waits in `m_recibo_pendiente` for `grabe_recibo_pendiente`. `estado` is derived
 * from `m_salida`, `m_perdido` and `m_impresionOfrecida`. `tipo` and `nombre_forma` need
 * `cargue_referencias` first.
 */
#include "pos/ventapos.h"

#include "data/codigotiquete.h"
#include "data/configuration.h"
#include "data/derechos.h"
#include "data/dataset/clientdataset.h"
#include "data/dm.h"
#include "data/momento.h"
#include "data/montos.h"
#include "data/sqltext.h"
#include "data/tiposdocumento.h"
#include "core/dialogs.h"
#include "pos/cajon.h"
#include "pos/cupos.h"
#include "pos/lector.h"
#include "services/fieldref.h"
#include "services/dmart.h"
#include "services/dmcja.h"
#include "services/dmfact.h"
#include "services/dmter.h"

using db::Money;
using db::Value;

// Fixed messages shown to the cashier through `Dialogs`; `kNoEncontrado` is followed by the plate
// where it is used.
const QString VentaPos::kNoEncontrado = QStringLiteral("No se encontró el vehículo ");
const QString VentaPos::kMenorQueFactura = QStringLiteral("El valor recibido es menor que el valor de la factura.");
const QString VentaPos::kTotalCero = QStringLiteral("No puede grabar una factura con total menor o igual a cero");
const QString VentaPos::kSinFormaPago = QStringLiteral("Debe indicar una forma de pago.");
const QString VentaPos::kReciboPrevio =
    QStringLiteral("Hay un recibo previo incorrectamente registrado. No se grabará recibo de caja.");
const QString VentaPos::kSinPrefijoRecibo = QStringLiteral("No se encontró el prefijo del recibo. No se grabará recibo.");
const QString VentaPos::kSinValorRecibo =
    QStringLiteral("La factura no tiene valor a pagar. No se grabará recibo de caja.");
const QString VentaPos::kSinPendientes = QStringLiteral("No hay facturas sin recibo de caja.");
const QString VentaPos::kCodigoNoEsPlaca =
    QStringLiteral("Eso es el código de un tiquete, no una placa. Escriba la placa del vehículo que entra.");
const QString VentaPos::kSalidaConTiquete =
    QStringLiteral("La salida se hace leyendo el tiquete. Sin el tiquete, el vehículo sale como tiquete perdido.");
const QString VentaPos::kPerdidoSinAutorizacion =
    QStringLiteral("El tiquete perdido necesita la autorización de un supervisor.");
const QString VentaPos::kPerdidoSinCobro =
    QStringLiteral("No está configurado el cobro del tiquete perdido: el artículo y el valor de PARQUEADERO, "
                   "TIQUETE PERDIDO.");
const QString VentaPos::kPerdidoSinReclamante =
    QStringLiteral("Escriba el documento y el nombre de quien reclama el vehículo.");
const QString VentaPos::kPerdidoSinPlaca = QStringLiteral("Escriba la placa del vehículo cuyo tiquete se perdió.");
const QString VentaPos::kCodigoErrado =
    QStringLiteral("El código leído no es el de un tiquete. Léalo otra vez o escriba la placa.");

namespace {

// Points of sale working at once: a receipt waits for the payment forms another one locked, and
// an entry refused for a stay that another one closed meanwhile is tried again.
constexpr int kIntentos = 20;

} // namespace

// `c.hasta` is the last day the subscription covers; `salida_de` puts this text on the status line
// after closing a covered stay.
QString VentaPos::mensaje_sin_cobro(const QString &placa, const Cobertura &c)
{
    return QStringLiteral("Salida sin cobro: mensualidad de ") + placa + QStringLiteral(" pagada hasta ") +
           Tfdm::fecha(c.hasta) + u'.';
}

QString VentaPos::mensaje_cobro_parcial(const QString &placa, const std::vector<Tramo> &cobrados)
{
    // An empty list yields an empty text, which `salida_de` takes as "no partial charge" before
    // trying the coverage message.
    if (cobrados.empty())
        return {};
    QStringList partes;
    const auto momento = [](const QDateTime &m) { return m.toString(QStringLiteral("yyyy/MM/dd HH:mm")); };
    // Each charged stretch becomes "del A al B"; two stretches read "del A al B y del C al D".
    for (const Tramo &t : cobrados)
        partes << QStringLiteral("del %1 al %2").arg(momento(t.desde), momento(t.hasta));
    return QStringLiteral("La mensualidad de %1 pagó parte de la estadía: se cobra solo %2.")
        .arg(placa, partes.join(QStringLiteral(" y ")));
}

QString VentaPos::mensaje_sin_recibo(const Factura &f)
{
    return QStringLiteral("La factura de la placa ") + f.vehiculo + QStringLiteral(" por ") + montos::pesos(f.total) +
           QStringLiteral(" quedó grabada y el vehículo salió, pero su recibo de caja no se grabó. "
                          "Grábelo con \"F8: Recibo pendiente\".");
}

QString VentaPos::mensaje_tiquete_desconocido(const QString &codigo)
{
    return QStringLiteral("No hay ningún ingreso con el tiquete ") + codigo + u'.';
}

QString VentaPos::mensaje_placa_larga(const QString &texto)
{
    return QStringLiteral("\"") + texto + QStringLiteral("\" no es una placa (tiene más de ") +
           QString::number(lector::kLongitudPlaca) + QStringLiteral(" caracteres) ni el código de un tiquete.");
}

QString VentaPos::mensaje_tiquete_ajeno(const QString &codigo)
{
    return QStringLiteral("El tiquete ") + codigo +
           QStringLiteral(" no es de un ingreso de este parqueadero: es de otro parqueadero o de antes de restaurar "
                          "una copia. Atienda la salida por la placa del vehículo.");
}

QString VentaPos::mensaje_tiquete_cerrado(const QString &codigo, const QString &placa, const QDate &fecha,
                                          const QTime &hora)
{
    return QStringLiteral("El tiquete ") + codigo + QStringLiteral(" es del vehículo ") + placa +
           QStringLiteral(", que ya salió el ") + Tfdm::fecha(fecha) + QStringLiteral(" a las ") +
           hora.toString(u"HH:mm:ss") + u'.';
}

QString VentaPos::mensaje_tiquete_borrado(const QString &codigo, const QDate &fecha, const QTime &hora,
                                          const QString &razon)
{
    // `inicie_salida_tiquete` passes an invalid date for an annulled stay, so the message ends at
    // "fue borrado." with no date.
    QString m = QStringLiteral("El ingreso del tiquete ") + codigo + QStringLiteral(" fue borrado");
    if (fecha.isValid())
        m += QStringLiteral(" el ") + Tfdm::fecha(fecha) + QStringLiteral(" a las ") + hora.toString(u"HH:mm:ss");
    m += u'.';
    // A blank reason is left out; a reason with spaces around it is shown trimmed.
    if (!razon.trimmed().isEmpty())
        m += QStringLiteral(" Razón: ") + razon.trimmed();
    return m;
}

// The customer starts as the point of sale's own NIT; `reinicie_cliente` is what brings it back
// after each sale.
VentaPos::VentaPos(ModulosVenta modulos, const Sesion &contexto)
    : m_m(modulos), m_ctx(contexto), m_cliente(contexto.nit_punto_venta)
{
    pagos.numeracion = m_ctx.numeracion_formas_pago;
    // `pagos` calls this to propose automatic payment numbers: the highest stored number for that
    // bank and form, read outside any transaction. `almacene_recibo` renumbers under a lock with
    // its own query.
    pagos.maximo_numero = [this](const QString &banco, qint64 forma) {
        const db::Row row = m_m.dm.Quorbit().queryFirst(
            QStringLiteral("select max(rcpa_numero) from recibos_caja_pago where rcpa_banco = ") + sqltext::text(banco) +
            QStringLiteral(" and rcpa_cuenta = '9999' and fopa_id = ") + sqltext::number(forma));
        // With no row the proposal starts from an empty string.
        return row.isEmpty() ? QString() : row.at(0).toString();
    };
}

// An exit in course wins over everything else, and within it the payment-forms panel wins. The
// lost-ticket state counts only before its exit starts, and the print state only when nothing is
// in course.
EstadoVenta VentaPos::estado() const
{
    if (m_salida) {
        if (m_salida->en_formas)
            return EstadoVenta::Formas;
        return m_salida->mensualidad ? EstadoVenta::VentaMensualidad : EstadoVenta::Efectivo;
    }
    if (m_perdido)
        return EstadoVenta::TiquetePerdido;
    return m_impresionOfrecida ? EstadoVenta::Impresion : EstadoVenta::Inactivo;
}

// ---------------------------------------------------------------- reference data

void VentaPos::cargue_referencias()
{
    // Each list is cleared and read again, so calling this twice does not duplicate forms or
    // types.
    db::Connection &c = m_m.dm.Quorbit();
    formas.clear();
    for (const db::Row &r : c.query(QStringLiteral("select fopa_id, fopa_nom, fopa_ctaconta from formas_pago")))
        formas.push_back({r.at(0).toInt(), r.at(1).toString(), r.at(2).toString()});
    nombre_cajero.clear();
    // The cashier's name comes from the first active seller whose code matches the session's; with
    // no match it stays empty.
    for (const db::Row &r : c.query(QStringLiteral("select vend_cod, vend_nombre from vendedores where vend_estado = 'A'")))
        if (r.at(0).toInt() == m_ctx.vendedor) {
            nombre_cajero = r.at(1).toString();
            break;
        }
    tipos.clear();
    for (const db::Row &r : c.query(QStringLiteral(
             "select tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo from tipo_vehiculo")))
        tipos.push_back({r.at(0).toInt(), r.at(1).toString(), r.at(2).toMoney(), r.at(3).toInt(), r.at(4).toMoney(),
                         r.at(5).toString()});
}

void VentaPos::lea_exponente()
{
    // The value is trimmed before parsing, so " 2 " gives 2. A value that is not an integer gives
    // 0, with an error report, so totals are not rounded.
    const QString valor = m_m.dm.configuracion(llaves::RedondeoTotales);
    bool ok = false;
    exponente = valor.trimmed().toInt(&ok);
    if (!ok) {
        exponente = 0;
        m_m.dm.ENoManejada(QStringLiteral("El valor \"") + valor + QStringLiteral("\" de la configuración \"") + llaves::RedondeoTotales.texto_nombre() +
                           QStringLiteral("\" no es un número entero. Los totales no se redondearán."));
    }
}

void VentaPos::limpie_factura_cero()
{
    db::Connection &c = m_m.dm.Quorbit();
    // Nothing is done unless an invoice with id 0 exists.
    if (c.queryFirst(QStringLiteral("SELECT * FROM FACTURAS WHERE FACT_ID = ?"), {QStringLiteral("0")}).isEmpty())
        return;
    db::Transaction tr(c);
    // The detail rows go first, then the header, inside one transaction, so either both are
    // removed or neither.
    db::Statement(tr, QStringLiteral("delete from facturas_detalle where fact_id = 0")).execute();
    db::Statement(tr, QStringLiteral("delete from facturas where fact_id = 0")).execute();
    tr.commit();
}

// A linear search over the loaded types; it is `nullptr` before `cargue_referencias` or for an
// unknown code.
const TipoVehiculo *VentaPos::tipo(qint64 cod) const
{
    for (const TipoVehiculo &t : tipos)
        if (t.cod == cod)
            return &t;
    return nullptr;
}

// Returns an empty name for an id not among the loaded forms.
QString VentaPos::nombre_forma(qint64 id) const
{
    for (const FormaPago &f : formas)
        if (f.id == id)
            return f.nombre;
    return {};
}

void VentaPos::cambie_cliente(const QString &nit)
{
    // Later exits bill this NIT until `reinicie_cliente` runs.
    m_cliente = nit;
    // A customer chosen while the exit is open is the one its invoice bills.
    if (m_salida) {
        m_salida->factura.nit = nit;
        m_salida->factura.nombre_cliente = m_m.terceros.nom_tercero(nit);
        // A receipt exists only after `pase_a_formas`, and it is kept on the same customer as its
        // invoice.
        if (m_salida->recibo) {
            m_salida->recibo->nit = nit;
            m_salida->recibo->nombre_tercero = m_salida->factura.nombre_cliente;
        }
    }
}

// ---------------------------------------------------------------- entry

std::optional<DatosVehiculo> VentaPos::busque_vehiculo(const QString &placa)
{
    // The vehicle with the names of its brand, its line and its owner as a customer, in one statement.
    const db::Row row = m_m.dm.Quorbit().queryFirst(
        QStringLiteral("select v.vehi_color, v.vehi_tipo, v.terc_nit, m.vhma_nom, l.vhli_nom, "
                       "case when c.terc_nit is null then null else t.terc_nom end from vehiculos v "
                       "left join vehiculo_marca m on m.vhma_cod = v.vehi_marca "
                       "left join vehiculo_linea l on l.vhli_cod = v.vehi_linea "
                       "left join terceros t on t.terc_nit = v.terc_nit and t.terc_clie = 'S' "
                       "left join clientes c on c.terc_nit = t.terc_nit where v.vehi_cod = ") +
        sqltext::text(placa));
    // An unknown plate yields no data, not an empty record.
    if (row.isEmpty())
        return std::nullopt;
    DatosVehiculo v;
    v.color = row.at(0).toString();
    // A null type leaves `v.tipo` as `DatosVehiculo` initialises it.
    if (!row.at(1).isNull())
        v.tipo = row.at(1).toInt();
    v.nit = row.at(2).toString();
    v.marca = row.at(3).toString();
    v.linea = row.at(4).toString();
    // The `case` in the query yields a name only when the owner is also in `clientes`; otherwise
    // this is empty.
    v.nombre_cliente = row.at(5).toString();
    return v;
}

QString VentaPos::mensaje_adentro(const QString &placa, const Estadia &e)
{
    return QStringLiteral("El vehiculo ") + placa + QStringLiteral(" ya ingreso en ") + Tfdm::fecha(e.fecini) +
           QStringLiteral(" : ") + e.horaini.toString(u"HH:mm:ss");
}

// Returns the new stay's id. It returns nothing when the text is not a plate, when there is no
// space, or when the plate is already inside. Database errors other than the refusals handled
// below are thrown.
std::optional<int> VentaPos::ingrese(const QString &placa, qint64 tipo)
{
    db::Connection &c = m_m.dm.Quorbit();
    // The sale ends here whatever the outcome: the next vehicle starts from the point of sale's customer.
    struct Fin {
        VentaPos &v;
        ~Fin() { v.reinicie_cliente(); }
    } fin{*this};
    // An empty text passes this check together with a plate; only a ticket code or an over-long
    // text is refused here.
    switch (lector::clasifique(placa)) {
    case lector::Entrada::Codigo: Dialogs::current().information(kCodigoNoEsPlaca); return std::nullopt;
    case lector::Entrada::Invalida: Dialogs::current().information(mensaje_placa_larga(placa)); return std::nullopt;
    case lector::Entrada::Vacia:
    case lector::Entrada::Placa: break;
    }
    Cupos cupos(m_m.dm);
    // A vehicle inside is told so, not asked about the spaces of its type.
    const auto avise_adentro = [&] {
        const std::optional<Estadia> abierta = busque_estadia_abierta(c, placa);
        if (abierta)
            Dialogs::current().information(mensaje_adentro(placa, *abierta));
        return abierta.has_value();
    };
    // A subscriber's stay is known at the entry: the ticket and the board show it. A subscriber
    // parks in a space of their own: a type full of visitors does not stop them.
    const QDate hoy = momento_colombia(reloj()).date();
    const Cobertura suscripcion = ServicioMensualidades(c).cobertura(placa, hoy);
    bool suscrito = suscripcion.estado == Cobertura::Estado::Vigente;
    // A subscription parks so many of its plates at once: a further one is a visitor's stay,
    // marked so that its exit charges it whole.
    QString limite;
    // The left join gives one row per plate of this subscription already inside, or a single row
    // with a null plate when none is. `admite` stays 1 only if the subscription has no row at all.
    if (suscrito) {
        QStringList adentro;
        int admite = 1;
        for (const db::Row &r : c.query(QStringLiteral("select m.mens_adentro, p.parq_vehiculo from mensualidades m "
                                                       "left join parqueadero p on p.parq_mensualidad = m.mens_id "
                                                       "and p.parq_factura = 0 and p.parq_anulado = 'N' "
                                                       "where m.mens_id = ?"),
                                        {suscripcion.mensualidad})) {
            admite = int(r.at(0).toInt());
            if (!r.at(1).isNull())
                adentro << r.at(1).toString();
        }
        // With `mens_adentro` = 2 and two plates inside, a third plate enters as a visitor. It is
        // counted against the spaces, stored with no subscription, and marked with
        // `parq_como_visitante` = 'S'.
        if (adentro.size() >= admite) {
            suscrito = false;
            limite = mensaje_limite_adentro(placa, admite, adentro);
        }
    }
    // Only a visitor, including a subscriber over the limit, needs a free space of its type.
    if (!suscrito && !cupos.admita(tipo, avise_adentro))
        return std::nullopt;
    // The database refuses a plate that is inside (trigger and unique index): the open stay is
    // read only then, for the message. A stay that another point of sale closed between the
    // refusal and that read is no longer inside: the entry is tried again.
    for (int intento = 1;; ++intento) {
        try {
            const std::optional<int> id = cupos.inserte(tipo, [&](db::Transaction &tr) {
                db::Statement s(tr, QStringLiteral("insert into parqueadero (parq_pref, parq_vehiculo, tivh_cod, "
                                                   "parq_mensualidad, parq_como_visitante) values(") +
                                        sqltext::text(m_ctx.prefijo) + u',' + sqltext::text(placa) + u',' +
                                        sqltext::number(tipo) + u',' +
                                        (suscrito ? sqltext::number(suscripcion.mensualidad) : QStringLiteral("null")) +
                                        (limite.isEmpty() ? QStringLiteral(", null") : QStringLiteral(", 'S'")) +
                                        QStringLiteral(") returning parq_id"));
                s.execute();
                return int(s.outputRow().at(0).toInt());
            });
            // The over-limit text, when there is one, replaces the coverage notice; neither is
            // shown if `inserte` returned no id.
            if (const QString aviso = limite.isEmpty() ? mensaje_cobertura(placa, suscripcion) : limite;
                id && !aviso.isEmpty())
                Dialogs::current().information(aviso);
            // A subscriber about to lapse is told on the status line: the cashier offers the renewal.
            if (const QString aviso = mensaje_por_vencer(placa, suscripcion, hoy); id && suscrito && !aviso.isEmpty())
                m_m.dm.mostrar_advertencia(aviso);
            return id;
        } catch (const db::DbError &e) {
            // Only the database's refusal kinds are handled here; any other error leaves the
            // method.
            if (e.kind() != db::ErrorKind::UserException && e.kind() != db::ErrorKind::PrimaryOrUniqueKey)
                throw;
            // The refusal was for a plate already inside: the cashier is told when it entered, and
            // nothing is retried.
            if (const auto abierta = busque_estadia_abierta(c, placa)) {
                Dialogs::current().information(mensaje_adentro(placa, *abierta));
                return std::nullopt;
            }
            if (intento == kIntentos)
                throw;
        }
    }
}

// ---------------------------------------------------------------- exit

bool VentaPos::inicie_salida(const QString &placa)
{
    // A new attempt first drops any previous exit and free-exit marker, so a refused one leaves
    // neither behind.
    m_salida.reset();
    m_sin_cobro.reset();
    switch (lector::clasifique(placa)) {
    case lector::Entrada::Codigo: return inicie_salida_tiquete(placa);
    case lector::Entrada::Invalida: Dialogs::current().information(mensaje_placa_larga(placa)); return false;
    case lector::Entrada::Vacia:
    case lector::Entrada::Placa: break;
    }
    // Where the ticket is the way out, a typed plate is a lost ticket.
    if (!placa.isEmpty() && !m_m.dm.opcion(llaves::SalidaPorPlaca))
        return inicie_tiquete_perdido(placa, kSalidaConTiquete);
    return salida_de(placa, std::nullopt);
}

bool VentaPos::inicie_salida_tiquete(const QString &codigo)
{
    // A code that `codigotiquete::lea` cannot read is refused before any query.
    const std::optional<codigotiquete::Lectura> lectura = codigotiquete::lea(codigo);
    if (!lectura) {
        Dialogs::current().information(kCodigoErrado);
        return false;
    }
    const qint64 id = lectura->id;
    db::Connection &c = m_m.dm.Quorbit();
    db::Row estadia, borrado;
    {
        // The stay and, when missing, its deletion audit are read under one `SharedReads`, closed
        // before any message is shown.
        const db::Connection::SharedReads lecturas(c);
        estadia = c.queryFirst(QStringLiteral("select parq_vehiculo, parq_factura, parq_anulado, parq_fecfin, parq_horafin, "
                                              "parq_fecini, parq_horaini from parqueadero where parq_id = ") +
                               sqltext::number(id));
        // The occupancy board deletes a stay; its audit row keeps when, and why.
        if (estadia.isEmpty())
            borrado = c.queryFirst(QStringLiteral("select first 1 audi_fecha, audi_hora, audi_razon from auditoria where "
                                                  "tido_cod = ") +
                                   codigo_sql(TipoDocumento::Ingreso) +
                                   QStringLiteral(" and audi_oper = 'D' and audi_iddoc = ") + sqltext::number(id) +
                                   QStringLiteral(" order by audi_id desc"));
    }
    // A missing stay is explained by its deletion audit when one exists, or else reported as an
    // unknown ticket.
    if (estadia.isEmpty()) {
        Dialogs::current().information(borrado.isEmpty() ? mensaje_tiquete_desconocido(codigo)
                                                         : mensaje_tiquete_borrado(codigo, borrado.at(0).toDate(),
                                                                                   borrado.at(1).toTime(),
                                                                                   borrado.at(2).toString()));
        return false;
    }
    // Another lot's ticket, or one printed after the backup this lot was restored from.
    if (!lectura->de_la_estadia(QDateTime(estadia.at(5).toDate(), estadia.at(6).toTime()))) {
        Dialogs::current().information(mensaje_tiquete_ajeno(codigo));
        return false;
    }
    const QString placa = estadia.at(0).toString();
    // An annulled stay reads as deleted, with no date or reason.
    if (!estadia.at(2).isNo()) {
        Dialogs::current().information(mensaje_tiquete_borrado(codigo, {}, {}, {}));
        return false;
    }
    // Any nonzero `parq_factura` means the stay was already closed, whether invoiced or let out
    // without charge.
    if (estadia.at(1).toInt() != 0) {
        Dialogs::current().information(mensaje_tiquete_cerrado(codigo, placa, estadia.at(3).toDate(), estadia.at(4).toTime()));
        return false;
    }
    return salida_de(placa, id);
}

// Returns true only when `m_salida` holds a new exit to charge. A covered stay is closed right
// here and returns false, as does a missing one.
bool VentaPos::salida_de(const QString &placa, std::optional<qint64> parqId, std::optional<TiquetePerdido> perdido)
{
    db::Connection &c = m_m.dm.Quorbit();
    std::optional<Estadia> estadia;
    std::optional<Liquidacion> liq;
    Cobertura cob;
    std::vector<Tramo> cobrados;
    {
        // The shared reads end before any message: none stays open while the cashier reads it.
        const db::Connection::SharedReads lecturas(c);
        estadia = busque_estadia_abierta(c, placa);
        // Whatever the stay was marked at its entry, only the time no paid period covers is
        // charged; a stay covered whole leaves free. The plate's subscriptions say why.
        liq = estadia ? liquide(c, placa) : std::nullopt;
        // A visitor's stay that no period touched reads nothing more.
        if (liq && (liq->cubierta || estadia->mensualidad))
            cob = ServicioMensualidades(c).cobertura(placa, momento_colombia(reloj()).date());
        if (liq && liq->en_parte)
            cobrados = tramos_cobrados(c, placa, *liq);
    }
    // A ticket's stay closed by another point of sale since it was read is no longer this exit.
    if (parqId && ((estadia && estadia->id != *parqId) || (liq && liq->id != *parqId))) {
        estadia.reset();
        liq.reset();
    }
    if (!estadia || !liq) {
        Dialogs::current().information(kNoEncontrado + placa);
        return false;
    }
    // A fully covered stay is closed with no invoice. `m_sin_cobro` holds its id only when the
    // close succeeded, and no sale panel opens because false is returned.
    if (liq->cubierta) {
        if (salga_sin_cobro(*estadia, *liq, perdido)) {
            m_sin_cobro = estadia->id;
            m_m.dm.mostrar_advertencia(mensaje_sin_cobro(placa, cob));
        }
        reinicie_cliente();
        return false;
    }
    // The partial-charge notice takes precedence; the coverage reason is shown only for a
    // subscriber's stay with no charged stretches.
    if (const QString aviso = mensaje_cobro_parcial(placa, cobrados); !aviso.isEmpty())
        Dialogs::current().information(aviso);
    else if (estadia->mensualidad)
        if (const QString motivo = mensaje_cobertura(placa, cob); !motivo.isEmpty())
            Dialogs::current().information(motivo);
    Salida s;
    s.estadia = *estadia;
    s.liquidacion = *liq;
    s.perdido = std::move(perdido);
    // The invoice line carries exactly the liquidated quantity, unit price and total.
    arme_factura(s, {placa, articulo_del_tipo(estadia->tipo), liq->cant, liq->prunit, liq->total, QString()});
    m_salida = std::move(s);
    return true;
}

// ---------------------------------------------------------------- lost ticket

std::optional<VentaPos::CobroPerdido> VentaPos::cobro_perdido()
{
    using namespace tiqueteperdido;
    CobroPerdido c;
    // The lost-ticket charge needs a configured article that exists with state 'A' and a readable
    // value above zero. Any failure shows `kPerdidoSinCobro` and charges nothing.
    c.articulo = m_m.dm.configuracion(llaves::ArticuloTiquetePerdido).trimmed();
    const std::optional<Money> valor = montos::lea(m_m.dm.configuracion(llaves::ValorTiquetePerdido));
    const bool existe = m_m.articulos.existe_articulo(c.articulo) &&
                        m_m.articulos.estado_articulo(c.articulo) == QLatin1String("A");
    if (!existe || !valor || *valor <= Money()) {
        Dialogs::current().information(kPerdidoSinCobro);
        return std::nullopt;
    }
    c.valor = *valor;
    return c;
}

bool VentaPos::inicie_tiquete_perdido(const QString &placa, const QString &aviso)
{
    // While an exit or another lost ticket is in course, the call is refused without a message.
    if (m_salida || m_perdido)
        return false;
    // A ticket code is not a plate here: a lost ticket is always found by the plate that is typed.
    const lector::Entrada entrada = lector::clasifique(placa.trimmed());
    if (entrada == lector::Entrada::Vacia || entrada == lector::Entrada::Codigo) {
        Dialogs::current().information(kPerdidoSinPlaca);
        return false;
    }
    if (entrada == lector::Entrada::Invalida) {
        Dialogs::current().information(mensaje_placa_larga(placa));
        return false;
    }
    bool adentro = false;
    {
        const db::Connection::SharedReads lecturas(m_m.dm.Quorbit());
        adentro = busque_estadia_abierta(m_m.dm.Quorbit(), placa).has_value();
    }
    if (!adentro) {
        Dialogs::current().information(kNoEncontrado + placa);
        return false;
    }
    // The caller's notice is shown only after the plate is known to be inside.
    if (!aviso.isEmpty())
        Dialogs::current().information(aviso);
    const std::optional<CobroPerdido> cobro = cobro_perdido();
    if (!cobro)
        return false;
    // The cashier's own right, or else a supervisor at the keyboard who signs.
    QString autoriza;
    // The cashier's own right is enough. Otherwise a supervisor's signature is needed, if the
    // window gave a way to ask for one.
    if (m_m.dm.valide_acceso(Derecho::TiquetePerdido))
        autoriza = m_m.dm.sesion().usuario;
    else if (firma_supervisor)
        autoriza = firma_supervisor(Derecho::TiquetePerdido, QStringLiteral("Salida del vehículo ") + placa +
                                                                 QStringLiteral(" con el tiquete perdido."))
                       .value_or(QString());
    // An empty authoriser covers a refused or cancelled signature and a missing `firma_supervisor`
    // alike.
    if (autoriza.isEmpty()) {
        Dialogs::current().information(kPerdidoSinAutorizacion);
        return false;
    }
    // The claimant's document and name are left empty until `confirme_reclamante` fills them.
    m_perdido = TiquetePerdido{placa, autoriza, {}, {}, cobro->articulo, cobro->valor};
    return true;
}

bool VentaPos::confirme_reclamante(const QString &documento, const QString &nombre)
{
    if (!m_perdido || m_salida)
        return false;
    if (documento.trimmed().isEmpty() || nombre.trimmed().isEmpty()) {
        Dialogs::current().information(kPerdidoSinReclamante);
        return false;
    }
    // Document and name are trimmed, and each must have something left; "  " is refused above.
    TiquetePerdido perdido = *m_perdido;
    perdido.documento = documento.trimmed();
    perdido.nombre = nombre.trimmed();
    // Whatever happens, the claimant was asked for this exit only.
    m_perdido.reset();
    const QString placa = perdido.placa;
    return salida_de(placa, std::nullopt, std::move(perdido));
}

bool VentaPos::salga_sin_cobro(const Estadia &e, const Liquidacion &liq, const std::optional<TiquetePerdido> &perdido)
{
    db::Transaction tr(m_m.dm.Quorbit());
    // The `WHERE` clause closes the stay only if it is still open and not annulled, and marks it
    // with `kSinFactura` instead of an invoice id.
    db::Statement cierre(tr, QStringLiteral("UPDATE PARQUEADERO SET PARQ_FECFIN = ") + sqltext::date(liq.fecfin) +
                                 QStringLiteral(", PARQ_HORAFIN = ") + sqltext::time(liq.horafin) +
                                 QStringLiteral(", PARQ_CANT = ") + sqltext::number(liq.cant) +
                                 QStringLiteral(", PARQ_TARIFA = 0, PARQ_FACTURA = ") +
                                 sqltext::number(mensualidades::kSinFactura) + QStringLiteral(" WHERE PARQ_ID = ") +
                                 sqltext::number(e.id) + QStringLiteral(" AND PARQ_FACTURA = 0 AND PARQ_ANULADO = 'N'"));
    cierre.execute();
    // No row updated means another point of sale closed or annulled the stay first; nothing is
    // written.
    if (cierre.rowsAffected() == 0) {
        tr.rollback();
        Dialogs::current().information(QStringLiteral("El ingreso del vehículo ") + e.placa +
                                       QStringLiteral(" ya no está abierto."));
        return false;
    }
    // A subscriber pays no lost ticket, but who took the vehicle without it is known as for anyone.
    if (perdido)
        registre_perdido(tr, e.id, *perdido);
    tr.commit();
    return true;
}

bool VentaPos::inicie_mensualidad(qint64 mensualidad, const Periodo &periodo)
{
    // Any exit left from before is dropped before the subscription is read.
    m_salida.reset();
    const std::optional<Mensualidad> m = ServicioMensualidades(m_m.dm.Quorbit()).lea(mensualidad);
    if (!m || !m->activa) {
        Dialogs::current().information(QStringLiteral("La mensualidad no existe o está cancelada."));
        return false;
    }
    // The period needs both dates valid and `hasta` not before `desde`; desde = hasta, a single
    // day, is accepted.
    if (!periodo.desde.isValid() || !periodo.hasta.isValid() || periodo.hasta < periodo.desde) {
        Dialogs::current().information(QStringLiteral("El periodo de la mensualidad no es válido."));
        return false;
    }
    QString articulo = m_m.dm.configuracion(llaves::ArticuloMensualidades);
    // A blank configured article falls back to the key's initial text.
    if (articulo.trimmed().isEmpty())
        articulo = llaves::ArticuloMensualidades.texto_inicial();
    // The subscriber is the invoice's customer.
    cambie_cliente(m->nit);
    Salida s;
    s.mensualidad = {m->id, periodo};
    s.liquidacion.fecini = periodo.desde;
    s.liquidacion.fecfin = periodo.hasta;
    s.liquidacion.cant = 1;
    s.liquidacion.prunit = m->precio;
    s.liquidacion.total = m->precio;
    // The invoice's plate is the subscription's first; the description gains the period and all
    // its plates.
    arme_factura(s, {m->placas.value(0), articulo, 1, m->precio, m->precio,
                     QStringLiteral(" del ") + Tfdm::fecha(periodo.desde) + QStringLiteral(" al ") +
                         Tfdm::fecha(periodo.hasta) + QStringLiteral(" (") + m->placas.join(QStringLiteral(", ")) +
                         u')'});
    // An empty article on the first line means `linea` could not take it. The customer is reset
    // and no exit is started.
    if (s.factura.lineas.front().articulo.isEmpty()) {
        reinicie_cliente();
        Dialogs::current().information(QStringLiteral("El artículo de las mensualidades \"") + articulo +
                                       QStringLiteral("\" no existe o está inactivo. Revise la configuración \"") +
                                       llaves::ArticuloMensualidades.texto_nombre() + QStringLiteral("\"."));
        return false;
    }
    m_salida = std::move(s);
    return true;
}

QString VentaPos::articulo_del_tipo(qint64 cod)
{
    // Types already loaded are used first; otherwise the article is read directly, empty for an
    // unknown code.
    if (const TipoVehiculo *t = tipo(cod))
        return t->articulo;
    const db::Row row = m_m.dm.Quorbit().queryFirst(QStringLiteral("select tivh_articulo from tipo_vehiculo where tivh_cod = ") +
                                                  sqltext::number(cod));
    return row.isEmpty() ? QString() : row.at(0).toString();
}

void VentaPos::arme_factura(Salida &s, const Venta &v)
{
    Factura &f = s.factura;
    // One moment for the sale, read in Colombia's clock whatever the workstation's zone: the
    // invoice and its electronic document carry the same day.
    s.momento = reloj();
    const QDate hoy = momento_colombia(s.momento).date();
    f.prefijo = m_ctx.prefijo;
    f.bodega = m_ctx.bodega;
    f.vendedor = m_ctx.vendedor;
    f.punto_venta = m_ctx.punto_venta.toLongLong();
    f.fecha = hoy;
    m_m.dm.valide_fecha(f.fecha, hoy);
    // The invoice belongs to the closing of the shift that sold it, also after midnight.
    f.fecha_trabajo = m_ctx.fecha_trabajo;
    f.vence = hoy;
    f.dtoffecha = hoy;
    f.usuario = m_ctx.usuario;
    f.nit = m_cliente;
    f.vehiculo = v.placa;
    // The article sold is the one of the type the stay was liquidated for, or the subscription's.
    const QString &articulo = v.articulo;
    {
        // Only these reads share a transaction: the article's check below may show a message.
        const db::Connection::SharedReads lecturas(m_m.dm.Quorbit());
        const db::Row ivainc = m_m.dm.Quorbit().queryFirst(
            QStringLiteral("SELECT PREF_IVAINC FROM PREFIJOS WHERE TIDO_COD = ") + codigo_sql(TipoDocumento::Factura) +
            QStringLiteral(" AND PREF_PRE = ") + sqltext::text(m_ctx.prefijo));
        if (!ivainc.isEmpty())
            f.iva_incluido = iva_incluido(ivainc.at(0).toString());
        f.nombre_cliente = m_m.terceros.nom_tercero(m_cliente);
    }

    // The stay's or subscription's line comes first, and a lost ticket adds one unit of its
    // article at its value.
    f.lineas = {linea(f, articulo, Money::fromInteger(v.cant), v.prunit, v.total, v.detalle)};
    if (s.perdido)
        f.lineas.push_back(linea(f, s.perdido->articulo, Money::fromInteger(1), s.perdido->valor, s.perdido->valor));
    // Each line's amounts are rounded: the invoice's are their sums.
    f.ivamonto = Money();
    f.total = Money();
    for (const LineaFactura &l : f.lineas) {
        f.ivamonto += l.ivamonto;
        f.total += l.total;
    }
    // For example, a total of 11900 with VAT of 1900 gives a base of 10000.
    s.base_general = f.total - f.ivamonto;
}

LineaFactura VentaPos::linea(const Factura &f, const QString &articulo, Money cantidad, Money prunit, Money total,
                             const QString &detalle)
{
    LineaFactura l;
    // Item numbers come from `contador_lineas`, one more for each line built.
    l.item = ++contador_lineas;
    l.bodega = f.bodega;
    l.codbar = articulo;
    Value arti, unidad, descripcion;
    m_m.articulos.valide_articulo(articulo, FieldRef(arti), FieldRef(descripcion), FieldRef(unidad));
    l.articulo = arti.toString();
    l.unidad = unidad.toString();
    l.descripcion = descripcion.toString();
    // An article without a description returns a line with no amounts, which adds zero to the
    // totals.
    if (l.descripcion.isEmpty())
        return l;
    // The detail is appended to the description, and the result is cut to 255 characters.
    l.descripcion = (l.descripcion + detalle).left(255);
    // An article not in state 'A' is warned about, and its code and article are cleared.
    // `inicie_mensualidad` checks that emptiness, and `almacene_factura` refuses an empty
    // `ARTI_COD`.
    if (m_m.articulos.estado_articulo(l.articulo) != QLatin1String("A")) {
        m_m.dm.mostrar_advertencia(QStringLiteral("El artículo está inactivo."));
        l.codbar.clear();
        l.articulo.clear();
        return l;
    }
    Value iva, consumo;
    m_m.articulos.imptos_articulo(l.articulo, FieldRef(iva), FieldRef(consumo));
    l.ivaporc = iva.toMoney();
    l.consumo = consumo.toMoney();
    l.cant = cantidad;
    l.prunit = prunit;
    // `montos_linea` splits the given total by the VAT rate, rounding with `exponente`.
    const MontosLinea m = montos_linea(total, l.ivaporc, f.iva_incluido.value_or(true), exponente);
    l.total = m.total;
    l.ivamonto = m.iva;
    return l;
}

void VentaPos::reciba(std::optional<Money> monto)
{
    if (!m_salida)
        return;
    // A cleared amount is kept as "none" in the sale, but as zero on the invoice.
    m_salida->recibido = monto;
    m_salida->factura.recibido = monto.value_or(Money());
}

bool VentaPos::cubre_total() const
{
    if (!m_salida)
        return false;
    const Money r = m_salida->recibido.value_or(Money());
    // Zero received never covers, even for a zero total; otherwise the amount must reach the
    // total.
    return r >= m_salida->factura.total && r != Money();
}

// Ends whatever is in course: the exit, the lost ticket, the payment lines and the customer.
void VentaPos::cancele_salida()
{
    m_salida.reset();
    m_perdido.reset();
    pagos.reinicie(Money());
    reinicie_cliente();
}

// Reports the empty columns as a required-field error of the named dataset, through the data
// module's error handler.
void VentaPos::reporte_vacios(const QString &dataSet, const QStringList &vacios)
{
    dataset::ClientDataSet origen(dataSet);
    dataset::Error error;
    error.kind = dataset::Error::Kind::RequiredField;
    error.fields = vacios;
    error.message = QStringLiteral("Field value required: ") + vacios.join(QStringLiteral(", "));
    m_m.dm.ManejarClientError(origen, error);
}

bool VentaPos::registre_periodo(db::Transaction &tr, const Factura &f)
{
    // Called only when the exit is a subscription's, inside `almacene_factura`'s transaction.
    const auto &[id, periodo] = *m_salida->mensualidad;
    // The subscription is locked while its period is sold: two points of sale never sell the
    // same days of it.
    db::Statement lock(tr, QStringLiteral("select mens_estado from mensualidades where mens_id = ") + sqltext::number(id) +
                               QStringLiteral(" with lock"));
    lock.execute();
    db::Row row;
    QString refusal;
    // A subscription that is missing or not in state 'A' is refused.
    if (!lock.next(row) || row.at(0).toString() != QLatin1String("A")) {
        refusal = QStringLiteral("La mensualidad está cancelada.");
    } else {
        // A period whose invoice was annulled was never sold: its days are free again.
        const QString solapa = QStringLiteral(" from mensualidad_periodos p where p.mens_id = ") + sqltext::number(id) +
                               QStringLiteral(" and p.mepe_desde <= ") + sqltext::date(periodo.hasta) +
                               QStringLiteral(" and p.mepe_hasta >= ") + sqltext::date(periodo.desde);
        const QString vigente =
            QStringLiteral(" exists (select 1 from facturas v where v.fact_id = p.fact_id and v.fact_anulado = 'N')");
        // Two periods overlap when each starts on or before the other's end. Overlapping periods
        // whose invoice is annulled are deleted first, so only a live invoice's period refuses the
        // sale.
        db::Statement(tr, QStringLiteral("delete") + solapa + QStringLiteral(" and not") + vigente).execute();
        db::Statement otro(tr, QStringLiteral("select first 1 p.mepe_desde, p.mepe_hasta") + solapa + QStringLiteral(" and") +
                                   vigente);
        otro.execute();
        if (otro.next(row))
            refusal = QStringLiteral("La mensualidad ya tiene pagado el periodo del ") + Tfdm::fecha(row.at(0).toDate()) +
                      QStringLiteral(" al ") + Tfdm::fecha(row.at(1).toDate()) + u'.';
    }
    if (refusal.isEmpty())
        return true;
    // A refusal rolls back the whole transaction, so no invoice is written; `almacene_factura`
    // then returns false.
    tr.rollback();
    Dialogs::current().information(refusal + QStringLiteral(" No se grabó la factura de ") + f.nombre_cliente + u'.');
    return false;
}

bool VentaPos::almacene_factura()
{
    Salida &s = *m_salida;
    Factura f = s.factura;
    // Required header and line columns are checked before any transaction is opened.
    const QStringList faltan = filas::vacias(f.columnas(), {"PTVT_ID", "VEND_COD", "TERC_NIT", "FACT_NUMERO",
                                                          "FACT_FECHA", "FACT_IVAINC"});
    if (!faltan.isEmpty()) {
        reporte_vacios(QStringLiteral("CFactura"), faltan);
        return false;
    }
    for (const LineaFactura &l : f.lineas)
        if (const QStringList v = filas::vacias(l.columnas(), {"BODE_COD", "ARTI_COD"}); !v.isEmpty()) {
            reporte_vacios(QStringLiteral("CDetalle"), v);
            return false;
        }
    const Liquidacion &liq = s.liquidacion;
    try {
        db::Transaction tr(m_m.dm.Quorbit());
        // A subscription's exit locks its subscription; a stay's exit locks its stay. Either check
        // may roll back and return false.
        if (s.mensualidad) {
            if (!registre_periodo(tr, f))
                return false;
        } else {
            // The stay must still be open: another point of sale may have invoiced it, or the
            // occupancy board deleted it, since it was liquidated here. Locking it also keeps a
            // second exit of the same stay waiting until this one is decided.
            db::Statement stay(tr, QStringLiteral("select parq_factura, parq_anulado from parqueadero where parq_id = ") +
                                       sqltext::number(s.estadia.id) + QStringLiteral(" with lock"));
            stay.execute();
            db::Row row;
            // The stay must exist, have no invoice and not be annulled at the moment it is locked.
            if (!stay.next(row) || row.at(0).toInt() != 0 || !row.at(1).isNo()) {
                tr.rollback();
                Dialogs::current().information(QStringLiteral("El ingreso del vehículo ") + s.estadia.placa +
                                               QStringLiteral(" ya no está abierto. No se grabó la factura."));
                return false;
            }
        }
        // `f` is a copy of the sale's invoice, and its id is set by the time it is copied back
        // below.
        m_m.facturas.almacene(tr, f);
        if (s.mensualidad) {
            db::Statement(tr, QStringLiteral("insert into mensualidad_periodos (mens_id, mepe_desde, mepe_hasta, fact_id) "
                                             "values (") +
                                  sqltext::number(s.mensualidad->first) + u',' +
                                  sqltext::date(s.mensualidad->second.desde) + u',' +
                                  sqltext::date(s.mensualidad->second.hasta) + u',' + sqltext::number(f.id) + u')')
                .execute();
        } else {
            // The stay is closed with the liquidated exit: the times the charge was computed for.
            db::Statement(tr, QStringLiteral("UPDATE PARQUEADERO SET PARQ_FECFIN = ") + sqltext::date(liq.fecfin) +
                                  QStringLiteral(", PARQ_HORAFIN = ") + sqltext::time(liq.horafin) +
                                  QStringLiteral(", PARQ_CANT = ") + sqltext::number(liq.cant) +
                                  QStringLiteral(", PARQ_TARIFA = ") + sqltext::number(liq.prunit) +
                                  QStringLiteral(", PARQ_FACTURA = ") + sqltext::number(f.id) +
                                  QStringLiteral(" WHERE PARQ_ID = ") + sqltext::number(s.estadia.id))
                .execute();
            if (s.perdido)
                registre_perdido(tr, s.estadia.id, *s.perdido);
        }
        // The invoice, the close and any lost-ticket rows commit together.
        tr.commit();
    } catch (const db::DbError &e) {
        // A database error is reported and the exit stays open with nothing stored.
        m_m.dm.ENoManejada(e);
        return false;
    }
    // Only the id is copied back; the number the database gave is read later in `termine`.
    s.factura.id = f.id;
    m_ultima = Grabada{f.id, f.numero, false};
    return true;
}

void VentaPos::registre_perdido(db::Transaction &tr, qint64 parqId, const TiquetePerdido &p)
{
    // Both writes use the caller's transaction and commit or roll back with it.
    db::Statement(tr, QStringLiteral("UPDATE PARQUEADERO SET PARQ_RECLAMA_DOCUMENTO = ") + sqltext::text(p.documento) +
                          QStringLiteral(", PARQ_RECLAMA_NOMBRE = ") + sqltext::text(p.nombre) +
                          QStringLiteral(" WHERE PARQ_ID = ") + sqltext::number(parqId))
        .execute();
    // Who authorised it, beside the cashier who charged it.
    db::Statement(tr, QStringLiteral("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD, AUDI_USUARIO, "
                                     "AUDI_RAZON) VALUES (") +
                          codigo_sql(TipoDocumento::Ingreso) + u',' + sqltext::number(parqId) + u',' +
                          sqltext::text(tiqueteperdido::kOperacionAuditoria) + u',' + sqltext::text(p.autoriza) + u',' +
                          sqltext::text(m_m.dm.sesion().usuario) + u',' +
                          sqltext::text((QStringLiteral("Tiquete perdido de ") + p.placa + QStringLiteral(", autorizado por ") +
                                         p.autoriza + QStringLiteral("; reclama ") + p.documento + u' ' + p.nombre)
                                            .left(255)) +
                          u')')
        .execute();
}

// Links the receipt's detail to the invoice by id and number; it is called again once the stored
// number is known.
void VentaPos::pague(Recibo &r, const Factura &f)
{
    r.detalle.documento = f.id;
    r.detalle.numero = f.numero;
    r.concepto = QStringLiteral("Abono inicial factura ") + f.prefijo + f.numero;
}

// The paid amount only lowers the credit. A receipt paid 40000 on a 50000 credit records 40000,
// while one paid more keeps 50000.
void VentaPos::abone_lo_pagado(Recibo &r)
{
    Money pagado;
    for (const LineaPago &l : r.pagos)
        pagado += l.monto.value_or(Money());
    if (pagado < r.detalle.abono) {
        r.detalle.abono = pagado;
        r.monto = pagado;
    }
}

// Returns nothing, after a message, when a receipt with id 0 exists or no receipt prefix and
// counter are found.
std::optional<Recibo> VentaPos::prepare_recibo(const Factura &f, bool contado)
{
    db::Connection &c = m_m.dm.Quorbit();
    bool previo = false;
    QString prefijo;
    db::Row contador;
    {
        // The shared reads end before any message: none stays open while the cashier reads it.
        const db::Connection::SharedReads lecturas(c);
        // A receipt with id 0 stops the receipt, and the prefix is not looked for.
        previo = !c.queryFirst(QStringLiteral("SELECT RECA_ID FROM RECIBOS_CAJA WHERE RECA_ID = 0")).isEmpty();
        if (!previo) {
            const db::Row auth = c.queryFirst(QStringLiteral("select auto_prefrdc from autorizaciones where tido_cod = ") +
                                              codigo_sql(TipoDocumento::Factura) + QStringLiteral(" and pref_pre = ") +
                                              sqltext::text(f.prefijo));
            prefijo = auth.isEmpty() ? QString() : auth.at(0).toString();
        }
        // The counter is read only for a prefix found through the invoice prefix's authorisation.
        if (!prefijo.isEmpty())
            contador = c.queryFirst(QStringLiteral("select pref_actual, pref_auto from prefijos where tido_cod = ") +
                                    codigo_sql(TipoDocumento::ReciboCaja) + QStringLiteral(" and pref_pre = ") +
                                    sqltext::text(prefijo));
    }
    if (previo) {
        Dialogs::current().information(kReciboPrevio);
        return std::nullopt;
    }
    if (prefijo.isEmpty() || contador.isEmpty()) {
        Dialogs::current().information(kSinPrefijoRecibo);
        return std::nullopt;
    }

    Recibo r;
    // An empty cash register in the session leaves `r.caja` unset.
    if (!m_ctx.caja.isEmpty())
        r.caja = m_ctx.caja.toLongLong();
    r.prefijo = prefijo;
    // The prefix's current counter is the proposed receipt number.
    r.numero = contador.at(0).toString();
    r.fecha = f.fecha;
    r.monto = f.total;
    r.rtftemonto = f.rtftemonto;
    r.rtivamonto = f.rtivamonto;
    r.rticamonto = f.rticamonto;
    r.nit = f.nit;
    r.nombre_tercero = f.nombre_cliente;
    r.cobrador = m_ctx.vendedor;
    r.usuario = f.usuario;
    r.detalle.prefijo = f.prefijo;
    pague(r, f);
    r.detalle.abono = f.total;
    r.detalle.rtfte = f.rtftemonto;
    r.detalle.rtiva = f.rtivamonto;
    r.detalle.rtica = f.rticamonto;
    r.detalle.sucursal = f.sucursal;

    // The payment lines restart with the invoice total as what is to be paid.
    pagos.reinicie(f.total);
    pagos.fecha_trabajo = m_ctx.fecha_trabajo;
    pagos.banco_automatico = m_ctx.numeracion_formas_pago
                                 ? m_m.dm.configuracion(llaves::BancoFormasPago)
                                 : QString();
    // A cash receipt gets one payment line for the whole total, dated with the invoice; its form
    // is whatever a new line starts with.
    if (contado) {
        pagos.nueva();
        PagosRecibo::Linea &l = pagos.edicion();
        l.fecha = f.fecha;
        l.monto = f.total;
        l.iva = Money();
        pagos.poste();
        r.pagos = pagos.lineas();
    }
    return r;
}

bool VentaPos::almacene_recibo(Recibo &r)
{
    // An update conflict is retried with a fresh transaction, up to `kIntentos` times; any other
    // failure is reported and returns false.
    for (int intento = 1;; ++intento) {
        try {
            db::Transaction tr(m_m.dm.Quorbit());
            // Automatic payment numbers are taken under a lock of their forms, so that two points of
            // sale never give the same one.
            const std::vector<qint64> automaticas = pagos.formas_automaticas();
            if (!automaticas.empty()) {
                for (qint64 forma : automaticas) {
                    // A row is locked when it is fetched.
                    db::Statement lock(tr, QStringLiteral("select fopa_id from formas_pago where fopa_id = ") +
                                               sqltext::number(forma) + QStringLiteral(" with lock"));
                    lock.execute();
                    db::Row row;
                    // The row is fetched only so that the lock is taken; its value is not used.
                    lock.next(row);
                }
                pagos.renumere([&tr](const QString &banco, qint64 forma) {
                    db::Statement st(tr, QStringLiteral("select max(rcpa_numero) from recibos_caja_pago where rcpa_banco = ") +
                                             sqltext::text(banco) + QStringLiteral(" and rcpa_cuenta = '9999' and fopa_id = ") +
                                             sqltext::number(forma));
                    st.execute();
                    db::Row row;
                    return st.next(row) ? row.at(0).toString() : QString();
                });
            }
            // The lines are taken after renumbering, and the credit is then cut to what they pay.
            r.pagos = pagos.lineas();
            abone_lo_pagado(r);
            m_m.caja.almacene(tr, r);
            tr.commit();
            return true;
        } catch (const db::DbError &e) {
            if (e.kind() == db::ErrorKind::UpdateConflict && intento < kIntentos)
                continue;
            m_m.dm.ENoManejada(e);
            return false;
        }
    }
}

void VentaPos::abra_cajon(Cajon &cajon)
{
    // The money is taken and the invoice stored: a drawer that fails is reported, and the
    // receipt and the printing still follow.
    try {
        cajon.abra_cajon();
    } catch (const Cajon::Error &e) {
        m_m.dm.ENoManejada(e.message());
    }
}

// Runs only after `almacene_factura` succeeded. It always returns `Grabado` and ends the exit,
// with failures from here reported rather than undone.
VentaPos::Resultado VentaPos::termine(Cajon &cajon)
{
    Salida &s = *m_salida;
    // The invoice is stored and the stay closed: whatever fails from here on, the sale ends and
    // the cashier is told what is missing.
    std::optional<Recibo> recibo = s.en_formas ? s.recibo : std::nullopt;
    if (recibo) {
        recibo->detalle.documento = s.factura.id;
        recibo->pagos = pagos.lineas();
    }
    try {
        // The database numbered the invoice; from here on the sale holds the stored number.
        std::optional<Factura> stored;
        {
            const db::Connection::SharedReads lecturas(m_m.dm.Quorbit());
            stored = m_m.facturas.lea(s.factura.id);
        }
        if (stored) {
            s.factura.numero = stored->numero;
            s.factura.numok = stored->numok;
            // `m_ultima` was set by `almacene_factura`, so it is present here.
            m_ultima->numero = stored->numero;
        }
        if (al_almacenar) {
            // The payment means of the electronic document: the form that pays most of the invoice.
            qint64 forma = 1;
            std::optional<Money> mayor;
            for (const LineaPago &l : s.en_formas ? pagos.lineas() : std::vector<LineaPago>{})
                if (l.monto && (!mayor || *l.monto > *mayor)) {
                    mayor = l.monto;
                    forma = l.forma;
                }
            // Its failure is reported and the sale goes on: the owner resends the document.
            try {
                al_almacenar(s.factura.id, nombre_forma(forma), s.momento);
            } catch (...) {
                m_m.dm.ENoManejada(std::current_exception());
            }
        }
        const Factura &f = s.factura;
        // No money, no drawer and no receipt.
        if (f.total <= Money()) {
            Dialogs::current().information(kSinValorRecibo);
            cancele_salida();
            return Resultado::Grabado;
        }
        // The drawer opens before the receipt is stored, so a failed receipt does not keep the
        // money out.
        abra_cajon(cajon);
        if (!s.en_formas)
            recibo = prepare_recibo(f, true);
        if (recibo) {
            // The receipt carries the number the database gave the invoice.
            pague(*recibo, f);
            if (almacene_recibo(*recibo)) {
                m_ultima->recibo = true;
                m_recibo_pendiente.reset();
            } else {
                // The failed receipt is kept so that "F8" can store it later with the same payment
                // lines.
                m_recibo_pendiente = recibo;
                Dialogs::current().information(mensaje_sin_recibo(f));
            }
        }
    } catch (...) {
        m_m.dm.ENoManejada(std::current_exception());
        m_recibo_pendiente = recibo;
        Dialogs::current().information(mensaje_sin_recibo(s.factura));
    }
    cancele_salida();
    return Resultado::Grabado;
}

VentaPos::Resultado VentaPos::grabe_contado(Cajon &cajon)
{
    // Called in the wrong state, it changes nothing and returns `Sigue`.
    if (!m_salida || m_salida->en_formas)
        return Resultado::Sigue;
    // An amount received below the total keeps the cash panel open; nothing is stored.
    if (m_salida->recibido.value_or(Money()) < m_salida->factura.total) {
        Dialogs::current().information(kMenorQueFactura);
        return Resultado::Sigue;
    }
    if (!almacene_factura())
        return Resultado::Sigue;
    return termine(cajon);
}

// Moves a charged exit to the payment-forms panel, refusing a total of zero or less or an exit
// with no receipt.
bool VentaPos::pase_a_formas()
{
    if (!m_salida || m_salida->en_formas)
        return false;
    Salida &s = *m_salida;
    if (s.factura.total <= Money()) {
        Dialogs::current().information(kTotalCero);
        return false;
    }
    std::optional<Recibo> r = prepare_recibo(s.factura, false);
    if (!r)
        return false;
    s.recibo = std::move(r);
    s.en_formas = true;
    return true;
}

VentaPos::Resultado VentaPos::grabe_formas(Cajon &cajon)
{
    if (!m_salida || !m_salida->en_formas)
        return Resultado::Sigue;
    Salida &s = *m_salida;
    // No amount on any line means no payment form was given.
    const std::optional<Money> suma = pagos.suma();
    if (!suma) {
        Dialogs::current().information(kSinFormaPago);
        return Resultado::Sigue;
    }
    // With `recibido_menor` set in the session, the lines may pay less than the total; the receipt
    // then credits only what they pay.
    if (*suma < s.factura.total && !m_ctx.recibido_menor) {
        Dialogs::current().information(kMenorQueFactura);
        return Resultado::Sigue;
    }
    // What was received is what the payment lines say.
    s.factura.recibido = *suma;
    s.recibido = *suma;
    if (!almacene_factura())
        return Resultado::Sigue;
    return termine(cajon);
}

// ---------------------------------------------------------------- after a failure

std::optional<VentaPos::Grabada> VentaPos::ultima_factura()
{
    // The point of sale's invoice with the highest id under its prefix, marked as having a
    // receipt.
    const db::Row row = m_m.dm.Quorbit().queryFirst(
        QStringLiteral("select first 1 fact_id, fact_numero from facturas where ptvt_id = ") +
        sqltext::number(m_ctx.punto_venta.toLongLong()) + QStringLiteral(" and pref_pre = ") + sqltext::text(m_ctx.prefijo) +
        QStringLiteral(" order by fact_id desc"));
    if (row.isEmpty())
        return std::nullopt;
    return Grabada{row.at(0).toInt(), row.at(1).toString(), true};
}

bool VentaPos::grabe_recibo_pendiente()
{
    // Refused while an exit is in course, since `pagos` belongs to that exit.
    if (m_salida)
        return false;
    std::optional<Recibo> recibo;
    if (m_recibo_pendiente) {
        // The kept receipt is relinked to the invoice as it is stored now, and `pagos` is rebuilt
        // from its lines so they can be renumbered.
        recibo = m_recibo_pendiente;
        // The sale may have ended before the invoice's number was read back.
        if (const std::optional<Factura> f = m_m.facturas.lea(recibo->detalle.documento))
            pague(*recibo, *f);
        pagos.reinicie(recibo->monto);
        for (const LineaPago &l : recibo->pagos) {
            pagos.nueva();
            pagos.edicion() = l;
            pagos.poste();
        }
    } else {
        // The oldest positive, non-annulled invoice of this point of sale and prefix with no live
        // receipt.
        const db::Row row = m_m.dm.Quorbit().queryFirst(
            QStringLiteral("select first 1 f.fact_id from facturas f where f.ptvt_id = ") +
            sqltext::number(m_ctx.punto_venta.toLongLong()) + QStringLiteral(" and f.pref_pre = ") +
            sqltext::text(m_ctx.prefijo) +
            QStringLiteral(" and f.fact_anulado = 'N' and f.fact_total > 0 and not exists (select 1 from "
                           "recibos_caja_detalle d join recibos_caja r on r.reca_id = d.reca_id where d.rcde_tipodoc = ") +
            codigo_sql(TipoDocumento::Factura) +
            QStringLiteral(" and d.rcde_iddoc = f.fact_id and r.reca_anulado = 'N') order by f.fact_id"));
        const std::optional<Factura> f = row.isEmpty() ? std::nullopt : m_m.facturas.lea(row.at(0).toInt());
        if (!f) {
            Dialogs::current().information(kSinPendientes);
            return false;
        }
        // A receipt found this way is stored only after the cashier confirms, and it is paid in
        // cash.
        if (!Dialogs::current().askYesNo(QStringLiteral("La factura ") + f->prefijo + f->numero + QStringLiteral(" de ") +
                                        montos::pesos(f->total) +
                                        QStringLiteral(" no tiene recibo de caja. ¿Grabar su recibo pagado en efectivo?")))
            return false;
        recibo = prepare_recibo(*f, true);
    }
    // A failed store leaves `m_recibo_pendiente` as it was, so the same receipt can be tried
    // again.
    if (!recibo || !almacene_recibo(*recibo))
        return false;
    m_recibo_pendiente.reset();
    pagos.reinicie(Money());
    return true;
}
