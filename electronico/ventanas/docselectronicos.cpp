/*
 * A window that lists the queue's electronic documents and their notes, with the service's full
 * message for the current row below the table. ModeloDocumentos holds a copy of the rows
 * Cola::filas returns and shows them in seven columns; actualice reloads that copy and restores
 * the selection. The function keys act on the current row through a short-lived Cola of the row's
 * class: they resend it, annul it with a note, send it to the test set, show its XML or print it.
 * The actions that change a document reload the list afterwards, because the model keeps no link
 * to the database.
 */
#include "electronico/ventanas/docselectronicos.h"

#include "data/dm.h"
#include "electronico/configuracion.h"
#include "electronico/ventanas/emisionventas.h"
#include "core/dialogs.h"
#include "core/guard.h"
#include "print/impresiondocumentos.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The titles follow the order data() switches on, and columnCount takes this list's size.
const QStringList kTitulos = {QStringLiteral("Número"), QStringLiteral("Emitido"), QStringLiteral("Estado"),
                              QStringLiteral("Intentos"), QStringLiteral("Último intento"),
                              QStringLiteral("Mensaje de la DIAN"), QStringLiteral("CUDE")};

// An invalid time gives an empty string, so a document never tried shows a blank last-attempt
// cell.
QString momento(const QDateTime &t) { return t.isValid() ? t.toString(u"yyyy/MM/dd HH:mm:ss") : QString(); }

} // namespace

void ModeloDocumentos::cargue(std::vector<electronico::Fila> filas)
{
    // This is a full reset, so the pointers fila() handed out before it are no longer valid.
    beginResetModel();
    m_filas = std::move(filas);
    endResetModel();
}

const electronico::Fila *ModeloDocumentos::fila(int row) const
{
    // Any row outside the list, including -1 from an invalid index, gives nullptr, so callers test
    // the pointer.
    return row >= 0 && row < int(m_filas.size()) ? &m_filas[std::size_t(row)] : nullptr;
}

// The model is a flat table, so a valid parent has no rows.
int ModeloDocumentos::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_filas.size()); }

int ModeloDocumentos::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(kTitulos.size()); }

QVariant ModeloDocumentos::data(const QModelIndex &index, int role) const
{
    const electronico::Fila *f = fila(index.row());
    // Both display and tooltip are answered; every other role gets an empty value.
    if (!f || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    switch (index.column()) {
    case 0: return f->numero;
    case 1: return momento(f->emision);
    case 2: return f->estado;
    case 3: return f->intentos;
    case 4: return momento(f->ultimo);
    // The cell shows only the first line, while the tooltip gives the whole text: "a\nb" shows
    // "a".
    case 5: return role == Qt::DisplayRole ? f->respuesta.section(u'\n', 0, 0) : f->respuesta;
    case 6: return f->cude;
    }
    return {};
}

QVariant ModeloDocumentos::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return kTitulos.value(section);
    return {};
}

Tfdocselectronicos::Tfdocselectronicos(Tfdm &dm, QWidget *parent) : ChildWindow(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Documentos electrónicos"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    m_tabla = new QTableView(this);
    m_tabla->setModel(&m_modelo);
    m_tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabla->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table instead of moving between cells, so the message and the buttons can be
    // reached by keyboard.
    m_tabla->setTabKeyNavigation(false);
    layout->addWidget(m_tabla, 1);
    // The first line of a message fits a cell; the owner reads all of it here.
    m_mensaje = new QPlainTextEdit(this);
    m_mensaje->setObjectName(QStringLiteral("mensaje"));
    m_mensaje->setReadOnly(true);
    m_mensaje->setTabChangesFocus(true);
    // The height fits five text lines plus a small margin.
    m_mensaje->setFixedHeight(m_mensaje->fontMetrics().lineSpacing() * 5 + 12);
    layout->addWidget(m_mensaje);
    // The message panel follows both a change of row and a reload of the model.
    connect(m_tabla->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { muestre_mensaje(); });
    connect(&m_modelo, &QAbstractItemModel::modelReset, this, [this] { muestre_mensaje(); });
    auto *botones = new QHBoxLayout;
    const auto boton = [this, botones](const QString &texto, Qt::Key tecla, std::function<void()> accion) {
        botones->addWidget(button(texto, "", tecla, std::move(accion)));
    };
    boton(QStringLiteral("F4: Anular con nota"), Qt::Key_F4, [this] { anule(); });
    boton(QStringLiteral("F5: Reenviar"), Qt::Key_F5, [this] { reenvie(); });
    boton(QStringLiteral("F6: Ver XML"), Qt::Key_F6, [this] { vea_xml(); });
    boton(QStringLiteral("F7: Ver impreso"), Qt::Key_F7, [this] { vea_impreso(); });
    boton(QStringLiteral("F8: Set de pruebas"), Qt::Key_F8, [this] { envie_set_pruebas(); });
    boton(QStringLiteral("F9: Actualizar"), Qt::Key_F9, [this] { actualice(); });
    boton(QStringLiteral("Esc: Salir"), Qt::Key_Escape, [this] { close(); });
    layout->addLayout(botones);
    guard([this] { actualice(); })();
}

