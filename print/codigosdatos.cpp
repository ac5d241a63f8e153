/*
 * Answers the codes of print formats for invoices, credit notes and entry tickets. Each lookup
 * takes a code, the row being printed and whether that row is a detail line, and gives the value
 * to print, or nothing for a code it does not know. Invoice codes are tried in order: the column
 * tables, then computed codes, then note codes, then the company codes shared with the ticket. A
 * ContextoDocumento built from the central data module carries the user, the company or branch
 * data and the amount-in-words function. The closures from lookup() capture `this`, so the codes
 * object must outlive every use of its lookup.
 */
#include "print/codigosdatos.h"

#include "data/codigotiquete.h"
#include "data/dm.h"
#include "data/tiposdocumento.h"
#include "print/codigobarras.h"
#include "services/mensualidades.h"

#include <QLocale>

namespace {

using Style = CodeValue::Style;

// col renders a column as text through the format renderer, val gives the raw value for CodeValue
// to format, and money reads the column as db::Money.
QString col(const db::Row &row, const char *name) { return FormatRenderer::texto(row.value(QLatin1String(name))); }
db::Value val(const db::Row &row, const char *name) { return row.value(QLatin1String(name)); }
db::Money money(const db::Row &row, const char *name) { return row.value(QLatin1String(name)).toMoney(); }

// Codes that print one column of the row as text.
const QHash<QString, const char *> &columnas_texto_factura()
{
    // Built once on the first call. The key is the code as it appears in a format; the value is
    // the column of the invoice header row it prints.
    static const QHash<QString, const char *> table = {
        {QStringLiteral("PREFIJO"), "PREF"},
        {QStringLiteral("NUMERO"), "NUMERO"},
        {QStringLiteral("FECHA"), "FECHA"},
        {QStringLiteral("VENCE"), "VENCE"},
        {QStringLiteral("VEHICULO"), "VEHICULO"},
        {QStringLiteral("TIPO VEHICULO"), "TIPOVH"},
        {QStringLiteral("HORA INICIO"), "HORAINI"},
        {QStringLiteral("HORA FINAL"), "HORAFIN"},
        {QStringLiteral("DIAS VENCE"), "DIASVENCE"},
        {QStringLiteral("CONTADO CREDITO"), "CONTCRED"},
        {QStringLiteral("NIT"), "NIT"},
        {QStringLiteral("TERCERO NOMBRE"), "NOMTERCERO"},
        {QStringLiteral("DV"), "DV"},
        {QStringLiteral("TERCERO DIRECCION"), "DIRECCION"},
        {QStringLiteral("TERCERO CIUDAD"), "CIUDAD"},
        {QStringLiteral("TERCERO TELEFONO"), "TELEFONO"},
        {QStringLiteral("TERCERO CONTACTO"), "CONTACTO"},
        {QStringLiteral("TERCERO FAX"), "FAX"},
        {QStringLiteral("CLIENTE CODIGO"), "CODIGOCL"},
        {QStringLiteral("ZONA CODIGO"), "ZONACOD"},
        {QStringLiteral("ZONA NOMBRE"), "ZONANOM"},
        {QStringLiteral("VENDEDOR"), "VENDEDOR"},
        {QStringLiteral("NOMBRE VENDEDOR"), "NOMVENDEDOR"},
        {QStringLiteral("PUNTO DE VENTA"), "PUNTOVTA"},
        {QStringLiteral("NOMBRE PUNTO VENTA"), "NOMPUNTOVTA"},
        {QStringLiteral("BODEGA"), "CODBODEGA"},
        {QStringLiteral("NOMBRE BODEGA"), "NOMBODEGA"},
        {QStringLiteral("NUMERO AUTORIZACION"), "AUTORIZACION"},
        {QStringLiteral("DESPACHAR A"), "DESPACHO"},
        {QStringLiteral("TRANSPORTADOR"), "TRANSPORTADOR"},
        {QStringLiteral("OBSERVACIONES"), "OBS"},
        {QStringLiteral("COTIZACION"), "COTIZACION"},
        {QStringLiteral("PEDIDO"), "PEDIDO"},
        {QStringLiteral("REMISION"), "REMISION"},
        {QStringLiteral("COMISION_PORCENTAJE"), "COMIPORC"},
        {QStringLiteral("COMISION_MONTO"), "COMIMONTO"},
        {QStringLiteral("DESCUENTO FINANCIERO FECHA"), "FECHADTO"},
        {QStringLiteral("HORA REGISTRO"), "HORA"},
        {QStringLiteral("FORMA PAGO 1"), "FORMAPAGO1"},
        {QStringLiteral("FORMA PAGO 2"), "FORMAPAGO2"},
        {QStringLiteral("FORMA PAGO 3"), "FORMAPAGO3"},
    };
    return table;
}

// Header columns printed as money; por_pagina prints an empty "MONTO PAGO n" when its column is
// null.
const QHash<QString, const char *> &columnas_moneda_factura()
{
    static const QHash<QString, const char *> table = {
        {QStringLiteral("SUBTOTAL"), "SUBTOTAL"},
        {QStringLiteral("DESCUENTO PIE MONTO"), "DTOMONTO"},
        {QStringLiteral("VALOR ADICIONAL"), "ADICIONAL"},
        {QStringLiteral("IVA TOTAL"), "IVAMONTO"},
        {QStringLiteral("RETEFUENTE MONTO"), "RTEFTEMONTO"},
        {QStringLiteral("RETENCION IVA MONTO"), "RTEIVAMONTO"},
        {QStringLiteral("RETENCION ICA MONTO"), "RTEICAMONTO"},
        {QStringLiteral("VALOR EXTRA"), "EXTRA"},
        {QStringLiteral("DESCUENTO FINANCIERO PORC."), "DTOFPORC"},
        {QStringLiteral("DESCUENTO FINANCIERO MONTO"), "DTOFMONTO"},
        {QStringLiteral("TOTAL FACTURA"), "TOTALFAC"},
        {QStringLiteral("TOTAL A PAGAR"), "TOTALPAGAR"},
        {QStringLiteral("TOTAL CONSUMO"), "TOTCONSUMO"},
        {QStringLiteral("SUMA EXENTOS"), "SUMAEX"},
        {QStringLiteral("SUMA TARIFA 1"), "SUMA1"},
        {QStringLiteral("SUMA TARIFA 2"), "SUMA2"},
        {QStringLiteral("SUMA TARIFA 3"), "SUMA3"},
        {QStringLiteral("SUMA GRAVADOS"), "SUMAGR"},
        {QStringLiteral("IVA TARIFA 1"), "IVA1"},
        {QStringLiteral("IVA TARIFA 2"), "IVA2"},
        {QStringLiteral("IVA TARIFA 3"), "IVA3"},
        {QStringLiteral("RECIBIDO"), "RECIBIDO"},
        {QStringLiteral("CAMBIO"), "CAMBIO"},
        {QStringLiteral("MONTO PAGO 1"), "MONTOPAGO1"},
        {QStringLiteral("MONTO PAGO 2"), "MONTOPAGO2"},
        {QStringLiteral("MONTO PAGO 3"), "MONTOPAGO3"},
        {QStringLiteral("PUNTOS CLIENTE"), "PUNTOS"},
        {QStringLiteral("PUNTOS ACUMULADOS"), "PUNTOSACUM"},
        {QStringLiteral("PUNTOS POR VENCER"), "PUNTOSVENC"},
    };
    return table;
}

// Header percentages, printed as plain numbers rather than money.
const QHash<QString, const char *> &columnas_simples_factura()
{
    static const QHash<QString, const char *> table = {
        {QStringLiteral("DESCUENTO PIE PORCENTAJE"), "DTOPORC"},
        {QStringLiteral("RETEFUENTE PORCENTAJE"), "RTEFTEPORC"},
        {QStringLiteral("RETENCION IVA PORCENTAJE"), "RTEIVAPORC"},
        {QStringLiteral("RETENCION ICA PORCENTAJE"), "RTEICAPORC"},
    };
    return table;
}

// Columns of the invoice's detail rows, consulted only when the lookup is asked for a detail line.
const QHash<QString, const char *> &columnas_texto_linea()
{
    static const QHash<QString, const char *> table = {
        {QStringLiteral("ARTICULO CODIGO"), "ARTICULO"},
        {QStringLiteral("ARTICULO DESCRIPCION"), "ARTIDES"},
        {QStringLiteral("NUMERO ITEM"), "ITEM"},
        {QStringLiteral("ARTICULO CODIGO BARRAS"), "CODBAR"},
        {QStringLiteral("LOTE"), "LOTE"},
        {QStringLiteral("LOTE VENCE"), "VLOTE"},
        {QStringLiteral("UNIDAD"), "UNIDAD"},
        {QStringLiteral("LISTA PRECIOS"), "LISTAPR"},
        {QStringLiteral("REFERENCIA ITEM"), "REFITEM"},
        {QStringLiteral("BODEGA ITEM"), "BODITEM"},
        {QStringLiteral("ARTICULO GRUPO"), "GRUPO"},
        {QStringLiteral("ARTICULO SUBGRUPO"), "SUBGRUPO"},
        {QStringLiteral("ARTICULO MARCA"), "MARCA"},
        {QStringLiteral("GRUPO NOMBRE"), "NOMGRUPO"},
        {QStringLiteral("SUBGRUPO NOMBRE"), "NOMSUBG"},
        {QStringLiteral("MARCA NOMBRE"), "NOMMARCA"},
        {QStringLiteral("ARTICULO PESO"), "PESO"},
        {QStringLiteral("ARTICULO ANCHO"), "ANCHO"},
        {QStringLiteral("ARTICULO ALTO"), "ALTO"},
        {QStringLiteral("ARTICULO LARGO"), "LARGO"},
    };
    return table;
}

// Numeric columns of the detail rows, printed with CodeValue::numero.
const QHash<QString, const char *> &columnas_simples_linea()
{
    static const QHash<QString, const char *> table = {
        {QStringLiteral("CANTIDAD"), "CANT"},
        {QStringLiteral("PRECIO UNITARIO"), "PRUNIT"},
        {QStringLiteral("DESCUENTO ITEM PORCENTAJE"), "DTOITPORC"},
        {QStringLiteral("DESCUENTO ITEM MONTO"), "DTOITMONTO"},
        {QStringLiteral("PRECIO NETO"), "PRNETO"},
        {QStringLiteral("IVA ITEM PORCENTAJE"), "IVAPORC"},
        {QStringLiteral("IVA ITEM MONTO"), "IVAITMONTO"},
        {QStringLiteral("IMPOCONSUMO ITEM"), "CONSUMO"},
        {QStringLiteral("SUBTOTAL ITEM"), "SUBTOTIT"},
        {QStringLiteral("TOTAL ITEM"), "TOTAL"},
    };
    return table;
}

// The column a code of `table` prints; null for a code the table does not hold.
const char *columna_de(const QHash<QString, const char *> &table, const QString &code) { return table.value(code); }

// Empty text when the context carries no letras function, as in a context not built through
// ContextoDocumento::de.
QString words(const ContextoDocumento &context, db::Money amount)
{
    return context.letras ? context.letras(amount) : QString();
}

} // namespace

