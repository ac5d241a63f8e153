#pragma once

#include "data/dataset/clientdataset.h"
#include "data/sesion.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class Tfdm;

// The sign-in's rules and statements, without a window: who the user is, which company, points
// of sale, cashiers, prefixes with their authorisation, the working-date checks, and the session
// a successful sign-in leaves. The window Tfacceso only shows these and takes the keys.
class InicioSesion : public QObject {
    Q_OBJECT
public:
    struct Usuario {
        QString nombre;
        bool administrador = false;
    };
    // The password step's answer when the user may go on, or must first get a password.
    struct Validacion {
        bool sin_clave = false;          // an embedded installation's user without a hash: refused
        std::optional<Usuario> usuario;  // nothing when the user has no row (on a server)
        bool inactivo = false;           // deactivated by the owner: refused, disconnected
    };
    // Pauses the sign-in; tests hand in one that only records.
    using Espera = std::function<void(std::chrono::milliseconds)>;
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

    explicit InicioSesion(Tfdm &dm, QObject *parent = nullptr);

    // Password step: connects the general database with the credentials and reads the user (the
    // code in any case). On a server the server checks the password; on the embedded engine,
    // which checks none, the user's hash does, before anything is written or granted. A wrong
    // password throws db::DbError of the kind WrongCredentials either way, after counting the
    // failure on this workstation and, from the fifth failure in a row, waiting (espera_tras).
    // A refusal or a user without a hash leaves the general database disconnected. So does a
    // general database of another schema version, refused with esquema::VersionDistinta.
    Validacion valide_usuario(const QString &servidor, const QString &usuario, const QString &clave);
    // The pause after the n-th wrong password in a row of one user on this workstation.
    static std::chrono::milliseconds espera_tras(int fallas);
    void espere_con(Espera espera) { m_espera = std::move(espera); }
    // Wrong passwords in a row of the user on this workstation (kept in the application directory).
    int fallas(const QString &usuario) const;

    // The user handed to the data module changes their own password: the hash and, on a server, the account's
    // password; nothing changes unless the current password is right.
    enum class CambioClave { Cambiada, NuevaVacia, NoCoinciden, ActualErrada };
    CambioClave cambie_clave(const QString &actual, const QString &nueva, const QString &confirmacion);
    static QString mensaje(CambioClave resultado);

    // Company step.
    std::optional<QString> nombre_compania(const QString &codigo);
    // Positions CCompania, connects the company (and the stock-query company when configured)
    // and loads the configuration; a search duration that is not a number throws ConversionError.
    // A company database of another schema version throws esquema::VersionDistinta before anything
    // is read from it, and leaves both databases disconnected.
    void conecte_compania(const QString &servidor, const QString &codigo, const QString &usuario,
                          const QString &clave);
    // False when the user has no row in the company; otherwise takes the user's branch.
    bool usuario_en_compania(const QString &usuario);

    // The lists, filtered by the user's branch.
    QList<PuntoVenta> puntos_venta();
    QList<ListaPrecios> listas_precios();
    QList<Vendedor> vendedores(const QString &puntoVenta);
    // Invoice prefixes whose authorisation still covers their current number.
    QList<Prefijo> prefijos();

    // "F2: Entrar": a working date within the prefix's resolution. A date past its end is taken
    // when it is not after today: the resolution ran out, the sign-in says so and what to do, and
    // the numbering refuses every invoice until the owner registers the next one (an owner who
    // could not sign in could not register it).
    static bool fecha_valida(const Prefijo *prefijo, const QDate &fecha, const QDate &hoy);
    qint64 facturas_posteriores(const QDate &fecha);
    // What the prefix's resolution tells whoever signs in to sell with it (see numbering::aviso).
    std::optional<QString> aviso_resolucion(const QString &prefijo, const QDate &hoy);
    // Records the sign-in (a TipoDocumento::Sesion audit row, with the wrong passwords typed
    // before it as its reason) and gives the session: the user of the password step, the company
    // and branch of the company step, and these choices.
    Sesion registre(const QDate &fecha, const PuntoVenta &punto, const Vendedor &vendedor, const QString &prefijo);

    // For an administrator, when the company's last backup (recorded by the administration tool)
    // is older than the configured days, or there is none: what to tell. Nothing otherwise.
    std::optional<QString> aviso_respaldo(const QString &servidor, const QDateTime &ahora);

    // Closes the lists of the previous company.
    void descargue();

private:
    // "SUCU_ID = n" for a user with a branch, empty otherwise.
    QString filtro_sucursal() const;
    void abra(dataset::ClientDataSet &data, const QString &sql);
    // The failures in a row of each user, in the application directory's INTENTOS.ini.
    void anote_fallas(const QString &usuario, int fallas);

    Tfdm &m_dm;
    Sesion m_sesion;  // built step by step; handed out whole by registre
    Espera m_espera;
    int m_fallas_previas = 0;  // of the user who passed the password step
    QHash<QString, int> m_fallas;  // without an application directory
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
