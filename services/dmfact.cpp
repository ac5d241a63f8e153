/*
 * Serves invoices. It binds the header and detail data sets, numbers invoices through
 * CAMBIE_ID_FACTURA, stores an invoice with its lines in the caller's transaction, reads one
 * invoice back, and gives copy names through NRO_COPIA.
 */
#include "services/dmfact.h"

#include "data/dm.h"

namespace {
// The provider and the binding share this one statement, so both read through the same text.
const QString kFactura = QStringLiteral("SELECT * FROM FACTURAS WHERE FACT_ID = :ID");
}

Tfdmfact::Tfdmfact(Tfdm &dm, QObject *parent)
    : QObject(parent), TFacturas(*fuentes::proveedor(dm, this, QStringLiteral("TFacturas"), kFactura)), m_dm(dm)
{
}

fuentes::Detalle Tfdmfact::TFacturadetalle()
{
    return {QStringLiteral("SELECT * FROM FACTURAS_DETALLE WHERE FACT_ID = :FACT_ID"), QStringLiteral("FACTURAS_DETALLE")};
}

void Tfdmfact::enlace_factura(dataset::ClientDataSet &factura, dataset::ClientDataSet &detalle, int id)
{
    fuentes::enlace(factura, TFacturas, fuentes::con_parametro(kFactura, QStringLiteral("ID"), QString::number(id)));
    fuentes::enlace_detalle(factura, detalle, TFacturadetalle());
}

int Tfdmfact::SCambieidfact()
{
    db::Transaction tr(m_dm.Quorbit());
    const int id = SCambieidfact(tr);
    tr.commit();
    return id;
}

int Tfdmfact::SCambieidfact(db::Transaction &tr)
{
    db::Statement st(tr, QStringLiteral("EXECUTE PROCEDURE CAMBIE_ID_FACTURA"));
    st.execute();
    return int(st.outputRow().value(QStringLiteral("ID")).toInt());
}

void Tfdmfact::almacene(db::Transaction &tr, Factura &factura)
{
    if (factura.id == 0)
        factura.id = SCambieidfact(tr);
    filas::inserte(tr, QStringLiteral("FACTURAS"), factura.columnas());
    for (LineaFactura &l : factura.lineas) {
        // Each line takes the invoice's identifier just before its insert, so it also follows an
        // identifier that was assigned a moment earlier.
        l.fact_id = factura.id;
        filas::inserte(tr, QStringLiteral("FACTURAS_DETALLE"), l.columnas());
    }
}

std::optional<Factura> Tfdmfact::lea(qint64 id)
{
    // Unlike the other lookups, the identifier is passed as a bound parameter. A missing invoice
    // gives std::nullopt.
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("SELECT * FROM FACTURAS WHERE FACT_ID = ?"), {id});
    if (row.isEmpty())
        return std::nullopt;
    return Factura::desde(row);
}

void Tfdmfact::nombre_copia(int tipo, int copia, QString &nombre)
{
    const db::Row row = m_dm.Quorbit().queryFirst(QStringLiteral("SELECT * FROM NRO_COPIA(") + QString::number(tipo) +
                                                QStringLiteral(", ") + QString::number(copia) + u')');
    // The name is the first column of the procedure's first row, or empty when it returns no row.
    nombre = row.isEmpty() ? QString() : row.at(0).toString();
}

QString Tfdmfact::nombre_copia(int tipo, int copia)
{
    QString nombre;
    nombre_copia(tipo, copia, nombre);
    return nombre;
}
