/*
 * Opens the editable grid of cities, with code, name and an active checkbox. F2 saves and Esc
 * leaves. The F5:Selecciona button passes the current city's code through ciudadSeleccionada and
 * closes without saving.
 */
#include "masters/ventanas/ciudades.h"

#include "platform/grid.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QPushButton>

Tfciudades::Tfciudades(Modulos &modulos, QWidget *parent)
    : TableWindow(modulos, parent, QStringLiteral("Ciudades"), modulos.ter.TCiudades,
                   {{QStringLiteral("CIUD_COD"), QStringLiteral("Código"), true},
                    {QStringLiteral("CIUD_NOM"), QStringLiteral("Nombre"), true},
                    {QStringLiteral("CIUD_ACTIVA"), QStringLiteral("Activa"), true}})
{
    setWindowTitle(QStringLiteral("Ciudades"));
    // A new row left without a code is dropped when it is posted, instead of being written.
    model()->dropWhenEmpty = QStringLiteral("CIUD_COD");
    // Column 2 (CIUD_ACTIVA) is drawn as a checkbox.
    grid()->setCheckColumn(2, true);
    grid()->useSelectionColours();
    grid()->setContextMenuEnabled(true);
    grid()->setMultiSelect(true);
    grid()->setExportName(QStringLiteral("Ciudades"));
    buttonRow()->addWidget(button(QStringLiteral("F2: Grabar"), "grabar", Qt::Key_F2, [this] { save(); }));
    buttonRow()->addWidget(button(QStringLiteral("Esc:Salir"), "salir", Qt::Key_Escape, [this] { cancel(); }));
    // Click only: F5 has no key here.
    buttonRow()->addWidget(button(QStringLiteral("F5:Selecciona"), "selecciona", Qt::Key_unknown, [this] { seleccione(); }));
    load();
    resize(520, 360);
    placeCascaded();
}

void Tfciudades::seleccione()
{
    // The pending new row is discarded first, so the current row is one of the stored ones.
    QString codigo;
    if (model()->hasPending())
        model()->discardPending();
    const int fila = grid()->currentSourceRow();
    // The code is read before cancelUpdates drops every unsaved edit. A row outside the data set
    // leaves the code empty.
    if (fila >= 0 && fila < dataSet().rowCount())
        codigo = dataSet().valueAt(fila, dataSet().fieldIndex(QStringLiteral("CIUD_COD"))).toString().trimmed();
    dataSet().cancelUpdates();
    // An empty code emits nothing, but the window still closes.
    if (!codigo.isEmpty())
        emit ciudadSeleccionada(codigo);
    close();
}
