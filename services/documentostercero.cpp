/*
 * Looks up a third party's documents through database procedures whose names, and whose advance
 * rule, come from the Variante that a derived class passes in. busque runs the search procedure.
 * documento_para_pago, id_doc and asigne_importes interpret its ERROR and amount columns.
 * signo_anticipo and saldo flip the sign for advances. id_doc leaves its results in the public
 * *_doc members until its next call.
 */
#include "services/documentostercero.h"

#include "data/dm.h"
#include "data/sqltext.h"
#include "core/dialogs.h"

DocumentosTercero::DocumentosTercero(Tfdm &dm, Variante variante, QObject *parent)
    : QObject(parent), m_dm(dm), m_variante(std::move(variante))
{
}

db::Row DocumentosTercero::busque(int tipo, const QString &prefijo, const QString &numero, const QString &nit,
                                  const QDate &fecha)
{
    // The procedure named by m_variante.busca receives type, prefix, number, NIT and date in that
    // order; the texts are quoted and the date is formatted by sqltext.
    return m_dm.Quorbit().queryFirst(QStringLiteral("select * from ") + m_variante.busca + u'(' + QString::number(tipo) +
                                   QStringLiteral(", ") + sqltext::text(prefijo) + u',' + sqltext::text(numero) +
                                   QStringLiteral(", ") + sqltext::text(nit) + QStringLiteral(", ") +
                                   sqltext::date(fecha) + u')');
}

db::Row DocumentosTercero::documento_para_pago(const QString &nit, int tipo, const QString &prefijo,
                                               const QString &numero, const QDate &fecha, const CamposDoc &campos)
{
    const db::Row row = busque(tipo, prefijo, numero, nit, fecha);
    // -1 marks a missing row, so only a row whose ERROR is 0 is accepted.
    const qint64 error = row.isEmpty() ? -1 : row.value(QStringLiteral("ERROR")).toInt();
    if (error == 0)
        return row;
    // A missing row is not announced; only a row that carries a refusal code reaches rechazo.
    if (!row.isEmpty())
        rechazo(error);
    // The identifier is set to the number 0, while the six amounts are written as the text "0".
    campos.id.assign(0);
    for (const FieldRef &c : {campos.rtfte, campos.rtiva, campos.rtica, campos.rcree, campos.descuento, campos.saldo})
        c.assign(QStringLiteral("0"));
    return db::Row();
}

bool DocumentosTercero::asigne_importes(const db::Row &row, int tipo, const CamposDoc &campos)
{
    // Only the advance type looks up its originating voucher, and every other type keeps a
    // positive sign. For example, an advance with SALDO 500 and no voucher writes -500 into saldo.
    const int sign = tipo == m_variante.anticipo ? signo_anticipo(row.value(QStringLiteral("ID")).toInt()) : 1;
    if (sign == 0)
        return false;
    auto put = [&row, sign](const FieldRef &c, const char *column) {
        const db::Money v = row.value(QLatin1String(column)).toMoney();
        c.assign(sign < 0 ? -v : v);
    };
    put(campos.saldo, "SALDO");
    put(campos.descuento, "DTOF");
    put(campos.rtfte, "RTFTE");
    put(campos.rtiva, "RTIVA");
    put(campos.rtica, "RTICA");
    put(campos.rcree, "RCREE");
    return true;
}

int DocumentosTercero::id_doc(int tipo, const QString &prefijo, const QString &numero, const QString &nit,
                              const QDate &fecha)
{
    const db::Row row = busque(tipo, prefijo, numero, nit, fecha);
    if (row.isEmpty() || row.value(QStringLiteral("ERROR")).toInt() != 0) {
        // A failed search resets all five amounts, so values from an earlier document are not read
        // as this one's.
        saldo_doc = rtfte_doc = rtiva_doc = rtica_doc = rcree_doc = db::Money();
        return 0;
    }
    saldo_doc = row.value(QStringLiteral("SALDO")).toMoney();
    rtfte_doc = row.value(QStringLiteral("RTFTE")).toMoney();
    rtiva_doc = row.value(QStringLiteral("RTIVA")).toMoney();
    rtica_doc = row.value(QStringLiteral("RTICA")).toMoney();
    rcree_doc = row.value(QStringLiteral("RCREE")).toMoney();
    return int(row.value(QStringLiteral("ID")).toInt());
}

int DocumentosTercero::signo_anticipo(qint64 id)
{
    // The identifier is appended to anticipoSql with no separator, so that statement must end
    // where the identifier goes. A first column of 0 gives -1; any other value gives 1.
    const db::Row row = m_dm.Quorbit().queryFirst(m_variante.anticipoSql + QString::number(id));
    if (row.isEmpty())
        return 0;
    return row.at(0).toInt() == 0 ? -1 : 1;
}

void DocumentosTercero::rechazo(qint64 error)
{
    QString message;
    // Only codes 1 to 4 have messages; any other code returns without showing anything.
    switch (error) {
    case 1: message = QStringLiteral("No se encontró el documento indicado."); break;
    case 2: message = QStringLiteral("El documento indicado pertenece a otro Cliente."); break;
    case 3: message = QStringLiteral("La fecha del abono es anterior al documento."); break;
    case 4: message = QStringLiteral("Documento totalmente cancelado."); break;
    default: return;
    }
    Dialogs::current().information(message);
}

db::Money DocumentosTercero::saldo(int tipo, int id, const QDate &fecha)
{
    // The balance procedure receives type, identifier, date and a fixed 1.
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("select * from ") + m_variante.saldo + u'(' +
                                                QString::number(tipo) + QStringLiteral(", ") + QString::number(id) +
                                                u',' + sqltext::date(fecha) + QStringLiteral(",1)"));
    if (row.isEmpty())
        return db::Money();
    const db::Money value = row.value(QStringLiteral("SALDO")).toMoney();
    if (tipo != m_variante.anticipo)
        return value;
    // For an advance, the balance is negated when the advance has no originating voucher. A
    // missing advance row gives zero rather than the raw balance.
    const int sign = signo_anticipo(id);
    return sign == 0 ? db::Money() : (sign < 0 ? -value : value);
}
