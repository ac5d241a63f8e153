/*
 * Opens the editable grid of vehicle lines over VEHICULO_LINEA, with code and name columns. F2
 * saves and Esc cancels, and a title click sorts.
 */
#include "masters/vehilineas.h"

#include "platform/grid.h"
#include "services/dmter.h"

#include <QBoxLayout>

Tfvehilinea::Tfvehilinea(Tfdm &dm, QWidget *parent)
    : VentanaTabla(dm, parent, QStringLiteral("Vehilinea"), ter().TVehilinea, QStringLiteral("SELECT * FROM VEHICULO_LINEA"),
                   {{QStringLiteral("VHLI_COD"), QStringLiteral("Código"), true},
                    {QStringLiteral("VHLI_NOM"), QStringLiteral("Nombre"), true}})
{
    setWindowTitle(QStringLiteral("Linea vehículos"));
    boton(botones(), QStringLiteral("F2: Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); });
    boton(botones(), QStringLiteral("ESC:Cancelar"), "cancelar", Qt::Key_Escape, [this] { cancele(); });
    grid()->setTitleClick(Grid::TitleClick::Sort);
    grid()->setFindEnabled(true);
    // The rows are loaded before the window is sized and placed as a secondary window.
    cargue();
    resize(655, 206);
    placeAsSecondary();
}
