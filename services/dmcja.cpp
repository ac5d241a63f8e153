/*
 * Serves cash boxes and cash receipts. It reads, binds, numbers and stores receipts, and answers
 * queries on the payment documents held in a box, on the cash balance and on gift vouchers. A
 * receipt's identifier comes from the CAMBIE_ID_RECICAJA procedure, either in its own committed
 * transaction or inside the caller's transaction so it is saved together with the rows. The three
 * document queries share one lookup, documento. The SQL is built by concatenation, with strings
 * quoted through sqltext::text and dates and amounts through sqltext::date and sqltext::number.
 */
#include "services/dmcja.h"

#include "data/dm.h"
#include "data/sqltext.h"
#include "data/tiposdocumento.h"
#include "core/dialogs.h"

using sqltext::text;

// Both provider references dereference what fuentes::proveedor returns, so each call must yield a
// provider.
Tfdmcja::Tfdmcja(Tfdm &dm, QObject *parent)
    : QObject(parent),
      TRecicja(*fuentes::proveedor(dm, this, QStringLiteral("TRecicja"),
                                   QStringLiteral("SELECT * FROM RECIBOS_CAJA WHERE RECA_ID = :ID"))),
      QPrefijos(*fuentes::proveedor(dm, this, QStringLiteral("QPrefijos"))),
      m_dm(dm)
{
}

// Each detail statement filters on :RECA_ID and names its own table. enlace_recibo passes all
// three to fuentes::enlace_detalle under the receipt.
fuentes::Detalle Tfdmcja::TRecipago()
{
    return {QStringLiteral("SELECT * FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = :RECA_ID"), QStringLiteral("RECIBOS_CAJA_PAGO")};
}

fuentes::Detalle Tfdmcja::TRecidetalle()
{
    return {QStringLiteral("SELECT * FROM RECIBOS_CAJA_DETALLE WHERE RECA_ID = :RECA_ID"),
            QStringLiteral("RECIBOS_CAJA_DETALLE")};
}

fuentes::Detalle Tfdmcja::TRecicrucec()
{
    return {QStringLiteral("SELECT * FROM RECIBOS_CAJA_CRUCEC WHERE RECA_ID = :RECA_ID"),
            QStringLiteral("RECIBOS_CAJA_CRUCEC")};
}

void Tfdmcja::enlace_recibo(dataset::ClientDataSet &recibo, dataset::ClientDataSet &pago,
                            dataset::ClientDataSet &detalle, dataset::ClientDataSet &crucec, int id)
{
    // The master is bound with its ID parameter set to id, so the three detail sets that follow
    // are tied to that one receipt.
    fuentes::enlace(recibo, TRecicja,
                    fuentes::con_parametro(QStringLiteral("SELECT * FROM RECIBOS_CAJA WHERE RECA_ID = :ID"),
                                           QStringLiteral("ID"), QString::number(id)));
    fuentes::enlace_detalle(recibo, pago, TRecipago());
    fuentes::enlace_detalle(recibo, detalle, TRecidetalle());
    fuentes::enlace_detalle(recibo, crucec, TRecicrucec());
}

// Draws the identifier in a transaction of its own and commits it at once. Use the overload that
// takes a transaction when the identifier must go in with the rows.
int Tfdmcja::Sidrecicaja()
{
    db::Transaction tr(m_dm.Quorbit());
    const int id = Sidrecicaja(tr);
    tr.commit();
    return id;
}

int Tfdmcja::Sidrecicaja(db::Transaction &tr)
{
    db::Statement st(tr, QStringLiteral("EXECUTE PROCEDURE CAMBIE_ID_RECICAJA"));
    st.execute();
    // The new identifier is read from the ID column of the procedure's output row.
    return int(st.outputRow().value(QStringLiteral("ID")).toInt());
}

void Tfdmcja::almacene(db::Transaction &tr, Recibo &recibo)
{
    // An id of 0 means none has been assigned yet. A nonzero id is kept as given.
    if (recibo.id == 0)
        recibo.id = Sidrecicaja(tr);
    // The header goes in first, then one detail row, then one row per payment line. With no
    // payment lines, only the first two are inserted.
    filas::inserte(tr, QStringLiteral("RECIBOS_CAJA"), recibo.columnas());
    filas::inserte(tr, QStringLiteral("RECIBOS_CAJA_DETALLE"), recibo.detalle.columnas(recibo.id));
    for (const LineaPago &l : recibo.pagos)
        filas::inserte(tr, QStringLiteral("RECIBOS_CAJA_PAGO"), l.columnas(recibo.id));
}

