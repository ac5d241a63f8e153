#include "masters/ventanas/ciudades.h"

#include "platform/grid.h"
#include "services/dmter.h"

#include <QBoxLayout>

Tfciudades::Tfciudades(Modulos &modulos, QWidget *parent)
    : TableWindow(modulos, parent, QStringLiteral("Ciudades"), modulos.ter.TCiudades,
                   {{QStringLiteral("CIUD_COD"), QStringLiteral("Código"), true},
                    {QStringLiteral("CIUD_NOM"), QStringLiteral("Nombre"), true},
                    {QStringLiteral("CIUD_ACTIVA"), QStringLiteral("Activa"), true}})
{
    setWindowTitle(QStringLiteral("Ciudades"));
    modelo()->dropWhenEmpty = QStringLiteral("CIUD_COD");
    grid()->setCheckColumn(2, true);
    grid()->useSelectionColours();
    grid()->setContextMenuEnabled(true);
    grid()->setMultiSelect(true);
    grid()->setExportName(QStringLiteral("Ciudades"));
    boton(botones(), QStringLiteral("F2: Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); });
    boton(botones(), QStringLiteral("Esc:Salir"), "salir", Qt::Key_Escape, [this] { cancele(); });
    // Click only: F5 has no key here.
    boton(botones(), QStringLiteral("F5:Selecciona"), "selecciona", Qt::Key_unknown, [this] { seleccione(); });
    cargue();
    resize(520, 360);
    placeCascaded();
}

void Tfciudades::seleccione()
{
    QString codigo;
    if (modelo()->hasPending())
        modelo()->discardPending();
    const int fila = grid()->currentSourceRow();
    if (fila >= 0 && fila < datos().rowCount())
        codigo = datos().valueAt(fila, datos().fieldIndex(QStringLiteral("CIUD_COD"))).toString().trimmed();
    datos().cancelUpdates();
    if (!codigo.isEmpty())
        emit ciudadSeleccionada(codigo);
    close();
}
