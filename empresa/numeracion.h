#pragma once

#include "empresa/datos.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

// The owner's points of sale and the numbering of their invoice prefixes: each prefix's DIAN
// resolutions over time, whether its prices include VAT, and its next number, which never goes
// back below a number already issued.
class ServicioNumeracion {
public:
    struct PuntoVenta {
        qint64 id = 0;
        QString nombre;
        QString prefijo;
        QString puerto_cajon;  // COMn, LPTn or empty: no drawer
    };
    struct Prefijo {
        QString prefijo;
        bool iva_incluido = true;
        qint64 siguiente = 1;
        qint64 ultimo_emitido = 0;  // 0: none yet
        QList<empresa::Resolucion> resoluciones;  // newest first
    };

    explicit ServicioNumeracion(db::Connection &compania);

    // How a resolution of the prefix stands on `hoy`: "Vencida", "Desde el …", "Agotada", "En uso"
    // (it holds the next number) or "Vigente".
    static QString estado(const Prefijo &prefijo, const empresa::Resolucion &resolucion, const QDate &hoy);

    QList<PuntoVenta> puntos();
    // The invoice prefixes, with their resolutions.
    QList<Prefijo> prefijos();

    // A new point of sale (id 0) or a change of one; its prefix must be an invoice prefix.
    qint64 guarde_punto(const PuntoVenta &punto);
    void ponga_iva(const QString &prefijo, bool incluido);
    // Refused at or below the last number issued, and outside every resolution of the prefix.
    void ponga_siguiente(const QString &prefijo, qint64 siguiente);
    // A resolution for a prefix, new or existing (a new prefix prints with the formats of
    // `formatos_de`). Its range may not overlap another of the prefix; when the counter lies in no
    // range, it moves to the new range's start.
    void agregue_resolucion(const QString &prefijo, const empresa::Resolucion &resolucion, const QDate &hoy,
                            const QString &formatos_de);

private:
    db::Connection &m_compania;
};
