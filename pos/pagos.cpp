#include "pos/pagos.h"

#include "data/numbering.h"

#include <algorithm>

const QString PagosRecibo::kMontoNegativo = QStringLiteral("El monto de una forma de pago no puede ser negativo.");

namespace {
const QString kCuentaAutomatica = QStringLiteral("9999");
}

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
    if (m_edicion && poste() == Posteo::Rechazada)
        return;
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
    if (m_edicion && poste() == Posteo::Rechazada)
        return;
    if (fila >= int(m_lineas.size()))
        return;
    m_edicion = m_lineas[std::size_t(fila)];
    m_fila = fila;
}

QString PagosRecibo::siguiente_numero(qint64 forma, const Maximo &maximo)
{
    if (m_ultimo != 0)
        return numbering::complete_numero(m_ultimo + 1);
    const QString tope = maximo ? maximo(banco_automatico.left(2), forma) : QString();
    if (tope.trimmed().isEmpty())
        return QStringLiteral("000001");
    return numbering::complete_numero(tope.trimmed().toLongLong() + 1);
}

void PagosRecibo::cambie_forma(qint64 forma)
{
    if (!m_edicion)
        return;
    Linea &l = *m_edicion;
    l.forma = forma;
    if (forma < 2) {
        l.banco.clear();
        l.cuenta.clear();
        l.numero.clear();
        return;
    }
    if (!numeracion)
        return;
    l.banco = banco_automatico.left(2);
    l.cuenta = kCuentaAutomatica;
    l.numero = siguiente_numero(forma, maximo_numero);
    m_ultimo = l.numero.toLongLong();
}

PagosRecibo::Posteo PagosRecibo::previsto() const
{
    if (!m_edicion || !m_edicion->monto || *m_edicion->monto == db::Money())
        return Posteo::Descartada;
    if (*m_edicion->monto < db::Money())
        return Posteo::Rechazada;
    // Nothing left to pay: the line would add nothing.
    return m_total - suma_sin(m_fila) <= db::Money() ? Posteo::Descartada : Posteo::Posteada;
}

PagosRecibo::Posteo PagosRecibo::poste()
{
    const Posteo resultado = previsto();
    if (!m_edicion || resultado == Posteo::Rechazada)
        return resultado;
    Linea l = *m_edicion;
    const int fila = m_fila;
    // Dropping a line cancels its edit: a new line disappears, a posted one keeps its values.
    cancele();
    if (resultado == Posteo::Descartada)
        return resultado;
    l.monto = std::min(*l.monto, m_total - suma_sin(fila));
    if (fila >= 0)
        m_lineas[std::size_t(fila)] = l;
    else
        m_lineas.push_back(l);
    return resultado;
}

void PagosRecibo::cancele()
{
    m_edicion.reset();
    m_fila = -1;
}

void PagosRecibo::elimine(int fila)
{
    if (m_edicion && m_fila == fila)
        cancele();
    if (fila >= 0 && fila < int(m_lineas.size()))
        m_lineas.erase(m_lineas.begin() + fila);
    if (m_edicion && m_fila > fila)
        --m_fila;
}

bool PagosRecibo::automatica(const Linea &l) const
{
    return numeracion && l.forma >= 2 && l.cuenta == kCuentaAutomatica && l.banco == banco_automatico.left(2);
}

void PagosRecibo::renumere(const Maximo &maximo)
{
    m_ultimo = 0;
    for (Linea &l : m_lineas)
        if (automatica(l)) {
            l.numero = siguiente_numero(l.forma, maximo);
            m_ultimo = l.numero.toLongLong();
        }
}

std::vector<qint64> PagosRecibo::formas_automaticas() const
{
    std::vector<qint64> formas;
    for (const Linea &l : m_lineas)
        if (automatica(l) && std::find(formas.begin(), formas.end(), l.forma) == formas.end())
            formas.push_back(l.forma);
    std::sort(formas.begin(), formas.end());
    return formas;
}
