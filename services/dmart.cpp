/*
 * Implements the article lookups that documents use: identity and state, units and conversion
 * factors, lots, stock checks, costs, weight and volume, and prices. Nearly every method builds
 * one SQL statement by joining literals formatted by sqltext with procedure or table names. It
 * runs the statement on the Quorbit connection of the shared Tfdm and reads named columns from the
 * first row or from each row. Results reach the caller through return values, QString
 * out-parameters or FieldRef targets, each written only on the paths noted below. Messages go
 * through Dialogs or the Tfdm warning and alert helpers, and llaves configuration keys choose
 * among the stock and price behaviours.
 */
#include "services/dmart.h"

#include "data/configuration.h"
#include "data/dm.h"
#include "data/sqltext.h"
#include "core/dialogs.h"
#include "services/redondeo.h"

using sqltext::text;

namespace {

// Formats money as a SQL numeric literal; used for the quantities passed to procedures.
QString number(db::Money value) { return sqltext::number(value); }

// True only for a value that is non-null and non-zero, so null and 0 both count as absent, as for
// ARTI_DTOMAX, PRAR_CONSUMO or MINIMO.
bool hasValue(const db::Value &v) { return !v.isNull() && v.toMoney() != db::Money(); }

} // namespace

// The TListprecios base is a provider over the whole LISTA_PRECIOS table, created with this object
// as its parent.
TfdmArt::TfdmArt(Tfdm &dm, QObject *parent)
    : QObject(parent),
      TListprecios(*fuentes::proveedor(dm, this, QStringLiteral("TListprecios"),
                                       QStringLiteral("SELECT * FROM LISTA_PRECIOS"))),
      m_dm(dm)
{
}

// Returns the stock connection held by the Tfdm, not the Quorbit connection that the other methods
// here query.
db::Connection &TfdmArt::Compania2() { return m_dm.existencias(); }


// ---- the article itself

bool TfdmArt::valide_articulo(const QString &code, FieldRef id, FieldRef descripcion, FieldRef unidad)
{
    // An empty code returns false before any query, with no message and no field written.
    if (code.isEmpty())
        return false;
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("select * from valide_articulo(") + text(code) + u')');
    // TIPO is trimmed before conversion. 0 is reported as not found, 1 and 2 are accepted, and any
    // other value returns false below without a message.
    const int tipo = toInteger(row.value(QStringLiteral("TIPO")).toString().trimmed());
    if (tipo == 0) {
        Dialogs::current().information(QStringLiteral("Código no encontrado"));
        return false;
    }
    if (tipo != 1 && tipo != 2)
        return false;
    // Fields are written only after the code is accepted. ID is always written; description and
    // unit are written only when the caller left them empty, so typed values are kept.
    id.assign(row.value(QStringLiteral("ID")).toString());
    // Any alert active on the clock's current date is shown each time an article is accepted.
    mostrar_alerta_articulo(code, reloj().date());
    if (descripcion.isEmpty())
        descripcion.assign(row.value(QStringLiteral("DESCRIPCION")).toString());
    if (unidad.isEmpty())
        unidad.assign(row.value(QStringLiteral("UNIDAD")).toString());
    // True only for an article whose LOTE is "L"; an accepted article without lots also returns
    // false.
    return row.value(QStringLiteral("LOTE")).toString() == QLatin1String("L");
}

bool TfdmArt::existe_articulo(const QString &code)
{
    if (code.isEmpty())
        return false;
    // Runs the same procedure as valide_articulo but shows nothing and writes nothing. TIPO is
    // compared as text, so only "1" and "2" after trimming count.
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("select * from valide_articulo(") + text(code) + u')');
    const QString tipo = row.value(QStringLiteral("TIPO")).toString().trimmed();
    return tipo == QLatin1String("1") || tipo == QLatin1String("2");
}

void TfdmArt::estado_articulo(const QString &code, QString &estado)
{
    if (code.isEmpty()) {
        // An empty code reports state A without a query; a code with no article row gives an empty
        // state.
        estado = QStringLiteral("A");
        return;
    }
    const db::Row row =
        m_dm.Quorbit().queryFirst(QStringLiteral("select esar_cod from articulo where arti_cod = ") + text(code));
    estado = row.isEmpty() ? QString() : row.at(0).toString();
}

QString TfdmArt::estado_articulo(const QString &code)
{
    QString estado;
    estado_articulo(code, estado);
    return estado;
}

