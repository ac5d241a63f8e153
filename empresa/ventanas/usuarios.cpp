/*
 * Builds the users window. It has a table of accounts beside a checklist of rights, a form for a
 * new user's code, name, profile and password, and buttons that act on the selected user. All
 * reads and writes go through a ServicioUsuarios created in the constructor. recargue refills
 * m_lista and redraws, and actual() maps the current row back into m_lista, so every write is
 * followed by recargue to keep the table and the list in step. Button actions run inside
 * con_rechazos.
 */
#include "empresa/ventanas/usuarios.h"

#include "core/dialogs.h"
#include "empresa/ventanas/rechazos.h"
#include "data/db/connection.h"
#include "data/dm.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The profiles offered in the combo, in this order. Each combo item stores its Rol as int data,
// which cree and ponga_perfil cast back.
const empresa::Rol kPerfiles[] = {empresa::Rol::Cajero, empresa::Rol::Supervisor, empresa::Rol::Administrador};

} // namespace

Tfusuarios::Tfusuarios(Modulos &modulos, QWidget *parent) : MasterWindow(modulos, parent)
{
    setWindowTitle(QStringLiteral("Usuarios"));
    configure();
    m_refused = !exija_administrador(m_dm);
    // Stays empty for a local database. Only for a remote path does it hold a factory that
    // attaches with the general connection's database, user and password plus the role
    // "RDB$ADMIN". The lambda holds its own copy of general, so it does not depend on this
    // constructor's locals.
    std::function<db::Connection()> cuentas;
    const db::ConnectParams general = m_dm.ConGeneral().params();
    // On a server the accounts follow the users: an attachment as the server's user administrator.
    if (db::isRemotePath(general.database))
        cuentas = [general] {
            return db::Connection::attach({general.database, general.user, general.password, QStringLiteral("RDB$ADMIN")});
        };
    m_servicio = std::make_unique<ServicioUsuarios>(m_dm.ConGeneral(), m_dm.Quorbit(), m_dm.sesion().usuario, cuentas);

    auto *layout = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    m_usuarios = new QTableWidget(0, 4, this);
    m_usuarios->setObjectName(QStringLiteral("usuarios"));
    m_usuarios->setHorizontalHeaderLabels(
        {QStringLiteral("Usuario"), QStringLiteral("Nombre"), QStringLiteral("Perfil"), QStringLiteral("Estado")});
    m_usuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_usuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_usuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    m_usuarios->verticalHeader()->hide();
    m_usuarios->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except Nombre, which takes the spare width.
    m_usuarios->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(m_usuarios, &QTableWidget::currentCellChanged, this, [this] { muestre_derechos(); });
    arriba->addWidget(m_usuarios, 3);
    auto *grupoDerechos = new QGroupBox(QStringLiteral("Derechos del usuario"), this);
    auto *columnaDerechos = new QVBoxLayout(grupoDerechos);
    m_derechos = new QListWidget(grupoDerechos);
    m_derechos->setObjectName(QStringLiteral("derechos"));
    for (const Derecho d : derechos::todos) {
        auto *item = new QListWidgetItem(ServicioUsuarios::nombre(d), m_derechos);
        item->setData(Qt::UserRole, static_cast<int>(d));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    columnaDerechos->addWidget(m_derechos);
    columnaDerechos->addWidget(new QLabel(QStringLiteral("Un administrador los tiene todos."), grupoDerechos));
    arriba->addWidget(grupoDerechos, 2);
    layout->addLayout(arriba, 1);

    auto *grupoDatos = new QGroupBox(QStringLiteral("Usuario nuevo, perfil y clave"), this);
    auto *form = new QFormLayout(grupoDatos);
    m_codigo = new QLineEdit(grupoDatos);
    m_codigo->setObjectName(QStringLiteral("codigo"));
    m_codigo->setMaxLength(10);
    form->addRow(QStringLiteral("&Usuario:"), m_codigo);
    m_nombre = new QLineEdit(grupoDatos);
    m_nombre->setObjectName(QStringLiteral("nombre"));
    m_nombre->setMaxLength(60);
    form->addRow(QStringLiteral("N&ombre:"), m_nombre);
    m_perfil = new QComboBox(grupoDatos);
    m_perfil->setObjectName(QStringLiteral("perfil"));
    for (const empresa::Rol rol : kPerfiles)
        m_perfil->addItem(ServicioUsuarios::nombre(rol), static_cast<int>(rol));
    form->addRow(QStringLiteral("&Perfil:"), m_perfil);
    m_clave = new QLineEdit(grupoDatos);
    m_clave->setObjectName(QStringLiteral("clave"));
    m_clave->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("C&lave:"), m_clave);
    m_confirmacion = new QLineEdit(grupoDatos);
    m_confirmacion->setObjectName(QStringLiteral("confirmacion"));
    m_confirmacion->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Con&firme la clave:"), m_confirmacion);
    layout->addWidget(grupoDatos);

    auto *botones = new QHBoxLayout;
    botones->addWidget(button(QStringLiteral("F5:&Nuevo"), "nuevo", Qt::Key_F5, [this] { con_rechazos([this] { cree(); }); }));
    botones->addWidget(button(QStringLiteral("F6:&Clave"), "ponerClave", Qt::Key_F6, [this] { con_rechazos([this] { ponga_clave(); }); }));
    botones->addWidget(button(QStringLiteral("F4:P&erfil"), "ponerPerfil", Qt::Key_F4, [this] { con_rechazos([this] { ponga_perfil(); }); }));
    botones->addWidget(
        button(QStringLiteral("F2:&Grabar derechos"), "grabarDerechos", Qt::Key_F2, [this] { con_rechazos([this] { guarde_derechos(); }); }));
    // Kept so muestre_derechos can relabel this button between Activar and Desactivar.
    m_estado = button(QStringLiteral("F3:&Desactivar"), "estado", Qt::Key_F3, [this] { con_rechazos([this] { cambie_estado(); }); });
    botones->addWidget(m_estado);
    botones->addWidget(button(QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    layout->addLayout(botones);

    setMinimumSize(860, 520);
    placeAsSecondary();
}

// Returns a pointer into m_lista for the current row, or null when no row is selected or the row
// is out of range. recargue replaces m_lista, so callers copy codigo before calling the service.
const ServicioUsuarios::Usuario *Tfusuarios::actual() const
{
    const int fila = m_usuarios->currentRow();
    return fila >= 0 && fila < m_lista.size() ? &m_lista[fila] : nullptr;
}

// Reloads on every activation and keeps the same user selected by code.
void Tfusuarios::onActivated()
{
    const ServicioUsuarios::Usuario *u = actual();
    recargue(u ? u->codigo : QString());
}

// Selects the row whose code equals seleccion, or row 0 when none matches. muestre_derechos is
// called explicitly because setCurrentCell emits nothing when the current cell stays the same.
void Tfusuarios::recargue(const QString &seleccion)
{
    m_lista = m_servicio->lista();
    m_usuarios->setRowCount(int(m_lista.size()));
    int fila = 0;
    for (int i = 0; i < m_lista.size(); ++i) {
        const ServicioUsuarios::Usuario &u = m_lista[i];
        // rol_de gives no value when the user's rights match no profile, and the table then shows
        // Personalizado.
        const std::optional<empresa::Rol> rol = ServicioUsuarios::rol_de(u);
        const QStringList celdas = {u.codigo, u.nombre, rol ? ServicioUsuarios::nombre(*rol) : QStringLiteral("Personalizado"),
                                    u.activo ? QStringLiteral("Activo") : QStringLiteral("Inactivo")};
        for (int c = 0; c < celdas.size(); ++c)
            m_usuarios->setItem(i, c, new QTableWidgetItem(celdas[c]));
        if (u.codigo == seleccion)
            fila = i;
    }
    if (!m_lista.isEmpty())
        m_usuarios->setCurrentCell(fila, 0);
    muestre_derechos();
}

// An administrator shows every right checked with the list disabled, matching guarde_derechos,
// which ignores administrators. With no user, everything is unchecked and disabled.
void Tfusuarios::muestre_derechos()
{
    const ServicioUsuarios::Usuario *u = actual();
    for (int i = 0; i < m_derechos->count(); ++i) {
        QListWidgetItem *item = m_derechos->item(i);
        const auto d = static_cast<Derecho>(item->data(Qt::UserRole).toInt());
        item->setCheckState(u && (u->administrador || u->derechos.contains(d)) ? Qt::Checked : Qt::Unchecked);
    }
    m_derechos->setEnabled(u && !u->administrador);
    m_estado->setText(u && !u->activo ? QStringLiteral("F3:&Activar") : QStringLiteral("F3:&Desactivar"));
}

// Checks for a missing password before checking the confirmation. On a mismatch only the
// confirmation is cleared and focused.
QString Tfusuarios::clave_tecleada()
{
    const QString clave = m_clave->text();
    if (clave.isEmpty()) {
        Dialogs::current().information(QStringLiteral("Escriba la clave y su confirmación."));
        m_clave->setFocus();
        return QString();
    }
    if (clave != m_confirmacion->text()) {
        Dialogs::current().information(QStringLiteral("La clave y su confirmación no coinciden."));
        m_confirmacion->clear();
        m_confirmacion->setFocus();
        return QString();
    }
    return clave;
}

// The password is checked before anything is sent, and the code is trimmed and uppercased. The
// form is cleared only after the service returns, so if the service throws, the fields stay for
// correction.
void Tfusuarios::cree()
{
    const QString clave = clave_tecleada();
    if (clave.isEmpty())
        return;
    const QString codigo = m_codigo->text().trimmed().toUpper();
    m_servicio->cree(codigo, m_nombre->text(), static_cast<empresa::Rol>(m_perfil->currentData().toInt()), clave);
    m_codigo->clear();
    m_nombre->clear();
    m_clave->clear();
    m_confirmacion->clear();
    recargue(codigo);
    m_dm.mostrar_advertencia(QStringLiteral("Usuario %1 creado.").arg(codigo));
}

// Checks the selection before the password fields. No reload follows, because the table shows
// nothing that a password change alters.
void Tfusuarios::ponga_clave()
{
    const ServicioUsuarios::Usuario *u = actual();
    if (!u)
        return;
    const QString codigo = u->codigo;
    const QString clave = clave_tecleada();
    if (clave.isEmpty())
        return;
    m_servicio->ponga_clave(codigo, clave);
    m_clave->clear();
    m_confirmacion->clear();
    m_dm.mostrar_advertencia(QStringLiteral("Clave de %1 asignada.").arg(codigo));
}

// Asks for confirmation, naming the profile in lowercase, then replaces the user's profile and
// rights with those of the chosen Rol.
void Tfusuarios::ponga_perfil()
{
    const ServicioUsuarios::Usuario *u = actual();
    if (!u)
        return;
    const QString codigo = u->codigo;
    const auto rol = static_cast<empresa::Rol>(m_perfil->currentData().toInt());
    if (!Dialogs::current().askYesNo(QStringLiteral("¿Dar a %1 el perfil de %2 con sus derechos?")
                                         .arg(codigo, ServicioUsuarios::nombre(rol).toLower())))
        return;
    m_servicio->ponga_rol(codigo, rol);
    recargue(codigo);
}

// Sends the full set of checked rights for a non-administrator; an administrator is skipped. An
// empty set is sent when nothing is checked.
void Tfusuarios::guarde_derechos()
{
    const ServicioUsuarios::Usuario *u = actual();
    if (!u || u->administrador)
        return;
    const QString codigo = u->codigo;
    QSet<Derecho> marcados;
    for (int i = 0; i < m_derechos->count(); ++i)
        if (m_derechos->item(i)->checkState() == Qt::Checked)
            marcados.insert(static_cast<Derecho>(m_derechos->item(i)->data(Qt::UserRole).toInt()));
    m_servicio->guarde_derechos(codigo, marcados);
    recargue(codigo);
    m_dm.mostrar_advertencia(QStringLiteral("Derechos de %1 grabados.").arg(codigo));
}

// Toggles between active and inactive. The question warns that a deactivated user cannot log in,
// and the reload relabels the button.
void Tfusuarios::cambie_estado()
{
    const ServicioUsuarios::Usuario *u = actual();
    if (!u)
        return;
    const QString codigo = u->codigo;
    const bool activar = !u->activo;
    if (!Dialogs::current().askYesNo(activar ? QStringLiteral("¿Activar el usuario %1?").arg(codigo)
                                             : QStringLiteral("¿Desactivar el usuario %1? No podrá ingresar al programa.")
                                                   .arg(codigo)))
        return;
    m_servicio->active(codigo, activar);
    recargue(codigo);
}
