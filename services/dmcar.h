#pragma once

#include "services/documentos.h"
#include "services/unicainstancia.h"

// Receivables: documents of customers that a payment refers to.
class Tfdmcar : public DocumentosTercero, public UnicaInstancia<Tfdmcar> {
    Q_OBJECT
public:
    explicit Tfdmcar(Tfdm &dm, QObject *parent = nullptr);

    bool valide_doc_cartera(const QString &nit, int tipo, const QString &prefijo, const QString &numero,
                            const QDate &fecha, Campo id, Campo rtfte, Campo rtiva, Campo rtica, Campo rcree,
                            Campo descuento, Campo saldo, Campo sucursal);
    db::Money saldo_doc_cartera(int tipo, int id, const QDate &fecha);
};