bool TfdmArt::descvar_articulo(const QString &code)
{
    // An empty code answers true without a query.
    if (code.isEmpty())
        return true;
    const db::Row row =
        m_dm.Quorbit().queryFirst(QStringLiteral("select arti_desvar from articulo where arti_cod = ") + text(code));
    return row.value(QStringLiteral("ARTI_DESVAR")).isYes();
}

void TfdmArt::desc_articulo(const QString &code, QString &descripcion)
{
    // Cleared first, so an empty code and a missing article both leave an empty description.
    descripcion.clear();
    if (code.isEmpty())
        return;
    descripcion = m_dm.Quorbit().queryFirst(QStringLiteral("select arti_des from articulo where arti_cod = ") + text(code))
                      .value(QStringLiteral("ARTI_DES"))
                      .toString();
}

void TfdmArt::imptos_articulo(const QString &code, FieldRef iva, FieldRef consumo)
{
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("select taiv_porc, arti_consumo from articulo a, tarifa_iva t where a.taiv_cod = t.taiv_cod and "
                       "arti_cod = ") +
        text(code));
    // Both FieldRef targets are written on every call, from the first row of the article joined
    // with its VAT tariff.
    iva.assign(row.value(QStringLiteral("TAIV_PORC")).toMoney());
    consumo.assign(row.value(QStringLiteral("ARTI_CONSUMO")).toMoney());
}

void TfdmArt::imptos_articuloimp(const QString &code, FieldRef iva, FieldRef consumo, FieldRef arancel)
{
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("select taiv_porc, arti_consumo, arti_porcaran from articulo a, tarifa_iva t where a.taiv_cod = "
                       "t.taiv_cod and arti_cod = ") +
        text(code));
    iva.assign(row.value(QStringLiteral("TAIV_PORC")).toMoney());
    consumo.assign(row.value(QStringLiteral("ARTI_CONSUMO")).toMoney());
    // Same as imptos_articulo, plus the article's ARTI_PORCARAN written to arancel.
    arancel.assign(row.value(QStringLiteral("ARTI_PORCARAN")).toMoney());
}

void TfdmArt::mostrar_alerta_articulo(const QString &code, const QDate &fecha)
{
    const QString day = sqltext::date(fecha);
    // Only the first alert whose start and end dates enclose the day is shown; both bounds are
    // inclusive.
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("select aral_mensaje from articulo_alertas where arti_cod = ") +
                                                text(code) + QStringLiteral(" and aral_fechaini <= ") + day +
                                                QStringLiteral(" and aral_fechafin >= ") + day);
    if (!row.isEmpty())
        m_dm.mostrar_alerta(row.at(0).toString());
}

// ---- units

void TfdmArt::lista_unidades(const QString &code, QStringList &lista)
{
    lista.clear();
    // Cleared first, so a code with no units gives an empty list.
    for (const db::Row &row : m_dm.Quorbit().query(QStringLiteral("select * from unidades(") + text(code) + u')'))
        lista << row.value(QStringLiteral("UNIDAD")).toString();
}

void TfdmArt::valide_unidad(const QString &code, FieldRef unidad)
{
    const QString current = unidad.text();
    // Nothing is checked when either the code or the unit is empty.
    if (code.isEmpty() || current.isEmpty())
        return;
    const QList<db::Row> rows = m_dm.Quorbit().query(QStringLiteral("select * from unidades(") + text(code) + u')');
    for (const db::Row &row : rows)
        if (row.value(QStringLiteral("UNIDAD")).toString() == current)
            return;
    // A unit the article does not have is replaced by the first unit the procedure returns. When
    // the article has no units at all, the caller's unit is left as it was.
    if (!rows.isEmpty())
        unidad.assign(rows.first().value(QStringLiteral("UNIDAD")).toString());
}

std::optional<db::Money> TfdmArt::factor(const QString &procedure, const QString &code, const QString &unit)
{
    // procedure is spliced in as a name, and the callers here pass only FACTOR_UNIDAD_CANT or
    // FACTOR_UNIDAD_PRE. No row gives nullopt, so each caller picks its own default.
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("SELECT * FROM ") + procedure + u'(' + text(code) + u',' +
                                                text(unit) + u')');
    if (row.isEmpty())
        return std::nullopt;
    return row.value(QStringLiteral("FACTOR")).toMoney();
}

