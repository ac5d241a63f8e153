/*
 * Shows a page document one page at a time as a zoomed image inside a scroll area, and can print
 * it or load it from a snapshot file. Navigation comes from toolbar actions, the page and zoom
 * fields, and keys. Keys pass through handleKey first, both from the event filters on the fields
 * and scroll area and from the dialog's own key handler. goToPage, setZoom and setDocument all end
 * in render, which redraws the current page and updates the page field and status bar. Pages are
 * counted from 0 internally and shown from 1.
 */
#include "print/ventanas/mypreview.h"

#include "data/configuration.h"
#include "core/dialogs.h"
#include "core/guard.h"
#include "print/renderers.h"
#include "print/ventanas/printerrenderer.h"
#include "print/reportjob.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

TFormMyPreview::TFormMyPreview(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Vista preliminar"));
    resize(615, 450);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_open = m_toolBar->addAction(QStringLiteral("Abrir"));
    m_open->setToolTip(QStringLiteral("Abrir una vista previa guardada"));
    m_print = m_toolBar->addAction(QStringLiteral("Imprimir reporte"));
    m_toolBar->addSeparator();
    m_first = m_toolBar->addAction(QStringLiteral("Primera página"));
    m_previous = m_toolBar->addAction(QStringLiteral("Página anterior"));
    m_next = m_toolBar->addAction(QStringLiteral("Página siguiente"));
    m_last = m_toolBar->addAction(QStringLiteral("Ultima página"));
    m_toolBar->addWidget(new QLabel(QStringLiteral(" Pág. "), m_toolBar));
    m_pageField = new QLineEdit(m_toolBar);
    m_pageField->setMaximumWidth(50);
    m_toolBar->addWidget(m_pageField);
    m_pageCount = new QLabel(QStringLiteral("de 0"), m_toolBar);
    m_toolBar->addWidget(m_pageCount);
    m_toolBar->addSeparator();
    m_zoomIn = m_toolBar->addAction(QStringLiteral("Aumentar zoom"));
    m_zoomOut = m_toolBar->addAction(QStringLiteral("Disminuir zoom"));
    m_toolBar->addWidget(new QLabel(QStringLiteral(" Zoom: "), m_toolBar));
    m_zoomField = new QComboBox(m_toolBar);
    m_zoomField->setEditable(true);
    // The list offers 10% to 100%, although the buttons can zoom up to 400%.
    for (int z = 10; z <= 100; z += 10)
        m_zoomField->addItem(QStringLiteral("%1%").arg(z));
    m_toolBar->addWidget(m_zoomField);
    m_toolBar->addSeparator();
    m_close = m_toolBar->addAction(QStringLiteral("Cerrar"));
    layout->addWidget(m_toolBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view = new QLabel;
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);
    m_status = new QStatusBar(this);
    layout->addWidget(m_status);

    connect(m_open, &QAction::triggered, this, &TFormMyPreview::openStored);
    connect(m_print, &QAction::triggered, this, &TFormMyPreview::printDocument);
    connect(m_first, &QAction::triggered, this, [this] { goToPage(0); });
    connect(m_previous, &QAction::triggered, this, [this] { goToPage(m_page - 1); });
    connect(m_next, &QAction::triggered, this, [this] { goToPage(m_page + 1); });
    connect(m_last, &QAction::triggered, this, [this] { goToPage(pageCount() - 1); });
    connect(m_zoomIn, &QAction::triggered, this, &TFormMyPreview::zoomIn);
    connect(m_zoomOut, &QAction::triggered, this, &TFormMyPreview::zoomOut);
    connect(m_close, &QAction::triggered, this, &TFormMyPreview::reject);
    connect(m_pageField, &QLineEdit::editingFinished, this, &TFormMyPreview::pageFieldEdited);
    connect(m_zoomField->lineEdit(), &QLineEdit::editingFinished, this, &TFormMyPreview::zoomFieldEdited);
    // Picking an entry from the list applies it at once, without waiting for editing to finish.
    connect(m_zoomField, &QComboBox::activated, this, [this] { zoomFieldEdited(); });

    // The window sees every key before its fields.
    m_pageField->installEventFilter(this);
    m_zoomField->installEventFilter(this);
    m_zoomField->lineEdit()->installEventFilter(this);
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    // Renders the empty document once, so the fields start in their empty state.
    setZoom(100);
}

