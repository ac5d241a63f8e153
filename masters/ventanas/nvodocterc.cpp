/*
 * Registers a PDF document for the third party `m_nit`. The data set is opened with that third
 * party's documents query, and one new row is inserted carrying the NIT and the next item number.
 * A chosen file is shown in the viewer and its bytes are stored only if it displays. Saving sets
 * the title, posts and applies, and `done` discards anything left pending.
 */
#include "masters/ventanas/nvodocterc.h"

#include "data/dm.h"
#include "data/sqltext.h"
#include "core/dialogs.h"
#include "services/fuentes.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>

Tfnvodocterc::Tfnvodocterc(Modulos &modulos, QWidget *parent)
    : VentanaDocumento(modulos, parent, QStringLiteral("CNvodocterc"))
{
    setWindowTitle(QStringLiteral("Registrar documento del tercero"));
    // Bound with an empty statement; the constructor sets the real one below before opening.
    fuentes::enlace(m_datos, ter().TDocsterc, QString());
    configure();

    auto *layout = new QVBoxLayout(this);
    QFormLayout *cabeza = cabeza_tercero();
    auto *filaTitulo = new QHBoxLayout;
    m_titulo = new QLineEdit(this);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    m_titulo->setMaxLength(255);
    filaTitulo->addWidget(m_titulo, 1);
    auto *archivo = new QPushButton(QStringLiteral("..."), this);
    archivo->setObjectName(QStringLiteral("archivo"));
    archivo->setFocusPolicy(Qt::NoFocus);
    connect(archivo, &QPushButton::clicked, this, [this] { guarded([this] { elija_archivo(); }); });
    filaTitulo->addWidget(archivo);
    cabeza->addRow(QStringLiteral("Título doc.:"), filaTitulo);
    layout->addLayout(cabeza);

    agregue_visor(layout);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(button(QStringLiteral("F2:Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); }));
    botones->addWidget(button(QStringLiteral("Esc:Cancela"), "cancela", Qt::Key_Escape, [this] { cancele(); }));
    layout->addLayout(botones);

    guarded([this] {
        // The NIT is quoted as SQL text into the `NIT` parameter of the documents query.
        m_datos.setCommandText(
            fuentes::con_parametro(Tfdmter::sql_documentos_tercero, QStringLiteral("NIT"), sqltext::text(m_nit)));
        m_datos.open();
        m_datos.insert();
        m_datos.setValue(QStringLiteral("TERC_NIT"), m_nit);
        // Each document of a third party gets its own item, so that deleting one and its
        // temporary file name never touch another.
        m_datos.setValue(QStringLiteral("TEDO_ITEM"), qint64(m_servicio.siguiente_item(m_nit)));
    });
    placeLargeWindow(this, 130, 140);
}

void Tfnvodocterc::elija_archivo()
{
    FileDialogRequest pedido;
    pedido.caption = QStringLiteral("Abrir");
    pedido.filters = {QStringLiteral("Archivo Adobe PDF (*.pdf)")};
    const FileChoice elegido = Dialogs::current().openFile(pedido);
    if (elegido.accepted())
        cargue_archivo(elegido.path);
}

void Tfnvodocterc::cargue_archivo(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogs::current().error(QStringLiteral("No se pudo leer el archivo ") + ruta);
        return;
    }
    // The bytes are read first but stored only after the viewer shows the file. A file it cannot
    // show clears `TEDO_ARCHIVO`, so an earlier choice is not saved with it.
    const QByteArray bytes = f.readAll();
    // Only a document the viewer can show is taken: the documents window shows what is stored.
    if (!muestre_pdf(ruta)) {
        Dialogs::current().information(QStringLiteral("El archivo ") + ruta +
                                       QStringLiteral(" no es un archivo PDF que se pueda mostrar."));
        m_datos.setValue(QStringLiteral("TEDO_ARCHIVO"), db::Value());
        return;
    }
    m_datos.setValue(QStringLiteral("TEDO_ARCHIVO"), bytes);
}

void Tfnvodocterc::grabe()
{
    // An empty title is stored as null; the title is not trimmed.
    m_datos.setValue(QStringLiteral("TEDO_NOMBRE"), m_titulo->text().isEmpty() ? db::Value() : db::Value(m_titulo->text()));
    guarded([this] {
        if (m_datos.post())
            m_datos.applyUpdates();
    });
    // The window closes whether or not the save went through.
    close();
}

void Tfnvodocterc::cancele() { close(); }

void Tfnvodocterc::done(int result)
{
    // Closes the viewer's document, then discards the inserted row and any pending updates before
    // the base class finishes.
    m_documento->close();
    m_datos.cancel();
    m_datos.cancelUpdates();
    m_datos.close();
    VentanaDocumento::done(result);
}