db::Money TfdmArt::factor_unidad(const QString &code, const QString &unit)
{
    // Falls back to 1 for empty arguments or a missing row, so a quantity multiplied by it stays
    // unchanged.
    if (code.isEmpty() || unit.isEmpty())
        return db::Money::fromInteger(1);
    return factor(QStringLiteral("FACTOR_UNIDAD_CANT"), code, unit).value_or(db::Money::fromInteger(1));
}

// ---- lots

void TfdmArt::lista_lotes(const QString &code, const QString &bodega, db::Money cantidad, QStringList &lista)
{
    lista.clear();
    for (const db::Row &row : m_dm.Quorbit().query(QStringLiteral("select * from lista_lotes(") + text(code) +
                                                 QStringLiteral(", ") + text(bodega) + QStringLiteral(", ") +
                                                 number(cantidad) + u')'))
        lista << row.value(QStringLiteral("LOTE")).toString();
}

db::Money TfdmArt::saldo_lote(const QString &code, const QString &bodega, const QString &lote)
{
    // An empty code or lot gives zero without a query; an empty warehouse is still passed on.
    if (code.isEmpty() || lote.isEmpty())
        return db::Money();
    return m_dm.Quorbit()
        .queryFirst(QStringLiteral("SELECT * FROM SALDO_LOTE(") + text(code) + u',' + text(bodega) + u',' + text(lote) +
                    u')')
        .value(QStringLiteral("SALDO"))
        .toMoney();
}

bool TfdmArt::bodega_lote(const QString &bodega)
{
    // True when the warehouse's BODE_LOTES flag reads as yes.
    return m_dm.Quorbit().queryFirst(QStringLiteral("SELECT BODE_LOTES FROM BODEGA WHERE BODE_COD = ") + text(bodega))
        .value(QStringLiteral("BODE_LOTES"))
        .isYes();
}

void TfdmArt::seleccione_lote(const QString &code, const QString &bodega, FieldRef cantidad, const QString &unit,
                              QString &lote)
{
    if (code.isEmpty())
        return;
    // The quantity is converted to base units before SELECCIONE_LOTE: 2 of a unit with factor 12
    // asks for a lot holding 24.
    const db::Money f = factor_unidad(code, unit);
    const db::Money base = cantidad.amount() * f;
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("SELECT * FROM SELECCIONE_LOTE(") + text(code) + u',' +
                                                text(bodega) + u',' + number(base) + u')');
    const QString found = row.value(QStringLiteral("LOTE")).toString();
    // A lot found by the procedure is returned and cantidad is left untouched.
    if (!found.isEmpty()) {
        lote = found;
        return;
    }
    const db::Row earlier =
        m_dm.Quorbit().queryFirst(QStringLiteral("SELECT * FROM FECHAS_ANTERIORES_LOTE(") + text(code) + u')');
    // When no earlier lot exists either, the warning is shown, the lot is cleared and the quantity
    // is set to zero.
    if (earlier.isEmpty()) {
        m_dm.mostrar_advertencia(QStringLiteral("No hay ningún lote para ese artículo."));
        lote.clear();
        cantidad.assign(db::Money());
        return;
    }
    m_dm.mostrar_advertencia(QStringLiteral("La existencia de cualquier lote de ") + code +
                             QStringLiteral(" es insuficiente. Se suguiere la cantidad máxima disponible."));
    // Otherwise the earlier lot is proposed and its balance is converted back to the caller's
    // unit: a SALDO of 30 with factor 12 suggests 2.5.
    lote = earlier.value(QStringLiteral("LOTE")).toString();
    cantidad.assign(earlier.value(QStringLiteral("SALDO")).toMoney() / f);
}

// ---- stock

