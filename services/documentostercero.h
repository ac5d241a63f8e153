#pragma once

#include "data/db/connection.h"
#include "data/db/money.h"
#include "services/fieldref.h"

#include <QDate>
#include <QObject>
#include <QString>

class Tfdm;

// What the receivable and payable modules share: finding a document of a third party by type,
// prefix and number, checking that it may receive a payment, and its open balance. Advances
// without the voucher that moved their money stand with the opposite sign.
class DocumentosTercero : public QObject {
    Q_OBJECT
public:
    // Amounts of the last document found by id_doc.
    db::Money saldo_doc;
    db::Money rtfte_doc;
    db::Money rtiva_doc;
    db::Money rtica_doc;
    db::Money rcree_doc;

    int id_doc(int tipo, const QString &prefijo, const QString &numero, const QString &nit, const QDate &fecha);

protected:
    struct Variante {
        QString busca;         // search procedure
        QString saldo;         // balance procedure
        int anticipo;          // document type of an advance
        QString anticipoSql;   // the advance's originating voucher, by identifier
    };
    DocumentosTercero(Tfdm &dm, Variante variante, QObject *parent);

    // The caller's fields that receive a document's identifier and amounts.
    struct CamposDoc {
        FieldRef id, rtfte, rtiva, rtica, rcree, descuento, saldo;
    };

    db::Row busque(int tipo, const QString &prefijo, const QString &numero, const QString &nit, const QDate &fecha);
    // The row of a document that may receive a payment. When it may not (missing or refused, the refusal
    // shown) the identifier and the six amounts are zeroed and the row is empty.
    db::Row documento_para_pago(const QString &nit, int tipo, const QString &prefijo, const QString &numero,
                                const QDate &fecha, const CamposDoc &campos);
    // Writes the document's six amounts, negated for an advance without its voucher. An advance whose row is
    // missing leaves them as they were and the result is false.
    bool asigne_importes(const db::Row &row, int tipo, const CamposDoc &campos);
    // The advance row's sign: -1 without originating voucher, 1 with one; 0 when the row is missing.
    int signo_anticipo(qint64 id);
    // Shows the message of a refusal code.
    static void rechazo(qint64 error);
    db::Money saldo(int tipo, int id, const QDate &fecha);

    Tfdm &m_dm;
    Variante m_variante;
};
