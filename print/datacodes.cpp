/*
 * Resolves the codes of a print format into values for the sales invoice and the parking entry
 * ticket. A renderer calls the function returned by lookup(), which forwards to operator(); its
 * detail flag picks between the per-line codes and the per-page codes. The per-page search runs in
 * a fixed order: the static code-to-column tables first, then computed and context codes, then
 * electronic and note codes, and finally the company codes shared with the ticket.
 * DocumentContext::from fills the company and user context and wires amounts in words to the data
 * module. Both the codes object and that module must outlive the callables that capture them.
 */
#include "print/datacodes.h"

#include "data/dm.h"
#include "data/tiposdocumento.h"

#include <QLocale>

namespace {

using Style = CodeValue::Style;

// Three readers of one column: col renders it as printable text through FormatRenderer, val
// returns the raw value for the value constructors to format, and money converts it for
// arithmetic.
QString col(const db::Row &row, const char *name) { return FormatRenderer::texto(row.value(QLatin1String(name))); }
db::Value val(const db::Row &row, const char *name) { return row.value(QLatin1String(name)); }
db::Money money(const db::Row &row, const char *name) { return row.value(QLatin1String(name)).toMoney(); }

// Codes that print one column of the row as text.
const QHash<QString, const char *> &invoiceTextColumns()
{
    // A function-local static, so it is built once on first use. C++ makes that first
    // initialisation thread-safe. Keys are the codes as written in the format, and values are the
    // row's column names. perPage tries this table before the currency and plain tables, so a code
    // held here wins.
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

const QHash<QString, const char *> &invoiceCurrencyColumns()
{
    // Columns printed as currency through CodeValue::moneda; the raw value is passed, not
    // pre-rendered text.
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

const QHash<QString, const char *> &invoicePlainColumns()
{
    // Percentages on the invoice header, printed as plain numbers rather than currency.
    static const QHash<QString, const char *> table = {
        {QStringLiteral("DESCUENTO PIE PORCENTAJE"), "DTOPORC"},
        {QStringLiteral("RETEFUENTE PORCENTAJE"), "RTEFTEPORC"},
        {QStringLiteral("RETENCION IVA PORCENTAJE"), "RTEIVAPORC"},
        {QStringLiteral("RETENCION ICA PORCENTAJE"), "RTEICAPORC"},
    };
    return table;
}

const QHash<QString, const char *> &lineTextColumns()
{
    // Codes consulted only when the renderer asks for a detail line (detail true), each reading
    // that line's row.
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

const QHash<QString, const char *> &linePlainColumns()
{
    // Per-line quantities and amounts, printed as plain numbers, including monetary ones such as
    // TOTAL ITEM.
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
const char *columnOf(const QHash<QString, const char *> &table, const QString &code) { return table.value(code); }

// A default-constructed letras is empty; testing it first yields empty text instead of calling an
// empty std::function, which would throw bad_function_call.
QString words(const DocumentContext &context, db::Money amount)
{
    return context.letras ? context.letras(amount) : QString();
}

} // namespace

// A null or missing date column converts to an invalid QDate, which prints as empty text.
QString fechaLetras(const QDate &date)
{
    if (!date.isValid())
        return QString();
    // Uses the application's default locale, so day and month names follow it. Under a Spanish
    // locale, 2026-12-12 gives "sábado, diciembre 12, 2026".
    return QLocale().toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}

// The company values stay empty unless CCompania is open, has rows and is not at eof. The branch
// step then overrides part of them.
DocumentContext DocumentContext::from(Tfdm &dm)
{
    DocumentContext c;
    c.usuario = dm.sesion().usuario;
    c.nombreUsuario = dm.sesion().nombre_usuario;
    if (dm.CCompania().isOpen() && !dm.CCompania().isEmpty() && !dm.CCompania().eof()) {
        c.nombreCompania = dm.CCompania().value(QStringLiteral("COM_NOMBRE")).toString();
        c.dirCompania = dm.CCompania().value(QStringLiteral("COMP_DIR")).toString();
        c.telsCompania = dm.CCompania().value(QStringLiteral("COMP_TELS")).toString();
        c.nitCompania = dm.CCompania().value(QStringLiteral("COMP_NIT")).toString();
        c.encabezaCompania = dm.CCompania().value(QStringLiteral("COMP_ENCABEZADO")).toString();
    }
    // With a nonzero branch, name, address and phones are replaced wholesale, and cleared when
    // CAgencia has no usable row. NIT and header still come from the company.
    if (dm.sesion().sucursal != 0) {
        // The signed-in branch speaks for itself; without its row these print empty.
        const bool branch = dm.CAgencia().isOpen() && !dm.CAgencia().isEmpty() && !dm.CAgencia().eof();
        c.nombreCompania = branch ? dm.CAgencia().value(QStringLiteral("SUCU_NOMBRE")).toString() : QString();
        c.dirCompania = branch ? dm.CAgencia().value(QStringLiteral("SUCU_DIRECCION")).toString() : QString();
        c.telsCompania = branch ? dm.CAgencia().value(QStringLiteral("SUCU_TELEFONOS")).toString() : QString();
    }
    // Only a pointer to the module is captured, so dm must stay alive for as long as anything may
    // call this context's letras.
    Tfdm *module = &dm;
    c.letras = [module](db::Money amount) { return module->numero_a_letras(amount); };
    return c;
}

// Exact, case-sensitive comparisons. Returning nullopt for any other code lets both document types
// use this as their last fallback.
std::optional<CodeValue> companyCode(const DocumentContext &context, const QString &code)
{
    if (code == QLatin1String("NOMBRE COMPANIA"))
        return CodeValue::texto(context.nombreCompania);
    if (code == QLatin1String("DIR COMPANIA"))
        return CodeValue::texto(context.dirCompania);
    if (code == QLatin1String("TELS COMPANIA"))
        return CodeValue::texto(context.telsCompania);
    if (code == QLatin1String("NIT COMPANIA"))
        return CodeValue::texto(context.nitCompania);
    if (code == QLatin1String("ENCABEZA COMPANIA"))
        return CodeValue::texto(context.encabezaCompania);
    return std::nullopt;
}

// ---- invoice

InvoiceCodes::InvoiceCodes(DocumentContext context, const QList<db::Row> &rows, QString usuarioRegistro,
                           std::optional<ElectronicDocument> electronico, std::optional<AdjustmentNote> nota)
    : m_context(std::move(context)), m_usuarioRegistro(std::move(usuarioRegistro)),
      m_electronico(nota ? std::optional(nota->documento) : std::move(electronico)), m_nota(std::move(nota))
{
    // Totals over every row are computed once, here, and are the same on every page. Each line's
    // discount amount is weighted by its quantity. Rows with DTOITMONTO 500 × CANT 2 and 100 ×
    // CANT 3 give a discount sum of 1300 and a quantity sum of 5.
    for (const db::Row &row : rows) {
        m_sumDtoit += money(row, "DTOITMONTO") * money(row, "CANT");
        m_sumCant += money(row, "CANT");
    }
}

// Divides the line's consumption tax by its quantity; CONSUMO 800 with CANT 4 gives 200. A zero
// quantity returns the whole CONSUMO instead of dividing by zero.
db::Money InvoiceCodes::consumoUnit(const db::Row &row)
{
    const db::Money cant = money(row, "CANT");
    return cant != db::Money() ? money(row, "CONSUMO") / cant : money(row, "CONSUMO");
}

// Division binds before addition, so only the IVA amount is spread per unit: PRNETO 1000 plus
// IVAITMONTO 760 over CANT 4 gives 1190. With zero quantity the IVA is left out and the result is
// PRNETO alone.
db::Money InvoiceCodes::netoMasIva(const db::Row &row)
{
    const db::Money cant = money(row, "CANT");
    return cant != db::Money() ? money(row, "PRNETO") + money(row, "IVAITMONTO") / cant : money(row, "PRNETO");
}

db::Money InvoiceCodes::totalSinCons(const db::Row &row) { return money(row, "SUBTOTAL") - money(row, "TOTCONSUMO"); }

// Header subtotal after the footer discount plus the additional value: 10000 − 500 + 200 gives
// 9700.
db::Money InvoiceCodes::subtotalNeto(const db::Row &row)
{
    return money(row, "SUBTOTAL") - money(row, "DTOMONTO") + money(row, "ADICIONAL");
}

// Looks for insert ('I') audit rows of the invoice document type for this id. Ordering by audi_id
// descending puts the highest-numbered such row first.
QString InvoiceCodes::usuarioRegistro(db::Connection &connection, int factId)
{
    const db::Row row = connection.queryFirst(
        QStringLiteral("select audi_usuario from auditoria where tido_cod = ") + codigo_sql(TipoDocumento::Factura) +
        QStringLiteral(" and audi_oper = 'I' and audi_iddoc = ") +
        QString::number(factId) + QStringLiteral(" order by audi_id desc"));
    // No audit row gives empty text, and padding around the stored user code is trimmed.
    return row.isEmpty() ? QString() : row.at(0).toString().trimmed();
}

// The first match in this order wins. Column tables come first, then dates and amounts in words,
// user and page, computed sums, electronic codes, note codes and company codes.
std::optional<CodeValue> InvoiceCodes::perPage(const QString &code, const db::Row &row, int page) const
{
    if (const char *column = columnOf(invoiceTextColumns(), code))
        return CodeValue::texto(col(row, column));
    if (const char *column = columnOf(invoiceCurrencyColumns(), code))
        return CodeValue::moneda(val(row, column));
    if (const char *column = columnOf(invoicePlainColumns(), code))
        return CodeValue::numero(val(row, column));
    if (code == QLatin1String("FECHA LETRAS"))
        return CodeValue::texto(fechaLetras(val(row, "FECHA").toDate()));
    if (code == QLatin1String("VENCE LETRAS"))
        return CodeValue::texto(fechaLetras(val(row, "VENCE").toDate()));
    if (code == QLatin1String("TOTAL FACTURA LETRAS"))
        return CodeValue::texto(words(m_context, money(row, "TOTALFAC")));
    if (code == QLatin1String("TOTAL A PAGAR LETRAS"))
        return CodeValue::texto(words(m_context, money(row, "TOTALPAGAR")));
    if (code == QLatin1String("NOMBRE USUARIO"))
        return CodeValue::texto(m_context.nombreUsuario);
    if (code == QLatin1String("CODIGO USUARIO"))
        return CodeValue::texto(m_context.usuario);
    // The page number comes from the renderer's page argument, not from any row column.
    if (code == QLatin1String("NUMERO PAGINA"))
        return CodeValue::texto(QString::number(page));
    // An unknown registering user yields no value at all rather than empty text.
    if (code == QLatin1String("USUARIO REGISTRO")) {
        if (m_usuarioRegistro.isEmpty())
            return std::nullopt;
        return CodeValue::texto(m_usuarioRegistro);
    }
    if (code == QLatin1String("SUBTOTAL SIN IMPTOS"))
        return CodeValue::moneda(totalSinCons(row));
    if (code == QLatin1String("SUBTOTAL NETO"))
        return CodeValue::moneda(subtotalNeto(row));
    // Constructor totals over all rows, identical whatever row is passed.
    if (code == QLatin1String("SUMA DESCUENTOS ITEM"))
        return CodeValue::moneda(m_sumDtoit);
    if (code == QLatin1String("SUMA CANTIDADES"))
        return CodeValue::numero(m_sumCant);
    // When a note was given, m_electronico holds the note's document, and the invoice's own
    // electronic document passed to the constructor is not used. An empty CUDE, a null image or an
    // empty legend each give no value.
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
    // noteCode answers only when a note is held, so without one these codes reach the company
    // lookup and end as nullopt.
    if (std::optional<CodeValue> nota = noteCode(code))
        return nota;
    return companyCode(m_context, code);
}

// Without a note every code returns nullopt. That is what lets perPage fall through to the company
// codes.
std::optional<CodeValue> InvoiceCodes::noteCode(const QString &code) const
{
    if (!m_nota)
        return std::nullopt;
    // Wraps each value in an optional so that every branch returns the same type as the function.
    const auto texto = [](const QString &value) { return std::optional(CodeValue::texto(value)); };
    if (code == QLatin1String("NOTA NUMERO"))
        return texto(m_nota->numero);
    // The note's moment is split into a date and a time. Each is rendered through FormatRenderer
    // the same way row columns are, so they match the invoice's own date formatting.
    if (code == QLatin1String("NOTA FECHA"))
        return texto(FormatRenderer::texto(db::Value(m_nota->momento.date())));
    if (code == QLatin1String("NOTA HORA"))
        return texto(FormatRenderer::texto(db::Value(m_nota->momento.time())));
    if (code == QLatin1String("NOTA MOTIVO"))
        return texto(m_nota->motivo);
    if (code == QLatin1String("FACTURA ANULADA"))
        return texto(m_nota->factura);
    if (code == QLatin1String("FECHA FACTURA ANULADA"))
        return texto(FormatRenderer::texto(db::Value(m_nota->fechaFactura)));
    if (code == QLatin1String("CUDE FACTURA ANULADA"))
        return texto(m_nota->cudeFactura);
    return std::nullopt;
}

// Company, user and electronic codes are not reachable here, so a format that places them in the
// detail band gets no value for them.
std::optional<CodeValue> InvoiceCodes::perLine(const QString &code, const db::Row &row) const
{
    if (const char *column = columnOf(lineTextColumns(), code))
        return CodeValue::texto(col(row, column));
    if (const char *column = columnOf(linePlainColumns(), code))
        return CodeValue::numero(val(row, column));
    // Prints the line's FACTOR column after " x ", for instance " x 12" for a factor of 12.
    if (code == QLatin1String("FACTOR CANTIDAD"))
        return CodeValue::texto(QStringLiteral(" x ") + col(row, "FACTOR"));
    if (code == QLatin1String("PRECIO NETO MAS IVA"))
        return CodeValue::numero(netoMasIva(row));
    if (code == QLatin1String("IMPOCONSUMO UNITARIO"))
        return CodeValue::numero(consumoUnit(row));
    return std::nullopt;
}

// detail selects the band: true reads the current line's row, false reads the header row together
// with the page number.
std::optional<CodeValue> InvoiceCodes::operator()(const QString &code, const db::Row &row, int page, bool detail) const
{
    return detail ? perLine(code, row) : perPage(code, row, page);
}

// The returned callable captures this by pointer, so the InvoiceCodes object must not be destroyed
// or moved while the lookup is in use.
CodeLookup InvoiceCodes::lookup() const
{
    return [this](const QString &code, const db::Row &row, int page, bool detail) {
        return (*this)(code, row, page, detail);
    };
}

// ---- entry ticket

TicketCodes::TicketCodes(DocumentContext context, QString placa)
    : m_context(std::move(context)), m_placa(std::move(placa))
{
}

// The page argument is unused and detail lines always return no value. The ticket has header codes
// only.
std::optional<CodeValue> TicketCodes::operator()(const QString &code, const db::Row &row, int, bool detail) const
{
    if (detail)
        return std::nullopt;
    // Unlike the invoice, "USUARIO REGISTRO" here reads the row's USUARIO column, and "HORA" reads
    // HORAINI.
    static const QHash<QString, const char *> text = {
        {QStringLiteral("PREFIJO"), "PREF"},   {QStringLiteral("NUMERO"), "NUMERO"},
        {QStringLiteral("FECHA"), "FECHA"},    {QStringLiteral("HORA"), "HORAINI"},
        {QStringLiteral("MARCA"), "MARCA"},    {QStringLiteral("TIPO VEHICULO"), "TIPO"},
        {QStringLiteral("LINEA"), "LINEA"},    {QStringLiteral("COLOR"), "COLOR"},
        {QStringLiteral("MAXIMO"), "MAXC"},    {QStringLiteral("NIT"), "NIT"},
        {QStringLiteral("NOMBRE"), "NOMBRE"},  {QStringLiteral("USUARIO REGISTRO"), "USUARIO"},
    };
    if (const char *column = columnOf(text, code))
        return CodeValue::texto(col(row, column));
    // The plate comes from the constructor argument, not from the row.
    if (code == QLatin1String("VEHICULO"))
        return CodeValue::texto(m_placa);
    if (code == QLatin1String("FECHA LETRAS"))
        return CodeValue::texto(fechaLetras(val(row, "FECHA").toDate()));
    // The rate and the fixed charge print as currency; every other ticket column prints as plain
    // text.
    if (code == QLatin1String("TARIFA"))
        return CodeValue::moneda(val(row, "TARIFA"));
    if (code == QLatin1String("FIJO"))
        return CodeValue::moneda(val(row, "FIJO"));
    return companyCode(m_context, code);
}

// Like InvoiceCodes::lookup, this captures this, so the TicketCodes object must outlive the
// returned callable.
CodeLookup TicketCodes::lookup() const
{
    return [this](const QString &code, const db::Row &row, int page, bool detail) {
        return (*this)(code, row, page, detail);
    };
}