bool TfdmArt::existencia_insuficiente(const QString &code, const QString &bodega, const QDate &fecha,
                                      db::Money cantidad, const QString &unit, bool reservado)
{
    // The right to see stock figures is checked for INVENTARIO when the session module is CARTERA,
    // and for the session module otherwise.
    const QString module = m_dm.sesion().modulo == QLatin1String("CARTERA") ? QStringLiteral("INVENTARIO") : m_dm.sesion().modulo;
    // Returns false only under the PROHIBIR settings and for a warehouse with no stock row. An
    // empty code or warehouse, an unknown article, one with ARTI_EXIST no, or one whose
    // ARTI_ENSAMBLE is anything but no returns true with no stock check.
    if (code.isEmpty() || bodega.isEmpty())
        return true;
    const db::Row article = m_dm.Quorbit().queryFirst(
        QStringLiteral("select arti_exist, arti_ensamble from articulo where arti_cod = ") + text(code));
    if (article.isEmpty() || article.value(QStringLiteral("ARTI_EXIST")).isNo() ||
        !article.value(QStringLiteral("ARTI_ENSAMBLE")).isNo())
        return true;
    // Stock is read in the caller's unit at the given date, filtered to the one warehouse.
    const db::Row stock = m_dm.Quorbit().queryFirst(QStringLiteral("SELECT * FROM EXISTENCIAS_UNIDAD(") + text(code) + u',' +
                                                  sqltext::date(fecha) + u',' + text(unit) +
                                                  QStringLiteral(") where bodega = ") + text(bodega));
    if (stock.isEmpty()) {
        Dialogs::current().information(QStringLiteral("El artículo nunca ha tenido existencia en la bodega."));
        return false;
    }
    const db::Money existencia = stock.value(QStringLiteral("EXISTENCIA")).toMoney();

    // A shortage follows the ExistenciaInsuficiente setting. AVISAR warns and returns true,
    // AVISARG shows a dialog and returns true, and PROHIBIR shows a dialog and returns false. Any
    // other value falls through to the checks below.
    if (cantidad > existencia) {
        const QString accion = m_dm.configuracion(llaves::ExistenciaInsuficiente);
        if (accion == QLatin1String("AVISAR") || accion == QLatin1String("AVISARG") ||
            accion == QLatin1String("PROHIBIR")) {
            const QString message = QStringLiteral("la existencia del artículo ") + code +
                                    QStringLiteral(" es insuficiente en la bodega ") + bodega;
            // The available quantity is added to the message only for users with the VerExistencia
            // right.
            const bool disponible = m_dm.valide_acceso(module, Derecho::VerExistencia);
            if (accion == QLatin1String("AVISAR")) {
                m_dm.mostrar_advertencia(message + (disponible ? QStringLiteral(". Disponible: ") +
                                                                     redondeo::con_miles(existencia)
                                                               : QString()));
                return true;
            }
            Dialogs::current().information(
                message + (disponible ? QStringLiteral("\nDisponible: ") + redondeo::con_miles(existencia) : QString()));
            return accion == QLatin1String("AVISARG");
        }
    }

    // Reserved stock is checked only when the caller asks. For example, 10 in stock with 7
    // reserved leaves 3, so a request for 5 applies the ExistenciaReservada setting: PROHIBIR
    // returns false, AVISAR warns and returns true, and other values continue.
    if (reservado) {
        const db::Money available = existencia - stock.value(QStringLiteral("RESERVADO")).toMoney();
        if (available < cantidad) {
            const QString accion = m_dm.configuracion(llaves::ExistenciaReservada);
            const QString message = QStringLiteral("La existencia del artículo ") + code + QStringLiteral(" está reservada.");
            if (accion == QLatin1String("PROHIBIR")) {
                const bool disponible = m_dm.valide_acceso(module, Derecho::VerExistencia);
                Dialogs::current().information(
                    message + (disponible ? QStringLiteral("\nDisponible: ") + redondeo::con_miles(available) : QString()));
                return false;
            }
            if (accion == QLatin1String("AVISAR")) {
                const bool disponible = m_dm.valide_acceso(module, Derecho::VerExistencia);
                m_dm.mostrar_advertencia(
                    message + (disponible ? QStringLiteral(" Disponible: ") + redondeo::con_miles(available) : QString()));
                return true;
            }
        }
    }

    // With AvisarBajoMinimo on, a present, non-zero MINIMO warns when the remaining stock would
    // fall below it: 10 in stock less 4 leaves 6, which is under a minimum of 8.
    if (m_dm.opcion(llaves::AvisarBajoMinimo)) {
        const db::Row minimum = m_dm.Quorbit().queryFirst(QStringLiteral("select * from minimo_articulo(") + text(code) +
                                                        u',' + sqltext::date(fecha) + u',' + text(bodega) + u')');
        const db::Value minimo = minimum.value(QStringLiteral("MINIMO"));
        if (hasValue(minimo) && existencia - cantidad < minimo.toMoney())
            m_dm.mostrar_advertencia(QStringLiteral("La existencia quedará bajo el mínimo."));
    }
    return true;
}

