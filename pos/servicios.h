#pragma once

#include "data/db/money.h"

#include <QString>
#include <functional>

class Tfdm;

// What the point of sale asks of the article and third-party rules, as calls it can be handed.
// `conectados` binds them to the data modules of the program.
struct ServiciosPos {
    struct Articulo {
        QString arti_cod;
        QString unidad;
        QString descripcion;
    };
    // Looks a code up and fills the article, unit and description (each only where still empty,
    // the article always); shows "Código no encontrado" and leaves them when it is no article.
    std::function<void(const QString &codigo, Articulo &articulo)> valide_articulo;
    // "A" for an active article.
    std::function<QString(const QString &arti_cod)> estado_articulo;
    std::function<void(const QString &arti_cod, db::Money &iva, db::Money &consumo)> imptos_articulo;
    // Name of the active third party with that NIT, empty if none.
    std::function<QString(const QString &nit)> nom_tercero;
    // Name of the third party with that NIT that is a customer, empty if none.
    std::function<QString(const QString &nit)> nombre_cliente;
    // Hand-over slots of the third-party module.
    std::function<QString &()> nit_pendiente;
    std::function<QString &()> placa_pendiente;

    static ServiciosPos conectados(Tfdm &dm);
};
