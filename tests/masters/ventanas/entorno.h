#pragma once

// The demo installation of the master-data tests: the shared one, plus the third-party module the
// windows use; windows a test left open go before the modules they use.
#include "entornodemo.h"

#include "services/dmter.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

class Entorno : public EntornoDemo {
public:
    std::unique_ptr<Tfdmter> ter;

    void init()
    {
        EntornoDemo::init();
        ter = std::make_unique<Tfdmter>(*dm);
    }

    void cleanup()
    {
        QList<QPointer<QWidget>> abiertas;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!w->parentWidget())
                abiertas << w;
        for (const QPointer<QWidget> &w : abiertas)
            delete w.data();
        ter.reset();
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