db::Money TfdmArt::existencia_disponible(const QString &code, const QString &bodega, const QDate &fecha,
                                         const QString &unit)
{
    // An empty code or warehouse gives zero without a query.
    if (code.isEmpty() || bodega.isEmpty())
        return db::Money();
    const db::Row stock = m_dm.Quorbit().queryFirst(QStringLiteral("SELECT * FROM EXISTENCIAS_UNIDAD(") + text(code) + u',' +
                                                  sqltext::date(fecha) + u',' + text(unit) +
                                                  QStringLiteral(") where bodega = ") + text(bodega));
    if (stock.isEmpty()) {
        Dialogs::current().information(QStringLiteral("El artículo nunca ha tenido existencia en la bodega."));
        return db::Money();
    }
    const db::Money existencia = stock.value(QStringLiteral("EXISTENCIA")).toMoney();
    // Negative stock is reported as zero.
    return existencia > db::Money() ? existencia : db::Money();
}

void TfdmArt::maximo_articulo(const QString &code, const QString &bodega, const QDate &fecha, db::Money cantidad)
{
    // A zero quantity skips the check.
    if (code.isEmpty() || cantidad == db::Money())
        return;
    const db::Value exceso = m_dm.Quorbit()
                                 .queryFirst(QStringLiteral("select * from maximo_articulo(") + text(code) + u',' +
                                             sqltext::date(fecha) + u',' + text(bodega) + u',' + number(cantidad) + u')')
                                 .value(QStringLiteral("EXCESO"));
    // Only a positive EXCESO produces the message, which shows EXCESO's own text.
    if (exceso.toMoney() > db::Money())
        Dialogs::current().information(QStringLiteral("El artículo ") + code +
                                       QStringLiteral(" quedará por encima del máximo recomendado en ") +
                                       exceso.toString() + QStringLiteral(" unidades."));
}

// ---- costs, weight, lookups

db::Money TfdmArt::ultimo_costo(const QString &code, const QString &unit, const QDate &fecha)
{
    // An empty code or unit gives zero without a query.
    if (code.isEmpty() || unit.isEmpty())
        return db::Money();
    return m_dm.Quorbit()
        .queryFirst(QStringLiteral("SELECT * FROM ULTIMO_COSTO(") + text(code) + u',' + sqltext::date(fecha) + u',' +
                    text(unit) + u')')
        .value(QStringLiteral("UCOSTO"))
        .toMoney();
}

db::Money TfdmArt::costo_promedio(const QString &code, const QString &unit, const QDate &fecha)
{
    // An empty code or unit gives zero without a query.
    if (code.isEmpty() || unit.isEmpty())
        return db::Money();
    return m_dm.Quorbit()
        .queryFirst(QStringLiteral("SELECT * FROM COSTO_PROMEDIO_UNIDAD(") + text(code) + u',' + sqltext::date(fecha) +
                    u',' + text(unit) + u')')
        .value(QStringLiteral("COSTO"))
        .toMoney();
}

void TfdmArt::utilidad_doc(const QString &code, const QString &unit, const QDate &fecha, db::Money cantidad,
                           db::Money precio, FieldRef costo, FieldRef utilidad, const QString &iva)
{
    // The average cost is written to costo first. When iva reads as yes, it is raised by the
    // tariff percentage and written again.
    db::Money cost = costo_promedio(code, unit, fecha);
    costo.assign(cost);
    if (db::isYes(iva)) {
        const db::Money p = m_dm.Quorbit()
                                .queryFirst(QStringLiteral("select taiv_porc, arti_consumo from articulo a, tarifa_iva t "
                                                           "where a.taiv_cod = t.taiv_cod and arti_cod = ") +
                                            text(code))
                                .value(QStringLiteral("TAIV_PORC"))
                                .toMoney();
        // A cost of 100 with a 19 percent rate becomes 119.
        cost = cost * (db::Money::fromInteger(1) + p / db::Money::fromInteger(100));
        costo.assign(cost);
    }
    // costo is read back from the field, so the profit uses the cost just assigned: price 150,
    // cost 119 and quantity 3 give 93.
    utilidad.assign((precio - costo.amount()) * cantidad);
}

bool TfdmArt::tiene_movimiento(const QString &code)
{
    // True when the article has at least one row in movimiento_articulo.
    return m_dm.Quorbit().queryFirst(QStringLiteral("select count(*) from movimiento_articulo where arti_cod = ") + text(code))
               .at(0)
               .toInt() > 0;
}

