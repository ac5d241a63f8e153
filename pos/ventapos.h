#pragma once

#include "data/derechos.h"
#include "data/sesion.h"
#include "pos/estadoventa.h"
#include "pos/liquidacion.h"
#include "pos/pagos.h"
#include "pos/tiqueteperdido.h"
#include "services/factura.h"
#include "services/mensualidades.h"
#include "services/modulos.h"
#include "services/recibo.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}

class Cajon;
class Tfdm;
class Tfdmcja;
class Tfdmfact;
class TfdmArt;
class Tfdmter;

// The data modules a sale works with, handed in by whoever builds the point of sale.
struct ModulosVenta {
    Tfdm &dm;
    Tfdmfact &facturas;
    Tfdmcja &caja;
    TfdmArt &articulos;
    Tfdmter &terceros;

    static ModulosVenta de(Modulos &modulos)
    {
        return {modulos.dm, modulos.fact, modulos.cja, modulos.art, modulos.ter};
    }
};

struct TipoVehiculo {
    qint64 cod = 0;
    QString nombre;
    db::Money tarifa;
    qint64 maximo = 0;
    db::Money fijo;
    QString articulo;
};

struct FormaPago {
    qint64 id = 0;
    QString nombre;
    QString cuenta;
};

struct DatosVehiculo {
    QString color;
    std::optional<qint64> tipo;
    QString nit;
    QString marca;  // names, not codes
    QString linea;
    QString nombre_cliente;  // the owner's name when the owner is a customer
};

// The rules and statements of a parking entry and exit, without a window. An exit is one object
// from "F4: Sale" until it is stored or cancelled: the stay it liquidated, the invoice assembled
// for it, the amount received and the receipt. The window shows it and forwards keys; nothing is
// read back from the screen when it is stored. Messages go through the dialogs service and the
// central data module.
class VentaPos {
public:
    VentaPos(ModulosVenta modulos, const Sesion &contexto);

    const Sesion &contexto() const { return m_ctx; }

    // ---- what the point of sale is doing; its keys are in accion_de()
    EstadoVenta estado() const;
    // A stored document is offered to the printer (the print panel), or no longer.
    void ofrezca_impresion(bool ofrecida) { m_impresionOfrecida = ofrecida; }

    // ---- reference data, loaded when the window opens
    std::vector<TipoVehiculo> tipos;
    std::vector<FormaPago> formas;
    QString nombre_cajero;
    void cargue_referencias();
    // Reads the rounding of invoice totals; a value that is not an integer is reported and 0 used.
    void lea_exponente();
    int exponente = 0;  // invoice totals are rounded to 10^exponente
    // Removes a leftover invoice 0 (an earlier store that never received its identifier),
    // lines and header together.
    void limpie_factura_cero();
    const TipoVehiculo *tipo(qint64 cod) const;
    QString nombre_forma(qint64 id) const;

    // ---- the customer of the sale in course ("Cliente:"); back to the point of sale's own
    // customer when a sale ends.
    const QString &cliente() const { return m_cliente; }
    void cambie_cliente(const QString &nit);
    void reinicie_cliente() { cambie_cliente(m_ctx.nit_punto_venta); }

    // ---- entry
    std::optional<DatosVehiculo> busque_vehiculo(const QString &placa);
    // Stores the open stay and gives its PARQ_ID; empty, with the refusal message shown, when the
    // plate is already inside, or when its type is full and the entry is refused or not confirmed.
    // A plate within a paid period of its subscription enters as the subscriber's stay; one whose
    // subscription does not hold today enters as a visitor's, and the cashier is told why (ended,
    // not begun, unpaid, cancelled).
    std::optional<int> ingrese(const QString &placa, qint64 tipo);
    static QString mensaje_adentro(const QString &placa, const Estadia &e);

