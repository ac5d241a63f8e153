#pragma once

#include <QWidget>

class Grid;

// First, previous, next, last, and optionally insert, delete and refresh, over a grid.
class Navigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First = 1, Prior = 2, Next = 4, Last = 8, Insert = 16, Delete = 32, Refresh = 64 };

    // `buttons`: the Button values to show, or-ed together.
    Navigator(Grid *grid, int buttons, QWidget *parent = nullptr);

signals:
    void insertRequested();
    void deleteRequested();
    void refreshRequested();

private:
    Grid *m_grid;
};
