#pragma once

#include "platform/masterwindow.h"
#include "reports/perdidosservicio.h"

class Grid;
class QDateEdit;
class QMdiArea;
class QMdiSubWindow;
class QStandardItemModel;

// "Tiquetes perdidos": the lost tickets let out between two dates, with who claimed each vehicle,
// its charge, the cashier and who authorised it; F2 lists them, F4 exports the list.
class Tfperdidos : public MasterWindow {
    Q_OBJECT
public:
    // hoy: the list opens on its month.
    Tfperdidos(Modulos &modulos, const QDate &hoy, QWidget *parent = nullptr);

    QDateEdit *desde() const { return m_desde; }
    QDateEdit *hasta() const { return m_hasta; }
    Grid *grid() const { return m_grid; }

    // Opens as wide as its columns need, within the workspace.
    QMdiSubWindow *openIn(QMdiArea *workspace) override;

    void consulte();  // "F2: Consultar"
    void exporte();   // "F4: Exportar"

private:
    QDateEdit *m_desde;
    QDateEdit *m_hasta;
    Grid *m_grid;
    QStandardItemModel *m_modelo;
};
