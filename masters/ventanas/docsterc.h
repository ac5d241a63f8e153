#pragma once

#include "masters/ventanas/ventanadocumento.h"

class Grid;

// "Documentos por tercero": the PDF documents of the third party named by nit_actual.
class Tfdocsterc : public VentanaDocumento {
    Q_OBJECT
public:
    Tfdocsterc(Modulos &modulos, QWidget *parent = nullptr);
    ~Tfdocsterc() override;

    Grid *grid() const { return m_grid; }
    // The temporary file of the current row, empty when the row has no file.
    QString archivo_actual() const { return m_archivo; }

    void onActivated() override;
    void recargue();
    void nuevo();
    void borre();
    void done(int result) override;

private:
    void fila_cambiada(int fila);
    void suelte_archivo();

    QString m_archivo;
    QString m_ilegible;  // the file of the current row when the viewer could not show it
    Grid *m_grid;
};
