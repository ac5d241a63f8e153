/*
 * Builds and runs the third-party search window. The constructor lays out the search controls, a
 * sortable multi-select grid over a client dataset filtered to active rows, and F-key buttons,
 * then loads the whole list ordered by name. A search rebuilds m_sentencia through
 * ServicioTerceros and reloads, and each reload tries to keep the cursor on the same NIT. New and
 * modify open other windows; modify passes its NIT through ter().nit_actual, while selecting
 * writes ter().nit_pendiente and closes.
 */
#include "masters/terceros.h"

#include "data/dm.h"
#include "masters/modtercero.h"
#include "masters/nvotercero.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

Tfterceros::Tfterceros(Tfdm &dm, QWidget *parent)
    : VentanaMaestra(dm, parent), m_servicio(dm), m_datos(QStringLiteral("CTerceros"), this)
{
    setWindowTitle(QStringLiteral("Busqueda de Terceros"));
    m_datos.setObjectName(QStringLiteral("CTerceros"));
    m_datos.setProvider(&ter().QTerceros);
    // Inactive third parties are never shown, whatever the search.
    m_datos.setFilter([](const dataset::ClientDataSet &d) {
        // The value is trimmed, so a padded "S" still passes. Any other value, an empty one
        // included, hides the row.
        return d.value(QStringLiteral("TERC_ESTADO")).toString().trimmed() == QLatin1String("S");
    });
    configure();

    auto *layout = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    auto *grupo = new QGroupBox(QStringLiteral("Buscar en:"), this);
    auto *opciones = new QHBoxLayout(grupo);
    m_nit = new QRadioButton(QStringLiteral("&NIT"), grupo);
    m_nombre = new QRadioButton(QStringLiteral("No&mbre"), grupo);
    m_contacto = new QRadioButton(QStringLiteral("Con&tacto"), grupo);
    // Name is the default column, matching the initial statement built further down on terc_nom.
    m_nombre->setChecked(true);
    for (QRadioButton *r : {m_nit, m_nombre, m_contacto})
        opciones->addWidget(r);
    arriba->addWidget(grupo);
    arriba->addWidget(new QLabel(QStringLiteral("Texto a buscar:"), this));
    m_texto = new QLineEdit(this);
    m_texto->setObjectName(QStringLiteral("texto"));
    arriba->addWidget(m_texto, 1);
    m_cualquiera = new QCheckBox(QStringLiteral("Buscar e&n cualquier posición"), this);
    // On by default, so a search matches the text anywhere in the column unless the user unticks
    // it.
    m_cualquiera->setChecked(true);
    arriba->addWidget(m_cualquiera);
    auto *buscar = new QPushButton(QStringLiteral("Buscar"), this);
    buscar->setObjectName(QStringLiteral("buscar"));
    connect(buscar, &QPushButton::clicked, this, [this] { proteja([this] { busque(); }); });
    arriba->addWidget(buscar);
    m_filtros = new QCheckBox(QStringLiteral("Habilitar filtros"), this);
    m_filtros->setObjectName(QStringLiteral("filtros"));
    arriba->addWidget(m_filtros);
    layout->addLayout(arriba);

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    // The order of this list fixes the grid's column indexes, which the check-column loop below
    // depends on.
    m_grid->setModel(new dataset::TableModel(&m_datos,
                                             {{QStringLiteral("TERC_NIT"), QStringLiteral("NIT")},
                                              {QStringLiteral("TERC_NOM"), QStringLiteral("Nombre")},
                                              {QStringLiteral("TERC_CONTACTO"), QStringLiteral("Contacto")},
                                              {QStringLiteral("TERC_CIU"), QStringLiteral("Ciudad")},
                                              {QStringLiteral("TERC_TEL"), QStringLiteral("Teléfonos")},
                                              {QStringLiteral("TERC_CLIE"), QStringLiteral("Cli")},
                                              {QStringLiteral("TERC_PROV"), QStringLiteral("Prv")},
                                              {QStringLiteral("TERC_EMPL"), QStringLiteral("Emp")}},
                                             this));
    // Indexes 5, 6 and 7 are TERC_CLIE, TERC_PROV and TERC_EMPL in the list above, shown as check
    // boxes. Reordering that list means changing these numbers.
    for (int c : {5, 6, 7})
        m_grid->setCheckColumn(c);
    m_grid->setTitleClick(Grid::TitleClick::Sort);
    m_grid->setToolTip(QStringLiteral("Haga Click sobre el nombre la columna para ordenar la consulta."));
    m_grid->setSearchTimeout(dm.espera_busqueda);
    m_grid->useSelectionColours();
    m_grid->setMultiSelect(true);
    m_grid->setContextMenuEnabled(true);
    m_grid->setExportName(QStringLiteral("Terceros"));
    connect(m_grid, &Grid::returnPressed, this, [this] {
        // While the filter row is visible, Enter belongs to filter editing and does not pick a
        // row.
        if (!m_grid->filterRowVisible())
            seleccione();
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { seleccione(); });
    connect(m_filtros, &QCheckBox::toggled, m_grid, &Grid::setFilterRowVisible);
    layout->addWidget(m_grid, 1);
    layout->addWidget(new Navegador(m_grid, Navegador::Primero | Navegador::Anterior | Navegador::Siguiente |
                                                Navegador::Ultimo, this));
    layout->addWidget(new QLabel(QStringLiteral("Para ubicar un tercero seleccione la columna por la que desea buscar "
                                                "y digite parte del dato a ubicar."),
                                 this));

    auto *botones = new QHBoxLayout;
    boton(botones, QStringLiteral("F5:Nuevo"), "nuevo", Qt::Key_F5, [this] { nuevo(); });
    boton(botones, QStringLiteral("F4:Modificar"), "modificar", Qt::Key_F4, [this] { modifique(); });
    boton(botones, QStringLiteral("F3:Eliminar"), "eliminar", Qt::Key_F3, [this] { elimine(); });
    // Key_unknown gives these two buttons no shortcut key.
    boton(botones, QStringLiteral("Selecciona"), "selecciona", Qt::Key_unknown, [this] { seleccione(); });
    boton(botones, QStringLiteral("Actualizar"), "actualizar", Qt::Key_unknown, [this] { recargue(); });
    boton(botones, QStringLiteral("Esc:Salir"), "salir", Qt::Key_Escape, [this] { close(); });
    layout->addLayout(botones);
    // Shift+F12 jumps back to the search text from anywhere in the window.
    setKeyHandler(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { m_texto->setFocus(); });

    // Empty text gives no where clause, so this lists every third party ordered by terc_nom. The
    // dataset filter still hides the inactive ones.
    m_sentencia = ServicioTerceros::sentencia_lista(QString(), QStringLiteral("terc_nom"), true);
    proteja([this] { recargue(); });
    resize(760, 480);
    placeCascaded();
}

QString Tfterceros::nit_actual() const
{
    // currentSourceRow maps the grid row back to the dataset row across sorting. A missing row or
    // a closed dataset gives an empty NIT.
    const int fila = m_grid->currentSourceRow();
    if (fila < 0 || !m_datos.isOpen())
        return {};
    return m_datos.valueAt(fila, m_datos.fieldIndex(QStringLiteral("TERC_NIT"))).toString().trimmed();
}

void Tfterceros::activar()
{
    // Reloads on activation so that changes made in windows opened from here show up.
    recargue();
    m_grid->setFocus();
}

void Tfterceros::recargue()
{
    // The NIT is read before close, because nit_actual returns empty once the dataset is closed.
    const QString nit = nit_actual();
    m_datos.close();
    m_datos.setCommandText(m_sentencia);
    m_datos.open();
    // Falls back to the first row when there was no NIT or the NIT is no longer listed, for
    // instance after a delete or a new search.
    int fila = 0;
    if (!nit.isEmpty() && m_datos.locate(QStringLiteral("TERC_NIT"), db::Value(nit)))
        fila = m_datos.currentRow();
    if (m_grid->model()->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(std::max(0, m_grid->gridRow(fila)), 0));
}

void Tfterceros::busque()
{
    // Precedence is NIT, then contact, then name, whichever radio button is checked.
    const QString columna = m_nit->isChecked()        ? QStringLiteral("terc_nit")
                            : m_contacto->isChecked() ? QStringLiteral("terc_contacto")
                                                      : QStringLiteral("terc_nom");
    m_sentencia = ServicioTerceros::sentencia_lista(m_texto->text(), columna, m_cualquiera->isChecked());
    recargue();
}

void Tfterceros::nuevo()
{
    // Creating a third party needs the FACTURACION permission; when it is refused, a message shows
    // and nothing opens.
    if (!m_dm.valide_acceso(QStringLiteral("FACTURACION"), 10)) {
        Dialogs::current().information(
            QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema."));
        return;
    }
    abra_otra(new Tfnvotercero(m_dm));
}

void Tfterceros::modifique()
{
    // The NIT goes into the shared ter() module before the window is built. When no row is
    // current, an empty NIT is stored.
    ter().nit_actual = nit_actual();
    abra_otra(new Tfmodtercero(m_dm));
}

void Tfterceros::elimine()
{
    // Unlike nuevo, a refusal here also closes this window.
    if (!m_dm.valide_acceso(QStringLiteral("FACTURACION"), 12)) {
        Dialogs::current().information(
            QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema."));
        close();
        return;
    }
    const QString nit = nit_actual();
    // With no current row there is nothing to delete, and no question is asked.
    if (nit.isEmpty())
        return;
    if (!Dialogs::current().askYesNo(QStringLiteral("Desea borrar definitivamente el tercero con NIT ") + nit +
                                     QStringLiteral(" ?")))
        return;
    m_servicio.borre(nit);
    // After the delete the NIT is gone, so the reload puts the cursor on the first row.
    recargue();
}

void Tfterceros::seleccione()
{
    // An empty NIT is handed back when no row is current. Closing the window ends the pick.
    ter().nit_pendiente = nit_actual();
    close();
}

bool Tfterceros::takeKey(QKeyCombination key)
{
    // Enter with no modifier in the text box runs the search. Any other key, or Enter elsewhere,
    // goes to the base handler.
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && key.keyboardModifiers() == Qt::NoModifier &&
        m_texto->hasFocus()) {
        proteja([this] { busque(); });
        return true;
    }
    return VentanaMaestra::takeKey(key);
}
