#pragma once

// The data modules of a sale over the demo installation, for point of sale 1, cashier 1, box 1,
// warehouse 01 and prefix PQ, the final consumer its customer: what the exit engine works with.
#include "entornodemo.h"
#include "sesiondemo.h"

#include "pos/ventapos.h"
#include "services/modulos.h"

#include <memory>

class ModulosDemo {
public:
    // After EntornoDemo::init: the session of the sale and fresh modules.
    void init(EntornoDemo &e)
    {
        const QString compania = e.sesion.compania;
        e.sesion = sesion_demo(QDate::currentDate());
        e.sesion.compania = compania;
        m_todos = std::make_unique<Modulos>(*e.dm);
    }
    // Before EntornoDemo::cleanup.
    void cleanup() { m_todos.reset(); }
    ModulosVenta modulos() const { return ModulosVenta::de(*m_todos); }

private:
    std::unique_ptr<Modulos> m_todos;
};
