#pragma once

#include "data/db/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// Monthly subscriptions ("mensualidades"): a subscriber's plates park without a charge on the days
// of the periods the subscription sold. Shared by the point of sale (entry, exit and the sale of a
// period) and the owner's window.
namespace mensualidades {

// PARQ_FACTURA of a subscriber's stay closed without an invoice.
constexpr qint64 kSinFactura = -1;

// What the board and the ticket show for a subscriber's stay.
inline const QString kEtiqueta = QStringLiteral("Mensualidad");

} // namespace mensualidades

// One sold period of a subscription a plate belongs to, or the subscription alone (no dates) when
// it sold none yet.
struct PeriodoPlaca {
    qint64 mensualidad = 0;
    bool activa = true;
    std::optional<QDate> desde;
    std::optional<QDate> hasta;
};

// Whether a plate parks as a subscriber on a day, and why not.
struct Cobertura {
    enum class Estado {
        Ninguna,     // the plate is in no subscription
        Vigente,     // a sold period holds the day (of a subscription active or cancelled since)
        PorEmpezar,  // its next sold period begins later
        Vencida,     // its last sold period ended before the day
        SinPagar,    // an active subscription that sold no period yet
        Cancelada,   // only cancelled subscriptions, none of whose periods holds the day
    };
    Estado estado = Estado::Ninguna;
    qint64 mensualidad = 0;
    // Vigente: the period that holds the day, through the periods that follow it without a gap.
    // PorEmpezar: the next period. Vencida and Cancelada: the last period.
    QDate desde;
    QDate hasta;
};

// The rule, over the periods of every subscription the plate belongs to.
Cobertura cobertura(const std::vector<PeriodoPlaca> &periodos, const QDate &dia);
// What the entry tells the cashier about a plate that does not park as a subscriber; empty when it
// does or when it has no subscription.
QString mensaje_cobertura(const QString &placa, const Cobertura &c);
// What the entry tells the cashier about a subscriber whose paid time ends within
// kDiasAvisoVence days of `hoy`; empty otherwise.
inline constexpr int kDiasAvisoVence = 3;
QString mensaje_por_vencer(const QString &placa, const Cobertura &c, const QDate &hoy);
// What a subscriber's entry ticket says of the paid time that ends on `vence`: it warns when that is
// within kDiasAvisoVence days of the entry; empty without a paid time.
QString leyenda_tiquete(const QDate &entrada, const QDate &vence);

struct Periodo {
    QDate desde;
    QDate hasta;
};
// A month from `desde`: to the day before the same day of the next month (the last day of a
// shorter month when that day does not exist). `dia`, the subscription's own day: a start a short
// month cut to its last day (28 February for the 31st) runs to the day before `dia` of the next
// month, so that the 29th, 30th and 31st are kept instead of falling to the 28th for good.
Periodo periodo_de_un_mes(const QDate &desde, int dia = 0);

struct Mensualidad {
    qint64 id = 0;               // MENS_ID
    QString nit;                 // TERC_NIT, the subscriber
    QString nombre;              // the subscriber's name
    qint64 tipo = 0;             // TIVH_COD
    QString nombre_tipo;
    db::Money precio;            // MENS_PRECIO, of one period
    QDate desde;                 // MENS_DESDE, first day of the first period
    bool activa = true;          // MENS_ESTADO 'A'; 'C' cancelled
    QString nota;                // MENS_NOTA
    QStringList placas;          // MENSUALIDAD_PLACAS
    int adentro = 1;             // MENS_ADENTRO: how many of its plates park as subscribers at once
    std::optional<QDate> pagada_hasta;  // the end of its last sold period
    // A period whose invoice was annulled, that no sold period holds since and that ends on or
    // after the day it was read for, before the end of the paid time: it is sold again first.
    // Read by `lea` only.
    std::optional<Periodo> anulado;
};

