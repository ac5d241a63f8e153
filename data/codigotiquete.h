#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The code of an entry ticket: the stay's identifier (PARQ_ID, seven digits or more), a seal of
// three digits and a check digit. Digits only, so that a keyboard-wedge scanner types it right
// whatever the keyboard layout, and never a plate (every Colombian plate has letters). The seal
// comes from the stay's identifier and the second it entered: a ticket of another lot, or one
// printed after the backup a lot was restored from, names an identifier that here belongs to
// another stay, whose seal differs (999 times in 1000). The check digit (Damm's algorithm)
// refuses any single wrong digit and any two adjacent digits swapped, so a misread never names
// another stay. Tickets printed before the seal carry eight digits (seven and the check digit)
// and are still read.
namespace codigotiquete {

constexpr int kDigitosId = 7;  // at least: a larger identifier takes more
constexpr int kDigitosSello = 3;
constexpr int kLongitudSinSello = kDigitosId + 1;
constexpr int kLongitud = kDigitosId + kDigitosSello + 1;  // the shortest code printed now
constexpr int kLongitudMaxima = 18;                        // an identifier of up to 14 digits

// The check digit of a string of digits.
int digito_control(const QString &digitos);
// The seal of a stay: its identifier and the second it entered, as the stay stores them.
int sello(qint64 parqId, const QDateTime &entrada);
// The code of a stay; empty without an identifier or an entry moment.
QString codigo(qint64 parqId, const QDateTime &entrada);
// Whether a text is meant as a ticket's code (digits only, of a code's length), valid or not.
bool parece_codigo(const QString &texto);

struct Lectura {
    qint64 id = 0;
    std::optional<int> sello;  // none on a ticket printed before the seal
    // Whether the code was printed for the stay with this identifier that entered then.
    bool de_la_estadia(const QDateTime &entrada) const { return !sello || *sello == codigotiquete::sello(id, entrada); }
};
// What a code says; nullopt when the text is no code or its check digit is wrong.
std::optional<Lectura> lea(const QString &texto);
// The length of the valid code that ends `texto` (a scanner's code after typed digits), or 0.
qsizetype codigo_al_final(const QString &texto);

} // namespace codigotiquete
