#pragma once

#include "masters/ventanas/fichatercero.h"

// "Nuevo tercero": one blank record after another until closed. Takes the NIT from nit_pendiente.
class Tfnvotercero : public Fichatercero {
    Q_OBJECT
public:
    Tfnvotercero(Modulos &modulos, QWidget *parent = nullptr);
    ~Tfnvotercero() override;
    // Creating third parties takes Derecho::EditarTerceros; without it the user is told so and no window opens.
    static bool permitido(Tfdm &dm);

    void onActivated() override;
    void grabe() override;
    // A blank record with the defaults.
    void nuevo_registro();
    void revise_nit();
};