// An invalid date prints empty. Otherwise the weekday, month name, day and year are written in the
// default QLocale, so their language follows the application's locale.
QString fecha_letras(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QLocale().toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}

// The company's fields are read only when its cursor is open, not empty and not past its end;
// otherwise they stay empty.
ContextoDocumento ContextoDocumento::de(Tfdm &dm)
{
    ContextoDocumento c;
    c.usuario = dm.sesion().usuario;
    c.nombre_usuario = dm.sesion().nombre_usuario;
    if (dm.CCompania().isOpen() && !dm.CCompania().isEmpty() && !dm.CCompania().eof()) {
        c.nombre_compania = dm.CCompania().value(QStringLiteral("COM_NOMBRE")).toString();
        c.direccion_compania = dm.CCompania().value(QStringLiteral("COMP_DIR")).toString();
        c.telefonos_compania = dm.CCompania().value(QStringLiteral("COMP_TELS")).toString();
        c.nit_compania = dm.CCompania().value(QStringLiteral("COMP_NIT")).toString();
        c.encabezado_compania = dm.CCompania().value(QStringLiteral("COMP_ENCABEZADO")).toString();
    }
    // With a signed-in branch, the name, address and phones are replaced by the branch's, even
    // when they come out empty; the NIT and header stay the company's.
    if (dm.sesion().sucursal != 0) {
        // The signed-in branch speaks for itself; without its row these print empty.
        const bool branch = dm.CAgencia().isOpen() && !dm.CAgencia().isEmpty() && !dm.CAgencia().eof();
        c.nombre_compania = branch ? dm.CAgencia().value(QStringLiteral("SUCU_NOMBRE")).toString() : QString();
        c.direccion_compania = branch ? dm.CAgencia().value(QStringLiteral("SUCU_DIRECCION")).toString() : QString();
        c.telefonos_compania = branch ? dm.CAgencia().value(QStringLiteral("SUCU_TELEFONOS")).toString() : QString();
    }
    // The function keeps a pointer to the module, so the context must not be used once the module
    // is gone.
    Tfdm *module = &dm;
    c.letras = [module](db::Money amount) { return module->numero_a_letras(amount); };
    return c;
}

