#pragma once

#include "pos/pagos.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <functional>

// The payment grid: the posted lines of the receipt and, below them, a new line being edited.
// Editing a cell starts the edit of its line; the window posts it when the cashier moves on.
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

    // Navigator operations, each followed by a fresh view of the lines.
    void nueva();
    bool poste();
    void cancele();
    void elimine(int fila);
    void reinicie();

private:
    const PagosRecibo::Linea *linea(int fila) const;
    PagosRecibo &m_pagos;
};

// The "Forma pago" cell: a drop-down of the payment forms' names.
class EditorFormaPago : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit EditorFormaPago(std::function<QStringList()> nombres, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), m_nombres(std::move(nombres)) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    std::function<QStringList()> m_nombres;
};

// "#,###.00" and its relatives: thousands separated by commas, `decimals` decimals, and at least
// `minInteger` integer digits (0 gives ".00" for zero, as the format asks).
QString formatee(db::Money value, int decimals, int minInteger);
// What a cashier types in an amount box: digits, an optional sign and decimal mark, thousands commas.
std::optional<db::Money> lea_monto(const QString &text);
