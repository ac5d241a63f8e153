/*
 * Payables counterpart of the receivables service, built on DocumentosTercero with the payables
 * lookup and balance procedures and the supplier-advance query. valide_doc_cxpagar clears the
 * supplier number when the document is not found. It copies NUMPROV only when asigne_importes
 * returns true, and it does no branch lookup.
 */
#include "services/dmcxp.h"

#include "data/dm.h"

Tfdmcxp::Tfdmcxp(Tfdm &dm, QObject *parent)
    : DocumentosTercero(dm,
                        {QStringLiteral("busca_id_doc_cxpagar"), QStringLiteral("saldo_doc_cxpagar"), 55,
                         QStringLiteral("select egre_id from anticipos_proveedor where anpr_id = ")},
                        parent)
{
}

bool Tfdmcxp::valide_doc_cxpagar(const QString &nit, int tipo, const QString &prefijo, const QString &numero,
                                 const QDate &fecha, FieldRef id, FieldRef rtfte, FieldRef rtiva, FieldRef rtica, FieldRef rcree,
                                 FieldRef descuento, FieldRef saldo, FieldRef numero_proveedor)
{
    const CamposDoc campos{id, rtfte, rtiva, rtica, rcree, descuento, saldo};
    const db::Row row = documento_para_pago(nit, tipo, prefijo, numero, fecha, campos);
    if (row.isEmpty()) {
        // Clearing the field keeps a supplier number from an earlier document from staying on
        // screen after a failed lookup.
        numero_proveedor.assign(QString());
        return false;
    }
    if (asigne_importes(row, tipo, campos))
        numero_proveedor.assign(row.value(QStringLiteral("NUMPROV")).toString());
    // Unlike receivables, the identifier is written after the amounts.
    id.assign(row.value(QStringLiteral("ID")).toInt());
    return true;
}

// A direct pass-through to the base class's saldo.
db::Money Tfdmcxp::saldo_doc_cxpagar(int tipo, int id, const QDate &fecha) { return saldo(tipo, id, fecha); }
