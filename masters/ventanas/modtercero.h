#pragma once

#include "masters/ventanas/fichatercero.h"

class QRadioButton;

// "Modificar tercero": the third party named by nit_actual, kept in edit mode until closed.
class Tfmodtercero : public Fichatercero {
    Q_OBJECT
public:
    Tfmodtercero(Modulos &modulos, QWidget *parent = nullptr);

    QRadioButton *activo() const { return m_activo; }
    QRadioButton *inactivo() const { return m_inactivo; }

    void onActivated() override;
    void grabe() override;
    void documentos();

private:
    void edite();
    QRadioButton *m_activo;
    QRadioButton *m_inactivo;
    // "&Cliente" as last stored: ticking it anew makes the customer row active.
    bool m_eraCliente = false;
};
