#include "data/momento.h"

#include <QTimeZone>

QDateTime momento_colombia(const QDateTime &momento)
{
    // Colombia keeps UTC-05:00 all year; the zone's name is used where the system knows it.
    static const QTimeZone bogota = QTimeZone(QByteArrayLiteral("America/Bogota")).isValid()
                                        ? QTimeZone(QByteArrayLiteral("America/Bogota"))
                                        : QTimeZone(-5 * 3600);
    return momento.toTimeZone(bogota);
}
