/*
 * Builds the parts shared by the document windows. The constructor reads the third party's NIT
 * once, cabeza_tercero shows it with its name, and agregue_visor creates the PDF document and
 * viewer that muestre_pdf later loads.
 */
#include "masters/ventanas/ventanadocumento.h"

#include "services/dmter.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>

VentanaDocumento::VentanaDocumento(Modulos &modulos, QWidget *parent, const QString &nombreDatos)
    : MasterWindow(modulos, parent), m_servicio(modulos.dm), m_datos(nombreDatos, this)
{
    m_datos.setObjectName(nombreDatos);
    // The NIT is read once, here, so every header built later shows this same value.
    m_nit = traspaso().tome(Traspaso::Ranura::nit_actual);
}

QFormLayout *VentanaDocumento::cabeza_tercero()
{
    auto *cabeza = new QFormLayout;
    auto *nit = new QLineEdit(m_nit, this);
    nit->setObjectName(QStringLiteral("nit"));
    nit->setReadOnly(true);
    auto *nombre = new QLineEdit(this);
    nombre->setObjectName(QStringLiteral("nombre"));
    nombre->setReadOnly(true);
    // The name is looked up once, when the header is built, from the NIT taken in the constructor.
    guarded([this, nombre] { nombre->setText(ter().nom_tercero(m_nit)); });
    cabeza->addRow(QStringLiteral("NIT:"), nit);
    cabeza->addRow(QStringLiteral("Nombre:"), nombre);
    return cabeza;
}

void VentanaDocumento::agregue_visor(QBoxLayout *layout)
{
    // m_documento stays null until this runs, so muestre_pdf must only be called after it.
    m_documento = new QPdfDocument(this);
    m_visor = new QPdfView(this);
    m_visor->setObjectName(QStringLiteral("visor"));
    m_visor->setDocument(m_documento);
    m_visor->setPageMode(QPdfView::PageMode::MultiPage);
    layout->addWidget(m_visor, 1);
}

bool VentanaDocumento::muestre_pdf(const QString &archivo)
{
    // A file that loads without error but has no pages also counts as a failure.
    if (m_documento->load(archivo) == QPdfDocument::Error::None && m_documento->pageCount() > 0)
        return true;
    // Closing clears any earlier file, so a failed load leaves the viewer empty.
    m_documento->close();
    return false;
}
