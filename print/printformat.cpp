/*
 * Loads the print format of one document type and prefix from three tables: the FORMATOS header
 * row, its FORMATO_DATOS data items and its FORMATO_LINEAS line items, each filtered by the same
 * WHERE clause. Database NULLs in lengths, start positions, font sizes and paper sizes become
 * empty optionals instead of 0. dataItem then looks up a loaded data item by its code.
 */
#include "print/printformat.h"

#include "data/db/connection.h"
#include "data/sqltext.h"

namespace {

OptionalInt optionalInt(const db::Value &v)
{
    // A NULL column reads as nullopt, so callers can tell a value that was never set apart from a
    // stored 0.
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

QString where(TipoDocumento tipo, const QString &prefijo)
{
    // The type passes through codigo_sql and the prefix through sqltext::text before they are
    // joined into the condition. The header query and both item queries share this text.
    return QStringLiteral(" WHERE TIDO_COD = ") + codigo_sql(tipo) + QStringLiteral(" AND PREF_PRE = ") +
           sqltext::text(prefijo);
}

} // namespace

PrintFormat PrintFormat::load(db::Connection &connection, TipoDocumento tipo, const QString &prefijo)
{
    PrintFormat format;
    format.tipo = tipo;
    format.prefijo = prefijo;
    const db::Row row = connection.queryFirst(QStringLiteral("SELECT * FROM FORMATOS") + where(tipo, prefijo));
    // With no FORMATOS row, the result keeps exists false with only tipo and prefijo set, and the
    // item tables are never queried.
    if (row.isEmpty())
        return format;
    format.exists = true;
    format.impresora = row.value(QStringLiteral("FORM_IMPRE")).toString();
    format.nroItems = optionalInt(row.value(QStringLiteral("FORM_NROITEMS")));
    format.paginas = row.value(QStringLiteral("FORM_PAGINAS")).toString();
    format.entrelinea = row.value(QStringLiteral("FORM_ENTRELINEA")).toInt();
    format.font = row.value(QStringLiteral("FORM_FONT")).toString();
    format.fontSize = optionalInt(row.value(QStringLiteral("FORM_FSIZE")));
    const db::Value an = row.value(QStringLiteral("FORM_PAPELAN"));
    const db::Value al = row.value(QStringLiteral("FORM_PAPELAL"));
    // Paper sides are read as money values and converted to double; a NULL side stays unset rather
    // than becoming 0.
    if (!an.isNull())
        format.papelAncho = an.toMoney().toDouble();
    if (!al.isNull())
        format.papelAlto = al.toMoney().toDouble();

    // Ordering by DAFO_ITEM keeps datos in item-number order, so when codes repeat, dataItem
    // returns the one with the lowest item number.
    for (const db::Row &r :
         connection.query(QStringLiteral("SELECT * FROM FORMATO_DATOS") + where(tipo, prefijo) + QStringLiteral(" ORDER BY DAFO_ITEM"))) {
        FormatDataItem d;
        d.item = int(r.value(QStringLiteral("DAFO_ITEM")).toInt());
        d.dato = r.value(QStringLiteral("DAFO_DATO")).toString();
        d.imprime = r.value(QStringLiteral("DAFO_IMPRIME")).toString();
        d.posX = r.value(QStringLiteral("DAFO_POSX")).toInt();
        d.posY = r.value(QStringLiteral("DAFO_POSY")).toInt();
        d.formato = r.value(QStringLiteral("DAFO_FORMATO")).toString();
        d.longitud = optionalInt(r.value(QStringLiteral("DAFO_LONG")));
        d.inicio = optionalInt(r.value(QStringLiteral("DAFO_INI")));
        d.repite = r.value(QStringLiteral("DAFO_REPITE")).toString();
        d.liquida = r.value(QStringLiteral("DAFO_LIQUIDA")).toString();
        d.posYVar = r.value(QStringLiteral("DAFO_POSYVAR")).toString();
        d.font = r.value(QStringLiteral("DAFO_FONT")).toString();
        d.fontSize = optionalInt(r.value(QStringLiteral("DAFO_FSIZE")));
        format.datos.append(d);
    }
    // Line items follow the same pattern, ordered by FOLI_ITEM; the image column is kept as raw
    // bytes.
    for (const db::Row &r : connection.query(QStringLiteral("SELECT * FROM FORMATO_LINEAS") + where(tipo, prefijo) +
                                             QStringLiteral(" ORDER BY FOLI_ITEM"))) {
        FormatLineItem l;
        l.item = int(r.value(QStringLiteral("FOLI_ITEM")).toInt());
        l.tipo = r.value(QStringLiteral("FOLI_TIPO")).toString();
        l.posX = r.value(QStringLiteral("FOLI_POSX")).toInt();
        l.posY = r.value(QStringLiteral("FOLI_POSY")).toInt();
        l.x = r.value(QStringLiteral("FOLI_X")).toInt();
        l.y = r.value(QStringLiteral("FOLI_Y")).toInt();
        l.cadena = r.value(QStringLiteral("FOLI_CADENA")).toString();
        l.font = r.value(QStringLiteral("FOLI_FONT")).toString();
        l.fontSize = optionalInt(r.value(QStringLiteral("FOLI_FSIZE")));
        l.liquida = r.value(QStringLiteral("FOLI_LIQUIDA")).toString();
        l.imagen = r.value(QStringLiteral("FOLI_IMAGEN")).toBytes();
        format.lineas.append(l);
    }
    return format;
}

const FormatDataItem *PrintFormat::dataItem(const QString &dato) const
{
    // A linear search that returns the first match or nullptr. The pointer refers into datos and
    // stays valid only while that list is unchanged.
    for (const FormatDataItem &d : datos)
        if (d.dato == dato)
            return &d;
    return nullptr;
}