QString TFormMyPreview::acceptedCharacters() { return QStringLiteral("eEwWfFnNpP+-01234567890.\r\b"); }

void TFormMyPreview::setDocument(const PageDocument &document)
{
    m_doc = document;
    // A new document always opens on its first page.
    m_page = 0;
    m_pageCount->setText(QStringLiteral("de ") + QString::number(pageCount()));
    render();
}

bool TFormMyPreview::openFile(const QString &path)
{
    PageDocument doc;
    QString error;
    if (!render::readNdr(path, doc, &error)) {
        Dialogs::current().error(error);
        return false;
    }
    setDocument(doc);
    // For example, opening "/tmp/ventas.ndr" gives the title "<application> - [ ventas.ndr ]".
    setWindowTitle(QApplication::applicationName() + QStringLiteral(" - [ ") + QFileInfo(path).fileName() +
                   QStringLiteral(" ]"));
    return true;
}

void TFormMyPreview::openStored()
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Abrir");
    request.filters = QStringList{QStringLiteral("Vista previa de reportes (*.ndr)")};
    request.confirmOverwrite = false;
    const FileChoice choice = Dialogs::current().openFile(request);
    if (choice.accepted())
        openFile(choice.path);
}

void TFormMyPreview::printDocument()
{
    if (ReportJob::installedPrinters().isEmpty()) {
        Dialogs::current().warning(ReportJob::noPrinterMessage());
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    // The range is never below 1 to 1, even for an empty document.
    printer.setFromTo(1, qMax(1, pageCount()));
    if (!Dialogs::current().choosePrinter(printer))
        return;
    QString error;
    // The whole document prints, whatever range the dialog shows.
    if (!render::printer(m_doc, printer, &error))
        Dialogs::current().error(error);
}

void TFormMyPreview::goToPage(int page, bool showBottom)
{
    // An empty document has no page to go to, so the call is a no-op.
    if (pageCount() == 0)
        return;
    // Out-of-range requests stop at the ends. For example, with 5 pages, -1 goes to 0 and 9 goes
    // to 4.
    page = qBound(0, page, pageCount() - 1);
    const bool changed = page != m_page;
    m_page = page;
    // Re-rendering happens only on a real change, but the scroll position and field are reset
    // every time.
    if (changed)
        render();
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // showBottom lets backward scrolling continue from the foot of the previous page.
    bar->setValue(showBottom ? bar->maximum() : bar->minimum());
    m_pageField->setText(QString::number(m_page + 1));
}

void TFormMyPreview::setZoom(int percent)
{
    // Zoom always stays between 10% and 400%, whatever the caller asks for.
    m_zoom = qBound(10, percent, 400);
    m_zoomField->setEditText(QStringLiteral("%1%").arg(m_zoom));
    render();
}

void TFormMyPreview::zoomIn() { setZoom(m_zoom + m_zoomStep); }

void TFormMyPreview::zoomOut()
{
    // At 10% nothing happens. Otherwise setZoom clamps any step below the floor back to 10.
    if (m_zoom > 10)
        setZoom(m_zoom - m_zoomStep);
}

void TFormMyPreview::render()
{
    const QImage image = render::pageImage(m_doc, m_page, m_zoom / 100.0);
    m_view->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget, so the label is sized to the image to make the
    // scroll bars match the page.
    m_view->resize(image.size());
    m_pageField->setText(pageCount() ? QString::number(m_page + 1) : QString());
    m_status->showMessage(pageCount() ? QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(pageCount()) : QString());
}

void TFormMyPreview::pageFieldEdited()
{
    // The field is 1-based. For example, typing 3 asks for page index 2, and goToPage clamps it.
    const QString typed = m_pageField->text().trimmed();
    // Text that is not a page number reaches the central handler; the field shows the page again.
    if (!guarded([&] { goToPage(toInteger(typed) - 1); }))
        m_pageField->setText(QString::number(m_page + 1));
}

void TFormMyPreview::zoomFieldEdited()
{
    QString typed = m_zoomField->currentText().trimmed();
    // The percent sign is optional, so "50%" and "50" both parse.
    typed.remove(u'%');
    bool ok = false;
    const int value = typed.toInt(&ok);
    // Valid values are rounded down to a multiple of ten, so 47 gives 40%. Values outside 10 to
    // 100 bring back the current zoom text.
    if (ok && value >= 10 && value <= 100)
        setZoom(value / 10 * 10);
    else
        m_zoomField->setEditText(QStringLiteral("%1%").arg(m_zoom));
}

int TFormMyPreview::scrollY() const { return m_scroll->verticalScrollBar()->value(); }
int TFormMyPreview::scrollMaxY() const { return m_scroll->verticalScrollBar()->maximum(); }
int TFormMyPreview::scrollX() const { return m_scroll->horizontalScrollBar()->value(); }
int TFormMyPreview::scrollMaxX() const { return m_scroll->horizontalScrollBar()->maximum(); }

void TFormMyPreview::scrollVertically(int delta)
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    bar->setValue(qBound(bar->minimum(), bar->value() + delta, bar->maximum()));
}

