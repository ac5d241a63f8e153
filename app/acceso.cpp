/*
 * Reads the server list for a sign-in window and runs that window's steps: password, company,
 * point of sale and prefix, then entry. Leaving the user, password or company field starts that
 * field's step through eventFilter. Each step works through m_inicio and unlocks the next one.
 * valide_clave stores the credentials that conecte_compania reuses, and conecte_compania enables
 * the lookups and "F2: Entrar". entre checks the choices, registers the session and accepts.
 * m_ocupado, held by Ocupado around each step, stops focus moves made by a step from starting
 * another step, and m_cerrando does the same while the window closes.
 */
#include "app/acceso.h"

#include "app/configura.h"
#include "data/configuration.h"
#include "data/dm.h"
#include "data/esquema.h"
#include "data/sqltext.h"
#include "core/appdir.h"
#include "core/dialogs.h"
#include "core/guard.h"
#include "platform/combos.h"
#include "pos/cupos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QThread>
#include <QVBoxLayout>

// ---------------------------------------------------------------- server list

namespace {

// Longest entry kept. lea_servidores cuts longer lines with left(), so a 300-character line keeps
// its first 255 characters.
constexpr int longitudMaximaServidor = 255;

QString decodifique(const QByteArray &linea)
{
    // Written by hand on Windows (ANSI) or on Linux (UTF-8): take UTF-8 when the bytes are valid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(linea);
    // Latin-1 maps every byte to one character, so the fallback cannot fail. A line holding a lone
    // byte 0xE9 is invalid UTF-8 and comes back as "é".
    return utf8.hasError() ? QString::fromLatin1(linea) : texto;
}

} // namespace

QStringList lea_servidores(const QByteArray &bytes)
{
    QStringList entradas;
    QByteArray linea;
    // Traced: "a\r\nb\rc\n" gives "a", "b", "c"; "a\n\nb" gives "a" and "", and "b" is lost
    // because no line end follows it.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            // The line is decoded before it is cut, so the limit counts characters, not bytes.
            entradas.append(decodifique(linea).left(longitudMaximaServidor));
            linea.clear();
            // The line feed of a CR LF pair; any other byte after a lone CR starts the next line.
            if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
                ++i;
        } else {
            linea.append(c);
        }
    }
    return entradas;
}

QStringList lea_servidores_archivo(const QString &path)
{
    QFile file(path);
    // The constructor then fills nothing into the server combo, and servidor() returns an empty
    // text.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return lea_servidores(file.readAll());
}

// ---------------------------------------------------------------- window

