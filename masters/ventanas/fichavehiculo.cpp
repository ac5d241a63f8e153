/*
 * The vehicle form that the new-vehicle and modify-vehicle windows build on. Subclasses supply
 * `grabe` and `revise_propietario`. The constructor binds `m_datos` to the vehicle table and lays
 * out plate, owner, type, brand, line and colour. A typed plate is upper-cased as it is entered
 * and checked against stored plates when editing ends. An owner NIT goes to the subclass's
 * `revise_propietario`. A row is loaded with `cargue_vehiculo`, copied to the fields by
 * `muestre_registro` and copied back by `pase_a_registro`. `envie` posts and applies the row and
 * records in `m_rechazos` whether refused changes remain. `cancele` asks before discarding them,
 * and `done` drops whatever is pending.
 */
#include "masters/ventanas/fichavehiculo.h"

#include "data/dm.h"
#include "masters/ventanas/terceros.h"
#include "masters/ventanas/tipovehi.h"
#include "masters/ventanas/vehilineas.h"
#include "masters/ventanas/vehimarcas.h"
#include "core/dialogs.h"
#include "services/fuentes.h"
#include "services/dmter.h"

#include "platform/combos.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Double-clicking the owner field opens the search, as its button does.
class DobleClic : public QObject {
public:
    // The filter is parented to the window, so it is deleted with it; the action runs on each
    // double click.
    DobleClic(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Returning true consumes the double click, so the line edit never receives it; every
        // other event passes on.
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_action();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

// A "..." button beside a field that takes no focus, so tabbing skips it. The connection uses
// `parent` as context, so it ends when the window is destroyed.
QToolButton *botonLista(QWidget *parent, const char *name, std::function<void()> action)
{
    auto *b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QToolButton::clicked, parent, action);
    return b;
}

void llene(QComboBox *combo, const QList<Opcion> &lista)
{
    // Asks `fillCombo` for a blank first entry and for keeping the current choice across reloads.
    fillCombo(combo, entradas(lista), {.blankFirst = true, .keepCurrent = true});
}

void elija(QComboBox *combo, const QString &codigo)
{
    // `findData` returns -1 for an unknown code, and `std::max` turns that into entry 0. For
    // example, a stored " 12 " is trimmed to "12"; if no entry carries "12", the first entry is
    // chosen.
    combo->setCurrentIndex(std::max(0, combo->findData(codigo.trimmed())));
}

} // namespace

