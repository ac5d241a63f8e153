#include "pos/modelopagos.h"

#include "data/dm.h"
#include "data/montos.h"
#include "core/dialogs.h"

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
    case Forma: return nombre_forma ? nombre_forma(l->forma) : QString::number(l->forma);
    case Banco: return l->banco;
    case Cuenta: return l->cuenta;
    case Numero: return l->numero;
    case Fecha: return l->fecha.isValid() ? Tfdm::fecha(l->fecha) : QString();
    case Monto:
        if (!l->monto)
            return QString();
        // The cell editor starts from the digits a cashier types.
        return role == Qt::EditRole ? montos::agrupado(*l->monto, l->monto->roundedToPowerOfTen(0) == *l->monto ? 0 : 2)
                                    : montos::pesos(*l->monto);
    }
    return {};
}

void ModeloPagos::fila_cambiada(int fila) { emit dataChanged(index(fila, 0), index(fila, Columnas - 1)); }

bool ModeloPagos::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int fila = index.row();
    const bool nuevaFila = m_pagos.insertando() && fila == int(m_pagos.lineas().size());
    if (!nuevaFila && !(m_pagos.editando() && m_pagos.fila_edicion() == fila)) {
        // Another line was being edited: post it first.
        if (m_pagos.editando() && poste() == PagosRecibo::Posteo::Rechazada)
            return false;
        if (fila >= int(m_pagos.lineas().size()))
            return false;
        m_pagos.edite(fila);
    }
    PagosRecibo::Linea &l = m_pagos.edicion();
    const QString text = value.toString().trimmed();
    switch (index.column()) {
    case Forma: {
        bool ok = false;
        qint64 forma = text.toLongLong(&ok);
        if (!ok && forma_de_nombre)
            forma = forma_de_nombre(text);
        if (forma <= 0)
            return false;
        m_pagos.cambie_forma(forma);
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
        const auto m = montos::lea(text);
        if (!m)
            return false;
        if (*m < db::Money()) {
            Dialogs::current().information(PagosRecibo::kMontoNegativo);
            return false;
        }
        l.monto = m;
        break;
    }
    default: return false;
    }
    fila_cambiada(fila);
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
    if (m_pagos.editando() && poste() == PagosRecibo::Posteo::Rechazada)
        return;
    const int fila = int(m_pagos.lineas().size());
    beginInsertRows({}, fila, fila);
    m_pagos.nueva();
    endInsertRows();
}

PagosRecibo::Posteo ModeloPagos::poste()
{
    if (!m_pagos.editando())
        return PagosRecibo::Posteo::Descartada;
    const PagosRecibo::Posteo previsto = m_pagos.previsto();
    if (previsto == PagosRecibo::Posteo::Rechazada) {
        Dialogs::current().information(PagosRecibo::kMontoNegativo);
        return previsto;
    }
    const bool nuevaFila = m_pagos.insertando();
    const int fila = nuevaFila ? int(m_pagos.lineas().size()) : m_pagos.fila_edicion();
    if (nuevaFila && previsto == PagosRecibo::Posteo::Descartada) {
        beginRemoveRows({}, fila, fila);
        m_pagos.poste();
        endRemoveRows();
        return previsto;
    }
    m_pagos.poste();
    fila_cambiada(fila);
    return previsto;
}

void ModeloPagos::cancele()
{
    if (!m_pagos.editando())
        return;
    if (m_pagos.insertando()) {
        const int fila = int(m_pagos.lineas().size());
        beginRemoveRows({}, fila, fila);
        m_pagos.cancele();
        endRemoveRows();
        return;
    }
    const int fila = m_pagos.fila_edicion();
    m_pagos.cancele();
    fila_cambiada(fila);
}

void ModeloPagos::elimine(int fila)
{
    if (m_pagos.insertando() && fila == int(m_pagos.lineas().size())) {
        cancele();
        return;
    }
    if (fila < 0 || fila >= int(m_pagos.lineas().size()))
        return;
    beginRemoveRows({}, fila, fila);
    m_pagos.elimine(fila);
    endRemoveRows();
}

void ModeloPagos::cambie(const std::function<void()> &cambio)
{
    beginResetModel();
    cambio();
    endResetModel();
}
