#pragma once

// What one operation of the program sends to the database, recorded through the access layer's
// trace, and its replay straight through the access layer: the floor the operation is measured
// against.
#include "data/db/connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace bench {

struct Evento {
    enum class Tipo { Inicio, Sentencia, Ejecucion, Fila, FinCursor, Fin };
    Tipo tipo;
    int transaccion = 0;  // Inicio, Sentencia, Fin
    int sentencia = 0;    // Sentencia, Ejecucion, Fila, FinCursor
    QString base;         // Inicio: the database path
    bool soloLectura = false;
    bool confirmada = false;  // Fin
    QString sql;              // Sentencia
    QList<db::Value> valores;  // Ejecucion: parameters
    std::vector<db::Value> salida;  // Ejecucion: output row; Fila: the row read
};

// Records every event while installed; one recording per operation.
class Grabadora : public db::Trace {
public:
    Grabadora();
    ~Grabadora() override;

    void empiece();                 // forgets the last operation
    // While the replay runs, nothing is recorded.
    void suspenda() { db::setTrace(nullptr); }
    void reanude() { db::setTrace(this); }
    std::vector<Evento> tome();     // the operation's events
    int sentencias() const { return m_sentencias; }
    int transacciones() const { return m_transacciones; }

    void started(db::Transaction &t, db::Transaction::Access access) override;
    void prepared(const db::Statement &s, db::Transaction &t, const QString &sql) override;
    void executed(const db::Statement &s, const QList<db::Value> &params, const db::Row &output) override;
    void fetched(const db::Statement &s, const db::Row *row) override;
    void ended(db::Transaction &t, bool committed) override;

private:
    int id(std::map<const void *, int> &ids, const void *p, bool nuevo);

    std::vector<Evento> m_eventos;
    std::map<const void *, int> m_transaccionesVivas;
    std::map<const void *, int> m_sentenciasVivas;
    int m_siguiente = 0;
    int m_sentencias = 0;
    int m_transacciones = 0;
};

// Sends recorded events again, on connections of its own, and tells how long the database calls
// took. What the program received is learned as it comes: an identifier, a document number or a
// plate that differs in the replay (the replay works on a twin vehicle) is put in place of the
// recorded one in every later statement and value.
class Reproductor {
public:
    // Attaches to each database the first time an event names it; the attach is not timed.
    explicit Reproductor(QString usuario, QString clave);
    ~Reproductor();

    // Seeds a text to replace (the program's plate and its twin).
    void cambie(const QString &grabado, const QString &propio) { m_textos[grabado] = propio; }
    void olvide() { m_textos.clear(); m_enteros.clear(); }
    // Seconds spent in the access layer.
    double reproduzca(const std::vector<Evento> &eventos);

private:
    db::Connection &conexion(const QString &base);
    QString traduzca(const QString &sql) const;
    db::Value traduzca(const db::Value &v) const;
    void aprenda(const std::vector<db::Value> &grabado, const db::Row &propio);

    QString m_usuario;
    QString m_clave;
    std::map<QString, std::unique_ptr<db::Connection>> m_conexiones;
    QHash<QString, QString> m_textos;
    QHash<qint64, qint64> m_enteros;
};

} // namespace bench
