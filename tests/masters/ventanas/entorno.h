#pragma once

// The demo installation of the master-data tests: the shared one, plus the third-party module the
// windows use; windows a test left open go before the modules they use.
#include "entornodemo.h"

#include "services/modulos.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

class Entorno : public EntornoDemo {
public:
    std::unique_ptr<Modulos> modulos;
    Tfdmter *ter = nullptr;
    Traspaso *traspaso = nullptr;

    void init()
    {
        EntornoDemo::init();
        modulos = std::make_unique<Modulos>(*dm);
        ter = &modulos->ter;
        traspaso = &modulos->traspaso;
    }

    void cleanup()
    {
        QList<QPointer<QWidget>> abiertas;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!w->parentWidget())
                abiertas << w;
        // Hidden first, as closing does: a window deleted while shown hides as the last act of its
        // base, after its fields, data sets and models are gone.
        for (const QPointer<QWidget> &w : abiertas)
            if (w)
                w->hide();
        for (const QPointer<QWidget> &w : abiertas)
            delete w.data();
        traspaso = nullptr;
        ter = nullptr;
        modulos.reset();
        EntornoDemo::cleanup();
    }

    // The open window of a class, if any.
    template <typename T> static T *ventana()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
                return t;
        return nullptr;
    }
};
