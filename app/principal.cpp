/*
 * Builds and runs the main window: a read-only header filled in at sign-in, a column of buttons
 * and a menu bar whose entries each call one opener from the Ventanas table, an MDI workspace that
 * hosts every opened window, and a status label repainted from the data module's status line. The
 * constructor only builds; the first Show or WindowActivate event queues activar, which runs the
 * sign-in once, keeps the session in this window, hands its address to the data module and then
 * opens the point of sale. An empty opener leaves its button or menu entry disabled. The
 * destructor takes the session back from the data module, and closing is refused while any
 * workspace window is open.
 */
#include "app/principal.h"

#include "app/acercade.h"
#include "app/cambioclave.h"
#include "app/clave.h"
#include "data/dm.h"
#include "core/dialogs.h"
#include "core/guard.h"
#include "platform/statuscolour.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shown by closeEvent when the cashier tries to leave with workspace windows still open.
const QString kVentanasAbiertas = QStringLiteral("Cierre antes las ventanas de facturas, recibos o egresos.");
// Turned into its decimal text by activar and kept as the header colour code.
constexpr int kColorEncabezado = 15707648;

// Adds one read-only row to the header form; with NoFocus the field is left out of the Tab order,
// so the keyboard never lands on a header field.
QLineEdit *campoEncabezado(QFormLayout *form, const QString &caption)
{
    auto *field = new QLineEdit;
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setFixedWidth(320);
    form->addRow(caption, field);
    return field;
}

} // namespace

Tfprincipal::Tfprincipal(Tfdm &dm, Ventanas ventanas, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_ventanas(std::move(ventanas)), m_arguments(arguments)
{
    setWindowTitle(QStringLiteral("Quorbit Parqueaderos 2014"));
    primera_activacion = true;

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    construya_encabezado(central);

    auto *body = new QHBoxLayout;
    auto *buttons = new QVBoxLayout;
    // Each button is enabled only when its opener is set. Cierre passes its own action so the
    // rights check in abra_cierre runs before the opener, and Salir passes a non-empty lambda, so
    // it is always enabled.
    buttons->addWidget(boton(QStringLiteral("Facturas"), m_ventanas.punto_venta));
    buttons->addWidget(boton(QStringLiteral("Ocupación"), m_ventanas.ocupacion));
    buttons->addWidget(boton(QStringLiteral("Vehículos"), m_ventanas.vehiculos));
    buttons->addWidget(boton(QStringLiteral("Cierre"), m_ventanas.cierre, [this] { abra_cierre(); }));
    buttons->addWidget(boton(QStringLiteral("Facturación"), m_ventanas.facturacion));
    buttons->addWidget(boton(QStringLiteral("Salir"), [](Tfprincipal &p) { p.salir(); }));
    buttons->addStretch();
    body->addLayout(buttons);

    m_workspace = new QMdiArea;
    m_workspace->setBackground(QColor(0xA6, 0xCA, 0xF0).lighter(115));
    body->addWidget(m_workspace, 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);

    // The status panel: the status line and, at its right, the revision text.
    m_estadoTexto = new QLabel;
    m_estadoTexto->setAutoFillBackground(true);
    m_estadoTexto->setMinimumHeight(22);
    statusBar()->addWidget(m_estadoTexto, 1);
    statusBar()->addPermanentWidget(new QLabel(QStringLiteral("REV: 2015/08/04 BD:")));
    statusBar()->setSizeGripEnabled(false);
    // A change repaints through the event loop; repaintRequested also calls repaint, which paints
    // at once instead of waiting for the loop to come round.
    connect(&m_dm.statusLine(), &StatusLine::changed, this, &Tfprincipal::pinte_estado);
    connect(&m_dm.statusLine(), &StatusLine::repaintRequested, this, [this] {
        pinte_estado();
        m_estadoTexto->repaint();
    });
    // Paints whatever the status line already holds, before any of its signals arrives.
    pinte_estado();

    construya_menus();
    // The Window menu's list is rebuilt on each activation and before the menu shows; the call
    // here disables the fixed entries while the workspace is still empty.
    connect(m_workspace, &QMdiArea::subWindowActivated, this, &Tfprincipal::actualice_menu_ventana);
    actualice_menu_ventana();
    resize(1024, 700);
}

void Tfprincipal::construya_encabezado(QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("encabezado"));
    auto *form = new QFormLayout(header);
    form->setContentsMargins(8, 4, 8, 4);
    m_compania = campoEncabezado(form, QStringLiteral("Compañia:"));
    m_usuario = campoEncabezado(form, QStringLiteral("Usuario:"));
    m_punto = campoEncabezado(form, QStringLiteral("Punto de Venta:"));
    m_vendedor = campoEncabezado(form, QStringLiteral("Vendedor:"));
    m_prefijo = campoEncabezado(form, QStringLiteral("Prefijo:"));
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The logo floats over the header, 120 pixels from the right edge (see coloque_logo).
    m_logo = new QLabel(QStringLiteral("Quorbit\nParqueaderos"), parent);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setStyleSheet(QStringLiteral("font: bold 14px; color: #1f4e8c;"));
    m_logo->resize(110, 60);
    // Relies on the parent's layout being the QVBoxLayout the constructor made; the header goes in
    // before the body so it sits on top.
    static_cast<QVBoxLayout *>(parent->layout())->addWidget(header);
}

