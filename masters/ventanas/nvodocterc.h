#pragma once

#include "masters/ventanas/ventanadocumento.h"

class QLineEdit;

// "Registrar documento del tercero": one new PDF document of the third party named by nit_actual.
class Tfnvodocterc : public VentanaDocumento {
    Q_OBJECT
public:
    Tfnvodocterc(Modulos &modulos, QWidget *parent = nullptr);

    QLineEdit *titulo() const { return m_titulo; }

    void elija_archivo();
    void cargue_archivo(const QString &ruta);
    void grabe();
    void cancele();
    void done(int result) override;

private:
    QLineEdit *m_titulo;
};