bool TFormMyPreview::handleKey(QKeyEvent *event)
{
    // Only Shift, Ctrl and Alt are compared. Returns true when the key was consumed, and false to
    // let the widget handle it.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool plainOrCtrl = mods == Qt::NoModifier || mods == Qt::ControlModifier;
    QScrollBar *v = m_scroll->verticalScrollBar();
    QScrollBar *h = m_scroll->horizontalScrollBar();
    const int windowHeight = m_scroll->viewport()->height();
    switch (event->key()) {
    case Qt::Key_PageUp:
        if (!plainOrCtrl)
            return false;
        // At the top of a page, Page Up moves to the bottom of the previous page instead of
        // scrolling.
        if (v->value() <= v->minimum() && m_page > 0)
            goToPage(m_page - 1, true);
        else
            scrollVertically(-windowHeight);
        return true;
    case Qt::Key_PageDown:
        if (!plainOrCtrl)
            return false;
        // At the bottom of a page, Page Down moves to the top of the next page.
        if (v->value() >= v->maximum() && m_page < pageCount() - 1)
            goToPage(m_page + 1, false);
        else
            scrollVertically(windowHeight);
        return true;
    case Qt::Key_Home:
        if (!plainOrCtrl)
            return false;
        v->setValue(v->minimum());
        return true;
    case Qt::Key_End:
        if (!plainOrCtrl)
            return false;
        v->setValue(v->maximum());
        return true;
    case Qt::Key_Up:
        if (!plainOrCtrl)
            return false;
        // The move is made when one step up would pass the top, not only once the top is reached.
        if (v->value() - v->singleStep() < v->minimum() && m_page > 0)
            goToPage(m_page - 1, true);
        else
            scrollVertically(-v->singleStep());
        return true;
    case Qt::Key_Down:
        if (!plainOrCtrl)
            return false;
        if (v->value() >= v->maximum() && m_page < pageCount() - 1)
            goToPage(m_page + 1, false);
        else
            scrollVertically(v->singleStep());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        int step = 0;
        // Plain arrows pass through, so they still move the caret in the fields. Ctrl scrolls one
        // step, and Ctrl+Shift scrolls one viewport width.
        if (mods == Qt::ControlModifier)
            step = h->singleStep();
        else if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
            step = m_scroll->viewport()->width();
        else
            return false;
        const int delta = event->key() == Qt::Key_Left ? -step : step;
        h->setValue(qBound(h->minimum(), h->value() + delta, h->maximum()));
        return true;
    }
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    // Other non-printable input passes through, except Enter and Backspace, which go on to the
    // letter checks.
    if (!c.isPrint() && c != u'\r' && c != u'\b')
        return false;
    // Only lowercase x closes the window; uppercase X falls through to the character filter and is
    // dropped.
    if (c == u'x') {
        reject();
        return true;
    }
    if (c == u'e' || c == u'E') {
        goToPage(pageCount() - 1);
        return true;
    }
    if (c == u'n' || c == u'N') {
        // Unlike the Next action, these keys do nothing at the last or first page, so the scroll
        // position is kept.
        if (m_page < pageCount() - 1)
            goToPage(m_page + 1);
        return true;
    }
    if (c == u'p' || c == u'P') {
        if (m_page > 0)
            goToPage(m_page - 1);
        return true;
    }
    // The rest of the accepted characters reach the page and zoom fields; others are dropped.
    return !acceptedCharacters().contains(c);
}

bool TFormMyPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the fields, the scroll area and its viewport, so navigation keys act even while
    // a field has focus.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormMyPreview::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the dialog itself get the same handling, and unused keys go on to QDialog.
    if (handleKey(event))
        return;
    QDialog::keyPressEvent(event);
}
