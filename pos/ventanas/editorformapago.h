/*
 * Declares a delegate for the payment-form column whose choices come from a callback rather than a
 * fixed list.
 */
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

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
    // Called once per editor created, so forms added after construction appear in the next edit.
    std::function<QStringList()> m_nombres;
};