QSize Tfdocselectronicos::sizeHint() const
{
    // Every column as wide as it was fitted, and six to twenty rows.
    const QHeaderView *columnas = m_tabla->horizontalHeader();
    // The width adds the row header, both frames and the vertical scroll bar to the sum of the
    // columns.
    int ancho = m_tabla->verticalHeader()->sizeHint().width() + 2 * m_tabla->frameWidth() +
                m_tabla->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_modelo.columnCount(); ++c)
        ancho += m_tabla->columnWidth(c);
    // For example, 3 rows ask for the height of 6, and 40 rows for the height of 20, beyond which
    // the table scrolls.
    const int filas = std::clamp(m_modelo.rowCount(), 6, 20);
    const int alto = columnas->sizeHint().height() + filas * m_tabla->verticalHeader()->defaultSectionSize() +
                     2 * m_tabla->frameWidth() + m_tabla->horizontalScrollBar()->sizeHint().height();
    // resto is what the window adds around the table (message panel, buttons, margins), so it is
    // added back to the table's estimate.
    const QSize resto = ChildWindow::sizeHint() - m_tabla->sizeHint();
    return QSize(std::max(ChildWindow::sizeHint().width(), ancho + resto.width()), alto + resto.height());
}

QMdiSubWindow *Tfdocselectronicos::openIn(QMdiArea *workspace)
{
    // The workspace's visible size is taken before opening, so that it bounds the new window.
    const QSize espacio = workspace->viewport()->size();
    QMdiSubWindow *frame = ChildWindow::openIn(workspace);
    // The CUDE, last, is a long hash whose start tells documents apart (F6 shows it whole); it
    // takes what room is left.
    m_tabla->resizeColumnsToContents();
    for (int c = 0; c < m_modelo.columnCount(); ++c)
        m_tabla->setColumnWidth(c, std::min(m_tabla->columnWidth(c), c == m_modelo.columnCount() - 1 ? 200 : 420));
    // marco is what the subwindow adds around the widget, its border and title bar.
    const QSize marco = frame->size() - size();
    frame->resize((sizeHint() + marco).boundedTo(espacio));
    m_tabla->setFocus();
    return frame;
}

void Tfdocselectronicos::muestre_mensaje()
{
    const electronico::Fila *f = actual();
    m_mensaje->setPlainText(f ? f->respuesta : QString());
}

const electronico::Fila *Tfdocselectronicos::actual() const { return m_modelo.fila(m_tabla->currentIndex().row()); }

void Tfdocselectronicos::actualice()
{
    // The current row's invoice and class are noted before the reload drops the row. 0 means
    // nothing was selected, and the first row is chosen then.
    const qint64 antes = actual() ? actual()->factura : 0;
    const electronico::Clase clase = actual() ? actual()->clase : electronico::Clase::Documento;
    m_modelo.cargue(electronico::Cola(m_dm).filas());
    for (int r = 0; r < m_modelo.rowCount(); ++r)
        if ((m_modelo.fila(r)->factura == antes && m_modelo.fila(r)->clase == clase) || (antes == 0 && r == 0)) {
            m_tabla->setCurrentIndex(m_modelo.index(r, 0));
            break;
        }
}

bool Tfdocselectronicos::puede_reenviarse(const electronico::Fila &f) const
{
    // An accepted document, or one awaiting the test set's verdict, is not sent again, and the
    // owner is told why.
    if (f.estado == electronico::kAceptado)
        Dialogs::current().information(QStringLiteral("La DIAN ya aceptó el documento ") + f.numero + u'.');
    else if (f.estado == electronico::kEnValidacion)
        Dialogs::current().information(QStringLiteral("El documento ") + f.numero +
                                       QStringLiteral(" está en validación en el set de pruebas de la DIAN."));
    else
        return true;
    return false;
}

void Tfdocselectronicos::reenvie()
{
    const electronico::Fila *f = actual();
    if (!f || !puede_reenviarse(*f))
        return;
    // m_reloj, when set, gives the moment of the resend; otherwise the current time is used.
    const QDateTime ahora = m_reloj ? m_reloj() : QDateTime::currentDateTime();
    // A Cola of the row's class, so a note is resent through the notes queue.
    if (electronico::Cola(m_dm, m_reloj, f->clase).reenvie(f->factura, electronico::Configuracion::lea(m_dm), ahora))
        Dialogs::current().information(QStringLiteral("El documento ") + f->numero +
                                       QStringLiteral(" se enviará de nuevo a la DIAN."));
    actualice();
}

