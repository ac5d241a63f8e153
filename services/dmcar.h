/*
 * Declares the receivables service, a DocumentosTercero that checks customer documents a payment
 * refers to and gives their balance on a date.
 */
#pragma once

#include "services/documentostercero.h"

// Receivables: documents of customers that a payment refers to.
class Tfdmcar : public DocumentosTercero {
    Q_OBJECT
public:
    explicit Tfdmcar(Tfdm &dm, QObject *parent = nullptr);

    bool valide_doc_cartera(const QString &nit, int tipo, const QString &prefijo, const QString &numero,
                            const QDate &fecha, FieldRef id, FieldRef rtfte, FieldRef rtiva, FieldRef rtica, FieldRef rcree,
                            FieldRef descuento, FieldRef saldo, FieldRef sucursal);
    // A direct pass-through to the base class's saldo.
    db::Money saldo_doc_cartera(int tipo, int id, const QDate &fecha);
};
