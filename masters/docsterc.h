#pragma once

#include "masters/comun.h"
#include "masters/documentosservicio.h"

class Grid;
class QLineEdit;
class QPdfDocument;
class QPdfView;

// Places a window of the third-party documents and the customer search: offset by the open child
// windows and sized to the main window's client area less the offsets and a margin.
void coloque_ventana_grande(ChildWindow *ventana, int margenAlto, int margenAncho);

// "Documentos por tercero": the PDF documents of the third party named by nit_actual.
class Tfdocsterc : public VentanaMaestra {
    Q_OBJECT
public:
    Tfdocsterc(Tfdm &dm, QWidget *parent = nullptr);
    ~Tfdocsterc() override;

    QString nit() const { return m_nit; }
    Grid *grid() const { return m_grid; }
    QPdfDocument *documento() const { return m_documento; }
    dataset::ClientDataSet &datos() { return m_datos; }
    // The temporary file of the current row, empty when the row has no file.
    QString archivo_actual() const { return m_archivo; }

    void activar() override;
    void recargue();
    void nuevo();
    void borre();
    void done(int result) override;

private:
    void fila_cambiada(int fila);
    void suelte_archivo();

    ServicioDocumentos m_servicio;
    dataset::ClientDataSet m_datos;
    QString m_nit;
    QString m_archivo;
    Grid *m_grid;
    QPdfDocument *m_documento;
    QPdfView *m_visor;
};
