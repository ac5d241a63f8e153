/*
 * Builds the parts that the third-party searches share. These are a vertical layout with the
 * search row (the column options, the text, "anywhere", the search button and the filter switch)
 * and a sortable grid below it. Subclasses set the grid's model, add their own widgets to
 * m_layout, and implement busque. Choosing a row writes its NIT into nit_pendiente and closes the
 * window.
 */
#include "masters/ventanas/busquedaterceros.h"

#include "data/dm.h"
#include "platform/grid.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

BusquedaTerceros::BusquedaTerceros(Modulos &modulos, QWidget *parent, const QString &nombreDatos, const Barra &barra)
    : MasterWindow(modulos, parent), m_datos(nombreDatos, this)
{
    m_datos.setObjectName(nombreDatos);
    // The data set reads through the QTerceros provider. The statement is set later, by the
    // subclass.
    m_datos.setProvider(&ter().QTerceros);

    m_layout = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    auto *grupo = new QGroupBox(QStringLiteral("Buscar en:"), this);
    auto *opciones = new QHBoxLayout(grupo);
    m_nit = new QRadioButton(QStringLiteral("&NIT"), grupo);
    m_nombre = new QRadioButton(QStringLiteral("No&mbre"), grupo);
    // Without conCodigo, m_codigo stays null. Subclasses must check it before use, and the loop
    // below skips it.
    if (barra.conCodigo)
        m_codigo = new QRadioButton(QStringLiteral("Códig&o"), grupo);
    m_contacto = new QRadioButton(QStringLiteral("Con&tacto"), grupo);
    // The name option is checked at the start and "anywhere" is checked too, so a plain search
    // looks for the text anywhere in the name.
    m_nombre->setChecked(true);
    for (QRadioButton *r : {m_nit, m_nombre, m_codigo, m_contacto}) {
        if (r)
            opciones->addWidget(r);
    }
    arriba->addWidget(grupo);
    arriba->addWidget(new QLabel(barra.etiqueta, this));
    m_texto = new QLineEdit(this);
    m_texto->setObjectName(QStringLiteral("texto"));
    arriba->addWidget(m_texto, 1);
    m_cualquiera = new QCheckBox(QStringLiteral("Buscar e&n cualquier posición"), this);
    m_cualquiera->setChecked(true);
    arriba->addWidget(m_cualquiera);
    auto *buscar = new QPushButton(barra.boton, this);
    buscar->setObjectName(QStringLiteral("buscar"));
    if (!barra.ayudaBoton.isEmpty())
        buscar->setToolTip(barra.ayudaBoton);
    // The search button runs busque inside guarded, as the Enter key does.
    connect(buscar, &QPushButton::clicked, this, [this] { guarded([this] { busque(); }); });
    arriba->addWidget(buscar);
    m_filtros = new QCheckBox(QStringLiteral("Habilitar filtros"), this);
    m_filtros->setObjectName(QStringLiteral("filtros"));
    arriba->addWidget(m_filtros);
    m_layout->addLayout(arriba);

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setTitleClick(Grid::TitleClick::Sort);
    m_grid->setSearchTimeout(modulos.dm.sesion().espera_busqueda);
    selectWith(m_grid, [this] { seleccione(); });
    // Turning on "Habilitar filtros" shows the grid's filter row, and turning it off hides it.
    connect(m_filtros, &QCheckBox::toggled, m_grid, &Grid::setFilterRowVisible);
    m_layout->addWidget(m_grid, 1);

    // Shift+F12 sends the focus back to the search text from anywhere in the window.
    setKeyHandler(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { m_texto->setFocus(); });
    searchOnEnter(m_texto, [this] { busque(); });
}

// Gives the TERC_NIT of the grid's current row.
QString BusquedaTerceros::nit_actual() const
{
    return currentValue(m_grid, m_datos, QStringLiteral("TERC_NIT"));
}

void BusquedaTerceros::seleccione()
{
    // The NIT is stored before the window closes, so whoever reads nit_pendiente afterwards finds
    // it.
    traspaso().ponga(Traspaso::Ranura::nit_pendiente, nit_actual());
    close();
}