// A period a subscription sold, with its invoice.
struct PeriodoVendido {
    QDate desde;
    QDate hasta;
    qint64 factura = 0;   // FACT_ID
    QString numero;       // the invoice's prefix and number
    bool anulado = false; // its invoice was annulled
    bool electronico = false;  // its invoice has an electronic document: annulled only by its note
};
// Why a period whose invoice has an electronic document is not annulled here.
QString mensaje_anular_con_nota(const QString &factura);

// A change of a subscription, as its history lists it.
struct CambioMensualidad {
    QDate fecha;
    QTime hora;
    QString usuario;  // who made it (or authorised it)
    QString cambio;
};

// The period a sale of the subscription sells next: an annulled period it sells again, or the month
// after its last sold period, or from its first day when it sold none. A subscription that lapsed
// starts again on `hoy`: the days it was not paid were charged as a visitor's; so does a first
// period that would be over already.
Periodo siguiente_periodo(const Mensualidad &m, const QDate &hoy);

// What the entry tells the cashier when a plate of a subscription finds its limit of plates inside
// (`adentro`, those plates): it parks as a visitor.
QString mensaje_limite_adentro(const QString &placa, int limite, const QStringList &adentro);

// The subscriptions' statements.
class ServicioMensualidades {
public:
    explicit ServicioMensualidades(db::Connection &company) : m_c(company) {}

    // Every period of every subscription that holds the plate (upper case), and the rule on `dia`.
    std::vector<PeriodoPlaca> periodos(const QString &placa);
    Cobertura cobertura(const QString &placa, const QDate &dia);

    // The subscriptions whose subscriber's name or NIT, or one of whose plates, contains `busqueda`
    // (all when empty), by subscriber's name.
    std::vector<Mensualidad> lista(const QString &busqueda = QString());
    // One subscription, with the annulled period it sells again as of `hoy`.
    std::optional<Mensualidad> lea(qint64 id, const QDate &hoy = QDate());
    // Active subscriptions whose paid time ends by `dias` days after `hoy`: the never paid first,
    // then the overdue, then soonest first.
    std::vector<Mensualidad> por_vencer(const QDate &hoy, int dias);

    // Stores a new subscription with its plates and gives its MENS_ID; 0, with the reason shown,
    // when it is refused (no subscriber, no plate, a plate in another active subscription, no price).
    qint64 cree(const Mensualidad &m, const QString &usuario);
    // Stores the changes of a subscription (subscriber, plates, type, price, plates inside at once,
    // note), each in its history under `usuario`. A new price is charged from the next period: a
    // sold period keeps its invoice. False, with the reason shown, when refused as `cree` refuses.
    bool modifique(const Mensualidad &m, const QString &usuario);
    // Cancels an active subscription: its plates park as visitors from now on. False when it was not active.
    bool cancele(qint64 id, const QString &usuario);
    // Makes a cancelled subscription active again; false, with the reason shown, when it was not
    // cancelled or one of its plates is in another active subscription.
    bool reactive(qint64 id, const QString &usuario);

    // Its periods, the earliest first; those whose invoice stands.
    std::vector<PeriodoVendido> periodos_vendidos(qint64 id);
    std::vector<PeriodoVendido> periodos_pagados(qint64 id);
    // Annuls the invoice of the period that begins on `desde`, authorised by `supervisor`: its days
    // are no longer paid and the period can be sold again. An invoice with an electronic document
    // is annulled with its adjustment note instead. The refusal, or empty when annulled.
    QString anule_periodo(qint64 id, const QDate &desde, const QString &motivo, const QString &supervisor,
                          const QString &usuario);
    // Its history, the latest first.
    std::vector<CambioMensualidad> historia(qint64 id);

private:
    std::vector<Mensualidad> lea_donde(const QString &condicion, const QString &orden);
    // The plates of `m` cleaned, or nothing, with the reason shown, when `m` is refused. A plate
    // may be in the subscription `propia` already.
    std::optional<QStringList> valide(const Mensualidad &m, qint64 propia);
    db::Connection &m_c;
};