// The last resort of both the invoice and the ticket lookups; nothing for any other code, which
// then counts as unknown.
std::optional<CodeValue> codigo_compania(const ContextoDocumento &context, const QString &code)
{
    if (code == QLatin1String("NOMBRE COMPANIA"))
        return CodeValue::texto(context.nombre_compania);
    if (code == QLatin1String("DIR COMPANIA"))
        return CodeValue::texto(context.direccion_compania);
    if (code == QLatin1String("TELS COMPANIA"))
        return CodeValue::texto(context.telefonos_compania);
    if (code == QLatin1String("NIT COMPANIA"))
        return CodeValue::texto(context.nit_compania);
    if (code == QLatin1String("ENCABEZA COMPANIA"))
        return CodeValue::texto(context.encabezado_compania);
    return std::nullopt;
}

// ---- invoice

CodigosFactura::CodigosFactura(ContextoDocumento context, const QList<db::Row> &rows, QString usuario_registro,
                           std::optional<DocumentoElectronico> electronico, std::optional<NotaAjuste> nota)
    : m_context(std::move(context)), m_usuario_registro(std::move(usuario_registro)),
      m_electronico(nota ? std::optional(nota->documento) : std::move(electronico)), m_nota(std::move(nota))
{
    // Totals over the detail rows: the item discount times the quantity, and the quantities
    // themselves. Rows with CANT 2 and DTOITMONTO 500 and with CANT 1 and DTOITMONTO 0 give 1000
    // of discounts and 3 units.
    for (const db::Row &row : rows) {
        m_suma_descuentos += money(row, "DTOITMONTO") * money(row, "CANT");
        m_suma_cantidades += money(row, "CANT");
    }
}