QPushButton *Tfprincipal::boton(const QString &caption, const std::function<void(Tfprincipal &)> &abrir,
                                std::function<void()> accion)
{
    auto *button = new QPushButton(caption);
    button->setMinimumSize(110, 48);
    button->setEnabled(bool(abrir));
    // Without a custom action a click calls the opener with this window; the empty check keeps a
    // click harmless even though such a button is disabled.
    if (!accion)
        accion = [this, abrir] {
            if (abrir)
                abrir(*this);
        };
    // Every click runs through guard, the same wrapper the menu entries use.
    connect(button, &QPushButton::clicked, this, guard(accion));
    return button;
}

void Tfprincipal::construya_menus()
{
    // Adds an entry to `menu`; an empty effect gives a disabled entry. The action is returned so
    // the Window menu can keep its fixed entries.
    auto accion = [this](QMenu *menu, const QString &caption, const std::function<void()> &efecto) {
        QAction *a = menu->addAction(caption);
        if (efecto)
            connect(a, &QAction::triggered, this, guard(efecto));
        else
            a->setEnabled(false);
        return a;
    };
    // Adapts an opener to a plain callable bound to this window; an empty opener stays empty,
    // which makes accion disable its entry.
    auto abre = [this](const std::function<void(Tfprincipal &)> &abrir) -> std::function<void()> {
        if (!abrir)
            return {};
        return [this, abrir] { abrir(*this); };
    };

    QMenu *archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    accion(archivo, QStringLiteral("&Configurar impresora"), [] {
        QPrinter printer;
        Dialogs::current().choosePrinter(printer);
    });
    accion(archivo, QStringLiteral("Cambiar c&lave"), [this] {
        auto *ventana = new Tfcambioclave(m_dm, this);
        ventana->exec();
    });
    accion(archivo, QStringLiteral("&Salir"), [this] { salir(); });

    QMenu *vehiculos = menuBar()->addMenu(QStringLiteral("&Vehiculos"));
    accion(vehiculos, QStringLiteral("&Nuevo Vehículo"), abre(m_ventanas.nuevo_vehiculo));
    accion(vehiculos, QStringLiteral("&Buscar vehículos"), abre(m_ventanas.vehiculos));
    accion(vehiculos, QStringLiteral("&Mensualidades"), abre(m_ventanas.mensualidades));

    // Entries of the suite that do nothing in this program show disabled.
    QMenu *clientes = menuBar()->addMenu(QStringLiteral("&Clientes"));
    accion(clientes, QStringLiteral("&Nuevo Cliente"), {});
    accion(clientes, QStringLiteral("&Buscar cliente  "), {});
    QMenu *documentos = menuBar()->addMenu(QStringLiteral("&Documentos"));
    accion(documentos, QStringLiteral("&Facturas"), {});
    // Unlike the other entries, this one is left out entirely when its opener is empty.
    if (m_ventanas.electronicos)
        accion(documentos, QStringLiteral("Documentos &electrónicos"), abre(m_ventanas.electronicos));
    accion(menuBar()->addMenu(QStringLiteral("&Cajeros")), QStringLiteral("&Cajeros"), {});
    QMenu *informes = menuBar()->addMenu(QStringLiteral("&Informes"));
    QMenu *empresa = menuBar()->addMenu(QStringLiteral("&Empresa"));
    accion(empresa, QStringLiteral("&Empresa"), abre(m_ventanas.empresa));
    accion(empresa, QStringLiteral("&Puntos de venta y numeración"), abre(m_ventanas.numeracion));
    accion(empresa, QStringLiteral("&Usuarios"), abre(m_ventanas.usuarios));
    accion(informes, QStringLiteral("Tiquetes &perdidos"), abre(m_ventanas.perdidos));
    accion(informes, QStringLiteral("&Movimientos de mensualidades"), abre(m_ventanas.movimientos_mensualidades));
    accion(informes, QStringLiteral("&Cuadre de caja"), {});
    accion(informes, QStringLiteral("&Tarifas"), {});
    accion(informes, QStringLiteral("C&lientes"), {});

    m_menuVentana = menuBar()->addMenu(QStringLiteral("&Ventana"));
    // The order and count of these fixed entries matter: actualice_menu_ventana enables them
    // together and starts its window list right after them and the separator.
    m_accionesVentana = {
        accion(m_menuVentana, QStringLiteral("&Organizar"), [this] { organice_iconos(); }),
        accion(m_menuVentana, QStringLiteral("C&ascada"), [this] { m_workspace->cascadeSubWindows(); }),
        accion(m_menuVentana, QStringLiteral("&Cerrar"), [this] { m_workspace->closeActiveSubWindow(); }),
        accion(m_menuVentana, QStringLiteral("&Minimizar todas"), [this] {
            for (QMdiSubWindow *w : m_workspace->subWindowList())
                w->showMinimized();
        }),
    };
    // Separates the fixed entries from the list of open windows.
    m_menuVentana->addSeparator();
    connect(m_menuVentana, &QMenu::aboutToShow, this, &Tfprincipal::actualice_menu_ventana);

    QMenu *ayuda = menuBar()->addMenu(QStringLiteral("A&yuda"));
    // "Contenido" and "Buscar" belong to a help file this program never had; they stay enabled and do nothing.
    ayuda->addAction(QStringLiteral("&Contenido"));
    ayuda->addAction(QStringLiteral("&Buscar"));
    accion(ayuda, QStringLiteral("&Acerca de"), [this] {
        auto *about = new Tfacercade(this);
        about->exec();
    });
}

