#pragma once

#include <optional>

// What the point of sale is doing: the state of the sale in course, owned by the exit engine. The
// window shows the panels of the state and hands each key to the action the table gives it.
enum class EstadoVenta {
    Inactivo,          // waiting for a plate
    Impresion,         // waiting, with a document offered to the printer
    Efectivo,          // an exit paid in cash
    Formas,            // an exit paid with payment forms
    TiquetePerdido,    // an authorised lost ticket, asking who claims the vehicle
    VentaMensualidad,  // a monthly subscription sold through the exit, paid in cash
};

// The keys the point of sale answers.
enum class TeclaVenta { F2, F3, F4, F5, F6, F7, F8, Esc };

enum class AccionVenta {
    Nada,
    Ingresar,             // "F2: Ingresa"
    Salir,                // "F4: Sale"
    TiquetePerdido,       // "F3: Tiquete perdido"
    Reimprimir,           // "F7: Reimprimir"
    ReciboPendiente,      // "F8: Recibo pendiente"
    Vehiculos,            // the list of vehicles
    GrabarContado,        // "F2: Grabar" of the cash panel
    PagoOtros,            // "F5: Pago Otros"
    GrabarFormas,         // "F2: Grabar" of the payment-forms panel
    Cancelar,             // ends the exit (if any) and empties the plate box
    CancelarFormas,       // ends the exit, the plate stays for another try
    OcultarImpresion,     // "ESC: Salir" of the print panel: the document is not printed
    ConfirmarReclamante,  // "F2: Continuar" once the claimant of a lost ticket is written
};

// The one table of the point of sale's keys.
AccionVenta accion_de(EstadoVenta estado, TeclaVenta tecla);

// While an exit is being charged (or its claimant written) the keyboard stays in its panel: the
// plate box and its vehicle panel take no keys.
bool ocupa_el_teclado(EstadoVenta estado);

// The key of a Qt key code, if the point of sale answers it.
std::optional<TeclaVenta> tecla_de(int qtKey);
