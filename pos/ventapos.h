#pragma once

#include "data/sesion.h"
#include "pos/liquidacion.h"
#include "pos/pagos.h"
#include "services/factura.h"
#include "services/modulos.h"
#include "services/recibo.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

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
    // plate is already inside.
    std::optional<int> ingrese(const QString &placa, qint64 tipo);
    static QString mensaje_adentro(const QString &placa, const Estadia &e);

    // ---- exit
    struct Salida {
        Estadia estadia;
        Liquidacion liquidacion;
        Factura factura;                     // what the cashier is asked to pay, as it will be stored
        std::optional<db::Money> recibido;   // "Valor recibido:"; empty until typed
        std::optional<Recibo> recibo;        // prepared by "F5: Pago Otros"
        bool en_formas = false;              // the payment-forms panel shows
        QDateTime momento;                   // the exit's moment: its Colombian day dates the invoice and its document
        db::Money base_general;              // shown beside the payment grid
        db::Money cambio() const { return recibido.value_or(db::Money()) - factura.total; }
    };
    // "F4: Sale": liquidates the plate's open stay and assembles its invoice. False, with the
    // message shown, when the plate has no open stay.
    bool inicie_salida(const QString &placa);
    const Salida *salida() const { return m_salida ? &*m_salida : nullptr; }
    // "Valor recibido:" changed; empty when the box is empty.
    void reciba(std::optional<db::Money> monto);
    // The cash panel's "F2: Grabar" is enabled once the received amount covers the total.
    bool cubre_total() const;
    void cancele_salida();

    int contador_lineas = 0;  // FADE_ITEM of the window's invoices, never reset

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

private:
    void arme_factura(Salida &s);
    bool almacene_factura();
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
    // The receipt of the last exit, kept when its store failed.
    std::optional<Recibo> m_recibo_pendiente;
};
