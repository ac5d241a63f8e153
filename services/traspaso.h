#pragma once

#include <QString>

#include <array>
#include <utility>

// What one window hands to the next: the customer chosen in a search (nit_pendiente), the third
// party whose documents or vehicles a window shows (nit_actual), the plate of a vehicle to register
// or modify (placa_pendiente). The addressee is the window opened or activated next, so it takes
// the value when it opens or is activated; taking empties the slot, so no other window finds it.
class Traspaso {
public:
    enum class Ranura { nit_pendiente, nit_actual, placa_pendiente };

    void ponga(Ranura ranura, const QString &valor) { m_valores[std::size_t(ranura)] = valor; }
    // The value, left in its slot.
    QString valor(Ranura ranura) const { return m_valores[std::size_t(ranura)]; }
    // The value, taken out of its slot.
    QString tome(Ranura ranura) { return std::exchange(m_valores[std::size_t(ranura)], QString()); }

private:
    std::array<QString, 3> m_valores;
};