namespace {

// A database of another schema version is told in its own words, not as an unexpected error;
// false stops the step.
template <typename F>
bool con_version_conocida(F paso)
{
    // Only VersionDistinta is caught here; any other exception passes on to the caller, which runs
    // this inside guarded.
    try {
        paso();
        return true;
    } catch (const esquema::VersionDistinta &e) {
        Dialogs::current().error(e.mensaje());
        return false;
    }
}

// Marks a step as running for the duration of a scope.
class Ocupado {
public:
    // The previous value is saved and restored rather than cleared. When steps nest, as when
    // valide_compania reaches elija_punto_venta, the inner step therefore leaves m_ocupado true
    // until the outer one ends.
    explicit Ocupado(bool &flag) : m_flag(flag), m_anterior(flag) { m_flag = true; }
    ~Ocupado() { m_flag = m_anterior; }

private:
    // Refers to the owner's flag, so an Ocupado must not outlive the window that owns the flag.
    bool &m_flag;
    bool m_anterior;
};

QLabel *etiqueta(const QString &texto, QWidget *parent)
{
    auto *label = new QLabel(texto, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void muestre(const QString &texto) { Dialogs::current().information(texto); }

} // namespace

Tfacceso::Tfacceso(Tfdm &dm, const QString &puntoFijo, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_puntoFijo(puntoFijo), m_inicio(new InicioSesion(dm, this))
{
    construya();
    // The pause after repeated wrong passwords says why the window does not answer.
    m_inicio->espere_con([this](std::chrono::milliseconds espera) {
        m_aviso->setText(QStringLiteral("Demasiadas claves erradas: espere %1 segundos ...")
                             .arg(std::chrono::duration_cast<std::chrono::seconds>(espera).count()));
        m_aviso->show();
        m_aviso->repaint();
        QThread::msleep(ulong(espera.count()));
        m_aviso->hide();
    });

    // Entries keep the file's order; the first one is chosen when there is any.
    m_servidor->addItems(lea_servidores_archivo(ApplicationDirectory::filePath(QStringLiteral("SERVIDORES.cfg"))));
    if (m_servidor->count() > 0)
        m_servidor->setCurrentIndex(0);
    m_fecha->setDate(QDate::currentDate());

    // F2 and F9 check the button's state, so a key cannot run a step its disabled button would
    // refuse; Escape always closes.
    setKeyHandler(Qt::Key_F2, [this] {
        if (m_entrar->isEnabled())
            entre();
    });
    setKeyHandler(Qt::Key_F9, [this] {
        if (m_configura->isEnabled())
            configure();
    });
    setKeyHandler(Qt::Key_Escape, [this] { salga(); });
    connect(m_entrar, &QPushButton::clicked, this, guard([this] { entre(); }));
    connect(m_salir, &QPushButton::clicked, this, guard([this] { salga(); }));
    connect(m_configura, &QPushButton::clicked, this, guard([this] { configure(); }));
    connect(m_puntoVenta, &QComboBox::activated, this, guard([this] { elija_punto_venta(); }));
    connect(m_prefijo, &QComboBox::activated, this, guard([this] { elija_prefijo(); }));

    // Only these three fields run a step on losing focus; see eventFilter.
    m_usuario->installEventFilter(this);
    m_clave->installEventFilter(this);
    m_compania->installEventFilter(this);
    m_usuario->setFocus();
}

std::optional<Sesion> Tfacceso::ingrese(Tfdm &dm, const QString &puntoFijo, QWidget *parent)
{
    // exec() deletes the window as it closes: the session is taken while it still exists.
    std::optional<Sesion> sesion;
    auto *ventana = new Tfacceso(dm, puntoFijo, parent);
    // The lambda keeps a reference to the local sesion; this holds because exec() returns before
    // ingrese does.
    connect(ventana, &QDialog::accepted, ventana, [&sesion, ventana] { sesion = ventana->sesion(); });
    ventana->exec();
    return sesion;
}

// Must run before anything touches the widget members, which start null; the constructor connects
// them right after this call.
void Tfacceso::construya()
{
    setWindowTitle(QStringLiteral("Quorbit - Punto de venta"));

    auto *principal = new QHBoxLayout(this);

    // Left side: logo and edition.
    auto *lado = new QVBoxLayout;
    auto *logo = new QLabel(QStringLiteral("Quorbit"), this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFrameShape(QFrame::Box);
    logo->setAlignment(Qt::AlignCenter);
    logo->setMinimumSize(140, 110);
    QFont grande = logo->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    logo->setFont(grande);
    lado->addWidget(logo);
    lado->addWidget(new QLabel(QStringLiteral("PARQUEADEROS VERSION 2014"), this));
    lado->addWidget(new QLabel(QStringLiteral("Revisión: 2015/08/04"), this));
    lado->addStretch();
    principal->addLayout(lado);

    auto *derecha = new QVBoxLayout;
    auto *campos = new QGridLayout;

    m_servidor = new QComboBox(this);
    m_servidor->setObjectName(QStringLiteral("servidor"));
    m_servidor->setMinimumWidth(260);
    m_usuario = new QLineEdit(this);
    m_usuario->setObjectName(QStringLiteral("usuario"));
    m_usuario->setMaxLength(10);
    m_nombreUsuario = new QLineEdit(this);
    m_nombreUsuario->setObjectName(QStringLiteral("nombreUsuario"));
    m_nombreUsuario->setReadOnly(true);
    m_nombreUsuario->setFocusPolicy(Qt::NoFocus);
    m_nombreUsuario->setMinimumWidth(240); // user and company names are up to 60 and 80 characters
    m_clave = new QLineEdit(this);
    m_clave->setObjectName(QStringLiteral("clave"));
    m_clave->setEchoMode(QLineEdit::Password);
    m_clave->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // '*'
    m_compania = new QLineEdit(this);
    m_compania->setObjectName(QStringLiteral("compania"));
    m_nombreCompania = new QLineEdit(this);
    m_nombreCompania->setObjectName(QStringLiteral("nombreCompania"));
    m_nombreCompania->setReadOnly(true);
    m_nombreCompania->setFocusPolicy(Qt::NoFocus);
    m_nombreCompania->setMinimumWidth(240);
    m_puntoVenta = new QComboBox(this);
    m_puntoVenta->setObjectName(QStringLiteral("puntoVenta"));
    m_vendedor = new QComboBox(this);
    m_vendedor->setObjectName(QStringLiteral("vendedor"));
    m_prefijo = new QComboBox(this);
    m_prefijo->setObjectName(QStringLiteral("prefijo"));
    m_listaPrecios = new QComboBox(this);
    m_listaPrecios->setObjectName(QStringLiteral("listaPrecios"));
    m_fecha = new QDateEdit(this);
    m_fecha->setObjectName(QStringLiteral("fecha"));
    m_fecha->setCalendarPopup(true);

    // Chosen only once the company is connected.
    m_puntoVenta->setEnabled(false);
    m_vendedor->setEnabled(false);
    m_prefijo->setEnabled(false);

    // fila advances after the last widget of each row: server on row 0, user 1, password 2,
    // company 3, point of sale 4, cashier 5, prefix 6, price list 7, date 8.
    int fila = 0;
    campos->addWidget(etiqueta(QStringLiteral("Servidor : "), this), fila, 0);
    campos->addWidget(m_servidor, fila++, 1, 1, 2);
    campos->addWidget(etiqueta(QStringLiteral("Usuario:"), this), fila, 0);
    campos->addWidget(m_usuario, fila, 1);
    campos->addWidget(m_nombreUsuario, fila++, 2);
    campos->addWidget(etiqueta(QStringLiteral("Clave : "), this), fila, 0);
    campos->addWidget(m_clave, fila++, 1);
    campos->addWidget(etiqueta(QStringLiteral("Compañía:"), this), fila, 0);
    campos->addWidget(m_compania, fila, 1);
    campos->addWidget(m_nombreCompania, fila++, 2);
    auto *puntoCaption = new QVBoxLayout;
    puntoCaption->setSpacing(0);
    puntoCaption->addWidget(etiqueta(QStringLiteral("Punto de Venta:"), this));
    puntoCaption->addWidget(etiqueta(QStringLiteral("(Cobrador)"), this));
    campos->addLayout(puntoCaption, fila, 0);
    campos->addWidget(m_puntoVenta, fila++, 1, 1, 2);
    campos->addWidget(etiqueta(QStringLiteral("Vendedor:"), this), fila, 0);
    campos->addWidget(m_vendedor, fila++, 1, 1, 2);
    campos->addWidget(etiqueta(QStringLiteral("Prefijo:"), this), fila, 0);
    campos->addWidget(m_prefijo, fila++, 1);
    campos->addWidget(etiqueta(QStringLiteral("Lista precios:"), this), fila, 0);
    campos->addWidget(m_listaPrecios, fila++, 1, 1, 2);
    campos->addWidget(etiqueta(QStringLiteral("Fecha:"), this), fila, 0);
    campos->addWidget(m_fecha, fila++, 1);
    derecha->addLayout(campos);

    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("aviso"));
    m_aviso->setAlignment(Qt::AlignCenter);
    m_aviso->setFrameShape(QFrame::Panel);
    m_aviso->setStyleSheet(QStringLiteral("background: #fff8c0; padding: 6px;"));
    m_aviso->hide();
    derecha->addWidget(m_aviso);

    auto *botones = new QHBoxLayout;
    m_entrar = new QPushButton(QStringLiteral("F2: Entrar"), this);
    m_entrar->setObjectName(QStringLiteral("entrar"));
    m_salir = new QPushButton(QStringLiteral("Esc: Salir"), this);
    m_salir->setObjectName(QStringLiteral("salir"));
    m_configura = new QPushButton(QStringLiteral("F9:Configura"), this);
    m_configura->setObjectName(QStringLiteral("configura"));
    for (QPushButton *b : {m_entrar, m_salir, m_configura}) {
        // Pressing a button must not count as leaving the field being typed in.
        b->setFocusPolicy(Qt::NoFocus);
        // Without auto-default, Enter in a field does not press a button.
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    // valide_clave enables Configura for an administrator, and conecte_compania enables Entrar.
    m_entrar->setEnabled(false);
    m_configura->setEnabled(false);
    derecha->addLayout(botones);
    principal->addLayout(derecha);

    // Order follows the grid from top to bottom; the two name fields have NoFocus, so Tab skips
    // them.
    setTabOrder(m_servidor, m_usuario);
    setTabOrder(m_usuario, m_clave);
    setTabOrder(m_clave, m_compania);
    setTabOrder(m_compania, m_puntoVenta);
    setTabOrder(m_puntoVenta, m_vendedor);
    setTabOrder(m_vendedor, m_prefijo);
    setTabOrder(m_prefijo, m_listaPrecios);
    setTabOrder(m_listaPrecios, m_fecha);
}

bool Tfacceso::eventFilter(QObject *watched, QEvent *event)
{
    // m_ocupado ignores focus a running step takes away, such as valide_clave moving to m_clave,
    // which would otherwise start a second step. m_cerrando ignores focus lost while closing, so
    // Esc does not validate the password on the way out.
    if (event->type() == QEvent::FocusOut && !m_ocupado && !m_cerrando) {
        // Switching to another window or a popup is not leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool sale = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                          reason != Qt::MenuBarFocusReason;
        if (sale) {
            if (watched == m_usuario)
                salga_usuario();
            else if (watched == m_clave)
                valide_clave();
            else if (watched == m_compania && valide_compania() && reason == Qt::TabFocusReason) {
                // Going on from the company: the lookups it just unlocked come next.
                for (QWidget *siguiente : std::initializer_list<QWidget *>{m_puntoVenta, m_vendedor, m_prefijo,
                                                                          m_listaPrecios, m_fecha}) {
                    if (siguiente->isEnabled()) {
                        siguiente->setFocus(Qt::TabFocusReason);
                        break;
                    }
                }
            }
        }
    }
    // Every event, acted on or not, still goes to ChildWindow.
    return ChildWindow::eventFilter(watched, event);
}

void Tfacceso::done(int result)
{
    // Set before closing, so focus events raised while the window goes run no step.
    m_cerrando = true;
    ChildWindow::done(result);
}

QString Tfacceso::servidor() const { return m_servidor->currentText(); }

// ---------------------------------------------------------------- user and password

void Tfacceso::salga_usuario() { m_usuario->setText(m_usuario->text().toUpper()); }

bool Tfacceso::valide_clave()
{
    Ocupado ocupado(m_ocupado);
    const QString usuario = m_usuario->text().toUpper();
    // Both checks return before anything connected is let go, so an empty field keeps the current
    // user and company.
    if (usuario.isEmpty()) {
        muestre(QStringLiteral("Debe indicar antes el código del usuario."));
        m_usuario->setFocus();
        return false;
    }
    if (m_clave->text().isEmpty()) {
        muestre(QStringLiteral("La clave no puede ser vacía."));
        m_clave->setFocus();
        return false;
    }

    // Whatever the previous user unlocked goes with the old connection.
    m_nombreUsuario->clear();
    m_configura->setEnabled(false);
    m_usuarioConectado.clear();
    m_claveConectada.clear();
    descargue_compania();
    // The company connection is closed as well, so the company step later connects again with the
    // new credentials.
    m_dm.CCompania().close();

    bool sinClave = false;
    bool inactivo = false;
    bool versionConocida = true;
    // A return inside the lambda does not make guarded fail, which is why the three flags are
    // checked on their own below.
    const bool conectado = guarded([&] {
        InicioSesion::Validacion validacion;
        versionConocida = con_version_conocida(
            [&] { validacion = m_inicio->valide_usuario(servidor(), usuario, m_clave->text()); });
        if (!versionConocida)
            return;
        // A refused user stores no credentials: m_usuarioConectado stays empty.
        if (validacion.sin_clave || validacion.inactivo) {
            sinClave = validacion.sin_clave;
            inactivo = validacion.inactivo;
            return;
        }
        m_usuarioConectado = usuario;
        m_claveConectada = m_clave->text();
        // With no user record, the credentials are still kept, but the name stays blank and
        // Configura stays disabled.
        if (const auto &encontrado = validacion.usuario) {
            m_nombreUsuario->setText(encontrado->nombre);
            m_configura->setEnabled(encontrado->administrador);
        }
    });
    if (sinClave)
        Dialogs::current().error(
            QStringLiteral("El usuario %1 no tiene clave en este programa. El administrador debe asignársela con la "
                           "herramienta de administración: parqueaderos-admin clave --usuario %1")
                .arg(usuario));
    if (inactivo)
        Dialogs::current().error(
            QStringLiteral("El usuario %1 está desactivado. El administrador puede activarlo en \"Usuarios\".").arg(usuario));
    // A refused connection keeps the cashier on the password, to type it again.
    if (!conectado || sinClave || inactivo || !versionConocida) {
        m_clave->setFocus();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- company

void Tfacceso::descargue_compania()
{
    // Also resets m_actual to -1, so autorizacion_actual gives nullptr until a prefix is chosen
    // again. The price list is left enabled though empty.
    m_entrar->setEnabled(false);
    for (QComboBox *lookup : {m_puntoVenta, m_vendedor, m_prefijo}) {
        lookup->clear();
        lookup->setEnabled(false);
    }
    m_listaPrecios->clear();
    m_listaPrecios->setEnabled(true);
    m_puntos.clear();
    m_vendedores.clear();
    m_prefijos.clear();
    m_actual = -1;
    m_inicio->descargue();
}

bool Tfacceso::valide_compania()
{
    Ocupado ocupado(m_ocupado);
    const QString codigo = m_compania->text();
    if (codigo.isEmpty()) {
        muestre(QStringLiteral("Debe indicar antes el código de la compañía."));
        m_compania->setFocus();
        return false;
    }

    bool conectada = false;
    // guarded returns false when conecte_compania throws; the notice it may have shown is hidden
    // here.
    if (!guarded([&] { conectada = conecte_compania(codigo); })) {
        m_aviso->hide();
        m_compania->setFocus();
        return false;
    }
    return conectada;
}

bool Tfacceso::conecte_compania(const QString &codigo)
{
    const auto encontrada = m_inicio->nombre_compania(codigo);
    if (!encontrada) {
        muestre(QStringLiteral("Compañía no encontrada."));
        m_compania->clear();
        m_compania->setFocus();
        return false;
    }
    const QString nombre = *encontrada;
    m_nombreCompania->setText(nombre);
    // Shown and repainted before connecting, because the connection blocks the event loop.
    m_aviso->setText(QStringLiteral("Conectando a la base de datos ") + nombre + QStringLiteral(" ..."));
    m_aviso->show();
    m_aviso->repaint();

    // The previous company's lookups are emptied before connecting, so they never stay next to the
    // new company.
    descargue_compania();
    if (!con_version_conocida(
            [&] { m_inicio->conecte_compania(servidor(), codigo, m_usuarioConectado, m_claveConectada); })) {
        // Both databases were let go: the sign-in starts again from the password.
        m_aviso->hide();
        m_nombreUsuario->clear();
        m_configura->setEnabled(false);
        m_usuarioConectado.clear();
        m_claveConectada.clear();
        m_compania->clear();
        m_clave->setFocus();
        return false;
    }
    m_aviso->hide();
    if (!m_dm.Quorbit().isOpen())
        return false;
    if (!m_inicio->usuario_en_compania(m_usuarioConectado)) {
        Dialogs::current().error(QStringLiteral("El usuario no esta registrado en la compañia"));
        m_compania->clear();
        m_compania->setFocus();
        return false;
    }
    m_puntoVenta->setEnabled(true);
    m_vendedor->setEnabled(true);
    m_prefijo->setEnabled(true);
    // With the InhabilitarFecha option set, the date cannot be changed and stays today.
    m_fecha->setReadOnly(m_dm.opcion(llaves::InhabilitarFecha));
    // Points of sale are loaded first because cargue_puntos_venta, through elija_punto_venta, also
    // fills cashiers and prefixes; Entrar is enabled only after all of them.
    cargue_puntos_venta();
    cargue_listas_precios();
    m_entrar->setEnabled(true);
    return true;
}

void Tfacceso::cargue_puntos_venta()
{
    m_puntos = m_inicio->puntos_venta();
    QList<std::pair<QString, QString>> entradas;
    for (const InicioSesion::PuntoVenta &p : m_puntos)
        entradas.append({p.nombre, p.id});
    // Items follow m_puntos in order, which punto_actual relies on; the item data is the point's
    // id.
    fillCombo(m_puntoVenta, entradas);
    if (!m_puntoFijo.isEmpty()) {
        // The workstation's point of sale, fixed from the command line; one that does not exist
        // leaves nothing chosen, and "F2: Entrar" refuses.
        m_puntoVenta->setCurrentIndex(m_puntoVenta->findData(m_puntoFijo.trimmed()));
        m_puntoVenta->setEnabled(false);
    }
    elija_punto_venta();
}

void Tfacceso::cargue_listas_precios()
{
    QList<std::pair<QString, QString>> entradas;
    for (const InicioSesion::ListaPrecios &l : m_inicio->listas_precios())
        entradas.append({l.nombre, l.codigo});
    fillCombo(m_listaPrecios, entradas);
    // One price list leaves the combo disabled; none or several keep it open for a choice.
    m_listaPrecios->setEnabled(m_listaPrecios->count() != 1);
}

// ---------------------------------------------------------------- point of sale and prefix

// The lookups list their entries in the order of these lists.
const InicioSesion::PuntoVenta *Tfacceso::punto_actual() const
{
    const int i = m_puntoVenta->currentIndex();
    // i is -1 when nothing is chosen; the bound check also covers a combo and a list of different
    // lengths.
    return i >= 0 && i < m_puntos.size() ? &m_puntos[i] : nullptr;
}

const InicioSesion::Vendedor *Tfacceso::vendedor_actual() const
{
    const int i = m_vendedor->currentIndex();
    return i >= 0 && i < m_vendedores.size() ? &m_vendedores[i] : nullptr;
}

void Tfacceso::elija_punto_venta()
{
    Ocupado ocupado(m_ocupado);
    const InicioSesion::PuntoVenta *punto = punto_actual();
    guarded([&] {
        // With no point chosen, cashiers are asked for with an empty id and prefixes are loaded
        // without a point prefix.
        m_vendedores = m_inicio->vendedores(punto ? punto->id : QString());
        QList<std::pair<QString, QString>> entradas;
        for (const InicioSesion::Vendedor &v : m_vendedores)
            entradas.append({v.nombre, QString::number(v.codigo)});
        fillCombo(m_vendedor, entradas);
        cargue_prefijos(punto ? punto->prefijo : QString());
    });
    // Runs after guarded even when loading failed, so m_actual always follows what the prefix
    // combo shows.
    elija_prefijo();
}

void Tfacceso::cargue_prefijos(const QString &prefijoPunto)
{
    m_prefijo->clear();
    m_prefijos = m_inicio->prefijos();
    for (int i = 0; i < m_prefijos.size(); ++i)
        m_prefijo->addItem(m_prefijos[i].prefijo, i);
    if (!prefijoPunto.isEmpty()) {
        // The point of sale's own prefix, listed or not; unlisted it has no authorisation.
        int indice = m_prefijo->findText(prefijoPunto);
        if (indice < 0) {
            // Traced with [A, B] and a point prefix C: C is appended with data -1, index 2 is
            // chosen, m_actual becomes -1 and there is no authorisation. A point prefix B is found
            // at index 1 and carries data 1.
            m_prefijo->addItem(prefijoPunto, -1);
            indice = m_prefijo->count() - 1;
        }
        m_prefijo->setCurrentIndex(indice);
        m_prefijo->setEnabled(false);
    } else {
        m_prefijo->setCurrentIndex(m_prefijo->count() > 0 ? 0 : -1);
        // A single prefix is fixed; none or several can be chosen.
        m_prefijo->setEnabled(m_prefijo->count() != 1);
    }
}

void Tfacceso::elija_prefijo()
{
    // Read from the item data, not the combo index, because an appended point prefix sits at an
    // index with no matching entry.
    m_actual = m_prefijo->currentIndex() < 0 ? -1 : m_prefijo->currentData().toInt();
}

const InicioSesion::Prefijo *Tfacceso::autorizacion_actual() const
{
    return m_actual >= 0 && m_actual < m_prefijos.size() ? &m_prefijos[m_actual] : nullptr;
}

// ---------------------------------------------------------------- buttons

void Tfacceso::entre()
{
    // Checked again because entre is also callable directly.
    if (!m_entrar->isEnabled())
        return;
    Ocupado ocupado(m_ocupado);
    // Without both no invoice could ever be stored: refuse now, with the window open.
    const InicioSesion::PuntoVenta *punto = punto_actual();
    if (!punto) {
        muestre(QStringLiteral("Debe elegir un punto de venta."));
        return;
    }
    const InicioSesion::Vendedor *vendedor = vendedor_actual();
    if (!vendedor) {
        muestre(QStringLiteral("Debe elegir un vendedor."));
        return;
    }
    const QDate fecha = m_fecha->date();
    const InicioSesion::Prefijo *autorizacion = autorizacion_actual();
    // The authorisation may be nullptr here. Unlike the checks above, a refused date closes the
    // window as rejected instead of leaving it open, after the date is reset to today.
    if (!InicioSesion::fecha_valida(autorizacion, fecha, QDate::currentDate())) {
        muestre(QStringLiteral("La fecha no es válida para la autorización."));
        m_fecha->setDate(QDate::currentDate());
        done(QDialog::Rejected);
        return;
    }

    // A value the point of sale cannot read would silently mean something else there.
    if (const QString accion = m_dm.configuracion(llaves::AccionSinCupo); !Cupos::lea_accion(accion)) {
        Dialogs::current().error(Cupos::mensaje_accion_desconocida(accion));
        return;
    }

    bool registrado = false;
    guarded([&] {
        // Asks only when at least one invoice is dated later; answering no returns without
        // registering and keeps the window open.
        if (m_inicio->facturas_posteriores(fecha) >= 1 &&
            !Dialogs::current().askOkNo(QStringLiteral("Hay facturas de fecha posterior a ") + sqltext::date(fecha) +
                                        QStringLiteral(". Esta seguro de continuar?")))
            return;
        // The prefix goes by its text, which may be a point-of-sale prefix with no authorisation
        // listed.
        m_sesion = m_inicio->registre(fecha, *punto, *vendedor, m_prefijo->currentText());
        // Set right after registering, so the window is still accepted if a later warning throws.
        registrado = true;
        if (const auto aviso = m_inicio->aviso_resolucion(m_sesion->prefijo, QDate::currentDate()))
            Dialogs::current().warning(*aviso);
        if (const auto aviso = m_inicio->aviso_respaldo(servidor(), QDateTime::currentDateTime()))
            Dialogs::current().warning(*aviso);
    });
    if (registrado)
        done(QDialog::Accepted);
}

void Tfacceso::salga() { done(QDialog::Rejected); }

void Tfacceso::configure()
{
    if (!m_configura->isEnabled())
        return;
    // Held while the configuration window runs modally, so focus changes it causes start no step
    // here.
    Ocupado ocupado(m_ocupado);
    auto *ventana = new Tfconfigura(this);
    ventana->exec();
}