// The line's consumption tax divided by its quantity; with a zero quantity the line's whole
// CONSUMO is given, with no division. CONSUMO 800 over CANT 4 gives 200.
db::Money CodigosFactura::consumo_unitario(const db::Row &row)
{
    const db::Money cant = money(row, "CANT");
    return cant != db::Money() ? money(row, "CONSUMO") / cant : money(row, "CONSUMO");
}

// Net unit price plus the per-unit VAT: PRNETO 1000 with IVAITMONTO 380 over CANT 2 gives 1190. A
// zero quantity gives PRNETO alone.
db::Money CodigosFactura::neto_mas_iva(const db::Row &row)
{
    const db::Money cant = money(row, "CANT");
    return cant != db::Money() ? money(row, "PRNETO") + money(row, "IVAITMONTO") / cant : money(row, "PRNETO");
}

// Header SUBTOTAL minus the consumption-tax total TOTCONSUMO.
db::Money CodigosFactura::total_sin_consumo(const db::Row &row) { return money(row, "SUBTOTAL") - money(row, "TOTCONSUMO"); }

// SUBTOTAL minus the footer discount plus the additional value: 10000 − 500 + 200 gives 9700.
db::Money CodigosFactura::subtotal_neto(const db::Row &row)
{
    return money(row, "SUBTOTAL") - money(row, "DTOMONTO") + money(row, "ADICIONAL");
}

