/*
 * Declares the window that registers one new document for a third party. It holds a title field, a
 * PDF document with its view, a dataset, and a ServicioDocumentos built on the same data module.
 */
#pragma once

#include "masters/comun.h"
#include "masters/documentosservicio.h"

#include <QBuffer>

class QLineEdit;
class QPdfDocument;
class QPdfView;

// "Registrar documento del tercero": one new PDF document of the third party named by nit_actual.
class Tfnvodocterc : public VentanaMaestra {
    Q_OBJECT
public:
    Tfnvodocterc(Tfdm &dm, QWidget *parent = nullptr);

    QString nit() const { return m_nit; }
    QLineEdit *titulo() const { return m_titulo; }
    QPdfDocument *documento() const { return m_documento; }
    dataset::ClientDataSet &datos() { return m_datos; }

    void elija_archivo();
    void cargue_archivo(const QString &ruta);
    void grabe();
    void cancele();
    void done(int result) override;

private:
    ServicioDocumentos m_servicio;
    dataset::ClientDataSet m_datos;
    QString m_nit;
    QLineEdit *m_titulo;
    QPdfDocument *m_documento;
    QPdfView *m_visor;
    // The QBuffer is held by value, so it lives exactly as long as the window and needs no parent.
    QBuffer m_bytes;
};
