#pragma once

// How the window tests drive a window as a user does: open it and wait until it is the active
// one, type into a field, press a key where the focus is, read a column of a grid.
#include "platform/grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// Shows a window and waits until it is the active one, as a user sees it after opening it.
template <typename T> T *openWindow(T *w)
{
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window did not become active");
    return w;
}

inline void teclee(QWidget *campo, const QString &texto)
{
    campo->setFocus();
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Return);
}

// Pastes a text over a field's contents and presses Enter: the field keeps what it can hold.
inline void pegue(QLineEdit *campo, const QString &texto)
{
    campo->setFocus();
    campo->selectAll();
    campo->insert(texto);
    QTest::keyClick(campo, Qt::Key_Return);
}

// The key goes to the focused field when it belongs to the window, else to the window.
inline void tecla(QWidget *ventana, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *destino = QApplication::focusWidget();
    QTest::keyClick(destino && destino->window() == ventana ? destino : ventana, key, mods);
}

// The texts of a grid's column, top to bottom, trimmed.
inline QStringList columna(Grid *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString().trimmed();
    return out;
}
