#pragma once

#include "core/exports.h"
#include "platform/masterwindow.h"

#include <functional>

class Grid;
class QDateEdit;
class QMdiArea;
class QMdiSubWindow;
class QStandardItemModel;

namespace db {
class Connection;
}

// A supervisor's list of what happened between two dates ("Tiquetes perdidos", "Movimientos de
// mensualidades"): F2 lists, F4 exports the list through the grid's formats.
class Tflistafechas : public MasterWindow {
    Q_OBJECT
public:
    struct Consulta {
        QString titulo;      // the window's and the export's
        QString sin_filas;   // told when F4 finds nothing to export
        // The rows between two dates, typed as the exports write them (amounts as numbers).
        std::function<exports::Table(db::Connection &empresa, const QDate &desde, const QDate &hasta)> tabla;
        QList<int> columnas_pesos;  // shown in pesos, to the right
    };

    // hoy: the list opens on its month.
    Tflistafechas(Modulos &modulos, const QDate &hoy, Consulta consulta, QWidget *parent = nullptr);

    QDateEdit *desde() const { return m_desde; }
    QDateEdit *hasta() const { return m_hasta; }
    Grid *grid() const { return m_grid; }

    // Opens as wide as its columns need, within the workspace.
    QMdiSubWindow *openIn(QMdiArea *workspace) override;

    void consulte();  // "F2: Consultar"
    void exporte();   // "F4: Exportar"

private:
    Consulta m_consulta;
    QDateEdit *m_desde;
    QDateEdit *m_hasta;
    Grid *m_grid;
    QStandardItemModel *m_modelo;
};
