#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace numbering {

// Document numbers are six characters, zero-filled on the left, so that they compare as text.
// Texts longer than five characters come back unchanged (even beyond six); the characters are not inspected.
QString complete_numero(const QString &text);
inline QString complete_numero(qint64 numero) { return complete_numero(QString::number(numero)); }

// Where an invoice prefix stands against its resolution: the resolution whose range holds the next
// number (or, past every range, the one that ended last), and that next number.
struct Resolucion {
    QString prefijo;
    QString numero;
    QDate vence;
    qint64 desde = 0;
    qint64 hasta = 0;
    qint64 siguiente = 0;
};
// What the cashier and the owner read while the resolution lasts: a warning when it ends within
// `dias` days or fewer numbers are left than `porcentaje` % of its range (never fewer than 100);
// past its end or its last number, that no invoice can be made until the owner registers the
// next one. Nothing otherwise.
std::optional<QString> aviso(const Resolucion &resolucion, const QDate &hoy, int dias, int porcentaje);
// The same for the prefix as the company database has it; nothing for a prefix without resolutions.
std::optional<QString> aviso(db::Connection &company, const QString &prefijo, const QDate &hoy, int dias, int porcentaje);

} // namespace numbering