void Tfdocselectronicos::anule()
{
    const electronico::Fila *f = actual();
    if (!f)
        return;
    // The supervisor's right, the one of the cash closing.
    if (!m_dm.valide_acceso(Derecho::CierreCaja)) {
        Dialogs::current().information(QStringLiteral("Anular una factura con nota de ajuste requiere la autorización "
                                                      "del supervisor."));
        return;
    }
    // Notes cannot be annulled; only an invoice's document can be.
    if (f->clase != electronico::Clase::Documento) {
        Dialogs::current().information(QStringLiteral("Escoja el documento de la factura que va a anular."));
        return;
    }
    const std::optional<QString> motivo =
        Dialogs::current().askText(QStringLiteral("Motivo de la anulación de la factura ") + f->numero + u':',
                                   QStringLiteral("Anular con nota de ajuste"));
    if (!motivo)
        return;
    // Copies are kept because f points into the model, which actualice reloads below.
    const QString numero = f->numero;
    const qint64 factura = f->factura;
    // An empty string means the note was made; any other text is the reason, and it is shown as
    // is.
    const QString error = electronico::Cola(m_dm, m_reloj, electronico::Clase::Nota)
                              .anule(f->factura, *motivo, electronico::Configuracion::lea(m_dm),
                                     m_reloj ? m_reloj() : QDateTime::currentDateTime());
    Dialogs::current().information(error.isEmpty() ? QStringLiteral("La factura ") + numero +
                                                         QStringLiteral(" quedó anulada; su nota de ajuste se enviará a la DIAN.")
                                                   : error);
    actualice();
    // The note goes on paper like an invoice; one that could not be built waits for the owner's
    // resend, and F7 prints it then.
    if (error.isEmpty())
        imprima(factura, electronico::Clase::Nota, QString());
}

void Tfdocselectronicos::envie_set_pruebas()
{
    const electronico::Fila *f = actual();
    if (!f)
        return;
    const electronico::Configuracion config = electronico::Configuracion::lea(m_dm);
    // The configuration's environment must be "2", where the test set exists.
    if (config.ambiente != QLatin1String("2")) {
        Dialogs::current().information(
            QStringLiteral("El set de pruebas solo existe en el ambiente de habilitación (\"%1\" 2).")
                .arg(llaves::Ambiente.texto_nombre()));
        return;
    }
    if (config.set_pruebas.isEmpty()) {
        Dialogs::current().information(
            QStringLiteral("Falta el \"%1\" que dio la DIAN en la configuración.").arg(llaves::SetPruebas.texto_nombre()));
        return;
    }
    // Only invoices with the test set's prefix are accepted for it.
    if (!electronico::Cola(m_dm).del_set(f->factura, config)) {
        Dialogs::current().information(QStringLiteral("El set de pruebas solo recibe las facturas del prefijo del set "
                                                      "(\"%1\"), con su propia resolución.")
                                           .arg(llaves::PrefijoSetPruebas.texto_nombre()));
        return;
    }
    if (!puede_reenviarse(*f))
        return;
    // The final true makes this resend go to the test set, as the message after it says.
    if (electronico::Cola(m_dm, m_reloj, f->clase).reenvie(f->factura, config, m_reloj ? m_reloj() : QDateTime::currentDateTime(), true))
        Dialogs::current().information(QStringLiteral("El documento ") + f->numero +
                                       QStringLiteral(" se enviará al set de pruebas de la DIAN."));
    actualice();
}

void Tfdocselectronicos::vea_xml()
{
    const electronico::Fila *f = actual();
    if (!f)
        return;
    // The Cola is of the row's class, so a note's XML is read from the notes queue.
    electronico::Cola cola(m_dm, m_reloj, f->clase);
    std::optional<electronico::Fila> completa = cola.fila(f->factura);
    // A document the sender has not signed yet is signed to be shown.
    if (completa && completa->xml.isEmpty())
        cola.firme(*completa, electronico::Configuracion::lea(m_dm));
    auto *ventana = new ChildWindow(this);
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->setWindowTitle(QStringLiteral("Documento electrónico ") + f->numero);
    auto *texto = new QPlainTextEdit(ventana);
    texto->setObjectName(QStringLiteral("xml"));
    texto->setReadOnly(true);
    // The signed XML is shown when it exists; otherwise the row's message is shown.
    texto->setPlainText(completa && !completa->xml.isEmpty() ? QString::fromUtf8(completa->xml) : completa->respuesta);
    (new QVBoxLayout(ventana))->addWidget(texto);
    // Esc closes the XML window, just as it closes this one.
    ventana->setKeyHandler(QKeyCombination(Qt::Key_Escape), [ventana] { ventana->close(); });
    ventana->resize(800, 500);
    ventana->show();
}

void Tfdocselectronicos::vea_impreso()
{
    if (const electronico::Fila *f = actual())
        imprima(f->factura, f->clase, f->numero);
}

void Tfdocselectronicos::imprima(qint64 factura, electronico::Clase clase, const QString &numero)
{
    ImpresionDocumentos impresion(m_dm, m_dm.sesion(), this);
    electronico::enlace_impresion(impresion, m_dm);
    // A note prints by its invoice id alone. An invoice also takes the number shown, which anule
    // passes empty only for notes.
    if (clase == electronico::Clase::Nota)
        impresion.imprima_nota(int(factura));
    else
        impresion.imprima_factura(int(factura), numero);
}