void TfdmArt::peso_y_volumen(const QString &code, const QString &unit, db::Money cantidad, FieldRef peso, FieldRef volumen)
{
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("select arti_peso, arti_ancho,arti_largo,arti_alto from articulo where arti_cod = ") + text(code));
    // An unknown article writes 0 to both targets.
    if (row.isEmpty()) {
        peso.assign(0.0);
        volumen.assign(0.0);
        return;
    }
    const db::Money f = factor_unidad(code, unit);
    const db::Money thousand = db::Money::fromInteger(1000);
    // The quantity is taken to base units first, and each result is divided by 1000: weight 500
    // with 2 units of factor 12 gives 500 × 24 / 1000 = 12.
    const db::Money units = cantidad * f;
    const db::Value w = row.value(QStringLiteral("ARTI_PESO"));
    peso.assign(w.isNull() ? 0.0 : (w.toMoney() * units / thousand).toDouble());
    const db::Value a = row.value(QStringLiteral("ARTI_ANCHO"));
    const db::Value l = row.value(QStringLiteral("ARTI_LARGO"));
    const db::Value h = row.value(QStringLiteral("ARTI_ALTO"));
    // Volume needs all three dimensions, and any null one gives 0; a null weight zeroes only peso.
    if (a.isNull() || l.isNull() || h.isNull())
        volumen.assign(0.0);
    else
        volumen.assign((a.toMoney() * l.toMoney() * h.toMoney() * units / thousand).toDouble());
}

void TfdmArt::stand_articulo(const QString &code, const QString &bodega, QString &stand)
{
    stand = m_dm.Quorbit()
                .queryFirst(QStringLiteral("SELECT STAND_COD FROM STANDS WHERE ARTI_COD = ") + text(code) +
                            QStringLiteral(" AND STAND_BODEGA = ") + text(bodega))
                .value(QStringLiteral("STAND_COD"))
                .toString();
}

void TfdmArt::barras_articulo(const QString &code, QString &barras)
{
    // first 1 with no ordering, so when an article has several barcodes the database picks which
    // one comes back.
    barras = m_dm.Quorbit()
                 .queryFirst(QStringLiteral("select first 1 coba_cod from barras_articulo where arti_cod = ") + text(code))
                 .value(QStringLiteral("COBA_COD"))
                 .toString();
}

db::Money TfdmArt::descuento_articulo(const QString &code)
{
    const db::Value v = m_dm.Quorbit().queryFirst(QStringLiteral("select arti_dtomax from articulo a where arti_cod = ") +
                                                text(code))
                            .value(QStringLiteral("ARTI_DTOMAX"));
    // A null or zero maximum discount is read as 100.
    return hasValue(v) ? v.toMoney() : db::Money::fromInteger(100);
}

int TfdmArt::lista_listas(const QString &code, const QString &flag, const QDate &fecha, QStringList &lista)
{
    lista.clear();
    // The procedure receives the date, a fixed 0, the flag, the clock's current time and the
    // session branch.
    const QList<db::Row> rows = m_dm.Quorbit().query(
        QStringLiteral("select * from listas_articulo(") + text(code) + u',' + sqltext::date(fecha) +
        QStringLiteral(", 0,") + text(flag) + u',' + sqltext::time(reloj().time()) + u',' +
        QString::number(m_dm.sesion().sucursal) + QStringLiteral(") order by codlista"));
    for (const db::Row &row : rows)
        lista << row.value(QStringLiteral("NOMLISTA")).toString();
    // The names go to lista in codlista order. The return value is the CODLISTA of the first row,
    // the lowest code, or 0 when the article has no lists.
    return rows.isEmpty() ? 0 : int(rows.first().value(QStringLiteral("CODLISTA")).toInt());
}

// ---- prices

db::Money TfdmArt::redondeo_a_cincuenta(db::Money price, db::Money factor) { return redondeo::a_cincuenta(price, factor); }

int TfdmArt::redondeo()
{
    // The RedondeoPrecios integer setting, which the price methods pass as d to redondeo::precio.
    return m_dm.entero(llaves::RedondeoPrecios);
}

db::Money TfdmArt::aplique(const db::Row &row, const QString &code, const QString &unit, int d, db::Money divisor,
                           FieldRef consumo)
{
    // A divisor of 0 or 1 leaves price and tax as stored; any other divides both, so a price of
    // 1000 with divisor 4 becomes 250.
    db::Money fijo = row.value(QStringLiteral("PRAR_FIJO")).toMoney();
    const db::Value stored = row.value(QStringLiteral("PRAR_CONSUMO"));
    db::Money tax = stored.toMoney();
    if (divisor != db::Money() && divisor != db::Money::fromInteger(1)) {
        fijo = fijo / divisor;
        tax = tax / divisor;
    }
    // consumo is written here only when the stored tax is present and non-zero.
    if (hasValue(stored))
        consumo.assign(tax);
    const std::optional<db::Money> g = factor(QStringLiteral("FACTOR_UNIDAD_PRE"), code, unit);
    // The FACTOR_UNIDAD_PRE factor is passed to the rounding only when the procedure returns a
    // row; otherwise the rounding gets null.
    return redondeo::precio(fijo, g ? &*g : nullptr, d);
}

