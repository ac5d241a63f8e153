/*
 * A date-range list window driven by a Consulta. The constructor lays out two date fields, a
 * read-only grid over a QStandardItemModel and the F2, F4 and Esc buttons, then runs the query
 * once. consulte asks the Consulta's tabla for the rows and rebuilds the model, keeping each typed
 * value for the exports and a formatted text for display. exporte hands the filled grid to the
 * grid's own save.
 */
#include "reports/ventanas/listafechas.h"

#include "core/dialogs.h"
#include "data/dm.h"
#include "data/montos.h"
#include "platform/grid.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>

Tflistafechas::Tflistafechas(Modulos &modulos, const QDate &hoy, Consulta consulta, QWidget *parent)
    : MasterWindow(modulos, parent), m_consulta(std::move(consulta))
{
    setWindowTitle(m_consulta.titulo);
    configure();
    auto *layout = new QVBoxLayout(this);
    auto *fechas = new QHBoxLayout;
    // The range opens from the first day of hoy's month to hoy itself.
    m_desde = new QDateEdit(QDate(hoy.year(), hoy.month(), 1), this);
    m_desde->setObjectName(QStringLiteral("desde"));
    m_hasta = new QDateEdit(hoy, this);
    m_hasta->setObjectName(QStringLiteral("hasta"));
    for (QDateEdit *d : {m_desde, m_hasta}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    auto *etiqueta = new QLabel(QStringLiteral("&Desde:"), this);
    etiqueta->setBuddy(m_desde);
    fechas->addWidget(etiqueta);
    fechas->addWidget(m_desde);
    etiqueta = new QLabel(QStringLiteral("&Hasta:"), this);
    etiqueta->setBuddy(m_hasta);
    fechas->addWidget(etiqueta);
    fechas->addWidget(m_hasta);
    fechas->addStretch();
    layout->addLayout(fechas);

    m_modelo = new QStandardItemModel(this);
    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_modelo);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setExportName(m_consulta.titulo);
    layout->addWidget(m_grid, 1);

    auto *botones = new QHBoxLayout;
    botones->addWidget(button(QStringLiteral("F2: Consultar"), "consultar", Qt::Key_F2, [this] { consulte(); }));
    botones->addWidget(button(QStringLiteral("F4: Exportar"), "exportar", Qt::Key_F4, [this] { exporte(); }));
    botones->addWidget(button(QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    botones->addStretch();
    layout->addLayout(botones);
    // The window opens already listing that default range.
    guarded([this] { consulte(); });
    m_desde->setFocus();
}

QMdiSubWindow *Tflistafechas::openIn(QMdiArea *workspace)
{
    QMdiSubWindow *frame = MasterWindow::openIn(workspace);
    if (frame) {
        const QSize espacio = workspace->viewport()->size();
        // At most 960 by 440 pixels, and 10 pixels smaller than the viewport when that is narrower
        // or shorter; always in the top-left corner.
        frame->resize(std::min(960, espacio.width() - 10), std::min(440, espacio.height() - 10));
        frame->move(0, 0);
    }
    return frame;
}

void Tflistafechas::consulte()
{
    const exports::Table t = m_consulta.tabla(m_dm.Quorbit(), m_desde->date(), m_hasta->date());
    // clear drops the headers along with the rows, so each query rebuilds its columns from the
    // table it receives.
    m_modelo->clear();
    m_modelo->setHorizontalHeaderLabels(t.headers);
    for (const QVariantList &cells : t.rows) {
        QList<QStandardItem *> fila;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QVariant &v = cells[c];
            auto *item = new QStandardItem;
            // The typed value for the exports, the Colombian text for the eye.
            item->setData(v, Grid::ExportRole);
            const bool pesos = m_consulta.columnas_pesos.contains(int(c));
            // Date-times show as "yyyy/MM/dd HH:mm". A pesos column with a value goes through a
            // two-decimal text into db::Money, so 12500 becomes "12500.00" before montos::pesos
            // formats it. An unparsable value shows as an empty Money, and a null one falls
            // through to an empty toString.
            if (v.typeId() == QMetaType::QDateTime)
                item->setText(v.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")));
            else if (pesos && v.isValid())
                item->setText(montos::pesos(db::Money::parse(QString::number(v.toDouble(), 'f', 2)).value_or(db::Money())));
            else
                item->setText(v.toString());
            // Pesos columns are right-aligned even when the cell is empty.
            if (pesos)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            fila << item;
        }
        m_modelo->appendRow(fila);
    }
    m_grid->resizeColumnsToContents();
}

void Tflistafechas::exporte()
{
    // With no rows there is nothing to export, so the Consulta's sin_filas message is shown
    // instead.
    if (m_modelo->rowCount() == 0) {
        Dialogs::current().information(m_consulta.sin_filas);
        return;
    }
    // saveSelection writes the selected rows, so every row is selected first.
    m_grid->selectAll();
    m_grid->saveSelection();
}
