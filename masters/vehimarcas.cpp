/*
 * Opens the editable grid of vehicle brands over VEHICULO_MARCA, with code and name columns. F2
 * saves and Esc cancels, and a title click sorts.
 */
#include "masters/vehimarcas.h"

#include "platform/grid.h"
#include "services/dmter.h"

#include <QBoxLayout>

Tfvehimarca::Tfvehimarca(Tfdm &dm, QWidget *parent)
    : VentanaTabla(dm, parent, QStringLiteral("Vehimarca"), ter().TVehimarca, QStringLiteral("SELECT * FROM VEHICULO_MARCA"),
                   {{QStringLiteral("VHMA_COD"), QStringLiteral("Código"), true},
                    {QStringLiteral("VHMA_NOM"), QStringLiteral("Nombre"), true}})
{
    setWindowTitle(QStringLiteral("Vehículo marcas"));
    boton(botones(), QStringLiteral("F2: Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); });
    boton(botones(), QStringLiteral("ESC:Cancelar"), "cancelar", Qt::Key_Escape, [this] { cancele(); });
    grid()->setTitleClick(Grid::TitleClick::Sort);
    grid()->setFindEnabled(true);
    // The rows are loaded before the window is sized and placed as a secondary window.
    cargue();
    resize(655, 206);
    placeAsSecondary();
}
