#include "masters/ventanas/paises.h"

#include "platform/grid.h"
#include "services/dmter.h"

#include <QBoxLayout>

Tfpaises::Tfpaises(Modulos &modulos, QWidget *parent)
    : TableWindow(modulos, parent, QStringLiteral("Paises"), modulos.ter.TPaises,
                   {{QStringLiteral("PAIS_ID"), QStringLiteral("Cód."), true},
                    {QStringLiteral("PAIS_NOM"), QStringLiteral("Nombre"), true}})
{
    setWindowTitle(QStringLiteral("Paises"));
    modelo()->dropWhenEmpty = QStringLiteral("PAIS_ID");
    grid()->useSelectionColours();
    grid()->setContextMenuEnabled(true);
    grid()->setMultiSelect(true);
    grid()->setExportName(QStringLiteral("Paises"));
    boton(botones(), QStringLiteral("F2:Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); });
    boton(botones(), QStringLiteral("Esc:Cancelar"), "cancelar", Qt::Key_Escape, [this] { cancele(); });
    cargue();
    resize(480, 360);
    placeCascaded();
}
