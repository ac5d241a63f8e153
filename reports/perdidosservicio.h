#pragma once

#include "core/exports.h"
#include "data/db/connection.h"
#include "data/db/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The lost tickets let out between two dates (by the day of their authorisation): who claimed
// each vehicle, what it was charged, the cashier, and who authorised it.
namespace perdidos {

struct Linea {
    qint64 estadia = 0;
    QString placa;
    QDateTime entrada;
    QDateTime autorizado;  // when the vehicle went out on it
    QString documento;     // who claimed it
    QString nombre;
    QString factura;                // prefix and number; empty when it left without a charge
    std::optional<db::Money> cobro;  // the lost ticket's line of that invoice
    QString cajero;
    QString autoriza;
};

QList<Linea> lineas(db::Connection &empresa, const QDate &desde, const QDate &hasta);
// As the list shows and exports them: a title per column, typed cells (the charge in pesos, a
// number, in column kColumnaCobro).
exports::Table tabla(const QList<Linea> &lineas);
inline constexpr int kColumnaCobro = 7;

} // namespace perdidos