db::Money TfdmArt::precio(const QString &code, const QString &unit, int lista, FieldRef consumo, db::Money cantidad,
                          int punto_venta, db::Money divisor, Busqueda busqueda, const QDate &fecha)
{
    // An empty code or unit gives zero and leaves consumo unwritten.
    if (code.isEmpty() || unit.isEmpty())
        return db::Money();
    const int d = redondeo();
    const QDateTime now = reloj();

    // For the Hoy search, a list whose weekday and hour window cover the current moment replaces
    // the caller's lista.
    if (busqueda == Busqueda::Hoy) {
        const db::Row day = m_dm.Quorbit().queryFirst(
            QStringLiteral("select lipr_cod from lista_precios where lipr_diasem = ") +
            QString::number(now.date().dayOfWeek()) + QStringLiteral(" and lipr_horaini <= ") +
            sqltext::time(now.time()) + QStringLiteral(" and lipr_horafin >= ") + sqltext::time(now.time()));
        if (!day.isEmpty())
            lista = int(day.at(0).toInt());
    }

    // With PrecioMinimoPorCantidad on, the lowest non-zero fixed price is tried first, taken among
    // lists whose minimum quantity lies between 0.01 and the requested quantity in base units. The
    // ListaPreciosFijos list is left out of that search, and the whole search is skipped when
    // lista equals that list and the setting is non-zero.
    if (m_dm.opcion(llaves::PrecioMinimoPorCantidad)) {
        const int fija = m_dm.entero(llaves::ListaPreciosFijos);
        if (fija == 0 || lista != fija) {
            const db::Money q = factor(QStringLiteral("FACTOR_UNIDAD_CANT"), code, unit).value_or(db::Money::fromInteger(1));
            const QString b = number(cantidad * q);
            const int s = m_dm.sesion().sucursal;
            QString sql = QStringLiteral("select min(prar_fijo) PRAR_FIJO, min(prar_consumo) PRAR_CONSUMO from "
                                         "precios_articulo p, lista_precios l");
            const QString common = QStringLiteral(" where l.lipr_cod = p.lipr_cod and arti_cod = ") + text(code) +
                                   QStringLiteral(" and prar_fijo <> 0 and prar_cantmin >= 0.01 and prar_cantmin <= ") + b;
            // With a session branch, lists of that branch or of branch 0 qualify. Without one, the
            // branch comes from the punto_venta row, and lists with a null or 0 branch also
            // qualify.
            if (s != 0)
                sql += common + QStringLiteral(" and ((l.sucu_id = ") + QString::number(s) +
                       QStringLiteral(") or (l.sucu_id = 0))");
            else
                sql += QStringLiteral(", punto_venta v") + common + QStringLiteral(" and ((l.sucu_id = v.sucu_id and v.ptvt_id = ") +
                       QString::number(punto_venta) + QStringLiteral(") or (l.sucu_id is null) or (l.sucu_id = 0))");
            // The Vigentes search with SoloListasVigentes on filters by date range, hour window
            // and weekday. The Hoy search filters on the list's dates for today. The General
            // search adds neither filter.
            const bool vigentes = busqueda == Busqueda::Vigentes && m_dm.opcion(llaves::SoloListasVigentes);
            if (vigentes) {
                const QString day = sqltext::date(fecha);
                const QString time = sqltext::time(now.time());
                // The in-force filter closes every parenthesis it opens.
                sql += QStringLiteral(" and ((FECINI <= ") + day + QStringLiteral(") AND (FECFIN >= ") + day +
                       QStringLiteral(") AND (HORAINI <= ") + time + QStringLiteral(") AND (HORAFIN >= ") + time +
                       QStringLiteral(" ) AND ((DIASEM = 0) or (DIA = ") + QString::number(now.date().dayOfWeek()) +
                       QStringLiteral(")))");
            } else if (busqueda == Busqueda::Hoy) {
                const QString today = sqltext::date(now.date());
                sql += QStringLiteral(" and l.lipr_fecini <= ") + today + QStringLiteral(" and l.lipr_fecfin >= ") + today;
            }
            // The fixed list is excluded even when ListaPreciosFijos is 0.
            sql += QStringLiteral(" and p.lipr_cod <> ") + QString::number(fija);
            const db::Row row = m_dm.Quorbit().queryFirst(sql);
            // min() without grouping yields one row, so a null PRAR_FIJO means no list qualified,
            // and the price falls back to the caller's list.
            if (!row.isEmpty() && !row.value(QStringLiteral("PRAR_FIJO")).isNull())
                return aplique(row, code, unit, d, divisor, consumo);
        }
    }

    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("select prar_fijo, prar_consumo from precios_articulo "
                                                               "where arti_cod = ") +
                                                text(code) + QStringLiteral(" and lipr_cod = ") + QString::number(lista));
    // No price for the article in that list gives zero and leaves consumo unwritten.
    if (row.isEmpty())
        return db::Money();
    const db::Money price = aplique(row, code, unit, d, divisor, consumo);
    const db::Value stored = row.value(QStringLiteral("PRAR_CONSUMO"));
    // consumo is written again here: from PRAR_CONSUMO as stored when it is present and non-zero,
    // otherwise from the article's ARTI_CONSUMO. This direct path therefore always writes it.
    if (hasValue(stored)) {
        consumo.assign(stored.toMoney());
    } else {
        const db::Row article = m_dm.Quorbit().queryFirst(
            QStringLiteral("select arti_precio prar_fijo, arti_consumo prar_consumo from articulo where arti_cod = ") +
            text(code));
        consumo.assign(article.value(QStringLiteral("PRAR_CONSUMO")).toMoney());
    }
    return price;
}

