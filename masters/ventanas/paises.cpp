/*
 * Shows the countries table in an editable grid, loaded once when the window opens, with F2 to
 * save the changes and Esc to cancel them.
 */
#include "masters/ventanas/paises.h"

#include "platform/grid.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QPushButton>

Tfpaises::Tfpaises(Modulos &modulos, QWidget *parent)
    : TableWindow(modulos, parent, QStringLiteral("Paises"), modulos.ter.TPaises,
                   {{QStringLiteral("PAIS_ID"), QStringLiteral("Cód."), true},
                    {QStringLiteral("PAIS_NOM"), QStringLiteral("Nombre"), true}})
{
    setWindowTitle(QStringLiteral("Paises"));
    model()->dropWhenEmpty = QStringLiteral("PAIS_ID");
    grid()->useSelectionColours();
    grid()->setContextMenuEnabled(true);
    // Several rows can be selected at once, and the context menu exports them under the name
    // "Paises".
    grid()->setMultiSelect(true);
    grid()->setExportName(QStringLiteral("Paises"));
    buttonRow()->addWidget(button(QStringLiteral("F2:Grabar"), "grabar", Qt::Key_F2, [this] { save(); }));
    buttonRow()->addWidget(button(QStringLiteral("Esc:Cancelar"), "cancelar", Qt::Key_Escape, [this] { cancel(); }));
    // The table is loaded only after the buttons exist, then the window is sized and placed.
    load();
    resize(480, 360);
    placeCascaded();
}