// The user of the newest insert ('I') audit row for this invoice's document type and identifier,
// trimmed; empty when the invoice has no such row.
QString CodigosFactura::usuario_registro(db::Connection &connection, int factura)
{
    const db::Row row = connection.queryFirst(
        QStringLiteral("select audi_usuario from auditoria where tido_cod = ") + codigo_sql(TipoDocumento::Factura) +
        QStringLiteral(" and audi_oper = 'I' and audi_iddoc = ") +
        QString::number(factura) + QStringLiteral(" order by audi_id desc"));
    return row.isEmpty() ? QString() : row.at(0).toString().trimmed();
}

// The resolution's number and its date written as yyyy/MM/dd.
QString ResolucionFactura::texto() const
{
    return QStringLiteral("Resolución DIAN %1 del %2").arg(numero, fecha.toString(QStringLiteral("yyyy/MM/dd")));
}

// Both ends are written with the prefix, and toLongLong drops their leading zeros: prefix "FE"
// with "0001" and "5000" gives "FE 1 al FE 5000". The validity clause is added only when the
// expiry date is valid.
QString ResolucionFactura::rango() const
{
    const auto numero = [this](const QString &n) { return prefijo + u' ' + QString::number(n.toLongLong()); };
    QString r = QStringLiteral("%1 al %2").arg(numero(desde), numero(hasta));
    if (vence.isValid())
        r += QStringLiteral(", vigente hasta ") + vence.toString(QStringLiteral("yyyy/MM/dd"));
    return r;
}

// The authorisation of the invoice's prefix whose range holds the invoice number, with both
// compared as integers. The one with the latest date wins when several match; nothing when none
// does.
std::optional<ResolucionFactura> CodigosFactura::resolucion(db::Connection &connection, int factura)
{
    const db::Row r = connection.queryFirst(
        QStringLiteral("select first 1 a.pref_pre, a.auto_numero, a.auto_fecha, a.auto_vence, a.auto_inicial, a.auto_final "
                       "from facturas f join autorizaciones a on a.tido_cod = ") +
        codigo_sql(TipoDocumento::Factura) +
        QStringLiteral(" and a.pref_pre = f.pref_pre and cast(a.auto_inicial as integer) <= cast(f.fact_numero as integer) "
                       "and cast(a.auto_final as integer) >= cast(f.fact_numero as integer) "
                       "where f.fact_id = ? order by a.auto_fecha desc"),
        {factura});
    if (r.isEmpty())
        return std::nullopt;
    return ResolucionFactura{r.at(0).toString().trimmed(), r.at(1).toString().trimmed(), r.at(2).toDate(),
                             r.at(3).toDate(),           r.at(4).toString().trimmed(), r.at(5).toString().trimmed()};
}

