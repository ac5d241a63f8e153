#pragma once

#include "data/db/connection.h"
#include "data/db/money.h"
#include "print/formatrenderer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <array>
#include <optional>
#include <utility>

class QObject;
class Tfdm;
struct Sesion;

// The row of CIERRE_FACTURACION, typed. Without a row every text and count is empty (nothing
// prints for it) and every amount is 0. Brackets are indexed 0 to 4, payment forms and cashiers
// 1 to 5 at index 0 to 4.
struct CierreFacturacion {
    bool hayFila = false;
    QString autoriza, numini, numfin, pref, puntovta;
    std::optional<qint64> nrofac, nroite, nrodev, nrofactanul;
    db::Money basefac, ivafac, totalfac;
    db::Money basedev, ivadev, totaldev;
    db::Money baseneto, ivaneto, totalneto;
    std::array<db::Money, 5> basef, ivaf, totalf;
    std::array<db::Money, 5> based, ivad, totald;
    std::array<db::Money, 5> formap;
    db::Money cartera, totalfacanul, ivanul;
    std::optional<QTime> horaini, horafin;
    std::array<QString, 5> vendedor;
    std::array<db::Money, 5> vtavend;
    // Of FORMAP5, the forms beyond the fifth; of bracket 4, the rates no code carries.
    db::Money formapotras, basefotras, ivafotras;
    // What does not add up, as the procedure checked it; empty when the closing adds up.
    QString descuadre;
    // Subscribers' stays of the whole lot that left without a charge on the working date: a count,
    // no money. Read beside the procedure's row.
    std::optional<qint64> salidas_mensualidad;

    static CierreFacturacion desde(const db::Row &row);
    // The calculated field: the five payment forms together.
    db::Money SumCaja() const;
};

// The data codes of the closing format over one closing.
class CodigosCierre {
public:
    // fecha: the working date; usuario: the signed-in user's code.
    CodigosCierre(CierreFacturacion cierre, QDate fecha, QString usuario, QString nombreUsuario);

    std::optional<CodeValue> operator()(const QString &code) const;
    CodeLookup lookup() const;

private:
    CierreFacturacion m_cierre;
    QDate m_fecha;
    QString m_usuario;
    QString m_nombreUsuario;
};

// A time as the closing prints it: the system's long time format, without a zone name.
QString horaLarga(const QTime &time);

// The closing of the working date, point of sale and prefix of the sign-in: the procedure's row,
// the summary shown before printing, and the print through the cash-closing format
// (TipoDocumento::Cierre).
class ServicioCierre {
public:
    // sesion must outlive this object: a temporary one does not compile.
    ServicioCierre(Tfdm &dm, const Sesion &sesion);
    ServicioCierre(Tfdm &dm, Sesion &&sesion) = delete;

    // The procedure's statement and its parameters: the working date, the point of sale (one
    // that is not a number goes as 0) and the prefix.
    static QString sentencia();
    static QList<db::Value> parametros(const QDate &fecha, const QString &puntoVenta, const QString &prefijo);

    // Runs the procedure once; database errors reach the caller.
    void lea();
    // True once the procedure answered: a closing that could not be read is never printed.
    bool leido() const { return m_leido; }
    const CierreFacturacion &cierre() const { return m_cierre; }

    // The figures the closing prints, as caption and text, for the screen.
    static QList<std::pair<QString, QString>> resumen(const CierreFacturacion &cierre);

    // Loads the format and prints. Without a format shows "No se encontró el formato de impresión."
    // False when nothing was output (no format, setup cancelled, no printer).
    bool imprima(QObject *ventana = nullptr);

private:
    Tfdm &m_dm;
    const Sesion &m_sesion;
    CierreFacturacion m_cierre;
    bool m_leido = false;
};
