#include "pos/estadoventa.h"

#include <qnamespace.h>
#include <array>

namespace {

using A = AccionVenta;
using E = EstadoVenta;

struct Fila {
    E estado;
    // Indexed by TeclaVenta: F2, F3, F4, F5, F6, F7, F8, Esc.
    std::array<A, 8> acciones;
};

// Waiting, "F4: Sale" also leaves a document offered to the printer (it can be printed again with
// F7). A subscription is paid as a stay's exit in cash.
constexpr std::array<Fila, 6> kTabla{{
    {E::Inactivo, {A::Ingresar, A::TiquetePerdido, A::Salir, A::Nada, A::Vehiculos, A::Reimprimir,
                   A::ReciboPendiente, A::Cancelar}},
    {E::Impresion, {A::Ingresar, A::TiquetePerdido, A::Salir, A::Nada, A::Vehiculos, A::Reimprimir,
                    A::ReciboPendiente, A::OcultarImpresion}},
    {E::Efectivo, {A::GrabarContado, A::Nada, A::Nada, A::PagoOtros, A::Vehiculos, A::Nada, A::Nada, A::Cancelar}},
    {E::Formas, {A::GrabarFormas, A::Nada, A::Nada, A::Nada, A::Vehiculos, A::Nada, A::Nada, A::CancelarFormas}},
    {E::TiquetePerdido, {A::ConfirmarReclamante, A::Nada, A::Nada, A::Nada, A::Vehiculos, A::Nada, A::Nada,
                         A::Cancelar}},
    {E::VentaMensualidad, {A::GrabarContado, A::Nada, A::Nada, A::PagoOtros, A::Vehiculos, A::Nada, A::Nada,
                           A::Cancelar}},
}};

} // namespace

AccionVenta accion_de(EstadoVenta estado, TeclaVenta tecla)
{
    for (const Fila &f : kTabla)
        if (f.estado == estado)
            return f.acciones[std::size_t(tecla)];
    return A::Nada;
}

bool ocupa_el_teclado(EstadoVenta estado)
{
    return estado != E::Inactivo && estado != E::Impresion;
}

std::optional<TeclaVenta> tecla_de(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_F2: return TeclaVenta::F2;
    case Qt::Key_F3: return TeclaVenta::F3;
    case Qt::Key_F4: return TeclaVenta::F4;
    case Qt::Key_F5: return TeclaVenta::F5;
    case Qt::Key_F6: return TeclaVenta::F6;
    case Qt::Key_F7: return TeclaVenta::F7;
    case Qt::Key_F8: return TeclaVenta::F8;
    case Qt::Key_Escape: return TeclaVenta::Esc;
    default: return std::nullopt;
    }
}
