#pragma once

#include "pos/pagos.h"

#include <QAbstractTableModel>
#include <functional>

// The payment grid: the posted lines of the receipt and, below them, a new line being edited.
// Editing a cell starts the edit of its line; the window posts it when the cashier moves on.
// Every change is signalled as what it is: a row inserted, removed or changed.
class ModeloPagos : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { Forma, Banco, Cuenta, Numero, Fecha, Monto, Columnas };

    ModeloPagos(PagosRecibo &pagos, QObject *parent = nullptr);

    // Names of the payment forms for the "Forma pago" column.
    std::function<QString(qint64)> nombre_forma;
    std::function<qint64(const QString &)> forma_de_nombre;
    bool bancos_automaticos = false;  // "Banco", "Cuenta" and "Número" read-only

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Navigator operations.
    void nueva();
    // Posts the line being edited; a refused line stays in edit with its message shown.
    PagosRecibo::Posteo poste();
    void cancele();
    void elimine(int fila);
    // Another set of lines altogether (a new invoice): `cambio` replaces them.
    void cambie(const std::function<void()> &cambio);

private:
    const PagosRecibo::Linea *linea(int fila) const;
    void fila_cambiada(int fila);
    PagosRecibo &m_pagos;
};
