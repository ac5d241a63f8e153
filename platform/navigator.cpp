/*
 * Builds a row of tool buttons over a grid, one for each Button bit the caller asks for. The
 * moving buttons set the grid's current row and keep its column. Insert, delete and refresh only
 * emit their signals for the owner to handle. Next reads a further packet when it is at the last
 * row read so far, and Last leaves the reading of the whole result to the grid.
 */
#include "platform/navigator.h"

#include "platform/grid.h"

#include <QBoxLayout>
#include <QToolButton>

#include <functional>
#include <tuple>

Navigator::Navigator(Grid *grid, int buttons, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Does nothing on a missing or empty model. Clamps the target, so Prior on row 0 asks for -1
    // and stays on row 0.
    auto moveTo = [this](int row) {
        QAbstractItemModel *m = m_grid->model();
        if (!m || m->rowCount() == 0)
            return;
        row = std::clamp(row, 0, m->rowCount() - 1);
        // Keeps the current column, or uses column 0 when there is no current cell.
        const int col = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
        m_grid->setCurrentIndex(m->index(row, col));
    };
    // With no current cell this counts as row 0.
    auto current = [this] { return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0; };
    const QList<std::tuple<Button, QString, QString, std::function<void()>>> all = {
        {First, QStringLiteral("|<"), QStringLiteral("Primero"), [moveTo] { moveTo(0); }},
        {Prior, QStringLiteral("<"), QStringLiteral("Anterior"), [moveTo, current] { moveTo(current() - 1); }},
        {Next, QStringLiteral(">"), QStringLiteral("Siguiente"), [this, moveTo, current] {
             // Past the rows read so far comes the next packet.
             if (m_grid->model() && current() + 1 >= m_grid->model()->rowCount())
                 m_grid->fetchMoreRows();
             // current() and rowCount are read again after the fetch. When no packet came, the
             // clamp keeps the grid on the last row.
             moveTo(current() + 1);
         }},
        {Last, QStringLiteral(">|"), QStringLiteral("Último"), [this] { m_grid->goToLast(); }},
        {Insert, QStringLiteral("+"), QStringLiteral("Insertar"), [this] { emit insertRequested(); }},
        {Delete, QStringLiteral("-"), QStringLiteral("Borrar"), [this] { emit deleteRequested(); }},
        {Refresh, QStringLiteral("↻"), QStringLiteral("Refrescar"), [this] { emit refreshRequested(); }},
    };
    for (const auto &[b, text, toolTip, action] : all) {
        if (!(buttons & b))
            continue;
        auto *t = new QToolButton(this);
        t->setText(text);
        t->setToolTip(toolTip);
        // The object name is "nav" plus the tooltip, for example "navPrimero".
        t->setObjectName(QStringLiteral("nav") + toolTip);
        // Without focus the buttons leave keyboard focus on the grid when clicked.
        t->setFocusPolicy(Qt::NoFocus);
        connect(t, &QToolButton::clicked, this, action);
        layout->addWidget(t);
    }
    layout->addStretch();
}