db::Row Tfdmcja::documento(int caja, int forma_pago, const QString &banco, const QString &cuenta, const QString &numero)
{
    // It matches on payment form, bank, account, number and box. It keeps only rows whose
    // dpca_tiposal and dpca_idsal are both 0, and gives an empty row when none match.
    return m_dm.Quorbit().queryFirst(QStringLiteral("select * from documentos_pago_caja where fopa_id = ") +
                                   QString::number(forma_pago) + QStringLiteral(" and dpca_banco = ") + text(banco) +
                                   QStringLiteral(" and dpca_cuenta = ") + text(cuenta) +
                                   QStringLiteral(" and dpca_numero = ") + text(numero) +
                                   QStringLiteral(" and caja_id = ") + QString::number(caja) +
                                   QStringLiteral(" and dpca_tiposal = 0 and dpca_idsal = 0"));
}

bool Tfdmcja::valide_doc_en_caja(int caja, int forma_pago, const QString &banco, const QString &cuenta,
                                 const QString &numero)
{
    // Payment form 1, or an empty bank, account or number, is reported as not in the box without
    // running a query.
    if (forma_pago == 1 || banco.isEmpty() || cuenta.isEmpty() || numero.isEmpty())
        return false;
    return !documento(caja, forma_pago, banco, cuenta, numero).isEmpty();
}

db::Money Tfdmcja::monto_doc_en_caja(int caja, int forma_pago, const QString &banco, const QString &cuenta,
                                     const QString &numero, std::optional<FieldRef> fecha)
{
    const db::Row row = documento(caja, forma_pago, banco, cuenta, numero);
    if (row.isEmpty())
        return db::Money();
    // The date is written only when the caller passes a field and the document exists.
    if (fecha)
        fecha->assign(row.value(QStringLiteral("DPCA_FECHA")));
    return row.value(QStringLiteral("DPCA_MONTO")).toMoney();
}

db::Money Tfdmcja::iva_doc_en_caja(int caja, int forma_pago, const QString &banco, const QString &cuenta,
                                   const QString &numero)
{
    const db::Row row = documento(caja, forma_pago, banco, cuenta, numero);
    // IVA is looked up only for a document that entered through a cash receipt (DPCA_TIPOENT equal
    // to the ReciboCaja code) with a nonzero DPCA_IDENT. The amount is then taken from that
    // receipt's payment line with the same form, bank, account and number.
    if (row.isEmpty() || row.value(QStringLiteral("DPCA_TIPOENT")).toInt() != codigo(TipoDocumento::ReciboCaja) ||
        row.value(QStringLiteral("DPCA_IDENT")).toInt() == 0)
        return db::Money();
    return m_dm.Quorbit()
        .queryFirst(QStringLiteral("select rcpa_ivamonto from recibos_caja_pago where reca_id = ") +
                    QString::number(row.value(QStringLiteral("DPCA_IDENT")).toInt()) + QStringLiteral(" and fopa_id = ") +
                    QString::number(forma_pago) + QStringLiteral(" and rcpa_banco = ") + text(banco) +
                    QStringLiteral(" and rcpa_cuenta = ") + text(cuenta) + QStringLiteral(" and rcpa_numero = ") +
                    text(numero))
        .value(QStringLiteral("RCPA_IVAMONTO"))
        .toMoney();
}

db::Money Tfdmcja::efectivo_caja(int caja, db::Money monto, const QDate &fecha)
{
    // The saldo_en_efectivo procedure receives the box and the day after fecha, not fecha itself.
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("select * from saldo_en_efectivo(") + QString::number(caja) +
                                                u',' + sqltext::date(fecha.addDays(1)) + u')');
    const db::Money saldo = row.isEmpty() ? db::Money() : row.at(0).toMoney();
    // The message only informs and does not block: with ValidarEfectivo on, a balance of 100
    // against a monto of 150 shows the notice and still returns 100.
    if (m_dm.opcion(llaves::ValidarEfectivo) && saldo < monto)
        Dialogs::current().information(QStringLiteral("El saldo de efectivo es insuficiente."));
    return saldo;
}

// banco, cuenta, numero and fecha_bono are outputs only, and their incoming values are never read.
// When VALIDE_BONO returns no row for the date and amount, they are left untouched and the result
// is false.
bool Tfdmcja::valide_bono(FieldRef banco, FieldRef cuenta, const QDate &fecha, db::Money monto, FieldRef numero,
                          FieldRef fecha_bono)
{
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("SELECT * FROM VALIDE_BONO(") + sqltext::date(fecha) + u',' +
                                                sqltext::number(monto) + u')');
    if (row.isEmpty())
        return false;
    banco.assign(row.value(QStringLiteral("BANCO")).toString());
    cuenta.assign(row.value(QStringLiteral("CUENTA")).toString());
    numero.assign(row.value(QStringLiteral("NUMERO")).toString());
    fecha_bono.assign(row.value(QStringLiteral("FECHA")));
    return true;
}
