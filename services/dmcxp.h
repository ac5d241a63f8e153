#pragma once

#include "services/documentos.h"
#include "services/unicainstancia.h"

// Payables: documents of suppliers that a payment refers to.
class Tfdmcxp : public DocumentosTercero, public UnicaInstancia<Tfdmcxp> {
    Q_OBJECT
public:
    explicit Tfdmcxp(Tfdm &dm, QObject *parent = nullptr);

    bool valide_doc_cxpagar(const QString &nit, int tipo, const QString &prefijo, const QString &numero,
                            const QDate &fecha, Campo id, Campo rtfte, Campo rtiva, Campo rtica, Campo rcree,
                            Campo descuento, Campo saldo, Campo numero_proveedor);
    db::Money saldo_doc_cxpagar(int tipo, int id, const QDate &fecha);
};
