#include "pos/pagos.h"

#include "data/numbering.h"

void PagosRecibo::reinicie(db::Money totalFactura)
{
    m_total = totalFactura;
    m_contador = 0;
    m_ultimo = 0;
    m_lineas.clear();
    m_edicion.reset();
    m_fila = -1;
}

std::optional<db::Money> PagosRecibo::suma() const
{
    if (m_lineas.empty())
        return std::nullopt;
    return suma_sin(-1);
}

db::Money PagosRecibo::suma_sin(int excluida) const
{
    db::Money s;
    for (int i = 0; i < int(m_lineas.size()); ++i)
        if (i != excluida)
            s += m_lineas[std::size_t(i)].monto.value_or(db::Money());
    return s;
}

void PagosRecibo::nueva()
{
    if (m_edicion)
        poste();
    Linea l;
    l.item = ++m_contador;
    l.fecha = fecha_trabajo;
    l.monto = m_total - suma_sin(-1);
    m_edicion = l;
    m_fila = -1;
    cambie_forma(1);
}

void PagosRecibo::edite(int fila)
{
    if (fila < 0 || fila >= int(m_lineas.size()) || (m_edicion && m_fila == fila))
        return;
    if (m_edicion)
        poste();
    if (fila >= int(m_lineas.size()))
        return;
    m_edicion = m_lineas[std::size_t(fila)];
    m_fila = fila;
}

QString PagosRecibo::siguiente_numero(qint64 fopa)
{
    if (m_ultimo != 0)
        return numbering::complete_numero(QString::number(m_ultimo + 1));
    const QString maximo = maximo_numero ? maximo_numero(banco_automatico.left(2), fopa) : QString();
    if (maximo.trimmed().isEmpty())
        return QStringLiteral("000001");
    return numbering::complete_numero(QString::number(maximo.trimmed().toLongLong() + 1));
}

void PagosRecibo::cambie_forma(qint64 fopa)
{
    if (!m_edicion)
        return;
    Linea &l = *m_edicion;
    l.fopa = fopa;
    if (fopa < 2) {
        l.banco.clear();
        l.cuenta.clear();
        l.numero.clear();
        return;
    }
    if (!numeracion)
        return;
    l.banco = banco_automatico.left(2);
    l.cuenta = QStringLiteral("9999");
    l.numero = siguiente_numero(fopa);
    m_ultimo = l.numero.toLongLong();
}

bool PagosRecibo::poste()
{
    if (!m_edicion)
        return false;
    Linea l = *m_edicion;
    const int fila = m_fila;
    // Dropping a line cancels its edit: a new line disappears, a posted one keeps its values.
    cancele();
    if (!l.monto || *l.monto == db::Money())
        return false;
    const db::Money resto = m_total - suma_sin(fila);
    if (*l.monto > resto)
        l.monto = resto;
    if (*l.monto == db::Money())
        return false;
    if (fila >= 0)
        m_lineas[std::size_t(fila)] = l;
    else
        m_lineas.push_back(l);
    return true;
}

void PagosRecibo::cancele()
{
    m_edicion.reset();
    m_fila = -1;
}

void PagosRecibo::elimine(int fila)
{
    if (m_edicion && m_fila == fila)
        m_edicion.reset(), m_fila = -1;
    if (fila >= 0 && fila < int(m_lineas.size()))
        m_lineas.erase(m_lineas.begin() + fila);
    if (m_edicion && m_fila > fila)
        --m_fila;
}
