#pragma once

#include "masters/documentosservicio.h"
#include "platform/masterwindow.h"

class QBoxLayout;
class QFormLayout;
class QPdfDocument;
class QPdfView;

// What the documents list and the new-document window share: the third party named by
// nit_actual, shown read-only at the top, its documents' data set and a PDF viewer.
class VentanaDocumento : public MasterWindow {
    Q_OBJECT
public:
    QString nit() const { return m_nit; }
    QPdfDocument *documento() const { return m_documento; }
    dataset::ClientDataSet &datos() { return m_datos; }

protected:
    // Takes the third party out of nit_actual.
    VentanaDocumento(Modulos &modulos, QWidget *parent, const QString &nombreDatos);
    // "NIT:" and "Nombre:" of the third party, read-only; the caller adds its own rows.
    QFormLayout *cabeza_tercero();
    // The viewer, taking the free height of `layout`.
    void agregue_visor(QBoxLayout *layout);
    // Shows the file in the viewer; false, the viewer left empty, when it is no PDF the viewer can
    // show (damaged, cut short, without pages, another kind of file, protected by a password).
    bool muestre_pdf(const QString &archivo);

    ServicioDocumentos m_servicio;
    dataset::ClientDataSet m_datos;
    QString m_nit;
    QPdfDocument *m_documento = nullptr;
    QPdfView *m_visor = nullptr;
};
