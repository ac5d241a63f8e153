#pragma once

#include <QString>

// What reaches the plate box: a plate the cashier types, or a ticket's code a keyboard-wedge
// scanner types at keyboard speed, maybe between characters of its own.
namespace lector {

// The longest plate (PARQ_VEHICULO): a longer text is never cut into one.
constexpr int kLongitudPlaca = 8;
// The box takes the longest code with room for the scanner's characters around it.
constexpr int kLongitudCasilla = 24;

enum class Entrada { Vacia, Placa, Codigo, Invalida };
// What the box's text is: a code (digits of a code's length), a plate (up to eight characters),
// or neither.
Entrada clasifique(const QString &texto);

// The characters a scanner is set to type before and after each code.
struct Lector {
    QString prefijo;
    QString sufijo;

    struct Lectura {
        QString texto;         // the box's text without them
        bool termina = false;  // the suffix arrived: the reading ends, as with Enter
    };
    // The box's text after a key: the prefix taken off with what was typed before it, the suffix
    // off the end.
    Lectura lea(const QString &texto) const;
};

} // namespace lector