Fichavehiculo::Fichavehiculo(Modulos &modulos, QWidget *parent, const QString &titulo)
    : MasterWindow(modulos, parent), m_servicio(modulos.dm.Quorbit()), m_datos(QStringLiteral("CVehiculo"), this)
{
    setWindowTitle(titulo);
    m_datos.setObjectName(QStringLiteral("CVehiculo"));
    // Bound with the statement built for an empty plate; `cargue_vehiculo` later swaps in the
    // statement for a real plate.
    fuentes::enlace(m_datos, ter().TVehiculo, ServicioVehiculos::sentencia_vehiculo(QString()));
    configure();

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_placa = new QLineEdit(this);
    m_placa->setObjectName(QStringLiteral("placa"));
    m_placa->setMaxLength(10);
    // `textEdited` fires only on user edits, so the `setText` below does not re-enter. `setText`
    // also moves the cursor to the end and clears the modified flag, which is why both are
    // restored.
    connect(m_placa, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = m_placa->cursorPosition();
            m_placa->setText(t.toUpper());
            m_placa->setCursorPosition(pos);
            m_placa->setModified(true);
        }
    });
    // `editingFinished` fires on Enter and on focus loss. The modified flag limits the check to
    // changed text. It is cleared before the check, so a second signal raised while the check runs
    // does not repeat it.
    connect(m_placa, &QLineEdit::editingFinished, this, [this] {
        if (m_placa->isModified()) {
            m_placa->setModified(false);
            guarded([this] { revise_placa(); });
        }
    });
    form->addRow(QStringLiteral("Placa:"), m_placa);

    auto *fila = new QHBoxLayout;
    m_propietario = new QLineEdit(this);
    m_propietario->setObjectName(QStringLiteral("propietario"));
    m_propietario->setMaxLength(20);
    m_propietario->installEventFilter(new DobleClic(this, [this] { busque_tercero(); }));
    // Only a changed, non-blank NIT is checked; clearing the field leaves the owner's name as it
    // was.
    connect(m_propietario, &QLineEdit::editingFinished, this, [this] {
        if (m_propietario->isModified()) {
            m_propietario->setModified(false);
            const QString nit = m_propietario->text().trimmed();
            if (!nit.isEmpty())
                guarded([this, nit] { revise_propietario(nit); });
        }
    });
    m_nombre = new QLineEdit(this);
    m_nombre->setObjectName(QStringLiteral("nombre"));
    // Filled only by code, through `nombre()` in subclasses, never by typing.
    m_nombre->setReadOnly(true);
    m_nombre->setFocusPolicy(Qt::NoFocus);
    fila->addWidget(m_propietario);
    fila->addWidget(botonLista(this, "buscarTercero", [this] { busque_tercero(); }));
    fila->addWidget(m_nombre, 1);
    form->addRow(QStringLiteral("Propietario:"), fila);

    // Each list gets a combo plus a "..." button that opens its master window inside `guarded`.
    auto lista = [&](const QString &etiqueta, const char *nombre, const char *boton, std::function<void()> abrir) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(nombre));
        auto *h = new QHBoxLayout;
        h->addWidget(combo, 1);
        h->addWidget(botonLista(this, boton, [this, abrir] { guarded(abrir); }));
        form->addRow(etiqueta, h);
        return combo;
    };
    m_tipo = lista(QStringLiteral("Tipo:"), "tipo", "abrirTipos", [this] { openOther(new Tftipovehi(m_modulos)); });
    m_marca = lista(QStringLiteral("Marca:"), "marca", "abrirMarcas", [this] { openOther(new Tfvehimarca(m_modulos)); });
    m_linea = lista(QStringLiteral("Línea:"), "linea", "abrirLineas", [this] { openOther(new Tfvehilinea(m_modulos)); });
    m_color = new QLineEdit(this);
    m_color->setObjectName(QStringLiteral("color"));
    m_color->setMaxLength(60);
    form->addRow(QStringLiteral("Color:"), m_color);
    layout->addLayout(form);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(button(QStringLiteral("F2: Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); }));
    botones->addWidget(button(QStringLiteral("ESC:Cancelar"), "cancelar", Qt::Key_Escape, [this] { cancele(); }));
    layout->addLayout(botones);

    // Lists are filled here and again on every activation, so entries added in the opened masters
    // appear on return.
    guarded([this] { cargue_listas(); });
    resize(472, 181);
    placeAsSecondary();
}

Fichavehiculo::~Fichavehiculo()
{
    // A window destroyed while a field has the focus takes the focus away as its last act; the
    // field's check must not run then on a window half destroyed.
    m_placa->disconnect(this);
    m_propietario->disconnect(this);
}

void Fichavehiculo::cargue_listas()
{
    llene(m_tipo, m_servicio.tipos());
    llene(m_marca, m_servicio.marcas());
    llene(m_linea, m_servicio.lineas());
}

void Fichavehiculo::onActivated()
{
    // A NIT waiting in the `nit_pendiente` slot becomes the owner and is checked at once.
    if (const QString nit = traspaso().tome(Traspaso::Ranura::nit_pendiente); !nit.isEmpty())
        ponga_propietario(nit);
    cargue_listas();
}

void Fichavehiculo::ponga_placa(const QString &placa)
{
    // Upper-cased as typing does. `setText` raises no `editingFinished`, so the check is called
    // directly.
    m_placa->setText(placa.toUpper());
    revise_placa();
}

void Fichavehiculo::ponga_propietario(const QString &nit)
{
    m_propietario->setText(nit);
    // Cleared so the next `editingFinished` does not check the same NIT again.
    m_propietario->setModified(false);
    if (!nit.trimmed().isEmpty())
        revise_propietario(nit.trimmed());
}

void Fichavehiculo::revise_placa()
{
    const QString placa = m_placa->text().trimmed();
    if (placa.isEmpty())
        return;
    // A plate already stored is reported and the field emptied, so it cannot be saved twice; an
    // empty plate is not looked up.
    if (m_servicio.existe_placa(placa)) {
        Dialogs::current().information(QStringLiteral("Ya existe el vehículo con placa ") + placa);
        m_placa->clear();
    }
}

bool Fichavehiculo::placa_ingresada()
{
    if (!m_placa->text().trimmed().isEmpty())
        return true;
    Dialogs::current().information(QStringLiteral("Falta ingresar la placa del vehículo."));
    return false;
}

void Fichavehiculo::busque_tercero()
{
    openOther(new Tfterceros(m_modulos));
}

bool Fichavehiculo::cargue_vehiculo(const QString &placa)
{
    // The data set is closed before its statement changes and is reopened with the new one; the
    // result is false when the plate has no row.
    m_datos.close();
    m_datos.setCommandText(ServicioVehiculos::sentencia_vehiculo(placa));
    m_datos.open();
    return !m_datos.isEmpty();
}

void Fichavehiculo::muestre_registro()
{
    // Text is trimmed on the way in, as `revise_placa` does; an unknown type, brand or line code
    // falls to the combo's first entry through `elija`.
    m_placa->setText(m_datos.value(QStringLiteral("VEHI_COD")).toString().trimmed());
    m_propietario->setText(m_datos.value(QStringLiteral("TERC_NIT")).toString().trimmed());
    elija(m_tipo, m_datos.value(QStringLiteral("VEHI_TIPO")).toString());
    elija(m_marca, m_datos.value(QStringLiteral("VEHI_MARCA")).toString());
    elija(m_linea, m_datos.value(QStringLiteral("VEHI_LINEA")).toString());
    m_color->setText(m_datos.value(QStringLiteral("VEHI_COLOR")).toString());
}

void Fichavehiculo::pase_a_registro()
{
    // A blank or all-space text becomes a null value; anything else is stored trimmed.
    auto texto = [](const QString &t) { return t.trimmed().isEmpty() ? db::Value() : db::Value(t.trimmed()); };
    m_datos.setValue(QStringLiteral("VEHI_COD"), texto(m_placa->text()));
    m_datos.setValue(QStringLiteral("TERC_NIT"), texto(m_propietario->text()));
    const QVariant tipo = m_tipo->currentData();
    // The type code is stored as an integer, and null when the current entry carries no data.
    m_datos.setValue(QStringLiteral("VEHI_TIPO"), tipo.isValid() ? db::Value(tipo.toString().toLongLong()) : db::Value());
    m_datos.setValue(QStringLiteral("VEHI_MARCA"), texto(m_marca->currentData().toString()));
    m_datos.setValue(QStringLiteral("VEHI_LINEA"), texto(m_linea->currentData().toString()));
    m_datos.setValue(QStringLiteral("VEHI_COLOR"), texto(m_color->text()));
}

bool Fichavehiculo::envie()
{
    // A failed post returns false and leaves `m_rechazos` unchanged. After `applyUpdates`,
    // `m_rechazos` is true only when the apply failed and changes are still held; a successful
    // apply clears it.
    pase_a_registro();
    if (!m_datos.post())
        return false;
    const bool ok = m_datos.applyUpdates();
    m_rechazos = !ok && m_datos.changeCount() > 0;
    return ok;
}

void Fichavehiculo::cancele()
{
    // The question appears only while refused changes are pending; otherwise the window closes at
    // once.
    if (m_rechazos &&
        !Dialogs::current().askYesNo(QStringLiteral("Si cancela ahora perderá los datos no grabados, continuar?")))
        return;
    close();
}

void Fichavehiculo::done(int result)
{
    // Whatever the result, the open edit and the pending updates are discarded and the data set is
    // closed before the base class finishes.
    m_datos.cancel();
    m_datos.cancelUpdates();
    m_datos.close();
    MasterWindow::done(result);
}
