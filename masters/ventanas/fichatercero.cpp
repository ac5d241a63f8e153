/*
 * Builds the shared third-party form: identification, location, observations, a hidden accounting
 * group, and empty rows for status and buttons that each derived window fills. Every line edit is
 * stored in m_campos under its column name, so loading and saving loop over one map.
 * cargue_tercero opens the record by NIT, muestre_registro copies it into the widgets,
 * pase_a_registro copies the widgets back, and revise_nombre_y_tipo composes and checks the name
 * before the derived grabe() saves. The type "J" empties and disables the four name parts.
 */
#include "masters/ventanas/fichatercero.h"

#include "data/dm.h"
#include "data/sqltext.h"
#include "masters/ventanas/ciudades.h"
#include "masters/ventanas/paises.h"
#include "core/dialogs.h"
#include "services/fuentes.h"
#include "services/dmter.h"

#include "platform/combos.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// These are the four name parts. For a type other than "J" they are composed into TERC_NOM; for
// "J" they are emptied and disabled.
const QStringList kPartes = {QStringLiteral("TERC_APELLIDO1"), QStringLiteral("TERC_APELLIDO2"),
                             QStringLiteral("TERC_NOMBRE1"), QStringLiteral("TERC_NOMBRE2")};

// Fills a combo from a service list. It serves the type, city and country lookups and the reload
// of active cities.
void llene(QComboBox *combo, const QList<Opcion> &lista)
{
    fillCombo(combo, entradas(lista), {.keepCurrent = true, .quiet = true});
}

} // namespace

