#include "pos/modelopagos.h"

#include "data/dm.h"

#include <QComboBox>

ModeloPagos::ModeloPagos(PagosRecibo &pagos, QObject *parent) : QAbstractTableModel(parent), m_pagos(pagos) {}

int ModeloPagos::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_pagos.lineas().size()) + (m_pagos.insertando() ? 1 : 0);
}

int ModeloPagos::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columnas; }

const PagosRecibo::Linea *ModeloPagos::linea(int fila) const
{
    if (m_pagos.editando() && (m_pagos.fila_edicion() == fila ||
                               (m_pagos.insertando() && fila == int(m_pagos.lineas().size()))))
        return &m_pagos.edicion();
    if (fila >= 0 && fila < int(m_pagos.lineas().size()))
        return &m_pagos.lineas()[std::size_t(fila)];
    return nullptr;
}

QVariant ModeloPagos::data(const QModelIndex &index, int role) const
{
    const PagosRecibo::Linea *l = linea(index.row());
    if (!l || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole))
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == Monto ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    switch (index.column()) {
    case Forma: return nombre_forma ? nombre_forma(l->fopa) : QString::number(l->fopa);
    case Banco: return l->banco;
    case Cuenta: return l->cuenta;
    case Numero: return l->numero;
    case Fecha: return l->fecha.isValid() ? Tfdm::fecha(l->fecha) : QString();
    case Monto:
        if (!l->monto)
            return QString();
        return role == Qt::EditRole ? l->monto->toString(2) : formatee(*l->monto, 2, 0);
    }
    return {};
}

bool ModeloPagos::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int fila = index.row();
    const bool nuevaFila = m_pagos.insertando() && fila == int(m_pagos.lineas().size());
    if (!nuevaFila && !(m_pagos.editando() && m_pagos.fila_edicion() == fila)) {
        if (m_pagos.editando()) {
            // Another line was being edited: post it first.
            poste();
            if (fila >= int(m_pagos.lineas().size()))
                return false;
        }
        m_pagos.edite(fila);
    }
    PagosRecibo::Linea &l = m_pagos.edicion();
    const QString text = value.toString().trimmed();
    switch (index.column()) {
    case Forma: {
        bool ok = false;
        qint64 fopa = text.toLongLong(&ok);
        if (!ok && forma_de_nombre)
            fopa = forma_de_nombre(text);
        if (fopa <= 0)
            return false;
        m_pagos.cambie_forma(fopa);
        break;
    }
    case Banco: l.banco = text.left(2); break;
    case Cuenta: l.cuenta = text.left(20); break;
    case Numero: l.numero = text.left(20); break;
    case Fecha: {
        const QDate d = QDate::fromString(text, u"yyyy/MM/dd");
        if (!text.isEmpty() && !d.isValid())
            return false;
        l.fecha = d;
        break;
    }
    case Monto: {
        if (text.isEmpty()) {
            l.monto.reset();
            break;
        }
        const auto m = lea_monto(text);
        if (!m)
            return false;
        l.monto = m;
        break;
    }
    default: return false;
    }
    emit dataChanged(this->index(fila, 0), this->index(fila, Columnas - 1));
    return true;
}

Qt::ItemFlags ModeloPagos::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    const bool fija = bancos_automaticos && (index.column() == Banco || index.column() == Cuenta || index.column() == Numero);
    return fija ? f : f | Qt::ItemIsEditable;
}

QVariant ModeloPagos::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *titles[] = {"Forma pago", "Banco", "Cuenta", "Número", "Fecha", "Monto"};
    return section >= 0 && section < Columnas ? QString::fromUtf8(titles[section]) : QVariant();
}

void ModeloPagos::nueva()
{
    beginResetModel();
    m_pagos.nueva();
    endResetModel();
}

bool ModeloPagos::poste()
{
    beginResetModel();
    const bool posted = m_pagos.poste();
    endResetModel();
    return posted;
}

void ModeloPagos::cancele()
{
    beginResetModel();
    m_pagos.cancele();
    endResetModel();
}

void ModeloPagos::elimine(int fila)
{
    beginResetModel();
    if (m_pagos.insertando() && fila == int(m_pagos.lineas().size()))
        m_pagos.cancele();
    else
        m_pagos.elimine(fila);
    endResetModel();
}

void ModeloPagos::reinicie()
{
    beginResetModel();
    endResetModel();
}

QString formatee(db::Money value, int decimals, int minInteger)
{
    QString text = value.toGroupedString(decimals, QStringLiteral(","), QStringLiteral("."));  // "-1,234.50"
    const qsizetype digit = text.startsWith(u'-') ? 1 : 0;
    // A zero integer part is left out when no integer digit is required.
    if (minInteger == 0 && text.mid(digit, 1) == u"0" && (text.size() == digit + 1 || text.at(digit + 1) == u'.'))
        text.remove(digit, 1);
    return text == u"-" ? QString() : text;
}

std::optional<db::Money> lea_monto(const QString &text)
{
    QString t = text.trimmed();
    t.remove(u',');
    if (t.isEmpty())
        return std::nullopt;
    return db::Money::parse(t);
}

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
    if (combo->currentIndex() >= 0 && combo->currentText() != index.data(Qt::EditRole).toString())
        model->setData(index, combo->currentText());
}
