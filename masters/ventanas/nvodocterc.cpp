#include "masters/ventanas/nvodocterc.h"

#include "data/dm.h"
#include "data/sqltext.h"
#include "core/dialogs.h"
#include "services/componentes.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>

Tfnvodocterc::Tfnvodocterc(Tfdm &dm, QWidget *parent)
    : VentanaDocumento(dm, parent, QStringLiteral("CNvodocterc"))
{
    setWindowTitle(QStringLiteral("Registrar documento del tercero"));
    componentes::enlace(m_datos, ter().TDocsterc, QString());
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
    boton(botones, QStringLiteral("F2:Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); });
    boton(botones, QStringLiteral("Esc:Cancela"), "cancela", Qt::Key_Escape, [this] { cancele(); });
    layout->addLayout(botones);

    guarded([this] {
        m_datos.setCommandText(componentes::con_parametro(
            QStringLiteral("SELECT * FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = :NIT"), QStringLiteral("NIT"),
            sqltext::text(m_nit)));
        m_datos.open();
        m_datos.insert();
        m_datos.setValue(QStringLiteral("TERC_NIT"), m_nit);
        // Each document of a third party gets its own item, so that deleting one and its
        // temporary file name never touch another.
        m_datos.setValue(QStringLiteral("TEDO_ITEM"), qint64(m_servicio.siguiente_item(m_nit)));
    });
    coloque_ventana_grande(this, 130, 140);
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
    const QByteArray bytes = f.readAll();
    m_datos.setValue(QStringLiteral("TEDO_ARCHIVO"), bytes);
    m_documento->close();
    m_bytes.close();
    m_bytes.setData(bytes);
    m_bytes.open(QIODevice::ReadOnly);
    m_documento->load(&m_bytes);
}

void Tfnvodocterc::grabe()
{
    m_datos.setValue(QStringLiteral("TEDO_NOMBRE"), m_titulo->text().isEmpty() ? db::Value() : db::Value(m_titulo->text()));
    guarded([this] {
        if (m_datos.post())
            m_datos.applyUpdates();
    });
    close();
}

void Tfnvodocterc::cancele() { close(); }

void Tfnvodocterc::done(int result)
{
    m_documento->close();
    m_datos.cancel();
    m_datos.cancelUpdates();
    m_datos.close();
    VentanaDocumento::done(result);
}