void Tfprincipal::organice_iconos()
{
    // Starts at the bottom-left corner of the viewport; the first icon moves up by its own height
    // so it lies inside. Example: viewport 800×600, icons 160×30: the first five go to y 570 at x
    // 0, 160, 320, 480, 640; the sixth would pass 800, so it wraps to (0, 540).
    int x = 0;
    int y = m_workspace->viewport()->height();
    for (QMdiSubWindow *w : m_workspace->subWindowList()) {
        // Only minimized windows are arranged; the others keep their place.
        if (!w->isMinimized())
            continue;
        const QSize size = w->size();
        if (x > 0 && x + size.width() > m_workspace->viewport()->width()) {
            x = 0;
            y -= size.height();
        }
        if (x == 0 && y == m_workspace->viewport()->height())
            y -= size.height();
        w->move(x, y);
        x += size.width();
    }
}

void Tfprincipal::actualice_menu_ventana()
{
    // The fixed entries are enabled only while at least one window is open.
    const QList<QMdiSubWindow *> windows = m_workspace->subWindowList();
    for (QAction *a : std::as_const(m_accionesVentana))
        a->setEnabled(!windows.isEmpty());
    // The list of open windows follows the fixed entries and the separator.
    const QList<QAction *> actions = m_menuVentana->actions();
    // Index size()+1 skips the fixed entries and the separator: with four fixed entries the
    // separator is at 4 and window entries start at 5.
    for (qsizetype i = m_accionesVentana.size() + 1; i < actions.size(); ++i)
        m_menuVentana->removeAction(actions[i]);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *w = windows[i];
        // Windows are numbered from 1 in workspace order, with a mnemonic on the number; the entry
        // of the active window is checked.
        QAction *a = m_menuVentana->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == m_workspace->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { m_workspace->setActiveSubWindow(w); });
    }
}

void Tfprincipal::pinte_estado()
{
    QPalette p = m_estadoTexto->palette();
    // statusColour turns the status line's state into the background colour; autoFillBackground
    // makes the label paint it.
    p.setColor(QPalette::Window, statusColour(m_dm.statusLine().state()));
    m_estadoTexto->setPalette(p);
    m_estadoTexto->setText(m_dm.statusLine().text());
}

bool Tfprincipal::event(QEvent *e)
{
    // The base class handles the event first. Show and WindowActivate can both arrive, and more
    // than once; activar is queued with a zero timer so it runs after the window is on screen, and
    // its own checks make any extra queued call return at once.
    const bool handled = QMainWindow::event(e);
    // Shown or activated: the sign-in runs once the window is on screen.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && primera_activacion)
        QTimer::singleShot(0, this, &Tfprincipal::activar);
    // The logo is outside any layout, so it is moved by hand whenever the window is shown or
    // resized.
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
        coloque_logo();
    return handled;
}

