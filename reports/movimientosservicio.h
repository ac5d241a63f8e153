#pragma once

#include "core/exports.h"
#include "data/db/connection.h"
#include "data/db/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The stays of subscribers' plates that entered or left between two dates: which left free, which
// paid (part of a stay no period covered, or a plate over its subscription's limit), which are
// still inside.
namespace movimientos {

enum class Resultado { Adentro, SinCobro, Cobrada, CobradaPorLimite };

struct Linea {
    qint64 estadia = 0;
    QString placa;
    qint64 mensualidad = 0;   // the subscription of the plate (an active one first)
    QString suscriptor;
    QDateTime entrada;
    std::optional<QDateTime> salida;
    Resultado resultado = Resultado::Adentro;
    QString factura;                 // prefix and number, when it paid
    std::optional<db::Money> cobro;  // that invoice's total
};

QList<Linea> lineas(db::Connection &empresa, const QDate &desde, const QDate &hasta);
// As the list shows and exports them; the charge, a number, in column kColumnaCobro.
exports::Table tabla(const QList<Linea> &lineas);
inline constexpr int kColumnaCobro = 8;

} // namespace movimientos
