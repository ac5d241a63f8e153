/*
 * Edits the payment-form cell with a combo box of names. setEditorData selects the cell's text
 * when listed; setModelData writes the chosen text only when it differs, so an unchanged cell
 * sends no setData.
 */
#include "pos/ventanas/editorformapago.h"

#include <QComboBox>

QWidget *EditorFormaPago::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->addItems(m_nombres());
    return combo;
}

void EditorFormaPago::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const int i = combo->findText(index.data(Qt::EditRole).toString());
    if (i >= 0)
        combo->setCurrentIndex(i);
}

void EditorFormaPago::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    // An empty list leaves index -1, so nothing is written.
    if (combo->currentIndex() >= 0 && combo->currentText() != index.data(Qt::EditRole).toString())
        model->setData(index, combo->currentText());
}