// A code held by a column table is answered there before any computed code of the same name is
// looked at.
std::optional<CodeValue> CodigosFactura::por_pagina(const QString &code, const db::Row &row, int page) const
{
    if (const char *column = columna_de(columnas_texto_factura(), code))
        return CodeValue::texto(col(row, column));
    if (const char *column = columna_de(columnas_moneda_factura(), code)) {
        // A payment line the invoice has not prints nothing, not "0".
        if (code.startsWith(QLatin1String("MONTO PAGO")) && val(row, column).isNull())
            return CodeValue::texto(QString());
        return CodeValue::moneda(val(row, column));
    }
    if (const char *column = columna_de(columnas_simples_factura(), code))
        return CodeValue::numero(val(row, column));
    if (code == QLatin1String("FECHA LETRAS"))
        return CodeValue::texto(fecha_letras(val(row, "FECHA").toDate()));
    if (code == QLatin1String("VENCE LETRAS"))
        return CodeValue::texto(fecha_letras(val(row, "VENCE").toDate()));
    if (code == QLatin1String("TOTAL FACTURA LETRAS"))
        return CodeValue::texto(words(m_context, money(row, "TOTALFAC")));
    if (code == QLatin1String("TOTAL A PAGAR LETRAS"))
        return CodeValue::texto(words(m_context, money(row, "TOTALPAGAR")));
    if (code == QLatin1String("NOMBRE USUARIO"))
        return CodeValue::texto(m_context.nombre_usuario);
    if (code == QLatin1String("CODIGO USUARIO"))
        return CodeValue::texto(m_context.usuario);
    // The page number comes from the caller; the detail lookup never receives one.
    if (code == QLatin1String("NUMERO PAGINA"))
        return CodeValue::texto(QString::number(page));
    // An unknown registering user gives nothing, the same as an unknown code, rather than empty
    // text.
    if (code == QLatin1String("USUARIO REGISTRO")) {
        if (m_usuario_registro.isEmpty())
            return std::nullopt;
        return CodeValue::texto(m_usuario_registro);
    }
    if (code == QLatin1String("SUBTOTAL SIN IMPTOS"))
        return CodeValue::moneda(total_sin_consumo(row));
    if (code == QLatin1String("SUBTOTAL NETO"))
        return CodeValue::moneda(subtotal_neto(row));
    if (code == QLatin1String("SUMA DESCUENTOS ITEM"))
        return CodeValue::moneda(m_suma_descuentos);
    if (code == QLatin1String("SUMA CANTIDADES"))
        return CodeValue::numero(m_suma_cantidades);
    // Both resolution codes give nothing when the object holds no resolution.
    if (code == QLatin1String("RESOLUCION DIAN"))
        return m_resolucion ? std::optional(CodeValue::texto(m_resolucion->texto())) : std::nullopt;
    if (code == QLatin1String("RANGO AUTORIZADO"))
        return m_resolucion ? std::optional(CodeValue::texto(m_resolucion->rango())) : std::nullopt;
    // For a credit note these read the note's own electronic document, which the constructor puts
    // in place of the one passed in. Each gives nothing when its field is empty or null.
    if (code == QLatin1String("CUDE"))
        return m_electronico && !m_electronico->cude.isEmpty() ? std::optional(CodeValue::texto(m_electronico->cude))
                                                              : std::nullopt;
    if (code == QLatin1String("QR"))
        return m_electronico && !m_electronico->qr.isNull() ? std::optional(CodeValue::imagen(m_electronico->qr))
                                                            : std::nullopt;
    if (code == QLatin1String("CONTINGENCIA"))
        return m_electronico && !m_electronico->contingencia.isEmpty()
                   ? std::optional(CodeValue::texto(m_electronico->contingencia))
                   : std::nullopt;
    // Note codes come before the company codes, and only a codes object built with a note answers
    // them.
    if (std::optional<CodeValue> nota = codigo_nota(code))
        return nota;
    return codigo_compania(m_context, code);
}

// Dates and times are rendered through FormatRenderer, so they print like the date and time
// columns.
std::optional<CodeValue> CodigosFactura::codigo_nota(const QString &code) const
{
    if (!m_nota)
        return std::nullopt;
    const auto texto = [](const QString &value) { return std::optional(CodeValue::texto(value)); };
    if (code == QLatin1String("NOTA NUMERO"))
        return texto(m_nota->numero);
    if (code == QLatin1String("NOTA FECHA"))
        return texto(FormatRenderer::texto(db::Value(m_nota->momento.date())));
    if (code == QLatin1String("NOTA HORA"))
        return texto(FormatRenderer::texto(db::Value(m_nota->momento.time())));
    if (code == QLatin1String("NOTA MOTIVO"))
        return texto(m_nota->motivo);
    if (code == QLatin1String("FACTURA ANULADA"))
        return texto(m_nota->factura);
    if (code == QLatin1String("FECHA FACTURA ANULADA"))
        return texto(FormatRenderer::texto(db::Value(m_nota->fecha_factura)));
    if (code == QLatin1String("CUDE FACTURA ANULADA"))
        return texto(m_nota->cude_factura);
    return std::nullopt;
}

// Detail lines have no fallback to the company codes: an unlisted code gives nothing.
std::optional<CodeValue> CodigosFactura::por_linea(const QString &code, const db::Row &row) const
{
    if (const char *column = columna_de(columnas_texto_linea(), code))
        return CodeValue::texto(col(row, column));
    if (const char *column = columna_de(columnas_simples_linea(), code))
        return CodeValue::numero(val(row, column));
    // The factor comes after " x ": a FACTOR of 6 prints " x 6".
    if (code == QLatin1String("FACTOR CANTIDAD"))
        return CodeValue::texto(QStringLiteral(" x ") + col(row, "FACTOR"));
    if (code == QLatin1String("PRECIO NETO MAS IVA"))
        return CodeValue::numero(neto_mas_iva(row));
    if (code == QLatin1String("IMPOCONSUMO UNITARIO"))
        return CodeValue::numero(consumo_unitario(row));
    return std::nullopt;
}

