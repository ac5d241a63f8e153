#pragma once

#include "data/dataset/clientdataset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Tfdm;
struct ContextoPuntoVenta;

// The sign-in's rules and statements, without a window: who the user is, which company, points
// of sale, cashiers, prefixes with their authorisation, the working-date checks, and the context
// a successful sign-in leaves. The window Tfacceso only shows these and takes the keys.
class Ingreso : public QObject {
    Q_OBJECT
public:
    struct Usuario {
        QString nombre;
        bool administrador = false;
    };
    struct PuntoVenta {
        QString id;       // PTVT_ID as text
        QString nombre;
        QString caja;
        QString bodega;
        QString puerto_cajon;
        QString nit;      // default customer
        QString prefijo;  // the point of sale's own invoice prefix, may be empty
    };
    struct Vendedor {
        int codigo = 0;
        QString nombre;
    };
    struct Prefijo {
        QString prefijo;
        QDate fecha;       // authorisation dates; invalid for a prefix without authorisation
        QDate vence;
    };
    struct ListaPrecios {
        QString codigo;
        QString nombre;
    };

    explicit Ingreso(Tfdm &dm, QObject *parent = nullptr);

    // Password step: connects the general database with the credentials (a refusal throws
    // db::DbError) and reads the user; nothing when the user has no row there.
    std::optional<Usuario> valide_usuario(const QString &servidor, const QString &usuario, const QString &clave);

    // Company step.
    std::optional<QString> nombre_compania(const QString &codigo);
    // Positions CCompania, connects the company (and the stock-query company when configured)
    // and loads the configuration; a search duration that is not a number throws ConversionError.
    void conecte_compania(const QString &servidor, const QString &codigo, const QString &usuario,
                          const QString &clave);
    // False when the user has no row in the company; otherwise sets the branch.
    bool usuario_en_compania(const QString &usuario);

    // The lists, filtered by the user's branch.
    QList<PuntoVenta> puntos_venta();
    QList<ListaPrecios> listas_precios();
    QList<Vendedor> vendedores(const QString &puntoVenta);
    // Invoice prefixes whose authorisation still covers their current number.
    QList<Prefijo> prefijos();

    // "F2: Entrar".
    static bool fecha_valida(const Prefijo *prefijo, const QDate &fecha);
    qint64 facturas_posteriores(const QDate &fecha);
    // Shows the reminder when the authorisation ends in less than ten days.
    void avise_vencimiento(const Prefijo &prefijo, const QDate &fecha);
    // Fills the context and records the sign-in (audit row 131).
    void registre(ContextoPuntoVenta &pos, const QString &usuario, const QString &nombreUsuario, const QDate &fecha,
                  const PuntoVenta &punto, const Vendedor &vendedor, const QString &prefijo);

    // Closes the lists of the previous company.
    void descargue();

private:
    // "SUCU_ID = n" for a user with a branch, empty otherwise.
    QString filtro_sucursal() const;
    void abra(dataset::ClientDataSet &data, const QString &sql);

    Tfdm &m_dm;
    dataset::Provider PPtosventa;
    dataset::ClientDataSet CPtosventa;
    dataset::Provider PVendedores;
    dataset::ClientDataSet CVendedores;
    dataset::Provider PPrefijos;
    dataset::ClientDataSet CPrefijos;
    dataset::Provider PListas;
    dataset::ClientDataSet CListas;
    dataset::Provider PBorrar;
    dataset::ClientDataSet CBorrar;
};
