/*
 * Records the database calls one program operation makes, through the access layer's trace hooks,
 * as a flat list of events, and replays them on connections of its own. Only the database calls
 * are timed during the replay. Grabadora numbers each transaction and statement by address when it
 * starts or is prepared, so later events refer to it by number. Reproductor keeps its own objects
 * under those numbers and rewrites SQL and parameters with values learned from earlier results.
 */
#include "bench/traza.h"

#include <chrono>

namespace bench {

namespace {

// Adds the seconds between its construction and destruction to the referenced total, so a scope
// around a call times exactly that call; several timers on one total add up.
class Cronometro {
public:
    explicit Cronometro(double &total) : m_total(total), m_inicio(std::chrono::steady_clock::now()) {}
    ~Cronometro()
    {
        m_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_inicio).count();
    }

private:
    double &m_total;
    std::chrono::steady_clock::time_point m_inicio;
};

bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }
// False for empty text, so an empty recorded string is never learned as a document number.
bool soloDigitos(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!esDigito(c))
            return false;
    return true;
}

} // namespace

// ---- Grabadora

Grabadora::Grabadora() { db::setTrace(this); }
Grabadora::~Grabadora() { db::setTrace(nullptr); }

// Leaves the live-object maps and the id counter alone: a transaction opened before this call
// keeps its id, and ids keep growing across operations.
void Grabadora::empiece()
{
    m_eventos.clear();
    m_sentencias = 0;
    m_transacciones = 0;
}

// Hands over the events and leaves the list empty; the counters stay until empiece.
std::vector<Evento> Grabadora::tome() { return std::exchange(m_eventos, {}); }

// With nuevo, gives p the next number from one counter shared by transactions and statements,
// replacing any earlier id at that address; otherwise returns p's id, or 0 when p was never
// numbered.
int Grabadora::id(std::map<const void *, int> &ids, const void *p, bool nuevo)
{
    if (nuevo)
        return ids[p] = ++m_siguiente;
    const auto it = ids.find(p);
    return it == ids.end() ? 0 : it->second;
}

void Grabadora::started(db::Transaction &t, db::Transaction::Access access)
{
    Evento e{Evento::Tipo::Inicio};
    e.transaccion = id(m_transaccionesVivas, &t, true);
    e.base = t.connection().params().database;
    e.soloLectura = access == db::Transaction::Access::ReadOnly;
    m_eventos.push_back(std::move(e));
    ++m_transacciones;
}

void Grabadora::prepared(const db::Statement &s, db::Transaction &t, const QString &sql)
{
    Evento e{Evento::Tipo::Sentencia};
    // A transaction unknown to the recorder gives 0, which the replay never creates, so such
    // statements are skipped there.
    e.transaccion = id(m_transaccionesVivas, &t, false);
    e.sentencia = id(m_sentenciasVivas, &s, true);
    e.sql = sql;
    m_eventos.push_back(std::move(e));
    ++m_sentencias;
}

void Grabadora::executed(const db::Statement &s, const QList<db::Value> &params, const db::Row &output)
{
    Evento e{Evento::Tipo::Ejecucion};
    e.sentencia = id(m_sentenciasVivas, &s, false);
    e.valores = params;
    for (int i = 0; i < output.size(); ++i)
        e.salida.push_back(output.at(i));
    m_eventos.push_back(std::move(e));
}

void Grabadora::fetched(const db::Statement &s, const db::Row *row)
{
    // A null row means the cursor is exhausted; FinCursor carries no values.
    Evento e{row ? Evento::Tipo::Fila : Evento::Tipo::FinCursor};
    e.sentencia = id(m_sentenciasVivas, &s, false);
    if (row)
        for (int i = 0; i < row->size(); ++i)
            e.salida.push_back(row->at(i));
    m_eventos.push_back(std::move(e));
}