// `detail` chooses between the detail-row codes and the header or page codes.
std::optional<CodeValue> CodigosFactura::operator()(const QString &code, const db::Row &row, int page, bool detail) const
{
    return detail ? por_linea(code, row) : por_pagina(code, row, page);
}

// Captures `this` and not a copy, so this object must stay alive while the lookup is in use.
CodeLookup CodigosFactura::lookup() const
{
    return [this](const QString &code, const db::Row &row, int page, bool detail) {
        return (*this)(code, row, page, detail);
    };
}

// ---- entry ticket

CodigosTiquete::CodigosTiquete(ContextoDocumento context, QString placa)
    : m_context(std::move(context)), m_placa(std::move(placa))
{
}

// A ticket has no detail lines, so any code asked for a detail row gives nothing.
std::optional<CodeValue> CodigosTiquete::operator()(const QString &code, const db::Row &row, int, bool detail) const
{
    if (detail)
        return std::nullopt;
    static const QHash<QString, const char *> text = {
        {QStringLiteral("PREFIJO"), "PREF"},   {QStringLiteral("NUMERO"), "NUMERO"},
        {QStringLiteral("FECHA"), "FECHA"},    {QStringLiteral("HORA"), "HORAINI"},
        {QStringLiteral("MARCA"), "MARCA"},    {QStringLiteral("TIPO VEHICULO"), "TIPO"},
        {QStringLiteral("LINEA"), "LINEA"},    {QStringLiteral("COLOR"), "COLOR"},
        {QStringLiteral("MAXIMO"), "MAXC"},    {QStringLiteral("NIT"), "NIT"},
        {QStringLiteral("NOMBRE"), "NOMBRE"},  {QStringLiteral("USUARIO REGISTRO"), "USUARIO"},
        {QStringLiteral("MENSUALIDAD"), "MENSUALIDAD"},
    };
    if (const char *column = columna_de(text, code))
        return CodeValue::texto(col(row, column));
    // The plate passed to the constructor, not a column of the row.
    if (code == QLatin1String("VEHICULO"))
        return CodeValue::texto(m_placa);
    if (code == QLatin1String("FECHA LETRAS"))
        return CodeValue::texto(fecha_letras(val(row, "FECHA").toDate()));
    if (code == QLatin1String("TARIFA"))
        return CodeValue::moneda(val(row, "TARIFA"));
    if (code == QLatin1String("FIJO"))
        return CodeValue::moneda(val(row, "FIJO"));
    // The bar code the exit's scanner reads back: the stay's own code, never the plate; and its
    // digits, for a cashier to type when the bars do not read.
    const auto codigo = [&] {
        // Built from the stay's PARQ_ID and its entry date and time, and computed again for each
        // of the two codes that use it.
        return codigotiquete::codigo(val(row, "PARQ_ID").toInt(),
                                     QDateTime(val(row, "FECHA").toDate(), val(row, "HORAINI").toTime()));
    };
    if (code == QLatin1String("CODIGO TIQUETE"))
        return CodeValue::imagen(codigo_barras_128(codigo()));
    if (code == QLatin1String("DIGITOS CODIGO TIQUETE"))
        return CodeValue::texto(codigo());
    // The subscription legend is built from the entry date and the subscription's VENCE date.
    if (code == QLatin1String("VENCE MENSUALIDAD"))
        return CodeValue::texto(leyenda_tiquete(val(row, "FECHA").toDate(), val(row, "VENCE").toDate()));
    return codigo_compania(m_context, code);
}

// Like the invoice's lookup, it keeps `this`, so the ticket codes must outlive it.
CodeLookup CodigosTiquete::lookup() const
{
    return [this](const QString &code, const db::Row &row, int page, bool detail) {
        return (*this)(code, row, page, detail);
    };
}