Fichatercero::Fichatercero(Modulos &modulos, QWidget *parent, const QString &titulo)
    : MasterWindow(modulos, parent), m_servicio(modulos.dm), m_datos(QStringLiteral("CTercero"), this)
{
    setWindowTitle(titulo);
    m_datos.setObjectName(QStringLiteral("CTercero"));
    fuentes::enlace(m_datos, ter().TTercero, QString());
    configure();

    // Each edit's object name is its column, and it is stored in m_campos under that name. campo()
    // and the load and save loops find it there, and the maximum length limits what can be typed.
    auto linea = [this](const QString &columna, int largo) {
        auto *e = new QLineEdit(this);
        e->setObjectName(columna);
        e->setMaxLength(largo);
        m_campos.insert(columna, e);
        return e;
    };
    auto *layout = new QVBoxLayout(this);
    auto *identificacion = new QGroupBox(QStringLiteral("Identificación "), this);
    auto *fi = new QFormLayout(identificacion);
    auto *filaNit = new QHBoxLayout;
    filaNit->addWidget(linea(QStringLiteral("TERC_NIT"), 20));
    filaNit->addWidget(new QLabel(QStringLiteral("DV:"), this));
    filaNit->addWidget(linea(QStringLiteral("TERC_DV"), 1));
    fi->addRow(QStringLiteral("N.I.T.:"), filaNit);
    m_tipoid = new QComboBox(this);
    m_tipoid->setObjectName(QStringLiteral("TERC_TIPOID"));
    fi->addRow(QStringLiteral("Tipo ID:"), m_tipoid);
    fi->addRow(QStringLiteral("1er apellido:"), linea(QStringLiteral("TERC_APELLIDO1"), 60));
    fi->addRow(QStringLiteral("2do apellido:"), linea(QStringLiteral("TERC_APELLIDO2"), 60));
    fi->addRow(QStringLiteral("1er nombre:"), linea(QStringLiteral("TERC_NOMBRE1"), 60));
    fi->addRow(QStringLiteral("2do nombre:"), linea(QStringLiteral("TERC_NOMBRE2"), 60));
    fi->addRow(QStringLiteral("Razón social:"), linea(QStringLiteral("TERC_NOM"), 60));
    auto *filaDian = new QHBoxLayout;
    filaDian->addWidget(linea(QStringLiteral("TERC_NITCONTA"), 20));
    filaDian->addWidget(linea(QStringLiteral("TERC_DVDIAN"), 1));
    fi->addRow(QStringLiteral("Ident. DIAN:"), filaDian);
    fi->addRow(QStringLiteral("Actividad económica:"), linea(QStringLiteral("TERC_ACTIVIDAD"), 4));
    auto *filaFlags = new QHBoxLayout;
    m_cliente = new QCheckBox(QStringLiteral("&Cliente"), this);
    m_cliente->setObjectName(QStringLiteral("TERC_CLIE"));
    m_acreedor = new QCheckBox(QStringLiteral("&Acreedor"), this);
    m_acreedor->setObjectName(QStringLiteral("TERC_PROV"));
    filaFlags->addWidget(m_cliente);
    filaFlags->addWidget(m_acreedor);
    fi->addRow(QString(), filaFlags);
    layout->addWidget(identificacion);

    auto *ubicacion = new QGroupBox(QStringLiteral("Ubicación "), this);
    auto *fu = new QFormLayout(ubicacion);
    fu->addRow(QStringLiteral("Dirección:"), linea(QStringLiteral("TERC_DIR"), 60));
    // Builds a lookup combo with a "..." button beside it. The button takes no focus, so Tab skips
    // from the combo to the next field. A click runs `abrir` through guarded().
    auto lista = [this](const char *nombre, const char *boton, std::function<void()> abrir) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(nombre));
        auto *h = new QHBoxLayout;
        h->addWidget(combo, 1);
        auto *b = new QToolButton(this);
        b->setText(QStringLiteral("..."));
        b->setObjectName(QLatin1String(boton));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, abrir] { guarded(abrir); });
        h->addWidget(b);
        return std::make_pair(combo, h);
    };
    auto [ciudad, filaCiudad] = lista("CIUD_COD", "abrirCiudades", [this] {
        auto *w = new Tfciudades(m_modulos);
        // The city chosen there is the one this third party gets.
        connect(w, &Tfciudades::ciudadSeleccionada, this, [this](const QString &codigo) {
            // The city list is reloaded before choosing the city, so a city just created in the
            // cities window can be found.
            guarded([this, codigo] {
                cargue_ciudades();
                elija_ciudad(codigo);
            });
        });
        openOther(w);
    });
    m_ciudad = ciudad;
    fu->addRow(QStringLiteral("Ciudad:"), filaCiudad);
    auto [pais, filaPais] = lista("PAIS_ID", "abrirPaises", [this] { openOther(new Tfpaises(m_modulos)); });
    m_pais = pais;
    fu->addRow(QStringLiteral("País:"), filaPais);
    fu->addRow(QStringLiteral("Teléfonos:"), linea(QStringLiteral("TERC_TEL"), 40));
    fu->addRow(QStringLiteral("Fax:"), linea(QStringLiteral("TERC_FAX"), 25));
    fu->addRow(QStringLiteral("Celular:"), linea(QStringLiteral("TERC_CEL"), 25));
    fu->addRow(QStringLiteral("e-mail:"), linea(QStringLiteral("TERC_EMAIL"), 100));
    fu->addRow(QStringLiteral("Contacto:"), linea(QStringLiteral("TERC_CONTACTO"), 60));
    QLineEdit *aniv = linea(QStringLiteral("TERC_ANIV"), 10);
    aniv->setPlaceholderText(QStringLiteral("aaaa/mm/dd"));
    fu->addRow(QStringLiteral("Aniversario:"), aniv);
    layout->addWidget(ubicacion);

    auto *grupoObs = new QGroupBox(QStringLiteral("Observaciones "), this);
    auto *lo = new QVBoxLayout(grupoObs);
    m_obs = new QPlainTextEdit(this);
    m_obs->setObjectName(QStringLiteral("TERC_OBS"));
    m_obs->setTabChangesFocus(true);
    lo->addWidget(m_obs);
    layout->addWidget(grupoObs);

    // The accounting group stays hidden until muestre_contabilidad(); Continuar hides it again.
    m_contabilidad = new QGroupBox(this);
    m_contabilidad->setObjectName(QStringLiteral("contabilidad"));
    auto *lc = new QHBoxLayout(m_contabilidad);
    m_exento = new QCheckBox(QStringLiteral("Exento de IVA"), m_contabilidad);
    m_exento->setObjectName(QStringLiteral("TERC_EXENTO"));
    m_simplificado = new QCheckBox(QStringLiteral("Régimen Simplificado"), m_contabilidad);
    m_simplificado->setObjectName(QStringLiteral("TERC_SIMPLIFICA"));
    auto *continuar = new QPushButton(QStringLiteral("Continuar"), m_contabilidad);
    continuar->setObjectName(QStringLiteral("continuar"));
    connect(continuar, &QPushButton::clicked, m_contabilidad, &QWidget::hide);
    lc->addWidget(m_exento);
    lc->addWidget(m_simplificado);
    lc->addWidget(continuar);
    m_contabilidad->hide();
    layout->addWidget(m_contabilidad);

    m_estado = new QHBoxLayout;
    layout->addLayout(m_estado);
    m_botones = new QHBoxLayout;
    m_botones->addStretch();
    layout->addLayout(m_botones);

    // Configuration of the NIT and its check digit.
    campo(QStringLiteral("TERC_DV"))->setReadOnly(!modulos.dm.opcion(llaves::ModificarDigitoNit));

    // The lookups are filled before currentIndexChanged is connected below. Filling the type combo
    // therefore never runs tipo_cambiado, which would empty the name parts and move the focus.
    guarded([this] {
        llene(m_tipoid, m_servicio.tipos_identificacion());
        cargue_ciudades();
        llene(m_pais, m_servicio.paises());
    });
    connect(m_tipoid, &QComboBox::currentIndexChanged, this, [this] { tipo_cambiado(); });
    resize(560, 640);
    placeCascaded();
}