    // ---- exit
    struct Salida {
        Estadia estadia;
        Liquidacion liquidacion;
        Factura factura;                     // what the cashier is asked to pay, as it will be stored
        std::optional<db::Money> recibido;   // "Valor recibido:"; empty until typed
        std::optional<Recibo> recibo;        // prepared by "F5: Pago Otros"
        // A subscription's period sold in place of a stay; its liquidation holds the period's
        // first and last day, one unit and the subscription's price.
        std::optional<std::pair<qint64, Periodo>> mensualidad;
        bool en_formas = false;              // the payment-forms panel shows
        std::optional<TiquetePerdido> perdido;  // the ticket was lost: its charge is the invoice's second line
        QDateTime momento;                   // the exit's moment: its Colombian day dates the invoice and its document
        db::Money base_general;              // shown beside the payment grid
        db::Money cambio() const { return recibido.value_or(db::Money()) - factura.total; }
    };
    // "F4: Sale": liquidates the plate's open stay and assembles its invoice. False, with the
    // message shown, when the plate has no open stay. A ticket's code (what the scanner types in
    // the plate box) starts the exit of that stay, and only while it is open.
    // Only the time no paid period of the plate covers is charged, whatever the stay was marked at
    // its entry. False too when paid periods cover the whole stay: it is closed then without an
    // invoice, drawer or receipt, and the status line says so.
    bool inicie_salida(const QString &placa);
    // PARQ_ID of the covered stay the last "F4: Sale" closed without a charge; empty otherwise.
    const std::optional<qint64> &sin_cobro() const { return m_sin_cobro; }
    // Selling or renewing a subscription: the invoice of the configured subscription article for
    // `periodo` at the subscription's price, billed to the subscriber, paid like an exit (cash or
    // payment forms), with its receipt, drawer and electronic document; storing it records the
    // period as sold by it. False, with the message shown, when the subscription is unknown or
    // cancelled, or the period is empty.
    bool inicie_mensualidad(qint64 mensualidad, const Periodo &periodo);
    const Salida *salida() const { return m_salida ? &*m_salida : nullptr; }
    // "Valor recibido:" changed; empty when the box is empty.
    void reciba(std::optional<db::Money> monto);
    // The cash panel's "F2: Grabar" is enabled once the received amount covers the total.
    bool cubre_total() const;
    void cancele_salida();

    int contador_lineas = 0;  // FADE_ITEM of the window's invoices, never reset

    // ---- lost ticket
    // "F3: Tiquete perdido": the plate's open stay leaves with the lost-ticket charge, authorised by
    // a cashier who holds the right or else by a supervisor who signs with their own user and
    // password (asked through firma_supervisor, for the right and with what is authorised; it gives
    // the signer's user, or nothing when refused). False, with the message shown, when refused;
    // then nothing changes.
    // `aviso`, when given, is said once the plate is found inside, before anything is asked.
    bool inicie_tiquete_perdido(const QString &placa, const QString &aviso = QString());
    std::function<std::optional<QString>(Derecho, const QString &que)> firma_supervisor;
    // Who claims the vehicle; with both, the exit starts (cash panel) charging the stay and the
    // lost ticket on one invoice. False, with the message shown, while either is missing.
    bool confirme_reclamante(const QString &documento, const QString &nombre);
    const std::optional<TiquetePerdido> &tiquete_perdido() const { return m_perdido; }

    enum class Resultado { Sigue, Grabado };
    // Cash: stores the invoice (closing the stay), opens the drawer, stores the receipt.
    Resultado grabe_contado(Cajon &cajon);
    // "F5: Pago Otros": prepares the receipt without lines; false when refused.
    bool pase_a_formas();
    PagosRecibo pagos;
    // The payment-forms panel's "F2: Grabar".
    Resultado grabe_formas(Cajon &cajon);
    // What the last stored exit left: the invoice to print, and whether its receipt is stored.
    struct Grabada {
        qint64 factura = 0;
        QString numero;
        bool recibo = false;
    };
    const std::optional<Grabada> &ultima() const { return m_ultima; }
    // Called once per invoice, right after it is stored and numbered, with the name of the
    // payment form that pays most of it (the electronic document is made there); empty: nothing.
    std::function<void(qint64 factura, const QString &forma_pago, const QDateTime &momento)> al_almacenar;
    // The workstation's clock; tests fix the moment of a sale.
    std::function<QDateTime()> reloj = [] { return QDateTime::currentDateTime(); };

    // ---- finishing a day after a failure
    // The last invoice of this point of sale and prefix, for a reprint.
    std::optional<Grabada> ultima_factura();
    // Stores the receipt of an invoice stored without one: the one of the last exit when its
    // receipt failed (with its payment lines), else the oldest such invoice of this point of sale
    // and prefix, paid in cash after the cashier confirms. False when nothing was stored.
    bool grabe_recibo_pendiente();

