#pragma once

#include "services/mensualidades.h"

#include <QAbstractTableModel>
#include <vector>

// The subscriptions' list as the owner reads it: subscriber, plates, type, price, the paid time and
// its state on the day the list was read.
class ModeloMensualidades : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { Numero, Suscriptor, Nit, Placas, Tipo, Precio, Desde, PagadaHasta, Estado, Columnas };

    using QAbstractTableModel::QAbstractTableModel;

    // Another list altogether (a new search or a reload), judged on `hoy`.
    void cambie(std::vector<Mensualidad> lista, const QDate &hoy);
    const Mensualidad *mensualidad(int fila) const;
    // The row of a subscription; -1 when it is not listed.
    int fila_de(qint64 id) const;
    // "Vigente", "Vencida", "Sin pagar" or "Cancelada".
    static QString estado(const Mensualidad &m, const QDate &hoy);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Mensualidad> m_lista;
    QDate m_hoy;
};
