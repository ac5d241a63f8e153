#pragma once

#include "data/db/connection.h"
#include "data/db/money.h"
#include "services/fieldref.h"
#include "services/fuentes.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Tfdm;

// Articles: validation, state, taxes, alerts, units, lots, stock, costs, weight and volume,
// the simple lookups, and the sale price with the company's rounding.
class TfdmArt : public QObject {
    Q_OBJECT
public:
    explicit TfdmArt(Tfdm &dm, QObject *parent = nullptr);

    // The clock the price lists of the day and hour are matched against.
    std::function<QDateTime()> reloj = [] { return QDateTime::currentDateTime(); };

    // The company database for stock queries, opened at sign-in when configured (kept by Tfdm).
    db::Connection &Compania2();
    // The price-list table read by the sign-in's lookup.
    dataset::Provider &TListprecios;

    // True when the article is handled by lots. Found or not is told by the description field.
    bool valide_articulo(const QString &code, FieldRef id, FieldRef descripcion, FieldRef unidad);
    bool existe_articulo(const QString &code);
    void estado_articulo(const QString &code, QString &estado);
    QString estado_articulo(const QString &code);
    bool descvar_articulo(const QString &code);
    void desc_articulo(const QString &code, QString &descripcion);
    void imptos_articulo(const QString &code, FieldRef iva, FieldRef consumo);
    void imptos_articuloimp(const QString &code, FieldRef iva, FieldRef consumo, FieldRef arancel);
    void mostrar_alerta_articulo(const QString &code, const QDate &fecha);

    void lista_unidades(const QString &code, QStringList &lista);
    void valide_unidad(const QString &code, FieldRef unidad);
    db::Money factor_unidad(const QString &code, const QString &unit);

    void lista_lotes(const QString &code, const QString &bodega, db::Money cantidad, QStringList &lista);
    void seleccione_lote(const QString &code, const QString &bodega, FieldRef cantidad, const QString &unit, QString &lote);
    db::Money saldo_lote(const QString &code, const QString &bodega, const QString &lote);
    bool bodega_lote(const QString &bodega);

    // True when the movement may go ahead.
    bool existencia_insuficiente(const QString &code, const QString &bodega, const QDate &fecha, db::Money cantidad,
                                 const QString &unit, bool reservado);
    db::Money existencia_disponible(const QString &code, const QString &bodega, const QDate &fecha, const QString &unit);
    void maximo_articulo(const QString &code, const QString &bodega, const QDate &fecha, db::Money cantidad);

    db::Money ultimo_costo(const QString &code, const QString &unit, const QDate &fecha);
    db::Money costo_promedio(const QString &code, const QString &unit, const QDate &fecha);
    void utilidad_doc(const QString &code, const QString &unit, const QDate &fecha, db::Money cantidad, db::Money precio,
                      FieldRef costo, FieldRef utilidad, const QString &iva);
    bool tiene_movimiento(const QString &code);
    void peso_y_volumen(const QString &code, const QString &unit, db::Money cantidad, FieldRef peso, FieldRef volumen);
    void stand_articulo(const QString &code, const QString &bodega, QString &stand);
    void barras_articulo(const QString &code, QString &barras);
    db::Money descuento_articulo(const QString &code);
    int lista_listas(const QString &code, const QString &flag, const QDate &fecha, QStringList &lista);

    // Prices. A divisor of exactly 0 or 1 leaves the stored prices as they are.
    db::Money precio_articulo(const QString &code, const QString &unit, int lista, FieldRef consumo, db::Money cantidad,
                              int punto_venta, db::Money divisor);
    db::Money precio_articulo_fecha(const QString &code, const QString &unit, int lista, FieldRef consumo,
                                    db::Money cantidad, int punto_venta, db::Money divisor, const QDate &fecha);
    db::Money precio_articulo_pos(const QString &code, const QString &unit, int lista, FieldRef consumo,
                                  db::Money cantidad, int punto_venta);
    db::Money precio_minimo(const QString &code, const QString &unit, const QString &iva, db::Money divisor);
    static db::Money redondeo_a_cincuenta(db::Money price, db::Money factor);

private:
    enum class Busqueda { General, Vigentes, Hoy };
    db::Money precio(const QString &code, const QString &unit, int lista, FieldRef consumo, db::Money cantidad,
                     int punto_venta, db::Money divisor, Busqueda busqueda, const QDate &fecha);
    std::optional<db::Money> factor(const QString &procedure, const QString &code, const QString &unit);
    db::Money aplique(const db::Row &row, const QString &code, const QString &unit, int d, db::Money divisor,
                      FieldRef consumo);
    int redondeo();

    Tfdm &m_dm;
};