Tfprincipal::~Tfprincipal()
{
    // The workspace outlives this part of the window while the base class tears it down, and
    // its last activation signals must not reach a menu that is already gone.
    disconnect(m_workspace, nullptr, this, nullptr);
    // Clears the data module's session only while it still points at this window's member, so a
    // session set elsewhere is left alone.
    if (&m_dm.sesion() == &m_sesion)
        m_dm.asigne_sesion(nullptr);
}

// Places the 110-pixel-wide logo 120 pixels from the right of the central widget and 8 from its
// top, leaving 10 pixels at the right.
void Tfprincipal::coloque_logo() { m_logo->move(centralWidget()->width() - 120, 8); }

void Tfprincipal::activar()
{
    // While the modal sign-in runs, m_estado is Ingresando, so activations queued meanwhile return
    // here instead of opening a second sign-in.
    if (!primera_activacion || m_estado != Estado::Creada)
        return;
    coloque_logo();

    m_estado = Estado::Ingresando;
    std::optional<Sesion> sesion;
    // With no sign-in opener the session stays empty and the program quits.
    if (m_ventanas.acceso)
        sesion = m_ventanas.acceso(*this, m_arguments.value(1));
    if (!sesion) {
        m_estado = Estado::Terminada;
        // Quit is queued to the application, and Terminada keeps any later activation from signing
        // in again.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    // Options go into the session before it is moved into m_sesion, so the stored session carries
    // them.
    lea_opciones(*sesion);
    m_sesion = std::move(*sesion);
    // The data module keeps the address of this member, which is why the destructor clears it.
    m_dm.asigne_sesion(&m_sesion);
    m_usuario->setText(m_sesion.nombre_usuario);
    m_compania->setText(m_dm.configuracion(llaves::NombreCompania));
    m_punto->setText(m_sesion.punto_venta);
    m_vendedor->setText(m_sesion.nombre_vendedor);
    m_prefijo->setText(m_sesion.prefijo);
    // Set only after a successful sign-in; a refused one leaves it true, but the Terminada state
    // already stops activar.
    primera_activacion = false;
    m_colorEncabezado = QString::number(kColorEncabezado);
    m_estado = Estado::Trabajando;
    // The sign-in dialog took the keyboard; without a window manager nobody hands it back, and the
    // cashier's first Enter in the plate box would move no focus and look nothing up.
    raise();
    activateWindow();
    if (m_ventanas.al_ingresar)
        guard([this] { m_ventanas.al_ingresar(*this); })();
    if (m_ventanas.punto_venta)
        m_ventanas.punto_venta(*this);
}

void Tfprincipal::lea_opciones(Sesion &sesion)
{
    // Keys nothing acts on are still read: a missing one shows the store's message.
    m_dm.opcion(llaves::SoloCodigosBarras);
    m_dm.opcion(llaves::ModificarPrecios);
    sesion.imprimir_al_grabar = m_dm.opcion(llaves::ImprimirAlGrabar);
    sesion.numeracion_formas_pago = m_dm.opcion(llaves::NumeracionFormasPago);
    m_dm.opcion(llaves::CodigosDesdeBusqueda);
    m_dm.opcion(llaves::UnidadesAlternativas);
    m_dm.opcion(llaves::PreciosEnCero);
    sesion.recibido_menor = m_dm.opcion(llaves::RecibidoMenor);
}

bool Tfprincipal::autorizacion_cierre()
{
    return Tfclave::autorice(m_dm, this);
}

void Tfprincipal::abra_cierre()
{
    if (!m_ventanas.cierre)
        return;
    // With the closing right the supervisor password dialog is skipped; without it, the closing
    // opens only when autorizacion_cierre returns true.
    if (m_dm.valide_acceso(Derecho::CierreCaja) || autorizacion_cierre())
        m_ventanas.cierre(*this);
}

// close sends a close event, so the open-windows check in closeEvent applies here too.
void Tfprincipal::salir() { close(); }

void Tfprincipal::closeEvent(QCloseEvent *e)
{
    // Ignoring the event keeps the main window open; it closes only with an empty workspace.
    if (!m_workspace->subWindowList().isEmpty()) {
        Dialogs::current().information(kVentanasAbiertas);
        e->ignore();
        return;
    }
    e->accept();
}
