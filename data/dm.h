#pragma once

#include "data/configuration.h"
#include "data/derechos.h"
#include "data/sesion.h"
#include "data/dataset/clientdataset.h"
#include "data/db/connection.h"
#include "data/db/money.h"
#include "core/statusline.h"

#include <QDate>
#include <QObject>
#include <exception>
#include <functional>
#include <memory>

// The central data module: the connections, the configuration cache, the central error handler,
// the status line and the small services every window calls. It reads the signed-in session
// that is handed in, and never writes it.
class Tfdm : public QObject {
    Q_OBJECT
public:
    // The first module created; installs the program's date format. One per process.
    explicit Tfdm(QObject *parent = nullptr);
    ~Tfdm() override;

    // Connections. A refused attach throws db::DbError; the caller's unhandled path reports it.
    db::Connection &Quorbit() { return m_quorbit; }          // company database
    db::Connection &ConGeneral() { return m_general; }       // general database: users and companies
    db::Connection &existencias() { return m_existencias; }  // company database for stock queries, when configured
    // Attaches <entry>/datos/general.fdb and records today as the user's last connection. `admita`,
    // when given, judges the user on the new attachment before anything is written; what it
    // throws leaves the general database disconnected.
    void conecte_general(const QString &serverEntry, const QString &user, const QString &password,
                         const std::function<void(db::Connection &)> &admita = {});
    void conecte_empresa(const QString &serverEntry, const QString &company, const QString &user,
                         const QString &password);
    void conecte_existencias(const QString &serverEntry, const QString &company, const QString &user,
                             const QString &password);

    // The signed-in session the module reads for the log's user and the rights. Its owner keeps it
    // alive and unchanged while handed in; nullptr takes it back.
    void asigne_sesion(const Sesion *sesion) { m_sesion = sesion; }
    // The signed-in session; an empty one before the sign-in.
    const Sesion &sesion() const;

    // Shared records over the general and company databases: the signed-in company, and the
    // user's branch.
    dataset::ClientDataSet &CCompania() { return m_compania; }
    dataset::ClientDataSet &CAgencia() { return m_agencia; }

    // Positions CAgencia on the user's branch, whose name, address and phones the printed
    // documents show instead of the company's; closed without a branch (0).
    void cargue_agencia(int sucursal);

    StatusLine &statusLine() { return m_status; }

    // Every window calls this for itself when created.
    void ConfigurarProviders(QObject *owner);

    // The three paths into the central error handler.
    void ManejarError(dataset::Provider &provider, dataset::ClientDataSet &data, const dataset::Error &error);
    void ManejarClientError(dataset::ClientDataSet &data, const dataset::Error &error);
    void ENoManejada(const QString &message);
    void ENoManejada(const db::DbError &error);
    // An error that escaped a slot or event handler, whatever its type.
    void ENoManejada(std::exception_ptr error);
    // A failure of work done in the background (the electronic documents' sender): logged and
    // shown on the status line as a warning, never as a dialog over the cashier's work.
    void EFondo(const QString &message);

    void mostrar_advertencia(const QString &text);
    void mostrar_alerta(const QString &text);
    void mostrar_mensaje();
    void quitar_mensaje();

    // Whether the signed-in user holds a right of a module; an administrator holds them all.
    bool valide_acceso(const QString &module, Derecho derecho);
    // A right of the invoicing module, the one every window checks.
    bool valide_acceso(Derecho derecho);
    // Checks a right of the invoicing module and, without it, tells the user; true when held.
    bool exija_acceso(Derecho derecho);
    // Checks a document date in place: the lock date and the latest future date allowed.
    // `hoy`: the date of the document's moment, read once by whoever stamps the document.
    void valide_fecha(QDate &date, const QDate &hoy = QDate::currentDate());
    QString nombre_campo(const QString &column);
    QString nombre_impresora(const QString &logicalName, const QString &current = QString());

    void cargue_configuracion();
    // A key's stored text; a flag reads only through opcion().
    template <TipoLlave T>
        requires(!es_booleano(T))
    QString configuracion(const LlaveDe<T> &llave)
    {
        return valor(llave);
    }
    // A number of the configuration; anything else throws ConversionError.
    int entero(const LlaveDe<TipoLlave::Entero> &llave) { return toInteger(valor(llave)); }
    // A flag of the configuration, read by its type's rule.
    template <TipoLlave T>
        requires(es_booleano(T))
    bool opcion(const LlaveDe<T> &llave)
    {
        return llaves::activa(T, valor(llave));
    }

    QString complete_numero(const QString &text) const;
    QString numero_a_letras(db::Money amount);

    // Today as the program writes dates, "yyyy/mm/dd".
    static QString hoy();
    static QString fecha(const QDate &date);

private:
    void registre_error(const QString &message);
    // Steps of the handler: the log line and the raw message on the status line; the beep and the dialog.
    void anote(const QString &rawMessage);
    void muestre_error(const QString &userMessage);
    void informe(const QString &rawMessage, const QString &userMessage);
    int duracion_mensajes();
    // The stored text; without the row, the user is told and the text is empty.
    QString valor(const Llave &llave);

    db::Connection m_quorbit;
    db::Connection m_general;
    db::Connection m_existencias;
    dataset::Provider PCompania;
    dataset::ClientDataSet m_compania;
    dataset::Provider PAgencia;
    dataset::ClientDataSet m_agencia;
    const Sesion *m_sesion = nullptr;
    StatusLine m_status;
    ConfigurationCache m_configuracion;
    // The newest module receives the unhandled errors; only it takes its handler away again.
    static Tfdm *s_handlerOwner;
};
