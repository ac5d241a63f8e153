#pragma once

#include "data/sesion.h"

#include <QMainWindow>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPushButton;
class Tfdm;

// The main window: a workspace for every other window, the signed-in header, the six buttons,
// the menus and the status line. Its first activation runs the sign-in.
class Tfprincipal : public QMainWindow {
    Q_OBJECT
public:
    enum class Estado { Creada, Ingresando, Trabajando, Terminada };

    // The windows this one opens. A window that is not part of the program yet leaves its
    // opener empty, and its button and menu entry show disabled.
    struct Ventanas {
        // The modal sign-in, handed the workstation's fixed point of sale (may be empty); the
        // session when it closed with OK.
        std::function<std::optional<Sesion>(Tfprincipal &, const QString &puntoFijo)> acceso;
        std::function<void(Tfprincipal &)> punto_venta;
        std::function<void(Tfprincipal &)> ocupacion;
        std::function<void(Tfprincipal &)> vehiculos;
        std::function<void(Tfprincipal &)> nuevo_vehiculo;
        std::function<void(Tfprincipal &)> mensualidades;
        std::function<void(Tfprincipal &)> cierre;
        std::function<void(Tfprincipal &)> facturacion;
        std::function<void(Tfprincipal &)> perdidos;  // the lost tickets' list (supervisors)
        std::function<void(Tfprincipal &)> movimientos_mensualidades;  // subscribers' stays (supervisors)
        std::function<void(Tfprincipal &)> electronicos;  // the electronic documents' window
        // The owner's windows (administrators only).
        std::function<void(Tfprincipal &)> empresa;
        std::function<void(Tfprincipal &)> numeracion;
        std::function<void(Tfprincipal &)> usuarios;
        std::function<void(Tfprincipal &)> al_ingresar;   // after a successful sign-in
    };

    Tfprincipal(Tfdm &dm, Ventanas ventanas, const QStringList &arguments, QWidget *parent = nullptr);
    ~Tfprincipal() override;

    bool primera_activacion = true;

    // The signed-in session, fixed once the sign-in is accepted; empty before.
    const Sesion &sesion() const { return m_sesion; }
    // The header's colour code, as the suite stores it; empty before the sign-in.
    const QString &color_encabezado() const { return m_colorEncabezado; }

    Estado estado() const { return m_estado; }
    QMdiArea *workspace() const { return m_workspace; }
    Tfdm &dm() const { return m_dm; }

    // Runs on every activation; only the first signs in and opens the point of sale.
    void activar();
    // The supervisor password dialog before the cash closing.
    bool autorizacion_cierre();
    void abra_cierre();
    // Closes unless child windows are open.
    void salir();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void construya_encabezado(QWidget *parent);
    void construya_menus();
    void actualice_menu_ventana();
    // Lines up the minimized windows along the bottom of the workspace, left to right.
    void organice_iconos();
    // The point-of-sale options of the configuration, into the session before it is handed on.
    void lea_opciones(Sesion &sesion);
    // A button that opens a window; disabled while that window is not part of the program.
    // `accion` replaces the plain opening (the closing asks for its authorisation first).
    QPushButton *boton(const QString &caption, const std::function<void(Tfprincipal &)> &abrir,
                       std::function<void()> accion = {});
    void pinte_estado();
    void coloque_logo();

    Tfdm &m_dm;
    Sesion m_sesion;
    QString m_colorEncabezado;
    Ventanas m_ventanas;
    QStringList m_arguments;
    Estado m_estado = Estado::Creada;
    QMdiArea *m_workspace = nullptr;
    QLineEdit *m_compania = nullptr;
    QLineEdit *m_usuario = nullptr;
    QLineEdit *m_punto = nullptr;
    QLineEdit *m_vendedor = nullptr;
    QLineEdit *m_prefijo = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_estadoTexto = nullptr;
    QMenu *m_menuVentana = nullptr;
    QList<QAction *> m_accionesVentana;
};