    static const QString kNoEncontrado;
    static const QString kMenorQueFactura;
    static const QString kTotalCero;
    static const QString kSinFormaPago;
    static const QString kReciboPrevio;
    static const QString kSinPrefijoRecibo;
    static const QString kSinValorRecibo;
    static const QString kSinPendientes;
    static QString mensaje_sin_recibo(const Factura &f);
    static const QString kCodigoErrado;
    static const QString kCodigoNoEsPlaca;
    static const QString kPerdidoSinAutorizacion;
    static const QString kPerdidoSinCobro;
    static const QString kPerdidoSinReclamante;
    static const QString kPerdidoSinPlaca;
    static QString mensaje_tiquete_desconocido(const QString &codigo);
    static QString mensaje_tiquete_ajeno(const QString &codigo);
    static QString mensaje_placa_larga(const QString &texto);
    static const QString kSalidaConTiquete;
    static QString mensaje_tiquete_cerrado(const QString &codigo, const QString &placa, const QDate &fecha,
                                           const QTime &hora);
    static QString mensaje_tiquete_borrado(const QString &codigo, const QDate &fecha, const QTime &hora,
                                           const QString &razon);
    static QString mensaje_sin_cobro(const QString &placa, const Cobertura &c);
    // What the cashier reads when paid periods covered part of the stay: the parts charged.
    static QString mensaje_cobro_parcial(const QString &placa, const std::vector<Tramo> &cobrados);

private:
    // The exit of a ticket's code: its stay, when it is still open.
    bool inicie_salida_tiquete(const QString &codigo);
    // The exit of the plate's open stay; `parqId`: only if it is that stay.
    bool salida_de(const QString &placa, std::optional<qint64> parqId,
                   std::optional<TiquetePerdido> perdido = std::nullopt);
    // The lost-ticket charge as configured: its article and price; empty, with the message shown,
    // when either is missing or wrong.
    struct CobroPerdido {
        QString articulo;
        db::Money valor;
    };
    std::optional<CobroPerdido> cobro_perdido();
    // One line of the invoice; `detalle` is added to the article's description.
    LineaFactura linea(const Factura &f, const QString &articulo, db::Money cantidad, db::Money prunit, db::Money total,
                       const QString &detalle = {});
    // What the invoice's first line sells: the stay, or the subscription's period.
    struct Venta {
        QString placa;
        QString articulo;
        qint64 cant = 0;
        db::Money prunit;
        db::Money total;
        QString detalle;  // added to the article's description
    };
    void arme_factura(Salida &s, const Venta &v);
    QString articulo_del_tipo(qint64 tipo);
    // Closes a subscriber's stay without an invoice, with who claims it when the ticket was lost;
    // false when it was no longer open.
    bool salga_sin_cobro(const Estadia &e, const Liquidacion &liq, const std::optional<TiquetePerdido> &perdido);
    // Inside the invoice's transaction: the period is still free and the subscription active.
    bool registre_periodo(db::Transaction &tr, const Factura &f);
    bool almacene_factura();
    // Stores who claims the vehicle of a lost ticket with its stay, and who authorised it in the audit.
    void registre_perdido(db::Transaction &tr, qint64 parqId, const TiquetePerdido &p);
    // The receipt pays invoice `f`: its identifier, its number and the concept that names it.
    static void pague(Recibo &r, const Factura &f);
    // Prepares the receipt of the exit's invoice (one cash line when paying in cash).
    std::optional<Recibo> prepare_recibo(const Factura &f, bool contado);
    // Numbers the automatic payment lines and stores the receipt in one transaction.
    bool almacene_recibo(Recibo &r);
    // A receipt pays what its payment lines hold: after a part payment its abono and amount are
    // what was paid, and the rest of the invoice stays receivable.
    static void abone_lo_pagado(Recibo &r);
    void abra_cajon(Cajon &cajon);
    // Stores the receipt of the stored invoice and ends the exit, telling what was stored.
    Resultado termine(Cajon &cajon);
    void reporte_vacios(const QString &dataSet, const QStringList &vacios);

    ModulosVenta m_m;
    Sesion m_ctx;
    QString m_cliente;
    std::optional<Salida> m_salida;
    std::optional<Grabada> m_ultima;
    bool m_impresionOfrecida = false;
    // A lost ticket authorised, waiting for its claimant.
    std::optional<TiquetePerdido> m_perdido;
    std::optional<qint64> m_sin_cobro;
    // The receipt of the last exit, kept when its store failed.
    std::optional<Recibo> m_recibo_pendiente;
};
