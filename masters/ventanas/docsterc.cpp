/*
 * Shows the stored documents of one third party (m_nit): a header, a grid of item number and
 * title, a navigator, a viewer and the New, Delete and Exit buttons. When the current row changes,
 * that row's stored bytes are written to a temporary file and handed to the viewer. The file is
 * removed again on the next row change, on every reload, on done() and in the destructor.
 * recargue() reopens the list for m_nit and puts the cursor back near the previous row; it runs at
 * construction and from onActivated().
 */
#include "masters/ventanas/docsterc.h"

#include "core/appdir.h"
#include "core/dialogs.h"
#include "data/dataset/tablemodel.h"
#include "data/dm.h"
#include "masters/ventanas/nvodocterc.h"
#include "platform/grid.h"
#include "platform/navigator.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QPdfDocument>
#include <QPushButton>

#include <utility>

Tfdocsterc::Tfdocsterc(Modulos &modulos, QWidget *parent)
    : VentanaDocumento(modulos, parent, QStringLiteral("CDocsterc"))
{
    setWindowTitle(QStringLiteral("Documentos por tercero"));
    // The provider is set and configure() runs before the grid model and the first recargue() need
    // the data set.
    m_datos.setProvider(&ter().Qdocsterc);
    configure();

    auto *layout = new QVBoxLayout(this);
    QFormLayout *cabeza = cabeza_tercero();
    layout->addLayout(cabeza);

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(new dataset::TableModel(
        &m_datos, {{QStringLiteral("TEDO_ITEM"), QStringLiteral("#")}, {QStringLiteral("TEDO_NOMBRE"), QStringLiteral("Titulo")}},
        this));
    // The grid's search waits as long as the session's espera_busqueda says.
    m_grid->setSearchTimeout(modulos.dm.sesion().espera_busqueda);
    m_grid->setFindEnabled(true);
    m_grid->setMaximumHeight(160);
    layout->addWidget(m_grid);
    auto *nav = new Navigator(m_grid, Navigator::First | Navigator::Prior | Navigator::Next |
                                          Navigator::Last | Navigator::Refresh, this);
    connect(nav, &Navigator::refreshRequested, this, [this] { guarded([this] { recargue(); }); });
    layout->addWidget(nav);
    // Grid rows are mapped to data-set rows through sourceRow before fila_cambiada reads the
    // record, since the grid's row order can differ from the data set's.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) { guarded([this, actual] { fila_cambiada(m_grid->sourceRow(actual.row())); }); });

    agregue_visor(layout);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(button(QStringLiteral("F5:Nuevo"), "nuevo", Qt::Key_F5, [this] { nuevo(); }));
    botones->addWidget(button(QStringLiteral("F3:Borrar"), "borrar", Qt::Key_F3, [this] { borre(); }));
    botones->addWidget(button(QStringLiteral("Esc:Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    layout->addLayout(botones);

    // The first load puts the cursor on row 0, which writes and shows that row's document.
    guarded([this] { recargue(); });
    placeLargeWindow(this, 150, 140);
}

// Whatever temporary file is still open is released when the window is destroyed without passing
// through done().
Tfdocsterc::~Tfdocsterc() { suelte_archivo(); }

void Tfdocsterc::suelte_archivo()
{
    // The viewer lets go of the file before it is removed.
    if (m_documento)
        m_documento->close();
    // Only a file this window wrote is removed. Clearing the path makes a second call, as from
    // done() followed by the destructor, do nothing.
    if (!m_archivo.isEmpty())
        QFile::remove(m_archivo);
    m_archivo.clear();
}

void Tfdocsterc::fila_cambiada(int fila)
{
    suelte_archivo();
    // The remembered unreadable file is taken and cleared before the early returns. Moving to a
    // row without a file, or to no row, therefore forgets it.
    const QString ilegible = std::exchange(m_ilegible, QString());
    if (fila < 0 || fila >= m_datos.rowCount())
        return;
    const QByteArray bytes = m_datos.valueAt(fila, m_datos.fieldIndex(QStringLiteral("TEDO_ARCHIVO"))).toBytes();
    if (bytes.isEmpty())
        return;  // a row without a file shows an empty viewer
    // The item number, together with m_nit, goes into the temporary file's name.
    const int item = int(m_datos.valueAt(fila, m_datos.fieldIndex(QStringLiteral("TEDO_ITEM"))).toInt());
    // Without an application directory the file goes to the temporary directory, never the root.
    const QString directorio = ApplicationDirectory::path().isEmpty() ? QDir::tempPath() : ApplicationDirectory::path();
    const QString archivo = ServicioDocumentos::archivo_temporal(directorio, m_nit, item);
    if (!ServicioDocumentos::escriba(archivo, bytes))
        return;
    // The path is kept before the viewer is tried, so the file is removed later even when the
    // viewer cannot show it.
    m_archivo = archivo;
    if (muestre_pdf(archivo))
        return;
    // Said once while the row stays current, not again at each activation that reloads it.
    if (ilegible != archivo)
        Dialogs::current().information(QStringLiteral("El documento guardado no es un archivo PDF que se pueda mostrar."));
    m_ilegible = archivo;
}

void Tfdocsterc::recargue()
{
    // The previous position is read before close(), which empties the model. A grid without a
    // current row starts again at row 0.
    const int anterior = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    suelte_archivo();
    m_datos.close();
    m_datos.setCommandText(ServicioDocumentos::sentencia_lista(m_nit));
    m_datos.open();
    // An empty list selects nothing; the file was already released above.
    if (m_grid->model()->rowCount() > 0) {
        // The previous row is clamped to the new last row. For example, with the cursor on row 4
        // and only 4 rows left after a delete, the cursor goes to row 3.
        const QModelIndex i = m_grid->model()->index(std::min(anterior, m_grid->model()->rowCount() - 1), 0);
        // setCurrentIndex on the index already current would not emit currentRowChanged. That
        // row's file, just released, is written again by calling fila_cambiada directly.
        if (i == m_grid->currentIndex())
            fila_cambiada(m_grid->sourceRow(i.row()));
        else
            m_grid->setCurrentIndex(i);
    }
}

void Tfdocsterc::onActivated() { recargue(); }

void Tfdocsterc::nuevo()
{
    // The new-document window reads the third party from the nit_actual slot, so it must be set
    // before that window is built.
    traspaso().ponga(Traspaso::Ranura::nit_actual, m_nit);
    openOther(new Tfnvodocterc(m_modulos));
}

void Tfdocsterc::borre()
{
    // A user without the right to delete third parties gets no deletion, and the window closes.
    if (!m_dm.exija_acceso(Derecho::BorrarTerceros)) {
        close();
        return;
    }
    const int fila = m_grid->currentSourceRow();
    if (fila < 0)
        return;
    // The title and item are read before the question, because the dialog could let the current
    // row change.
    const QString titulo = m_datos.valueAt(fila, m_datos.fieldIndex(QStringLiteral("TEDO_NOMBRE"))).toString();
    const int item = int(m_datos.valueAt(fila, m_datos.fieldIndex(QStringLiteral("TEDO_ITEM"))).toInt());
    if (!Dialogs::current().askYesNo(QStringLiteral("Desea borrar definitivamente el documento ") + titulo +
                                     QStringLiteral("?")))
        return;
    // After the deletion the list is reloaded, and the cursor stays on the same row number or on
    // the new last row.
    m_servicio.borre(m_nit, item);
    recargue();
}

void Tfdocsterc::done(int result)
{
    // The file is released and the data set closed before the base class finishes closing the
    // window.
    suelte_archivo();
    m_datos.close();
    VentanaDocumento::done(result);
}
