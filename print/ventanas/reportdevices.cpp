/*
 * Connects the report engine to this machine's print system: the printer list, the setup dialog,
 * the preview and printing. The printer list is cached in m_printers under m_mutex and refreshed
 * by readPrinters, which both the setup dialog and the print thread call. print copies what the
 * job needs and queues a closure on the ColaImpresion. That closure builds a QPrinter, applies any
 * saved setup for that printer, then copies, collation and duplex, and renders through
 * render::printer. printerSetupOf and applyPrinterSetup carry a printer dialog's engine properties
 * over to a later printer of the same name.
 */
#include "print/ventanas/reportdevices.h"

#include "core/dialogs.h"
#include "print/ventanas/dtsetup.h"
#include "print/ventanas/mypreview.h"
#include "print/ventanas/printerrenderer.h"

#include <QEventLoop>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// The CUPS print engine's key for the options of the printer's driver (tray, quality, ...).
const auto kDriverOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Null when the job's window is gone or is not a widget; the dialogs then open without a parent.
QWidget *parentOf(const ReportJob &job) { return qobject_cast<QWidget *>(job.parentWindow.data()); }
}

// Reads the listed engine properties. Those the engine does not report come back invalid and are
// left out, so a setup holds only what this printer's engine gave. Keys are stored as plain ints.
PrinterSetup printerSetupOf(QPrinter &printer)
{
    PrinterSetup::Properties properties;
    QPrintEngine *engine = printer.printEngine();
    for (const auto key : {kDriverOptions, QPrintEngine::PPK_QPageLayout, QPrintEngine::PPK_PaperSource,
                           QPrintEngine::PPK_Duplex, QPrintEngine::PPK_ColorMode, QPrintEngine::PPK_CopyCount,
                           QPrintEngine::PPK_CollateCopies, QPrintEngine::PPK_PageOrder}) {
        const QVariant value = engine->property(key);
        if (value.isValid())
            properties.append({int(key), value});
    }
    return PrinterSetup(printer.printerName(), properties);
}

void applyPrinterSetup(const PrinterSetup &setup, QPrinter &printer)
{
    // A setup taken from a printer of another name is not applied at all.
    if (printer.printerName() != setup.printer())
        return;
    for (const auto &[key, value] : setup.properties())
        printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(key), value);
}

QtReportDevices::Printers QtReportDevices::known() const
{
    {
        // The lock is released before readPrinters, so the round trip to the printing service
        // never runs while it is held. The first call reads the list.
        const QMutexLocker lock(&m_mutex);
        if (m_printers)
            return *m_printers;
    }
    readPrinters();
    const QMutexLocker lock(&m_mutex);
    return *m_printers;
}

void QtReportDevices::readPrinters() const
{
    // The list is read outside the lock, then swapped in whole, so a reader sees either the old
    // list or the new one.
    Printers read{QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
    const QMutexLocker lock(&m_mutex);
    m_printers = std::move(read);
}

QStringList QtReportDevices::printers() const { return known().names; }

QString QtReportDevices::defaultPrinter() const { return known().byDefault; }

QString QtReportDevices::printerCaption(const QString &name) const
{
    const QString where = QPrinterInfo::printerInfo(name).location();
    return where.isEmpty() ? name : QStringLiteral("%1 en %2").arg(name, where);
}

bool QtReportDevices::setup(ReportJob &job)
{
    // Read afresh so the dialog lists the printers as they are now.
    readPrinters();
    TdtSetupForm form(job, parentOf(job));
    form.setWindowTitle(job.setupTitle);
    return form.exec() == QDialog::Accepted;
}

QtReportDevices::~QtReportDevices() = default;

ColaImpresion &QtReportDevices::cola()
{
    // Made on first use. Its failures, reported later through fallo, open an error dialog.
    if (!m_cola) {
        m_cola = std::make_unique<ColaImpresion>();
        QObject::connect(m_cola.get(), &ColaImpresion::fallo, m_cola.get(),
                         [](const QString &texto) { Dialogs::current().error(texto); });
    }
    return *m_cola;
}

bool QtReportDevices::print(ReportJob &job)
{
    // The print thread gets copies of everything: the job may be gone when it prints.
    const PageDocument document = job.document();
    const QString name = job.effectivePrinter();
    const std::optional<PrinterSetup> printerSetup = job.printerSetup;
    // A copy count of 0 or less prints one copy.
    const int copies = qMax(1, job.copies);
    const bool collate = job.collate;
    const ReportDuplex duplex = job.duplex;
    job.status(job.printingText, 1);
    // print returns at once: true means the printout was queued, not that it printed.
    // render::printer fills error when it fails.
    cola().encole([=, this](QString *error) {
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        // What the user set up for this printer goes first; copies, collation and duplex as the
        // setup dialog left them after that.
        const bool setUp = printerSetup && printerSetup->printer() == printer.printerName();
        if (setUp)
            applyPrinterSetup(*printerSetup, printer);
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        printer.setDuplex(duplex == ReportDuplex::LongSide    ? QPrinter::DuplexLongSide
                          : duplex == ReportDuplex::ShortSide ? QPrinter::DuplexShortSide
                                                              : QPrinter::DuplexNone);
        // The saved setup's paper is used only when that setup was applied; otherwise the
        // document's own page size is used.
        const bool printed = render::printer(document, printer, error, 0, 0, {},
                                             setUp ? render::PaperFrom::Printer : render::PaperFrom::Document);
        // Runs whether or not the printout succeeded.
        readPrinters();
        return printed;
    });
    return true;
}

void QtReportDevices::preview(ReportJob &job)
{
    TFormMyPreview preview(parentOf(job));
    // The preview lives on this stack frame, so it must not delete itself when closed.
    preview.setAttribute(Qt::WA_DeleteOnClose, false);
    preview.setWindowTitle(job.previewTitle);
    preview.setDocument(job.document());
    if (job.previewMaximized)
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    if (job.modalPreview) {
        preview.exec();
        return;
    }
    // Not modal: the other windows stay usable, and the job still ends when the preview closes.
    QEventLoop loop;
    // This call still waits, in a local event loop, until the preview is finished.
    QObject::connect(&preview, &QDialog::finished, &loop, &QEventLoop::quit);
    preview.show();
    loop.exec();
}
