#pragma once

// The data modules of a sale over the demo installation, for point of sale 1, cashier 1, box 1,
// warehouse 01 and prefix PQ, the final consumer its customer: what the exit engine works with.
#include "entornodemo.h"

#include "pos/ventapos.h"
#include "services/dmart.h"
#include "services/dmcja.h"
#include "services/dmfact.h"
#include "services/dmter.h"

#include <memory>

class ModulosDemo {
public:
    // After EntornoDemo::init: the context of the sale and fresh modules.
    void init(EntornoDemo &e)
    {
        e.dm->fecha_trabajo = Tfdm::hoy();
        e.contexto.punto_venta = QStringLiteral("1");
        e.contexto.caja = QStringLiteral("1");
        e.contexto.bodega = QStringLiteral("01");
        e.contexto.vendedor = 1;
        e.contexto.prefijo = QStringLiteral("PQ");
        e.contexto.nit_punto_venta = QStringLiteral("222222222222");
        m_ter = std::make_unique<Tfdmter>(*e.dm);
        m_art = std::make_unique<TfdmArt>(*e.dm);
        m_fact = std::make_unique<Tfdmfact>(*e.dm);
        m_cja = std::make_unique<Tfdmcja>(*e.dm);
        m_e = &e;
    }
    // Before EntornoDemo::cleanup.
    void cleanup()
    {
        m_cja.reset();
        m_fact.reset();
        m_art.reset();
        m_ter.reset();
    }
    ModulosVenta modulos() const { return {*m_e->dm, *m_fact, *m_cja, *m_art, *m_ter}; }

private:
    EntornoDemo *m_e = nullptr;
    std::unique_ptr<Tfdmter> m_ter;
    std::unique_ptr<TfdmArt> m_art;
    std::unique_ptr<Tfdmfact> m_fact;
    std::unique_ptr<Tfdmcja> m_cja;
};
