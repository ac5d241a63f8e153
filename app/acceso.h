#pragma once

#include "data/iniciosesion.h"
#include "platform/childwindow.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class Tfdm;

// The entries of "SERVIDORES.cfg": one per ended line (CR, LF or CR LF), empty lines included,
// text after the last line end dropped, at most 255 characters kept per line.
QStringList lea_servidores(const QByteArray &bytes);
// The same from a file; a file that cannot be read gives no entries and no message.
QStringList lea_servidores_archivo(const QString &path);

// The sign-in window. exec() returns QDialog::Accepted only once the session is complete
// (sesion()); any other result means the program must end.
class Tfacceso : public ChildWindow {
    Q_OBJECT
public:
    // puntoFijo: the workstation's point of sale from the command line, or empty for a choice.
    Tfacceso(Tfdm &dm, const QString &puntoFijo, QWidget *parent = nullptr);

    // The session of the accepted sign-in; nothing before.
    const std::optional<Sesion> &sesion() const { return m_sesion; }
    // Runs the sign-in modally: the session when it was accepted, nothing when it was not.
    static std::optional<Sesion> ingrese(Tfdm &dm, const QString &puntoFijo, QWidget *parent = nullptr);

    // The steps, run when their field is left and callable directly.
    void salga_usuario();        // upper-cases the user code
    bool valide_clave();         // connects the general database and reads the user
    bool valide_compania();      // connects the company database and loads the lookups
    void elija_punto_venta();    // cashiers and prefixes of the chosen point of sale
    void elija_prefijo();        // the authorisation the date check uses
    void entre();                // "F2: Entrar"
    void salga();                // "Esc: Salir"
    void configure();            // "F9:Configura"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void done(int result) override;

private:
    void construya();
    void descargue_compania();
    // The company's name, connection and lookups; false with the cashier told why.
    bool conecte_compania(const QString &codigo);
    void cargue_puntos_venta();
    void cargue_listas_precios();
    void cargue_prefijos(const QString &prefijoPunto);
    QString servidor() const;
    const InicioSesion::PuntoVenta *punto_actual() const;
    const InicioSesion::Vendedor *vendedor_actual() const;
    const InicioSesion::Prefijo *autorizacion_actual() const;

    Tfdm &m_dm;
    QString m_puntoFijo;
    InicioSesion *m_inicio;
    std::optional<Sesion> m_sesion;

    QComboBox *m_servidor = nullptr;
    QLineEdit *m_usuario = nullptr;
    QLineEdit *m_nombreUsuario = nullptr;
    QLineEdit *m_clave = nullptr;
    QLineEdit *m_compania = nullptr;
    QLineEdit *m_nombreCompania = nullptr;
    QComboBox *m_puntoVenta = nullptr;
    QComboBox *m_vendedor = nullptr;
    QComboBox *m_prefijo = nullptr;
    QComboBox *m_listaPrecios = nullptr;
    QDateEdit *m_fecha = nullptr;
    QLabel *m_aviso = nullptr;
    QPushButton *m_entrar = nullptr;
    QPushButton *m_salir = nullptr;
    QPushButton *m_configura = nullptr;

    // Credentials the databases were connected with; the company step uses these.
    QString m_usuarioConectado;
    QString m_claveConectada;
    // What the lookups show, in their order; a prefix's item data indexes m_prefijos (-1: none).
    QList<InicioSesion::PuntoVenta> m_puntos;
    QList<InicioSesion::Vendedor> m_vendedores;
    QList<InicioSesion::Prefijo> m_prefijos;
    int m_actual = -1;  // authorisation of the chosen prefix
    bool m_ocupado = false;   // a step is running: focus moves it makes are not "leaving"
    bool m_cerrando = false;
};
