#pragma once

#include "data/context.h"
#include "data/db/value.h"
#include "pos/liquidacion.h"
#include "pos/pagos.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class Cajon;
class Tfdm;

// One row to insert: columns in the order they are written, each with its value (null: empty).
class Fila {
public:
    void set(const QString &column, const db::Value &value);
    db::Value get(const QString &column) const;
    QString text(const QString &column) const { return get(column).toString(); }
    db::Money money(const QString &column) const { return get(column).toMoney(); }
    const std::vector<std::pair<QString, db::Value>> &columns() const { return m_columns; }
    // The required columns that hold no value.
    QStringList vacios(const QStringList &required) const;
    // "insert into TABLE (A, B) values (?, ?)" and its parameters.
    QString insert(const QString &table) const;
    QList<db::Value> values() const;

private:
    std::vector<std::pair<QString, db::Value>> m_columns;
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
};

// The rules and statements of a parking exit and entry, without a window: the stay, the invoice
// (FACTURAS with its one line), the cash receipt (RECIBOS_CAJA with its detail and payment lines),
// and the two save routes. Messages go through the dialogs service and the central data module.
class VentaPos {
public:
    VentaPos(Tfdm &dm, const ContextoPuntoVenta &contexto);

    Tfdm &dm() const { return m_dm; }
    const ContextoPuntoVenta &contexto() const { return m_ctx; }

    // ---- reference data, loaded when the window opens
    std::vector<TipoVehiculo> tipos;
    std::vector<FormaPago> formas;
    QString nombre_cajero;
    void cargue_referencias();
    // Removes a leftover invoice 0 (an earlier store that never received its identifier),
    // lines and header together.
    void limpie_factura_cero();
    const TipoVehiculo *tipo(qint64 cod) const;
    QString nombre_forma(qint64 id) const;
    int exponente = 0;  // rounding of invoice amounts to 10^exponente

    // ---- entry
    std::optional<DatosVehiculo> busque_vehiculo(const QString &placa);
    // Stores the open stay and gives its PARQ_ID; empty, with the refusal message shown, when the
    // plate is already inside.
    std::optional<int> ingrese(const QString &placa, qint64 tipo);
    static QString mensaje_adentro(const QString &placa, const EstadiaAbierta &e);

    // ---- invoice
    int contador_lineas = 0;
    bool pago_contado = false;
    // Assembles the invoice of an exit in memory (nothing is written). `recibido` is the amount
    // of "Valor recibido:" when that box is not empty.
    void grabe_factura(const Liquidacion &liq, const TipoVehiculo &tipo, const QString &nit, const QString &placa,
                       std::optional<db::Money> recibido);
    bool hay_factura() const { return m_factura.has_value(); }
    const Fila &factura() const { return m_factura->encabezado; }
    const Fila &detalle() const { return m_factura->detalle; }
    void descarte_factura();
    // Stores the invoice and closes the stay in one transaction, then reads the invoice's stored
    // number back. On a refusal nothing is written and the assembled invoice stays for a retry.
    bool almacene_factura(const Liquidacion &liq);

    // ---- receipt
    PagosRecibo pagos;
    // Prepares the receipt of the invoice (with one cash line when paying in cash). False, with
    // its message shown, when no receipt can be made.
    bool grabe_recibo();
    bool hay_recibo() const { return m_recibo.has_value(); }
    const Fila &recibo() const { return m_recibo->encabezado; }
    const Fila &recibo_detalle() const { return m_recibo->detalle; }
    // Gives the receipt its identifier and stores it with its lines in one transaction.
    bool almacene_recibo();

    // ---- the two routes
    enum class Resultado { Sigue, Grabado };
    // Cash: `recibido` empty counts as 0.
    Resultado grabe_contado(const Liquidacion &liq, const TipoVehiculo &tipo, const QString &nit,
                            const QString &placa, std::optional<db::Money> recibido, Cajon &cajon);
    // "F5: Pago Otros": assembles the invoice and prepares the receipt; false when refused.
    bool prepare_formas(const Liquidacion &liq, const TipoVehiculo &tipo, const QString &nit, const QString &placa,
                        std::optional<db::Money> recibido);
    db::Money base_general;  // shown beside the payment grid
    Resultado grabe_formas(const Liquidacion &liq, Cajon &cajon);

    static const QString kMenorQueFactura;
    static const QString kTotalCero;
    static const QString kSinFormaPago;
    static const QString kReciboPrevio;
    static const QString kSinPrefijoRecibo;
    static const QString kSinValorRecibo;

private:
    struct Factura {
        Fila encabezado;
        Fila detalle;
    };
    struct Recibo {
        Fila encabezado;
        Fila detalle;
    };
    void cree_encabezado(Factura &f);
    void abra_cajon(Cajon &cajon);
    void lea_base_general();
    bool reporte_vacios(const QString &dataSet, const QStringList &vacios);

    Tfdm &m_dm;
    ContextoPuntoVenta m_ctx;
    std::optional<Factura> m_factura;
    std::optional<Recibo> m_recibo;
};
