#pragma once

#include "data/db/money.h"
#include "services/fieldref.h"
#include "services/fuentes.h"
#include "services/recibo.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <optional>

class Tfdm;

// Cash: the cash balance of a box, the payment documents held in it, gift vouchers, and the
// components through which cash receipts are read and saved.
class Tfdmcja : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcja(Tfdm &dm, QObject *parent = nullptr);

    db::Money efectivo_caja(int caja, db::Money monto, const QDate &fecha);
    bool valide_doc_en_caja(int caja, int forma_pago, const QString &banco, const QString &cuenta,
                            const QString &numero);
    db::Money monto_doc_en_caja(int caja, int forma_pago, const QString &banco, const QString &cuenta,
                                const QString &numero, std::optional<FieldRef> fecha = std::nullopt);
    db::Money iva_doc_en_caja(int caja, int forma_pago, const QString &banco, const QString &cuenta,
                              const QString &numero);
    bool valide_bono(FieldRef banco, FieldRef cuenta, const QDate &fecha, db::Money monto, FieldRef numero, FieldRef fecha_bono);

    // The receipt with its payment, detail and crossing lines, read and saved together.
    dataset::Provider &TRecicja;  // "SELECT * FROM RECIBOS_CAJA WHERE RECA_ID = :ID"
    static fuentes::Detalle TRecipago();
    static fuentes::Detalle TRecidetalle();
    static fuentes::Detalle TRecicrucec();
    // Binds a window's data sets to the receipt `id` with its three kinds of lines.
    void enlace_recibo(dataset::ClientDataSet &recibo, dataset::ClientDataSet &pago, dataset::ClientDataSet &detalle,
                       dataset::ClientDataSet &crucec, int id);
    // Sidrecicaja: a new receipt identifier on every call.
    int Sidrecicaja();
    int Sidrecicaja(db::Transaction &tr);
    // Stores the receipt with its detail and payment lines in `tr`, giving it its identifier first
    // when it has none.
    void almacene(db::Transaction &tr, Recibo &recibo);
    dataset::Provider &QPrefijos;  // statement set by the user

private:
    db::Row documento(int caja, int forma_pago, const QString &banco, const QString &cuenta, const QString &numero);

    Tfdm &m_dm;
};
