#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class Tfdm;
namespace db {
class Transaction;
}

// The spaces of one vehicle type and how many vehicles of the type are inside. The spaces are the
// visitors': a subscriber parks in a space of their own, counted apart.
struct CupoTipo {
    qint64 tipo = 0;
    QString nombre;
    std::optional<qint64> cupos;  // empty: the type has no limit
    qint64 adentro = 0;           // open, not annulled stays of visitors of the type
    qint64 mensualidades = 0;     // and of subscribers

    // Free spaces: empty without a limit, 0 when full or over full.
    std::optional<qint64> libres() const;
    bool lleno() const { return cupos && adentro >= *cupos; }
    // What the point of sale shows beside the type's name, under "Cupos libres": "12 de 40",
    // "Lleno", "Lleno (2 de más)" or "Sin límite", and the subscribers inside apart
    // ("12 de 40 · 3 de mensualidad").
    QString texto() const;
    bool operator==(const CupoTipo &) const = default;
};

// What an entry of a type without free spaces does.
enum class AccionSinCupo { Avisar, Rechazar };

// The spaces per vehicle type: what is free, and the entry of a type that is full. An entry of a
// full type warns and asks, or is refused, by configuration. When refused, the check and the
// insert happen in one transaction that holds the type's row, so that two workstations never
// both take the last space.
class Cupos {
public:
    // The values of llaves::AccionSinCupo, in any case; empty warns. The sign-in refuses any
    // other value (mensaje_accion_desconocida), so that a typo never silently means warn.
    static const QString kAvisar;  // the default
    static const QString kRechazar;
    static std::optional<AccionSinCupo> lea_accion(const QString &valor);
    static QString mensaje_accion_desconocida(const QString &valor);

    explicit Cupos(Tfdm &dm);

    // Every type with its spaces and the vehicles inside, by code, in one statement.
    std::vector<CupoTipo> lea();
    // One type; empty when there is no such type.
    std::optional<CupoTipo> lea(qint64 tipo);

    AccionSinCupo accion();

    // Before an entry of `tipo`: true when it may go on. A full type asks the cashier to confirm
    // (warn) or is refused with a message (refuse). No transaction is open while a message shows.
    // `adentro`, asked only when the type is full, tells (and says) that the vehicle is inside
    // already: then that is the one message and the entry stops.
    bool admita(qint64 tipo, const std::function<bool()> &adentro = {});
    // The entry's insert, after admita() of the same type: `inserte` runs in the transaction given
    // to it. In refuse mode a type with a limit is locked and counted again in that transaction
    // first; when it is full then, nothing is inserted, the refusal shows after the transaction
    // ended, and the result is empty. Errors of `inserte` pass through, its transaction rolled back.
    // Without admita() (a subscriber's entry) the insert runs alone.
    std::optional<int> inserte(qint64 tipo, const std::function<int(db::Transaction &)> &inserte);

    static QString mensaje_lleno(const CupoTipo &c);    // warn: a question
    static QString mensaje_rechazo(const CupoTipo &c);  // refuse

private:
    Tfdm &m_dm;
    bool m_serialice = false;  // admita() found a limited type in refuse mode
};