void Fichatercero::cargue_ciudades()
{
    llene(m_ciudad, m_servicio.ciudades_activas());
}

// findData returns -1 for a code not in the list. The combo is then left with no choice, which
// shows its placeholder text.
void Fichatercero::elija_ciudad(const QString &codigo) { m_ciudad->setCurrentIndex(m_ciudad->findData(codigo.trimmed())); }

void Fichatercero::elija_tipo(const QString &codigo) { m_tipoid->setCurrentIndex(m_tipoid->findData(codigo.trimmed())); }

// Empty when no type is chosen, since the current data is then invalid.
QString Fichatercero::tipo() const { return m_tipoid->currentData().toString(); }

void Fichatercero::muestre_contabilidad()
{
    m_contabilidad->show();
    m_exento->setFocus();
}

void Fichatercero::tipo_cambiado()
{
    const bool juridica = tipo() == QLatin1String("J");
    for (const QString &p : kPartes) {
        campo(p)->clear();
        campo(p)->setEnabled(!juridica);
    }
    // m_moverFoco false skips moving the focus for one change only; the flag is set back right
    // after. A legal entity ("J") goes to the company name, any other type to the first surname.
    if (m_moverFoco)
        (juridica ? campo(QStringLiteral("TERC_NOM")) : campo(QStringLiteral("TERC_APELLIDO1")))->setFocus();
    m_moverFoco = true;
}

bool Fichatercero::cargue_tercero(const QString &nit)
{
    m_datos.close();
    // The NIT is formatted as SQL text by sqltext::text before it fills the NIT parameter of the
    // third-party statement. The result is true only when a row came back.
    m_datos.setCommandText(fuentes::con_parametro(Tfdmter::sql_tercero, QStringLiteral("NIT"), sqltext::text(nit)));
    m_datos.open();
    return !m_datos.isEmpty();
}

void Fichatercero::muestre_registro()
{
    for (auto it = m_campos.cbegin(); it != m_campos.cend(); ++it) {
        const db::Value v = m_datos.value(it.key());
        // TERC_NOM is shown as stored, while every other column is trimmed. Clearing the modified
        // flag means only later typing counts as an edit.
        it.value()->setText(it.key() == QLatin1String("TERC_NOM") ? v.toString() : v.toString().trimmed());
        it.value()->setModified(false);
    }
    // Choosing the loaded type must not move the focus; tipo_cambiado sets the flag back after one
    // change.
    m_moverFoco = false;
    elija_tipo(m_datos.value(QStringLiteral("TERC_TIPOID")).toString());
    // Loading a record shows its name parts as stored, whatever the type's rule would empty.
    for (const QString &p : kPartes) {
        campo(p)->setText(m_datos.value(p).toString().trimmed());
        campo(p)->setEnabled(tipo() != QLatin1String("J"));
    }
    // A stored city that is not active (or a country not listed) shows as it is stored and stays so
    // unless the user picks another from the list.
    const QString ciudad = m_datos.value(QStringLiteral("CIUD_COD")).toString().trimmed();
    const QString nombreCiudad = m_datos.value(QStringLiteral("TERC_CIU")).toString().trimmed();
    elija_ciudad(ciudad);
    // With no row chosen the combo shows the stored city name, or the stored code when the name is
    // empty.
    m_ciudad->setPlaceholderText(nombreCiudad.isEmpty() ? ciudad : nombreCiudad);
    const QString pais = m_datos.value(QStringLiteral("PAIS_ID")).toString().trimmed();
    m_pais->setCurrentIndex(m_pais->findData(pais));
    m_pais->setPlaceholderText(pais);
    m_cliente->setChecked(m_datos.value(QStringLiteral("TERC_CLIE")).isYes());
    m_acreedor->setChecked(m_datos.value(QStringLiteral("TERC_PROV")).isYes());
    m_exento->setChecked(m_datos.value(QStringLiteral("TERC_EXENTO")).isYes());
    m_simplificado->setChecked(m_datos.value(QStringLiteral("TERC_SIMPLIFICA")).isYes());
    m_obs->setPlainText(m_datos.value(QStringLiteral("TERC_OBS")).toString());
}

