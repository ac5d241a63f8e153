/*
 * Validates a customer document that a payment refers to and reads its balance, on top of
 * DocumentosTercero configured with the receivables lookup and balance procedures and the
 * customer-advance query. valide_doc_cartera first has the base find the document and fill the
 * identifier and amounts, then looks up the branch in customer movements using the identifier it
 * just wrote. saldo_doc_cartera hands straight to the base.
 */
#include "services/dmcar.h"

#include "data/dm.h"

Tfdmcar::Tfdmcar(Tfdm &dm, QObject *parent)
    : DocumentosTercero(dm,
                        {QStringLiteral("busca_id_doc_cartera"), QStringLiteral("saldo_doc_cartera"), 45,
                         QStringLiteral("select reca_id from anticipos_cliente where ancl_id = ")},
                        parent)
{
    // Unlike the payables constructor, this one also passes itself to ConfigurarProviders.
    dm.ConfigurarProviders(this);
}

bool Tfdmcar::valide_doc_cartera(const QString &nit, int tipo, const QString &prefijo, const QString &numero,
                                 const QDate &fecha, FieldRef id, FieldRef rtfte, FieldRef rtiva, FieldRef rtica, FieldRef rcree,
                                 FieldRef descuento, FieldRef saldo, FieldRef sucursal)
{
    const CamposDoc campos{id, rtfte, rtiva, rtica, rcree, descuento, saldo};
    const db::Row row = documento_para_pago(nit, tipo, prefijo, numero, fecha, campos);
    if (row.isEmpty())
        return false;
    // The identifier must be written before the branch query, because that query reads it back
    // through id.text().
    id.assign(row.value(QStringLiteral("ID")).toInt());
    // The result of asigne_importes is not used here, while payables uses it to decide whether to
    // copy the supplier number.
    asigne_importes(row, tipo, campos);
    const db::Row branch = m_dm.Quorbit().queryFirst(
        QStringLiteral("select mvcl_sucursal from movimiento_clientes where mvcl_tiporef = ") + QString::number(tipo) +
        QStringLiteral(" and mvcl_idref = ") + id.text());
    // With no movement row, sucursal keeps whatever value it already had.
    if (!branch.isEmpty())
        sucursal.assign(branch.at(0).toString());
    return true;
}

db::Money Tfdmcar::saldo_doc_cartera(int tipo, int id, const QDate &fecha) { return saldo(tipo, id, fecha); }
