#pragma once

#include "services/fuentes.h"
#include "services/factura.h"

#include <QObject>
#include <QString>
#include <optional>

class Tfdm;

// Sales vouchers: the invoice read and saved with its lines, its identifiers, and the names
// under which the copies of a document are printed.
class Tfdmfact : public QObject {
    Q_OBJECT
public:
    explicit Tfdmfact(Tfdm &dm, QObject *parent = nullptr);

    // The name of copy `copia` of documents of `tipo`; empty text when there is none.
    void nombre_copia(int tipo, int copia, QString &nombre);
    QString nombre_copia(int tipo, int copia);

    dataset::Provider &TFacturas;  // "SELECT * FROM FACTURAS WHERE FACT_ID = :ID"
    static fuentes::Detalle TFacturadetalle();
    // Binds a window's data sets to invoice `id` with its lines nested.
    void enlace_factura(dataset::ClientDataSet &factura, dataset::ClientDataSet &detalle, int id);
    // SCambieidfact: a new invoice identifier on every call.
    int SCambieidfact();
    int SCambieidfact(db::Transaction &tr);
    // Stores the invoice with its lines in `tr`, giving it its identifier first when it has none.
    void almacene(db::Transaction &tr, Factura &factura);
    // The stored header of invoice `id`, with its number as the database gave it.
    std::optional<Factura> lea(qint64 id);

private:
    Tfdm &m_dm;
};
