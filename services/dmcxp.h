/*
 * Declares the payables service, a DocumentosTercero that checks supplier documents a payment
 * refers to and gives their balance on a date.
 */
#pragma once

#include "services/documentostercero.h"

// Payables: documents of suppliers that a payment refers to.
class Tfdmcxp : public DocumentosTercero {
    Q_OBJECT
public:
    explicit Tfdmcxp(Tfdm &dm, QObject *parent = nullptr);

    // numero_proveedor is emptied when no document matches.
    bool valide_doc_cxpagar(const QString &nit, int tipo, const QString &prefijo, const QString &numero,
                            const QDate &fecha, FieldRef id, FieldRef rtfte, FieldRef rtiva, FieldRef rtica, FieldRef rcree,
                            FieldRef descuento, FieldRef saldo, FieldRef numero_proveedor);
    db::Money saldo_doc_cxpagar(int tipo, int id, const QDate &fecha);
};
