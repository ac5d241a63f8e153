#pragma once

#include "platform/tablewindow.h"

// "Tipos vehículo": the vehicle types with their tariffs, for users with Derecho::TiposVehiculo.
class Tftipovehi : public TableWindow {
    Q_OBJECT
public:
    Tftipovehi(Modulos &modulos, QWidget *parent = nullptr);

    // A tariff as the pattern "#,###.00" shows it: 0 gives ".00", 1500 gives "1,500.00" (separators
    // of the locale).
    static QString con_patron(const QString &valor, const QLocale &locale);
};