void Grabadora::ended(db::Transaction &t, bool committed)
{
    Evento e{Evento::Tipo::Fin};
    e.transaccion = id(m_transaccionesVivas, &t, false);
    e.confirmada = committed;
    // The id is read before erasing, so the Fin event still carries it while the map keeps only
    // open transactions.
    m_transaccionesVivas.erase(&t);
    m_eventos.push_back(std::move(e));
}

// ---- Reproductor

Reproductor::Reproductor(QString usuario, QString clave) : m_usuario(std::move(usuario)), m_clave(std::move(clave)) {}
Reproductor::~Reproductor() = default;

// One connection per database path, attached on first use and kept for the replayer's life.
db::Connection &Reproductor::conexion(const QString &base)
{
    auto &c = m_conexiones[base];
    if (!c)
        c = std::make_unique<db::Connection>(db::Connection::attach({base, m_usuario, m_clave}));
    return *c;
}

// Each quoted literal is unescaped, translated as a value and escaped again; each digit run not
// preceded by a letter, digit, '_' or '.' goes through m_enteros. With 1500→1620 learned, "id =
// 1500" becomes "id = 1620", while "t1500", "x.1500" and "1500.5" stay.
QString Reproductor::traduzca(const QString &sql) const
{
    if (m_textos.isEmpty() && m_enteros.isEmpty())
        return sql;
    QString out;
    out.reserve(sql.size() + 16);
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'') {
            // A text literal: the whole text, or the document numbers inside it.
            QString contenido;
            int j = i + 1;
            for (; j < n; ++j) {
                if (sql[j] == u'\'') {
                    if (j + 1 < n && sql[j + 1] == u'\'') {
                        contenido += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                contenido += sql[j];
            }
            const QString nuevo = traduzca(db::Value(contenido)).toString();
            out += u'\'' + QString(nuevo).replace(u'\'', QStringLiteral("''")) + u'\'';
            i = j + 1;
        } else if (esDigito(c) && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_' || sql[i - 1] == u'.'))) {
            int j = i;
            while (j < n && esDigito(sql[j]))
                ++j;
            const QString numero = sql.mid(i, j - i);
            const bool decimal = j < n && sql[j] == u'.';
            // A run followed by '.' is the whole part of a decimal and is never mapped.
            const auto it = decimal ? m_enteros.end() : m_enteros.find(numero.toLongLong());
            out += it == m_enteros.end() ? numero : QString::number(it.value());
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// With "000123"→"000456" learned, "factura PQ000123" becomes "factura PQ000456": the whole text is
// looked up first, then each maximal digit run. Integers go through m_enteros; other types come
// back unchanged.
db::Value Reproductor::traduzca(const db::Value &v) const
{
    if (v.is<qint64>()) {
        const auto it = m_enteros.find(v.toInt());
        return it == m_enteros.end() ? v : db::Value(it.value());
    }
    if (!v.is<QString>())
        return v;
    const QString t = v.toString();
    if (const auto it = m_textos.find(t); it != m_textos.end())
        return it.value();
    // Document numbers inside a longer text ("Abono inicial factura PQ000123").
    QString out;
    bool cambio = false;
    const int n = int(t.size());
    for (int i = 0; i < n;) {
        if (!esDigito(t[i])) {
            out += t[i++];
            continue;
        }
        int j = i;
        while (j < n && esDigito(t[j]))
            ++j;
        const QString numero = t.mid(i, j - i);
        const auto it = m_textos.find(numero);
        cambio |= it != m_textos.end();
        out += it == m_textos.end() ? numero : it.value();
        i = j;
    }
    return cambio ? db::Value(out) : v;
}

// Compares recorded and replayed values by position, up to the shorter row, learning only
// differences that look like identifiers: integers of magnitude 1000 or more (recorded 1500,
// replayed 1620 is learned; 42 against 43 is not) and all-digit texts of at least five characters.
// A later difference for the same recorded value overwrites the earlier one.
void Reproductor::aprenda(const std::vector<db::Value> &grabado, const db::Row &propio)
{
    const int n = std::min(int(grabado.size()), propio.size());
    for (int i = 0; i < n; ++i) {
        const db::Value &g = grabado[std::size_t(i)];
        const db::Value &p = propio.at(i);
        if (g == p)
            continue;
        if (g.is<qint64>() && p.is<qint64>() && std::abs(g.toInt()) >= 1000)
            m_enteros[g.toInt()] = p.toInt();
        else if (g.is<QString>() && p.is<QString>() && g.toString().size() >= 5 && soloDigitos(g.toString()))
            m_textos[g.toString()] = p.toString();
    }
}

// Translation, learning and attaching run outside the timers, so the result covers the database
// calls alone.
double Reproductor::reproduzca(const std::vector<Evento> &eventos)
{
    double segundos = 0;
    std::map<int, std::unique_ptr<db::Transaction>> transacciones;
    struct Viva {
        int transaccion;
        std::unique_ptr<db::Statement> sentencia;
    };
    std::map<int, Viva> sentencias;
    auto libere = [&](int transaccion) {
        for (auto it = sentencias.begin(); it != sentencias.end();) {
            if (it->second.transaccion == transaccion) {
                // Times the statement's destruction, which the erase performs.
                Cronometro c(segundos);
                it = sentencias.erase(it);
            } else {
                ++it;
            }
        }
    };
    for (const Evento &e : eventos) {
        switch (e.tipo) {
        case Evento::Tipo::Inicio: {
            // Taken before the timer starts, so a first attach is not counted.
            db::Connection &c = conexion(e.base);
            Cronometro t(segundos);
            transacciones[e.transaccion] = std::make_unique<db::Transaction>(
                c, e.soloLectura ? db::Transaction::Access::ReadOnly : db::Transaction::Access::ReadWrite);
            break;
        }
        case Evento::Tipo::Sentencia: {
            const auto tr = transacciones.find(e.transaccion);
            if (tr == transacciones.end())
                break;  // a transaction of an earlier operation
            // Translated before the timer, so only the prepare is timed.
            const QString sql = traduzca(e.sql);
            Cronometro t(segundos);
            sentencias[e.sentencia] = {e.transaccion, std::make_unique<db::Statement>(*tr->second, sql)};
            break;
        }
        case Evento::Tipo::Ejecucion: {
            const auto s = sentencias.find(e.sentencia);
            if (s == sentencias.end())
                break;
            QList<db::Value> valores;
            for (const db::Value &v : e.valores)
                valores << traduzca(v);
            {
                Cronometro t(segundos);
                s->second.sentencia->execute(valores);
            }
            // What is learned here rewrites the later statements and values of this replay.
            aprenda(e.salida, s->second.sentencia->outputRow());
            break;
        }
        case Evento::Tipo::Fila:
        case Evento::Tipo::FinCursor: {
            const auto s = sentencias.find(e.sentencia);
            if (s == sentencias.end())
                break;
            db::Row fila;
            bool hay;
            {
                Cronometro t(segundos);
                // One next per recorded row keeps the replay's cursor level with the program's.
                hay = s->second.sentencia->next(fila);
            }
            if (hay && e.tipo == Evento::Tipo::Fila)
                aprenda(e.salida, fila);
            if (e.tipo == Evento::Tipo::FinCursor) {
                // The program read to the end: so does the replay.
                Cronometro t(segundos);
                while (hay)
                    hay = s->second.sentencia->next(fila);
            }
            break;
        }
        case Evento::Tipo::Fin: {
            const auto tr = transacciones.find(e.transaccion);
            if (tr == transacciones.end())
                break;
            // Statements of the transaction are destroyed before its commit or rollback, so none
            // outlives the transaction it was prepared on.
            libere(e.transaccion);
            {
                Cronometro t(segundos);
                if (e.confirmada)
                    tr->second->commit();
                else
                    tr->second->rollback();
            }
            transacciones.erase(tr);
            break;
        }
        }
    }
    // Transactions the operation left open: their statements are freed, timed, and the
    // transactions are destroyed untimed with the map on return.
    for (auto &[id, viva] : transacciones)
        libere(id);
    return segundos;
}

} // namespace bench