db::Money TfdmArt::precio_articulo(const QString &code, const QString &unit, int lista, FieldRef consumo,
                                   db::Money cantidad, int punto_venta, db::Money divisor)
{
    // General search: no weekday list and no date filter.
    return precio(code, unit, lista, consumo, cantidad, punto_venta, divisor, Busqueda::General, QDate());
}

db::Money TfdmArt::precio_articulo_fecha(const QString &code, const QString &unit, int lista, FieldRef consumo,
                                         db::Money cantidad, int punto_venta, db::Money divisor, const QDate &fecha)
{
    // Vigentes search; the date filters only when SoloListasVigentes is on.
    return precio(code, unit, lista, consumo, cantidad, punto_venta, divisor, Busqueda::Vigentes, fecha);
}

db::Money TfdmArt::precio_articulo_pos(const QString &code, const QString &unit, int lista, FieldRef consumo,
                                       db::Money cantidad, int punto_venta)
{
    // Hoy search with no divisor, so prices are never divided.
    return precio(code, unit, lista, consumo, cantidad, punto_venta, db::Money(), Busqueda::Hoy, QDate());
}

db::Money TfdmArt::precio_minimo(const QString &code, const QString &unit, const QString &iva, db::Money divisor)
{
    const int d = redondeo();
    const db::Row row = m_dm.Quorbit().queryFirst(
        QStringLiteral("SELECT taiv_porc, arti_consumo, arti_precio FROM articulo a, tarifa_iva t where a.taiv_cod = "
                       "t.taiv_cod and arti_cod = ") +
        text(code));
    const db::Money p = row.value(QStringLiteral("TAIV_PORC")).toMoney();
    const db::Money c = row.value(QStringLiteral("ARTI_CONSUMO")).toMoney();
    // ARTI_PRECIO is divided as in aplique. When iva reads as yes, it is raised by the tariff and,
    // under ImpoconsumoEnBase, increased by the consumption tax per base unit. For example, 1000
    // with divisor 2 and 19 percent gives 595, plus 12 × ARTI_CONSUMO for a factor of 12.
    db::Money x = row.value(QStringLiteral("ARTI_PRECIO")).toMoney();
    if (divisor != db::Money() && divisor != db::Money::fromInteger(1))
        x = x / divisor;
    if (db::isYes(iva)) {
        x = x * (db::Money::fromInteger(1) + p / db::Money::fromInteger(100));
        if (m_dm.opcion(llaves::ImpoconsumoEnBase)) {
            const db::Money q =
                factor(QStringLiteral("FACTOR_UNIDAD_CANT"), code, unit).value_or(db::Money::fromInteger(1));
            x = x + q * c;
        }
    }
    // Rounded with no unit factor, using the RedondeoPrecios setting.
    return redondeo::precio(x, nullptr, d);
}
