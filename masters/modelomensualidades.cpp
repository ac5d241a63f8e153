/*
 * A table model over a vector of subscriptions that cambie replaces as a whole. Each cell is
 * formatted on demand from the Mensualidad of its row. The state column is judged against the date
 * stored with the last list, not against the clock when it is drawn.
 */
#include "masters/modelomensualidades.h"

#include "data/montos.h"

void ModeloMensualidades::cambie(std::vector<Mensualidad> lista, const QDate &hoy)
{
    // The reset brackets the swap so that attached views drop their old indexes and row count
    // before m_lista changes.
    beginResetModel();
    m_lista = std::move(lista);
    m_hoy = hoy;
    endResetModel();
}

const Mensualidad *ModeloMensualidades::mensualidad(int fila) const
{
    // Rows out of range, including the -1 of an invalid index, give nullptr, which data turns into
    // an empty variant.
    return fila >= 0 && std::size_t(fila) < m_lista.size() ? &m_lista[std::size_t(fila)] : nullptr;
}

int ModeloMensualidades::fila_de(qint64 id) const
{
    // Linear search that returns the first row with that id.
    for (std::size_t i = 0; i < m_lista.size(); ++i)
        if (m_lista[i].id == id)
            return int(i);
    return -1;
}

QString ModeloMensualidades::estado(const Mensualidad &m, const QDate &hoy)
{
    // The checks run in order: a cancelled subscription is Cancelada even if it is paid. A
    // paid-until day equal to hoy is still Vigente; only a day strictly before hoy makes it
    // Vencida.
    if (!m.activa)
        return QStringLiteral("Cancelada");
    if (!m.pagada_hasta)
        return QStringLiteral("Sin pagar");
    return *m.pagada_hasta < hoy ? QStringLiteral("Vencida") : QStringLiteral("Vigente");
}

int ModeloMensualidades::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lista.size());
}

int ModeloMensualidades::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columnas; }

QVariant ModeloMensualidades::data(const QModelIndex &index, int role) const
{
    const Mensualidad *m = mensualidad(index.row());
    if (!m || role != Qt::DisplayRole)
        return {};
    auto fecha = [](const QDate &d) { return d.isValid() ? d.toString(u"yyyy/MM/dd") : QString(); };
    switch (index.column()) {
    case Numero:
        return m->id;
    case Suscriptor:
        return m->nombre;
    case Nit:
        return m->nit;
    case Placas:
        return m->placas.join(QStringLiteral(", "));
    case Tipo:
        return m->nombre_tipo;
    case Precio:
        return montos::pesos(m->precio);
    case Desde:
        return fecha(m->desde);
    case PagadaHasta:
        // An unpaid subscription becomes an invalid QDate, which the fecha lambda shows as an
        // empty cell.
        return fecha(m->pagada_hasta.value_or(QDate()));
    case Estado:
        return estado(*m, m_hoy);
    }
    return {};
}

QVariant ModeloMensualidades::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titulos{QStringLiteral("Nro"),   QStringLiteral("Suscriptor"), QStringLiteral("Nit/CC"),
                                     QStringLiteral("Placas"), QStringLiteral("Tipo"),      QStringLiteral("Precio"),
                                     QStringLiteral("Desde"),  QStringLiteral("Pagada hasta"), QStringLiteral("Estado")};
    // value() gives an empty string for a section outside the nine titles.
    return titulos.value(section);
}