void Fichatercero::pase_a_registro()
{
    // A blank or all-space text is stored as a null value, not as an empty string.
    auto texto = [](const QString &t) { return t.trimmed().isEmpty() ? db::Value() : db::Value(t); };
    for (auto it = m_campos.cbegin(); it != m_campos.cend(); ++it) {
        if (it.key() == QLatin1String("TERC_ANIV")) {
            // The anniversary is parsed as yyyy/MM/dd. Empty text, or text not in that pattern,
            // stores null.
            const QDate d = QDate::fromString(it.value()->text().trimmed(), u"yyyy/MM/dd");
            m_datos.setValue(it.key(), d.isValid() ? db::Value(d) : db::Value());
        } else if (it.key() == QLatin1String("TERC_NOM")) {
            m_datos.setValue(it.key(), texto(it.value()->text()));
        } else {
            m_datos.setValue(it.key(), texto(it.value()->text().trimmed()));
        }
    }
    m_datos.setValue(QStringLiteral("TERC_TIPOID"), texto(tipo()));
    // City and country are written only when the user chose another one from the lists.
    const QString ciudad = m_ciudad->currentData().toString();
    // A city is written only when one is chosen and its code differs from the stored trimmed code.
    // The city name goes with it, cut to its first 40 characters. An unchanged or unchosen city
    // leaves both columns as loaded.
    if (m_ciudad->currentIndex() >= 0 && ciudad != m_datos.value(QStringLiteral("CIUD_COD")).toString().trimmed()) {
        m_datos.setValue(QStringLiteral("CIUD_COD"), ciudad);
        m_datos.setValue(QStringLiteral("TERC_CIU"), texto(m_ciudad->currentText().left(40)));
    }
    const QString pais = m_pais->currentData().toString();
    if (m_pais->currentIndex() >= 0 && pais != m_datos.value(QStringLiteral("PAIS_ID")).toString().trimmed())
        m_datos.setValue(QStringLiteral("PAIS_ID"), pais);
    // Each check box is written every time, as a yes/no value.
    m_datos.setValue(QStringLiteral("TERC_CLIE"), db::yesNo(m_cliente->isChecked()));
    m_datos.setValue(QStringLiteral("TERC_PROV"), db::yesNo(m_acreedor->isChecked()));
    m_datos.setValue(QStringLiteral("TERC_EXENTO"), db::yesNo(m_exento->isChecked()));
    m_datos.setValue(QStringLiteral("TERC_SIMPLIFICA"), db::yesNo(m_simplificado->isChecked()));
    m_datos.setValue(QStringLiteral("TERC_OBS"), texto(m_obs->toPlainText()));
}

bool Fichatercero::revise_nombre_y_tipo()
{
    // For a person (any type but "J") the name edit is overwritten with the name composed from the
    // four parts. The name check below therefore judges the composed name, not what was typed.
    if (!tipo().isEmpty() && tipo() != QLatin1String("J"))
        campo(QStringLiteral("TERC_NOM"))
            ->setText(ServicioTerceros::componga_nombre(
                campo(QStringLiteral("TERC_APELLIDO1"))->text(), campo(QStringLiteral("TERC_APELLIDO2"))->text(),
                campo(QStringLiteral("TERC_NOMBRE1"))->text(), campo(QStringLiteral("TERC_NOMBRE2"))->text()));
    // The type is checked before the name; each failure shows one message and stops the save.
    if (tipo().isEmpty()) {
        Dialogs::current().information(QStringLiteral("Falta ingresar el tipo de documento."));
        return false;
    }
    if (ServicioTerceros::falta_nombre(campo(QStringLiteral("TERC_NOM"))->text())) {
        Dialogs::current().information(QStringLiteral("Falta ingresar el nombre del tercero."));
        return false;
    }
    return true;
}

void Fichatercero::cancele() { close(); }

void Fichatercero::done(int result)
{
    // The current edit and the cached updates are dropped before closing, so leaving by Esc or
    // close saves nothing that grabe() did not already apply.
    m_datos.cancel();
    m_datos.cancelUpdates();
    m_datos.close();
    MasterWindow::done(result);
}
