#pragma once

#include "data/db/connection.h"
#include "masters/listasconsulta.h"

#include <QString>

class Tfdm;

// The rules and statements of the third-party windows and the customer search, without a window.
class ServicioTerceros {
public:
    explicit ServicioTerceros(Tfdm &dm) : m_dm(dm) {}

    // The list of third parties: a search on `columna` ("terc_nit", "terc_nom", "terc_contacto")
    // when `texto` is not empty, anywhere or from the text onwards, ordered by that column.
    static QString sentencia_lista(const QString &texto, const QString &columna, bool cualquierPosicion);

    // How the customer search matches several words (configuration value).
    enum class Modo { Exacta, Todas, Alguna };
    static Modo modo(const QString &valor);
    // The condition the customer search appends; empty for an empty text.
    static QString condicion_clientes(Modo modo, const QString &texto, const QString &columna, bool cualquierPosicion);
    static QString sentencia_clientes(Modo modo, const QString &texto, const QString &columna, bool cualquierPosicion);

    // The name of a natural person: the four parts with one blank between them, cut to 60.
    static QString componga_nombre(const QString &apellido1, const QString &apellido2, const QString &nombre1,
                                   const QString &nombre2);
    // A name of blanks only is as missing as an empty one.
    static bool falta_nombre(const QString &nombre);

    // The lookups of the edit windows, by name; only active cities are offered.
    QList<Opcion> tipos_identificacion();
    QList<Opcion> ciudades_activas();
    QList<Opcion> paises();
    // The name of a city whether active or not; empty when there is no such city.
    QString nombre_ciudad(const QString &codigo);

    bool tiene_cliente(db::Transaction &tr, const QString &nit);
    bool tiene_proveedor(db::Transaction &tr, const QString &nit);
    // The companion rows a customer or creditor needs and does not have yet, written in the
    // save's transaction `tr` (the third party and its companions commit together or not at
    // all). A third party that becomes a customer with this save (clienteNuevo) is listed as one:
    // a customer row it already has (left over, or set inactive while it was no customer) is made
    // active. The supplier group comes from "CODIGO DE GRUPO PROVEEDORES".
    void complete_companeros(db::Transaction &tr, const QString &nit, bool cliente, bool proveedor, bool clienteNuevo);
    void borre(const QString &nit);

private:
    void inserte_cliente(db::Transaction &tr, const QString &nit);
    void inserte_proveedor(db::Transaction &tr, const QString &nit);
    void reactive_cliente(db::Transaction &tr, const QString &nit);

    Tfdm &m_dm;
};
