#include "print/reportjob.h"

#include "platform/dialogs.h"
#include "print/mypreview.h"
#include "print/dtsetup.h"
#include "print/renderers.h"

#include <QCoreApplication>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>

namespace {
std::function<void(const ReportJob &, const PageDocument &)> s_observer;
}

QString ReportFileFormat::firstExtension() const
{
    QString first = patterns.section(u';', 0, 0).trimmed();
    if (first.startsWith(u'*'))
        first.remove(0, 1);
    return first;
}

ReportFileFormat ReportFileFormat::rtf()
{
    return {QStringLiteral("Rich Text Format (RTF)"), QStringLiteral("*.rtf"), render::rtf};
}

ReportFileFormat ReportFileFormat::txt()
{
    return {QStringLiteral("Plain Text (TXT)"), QStringLiteral("*.txt"), render::txt};
}

ReportFileFormat ReportFileFormat::html()
{
    return {QStringLiteral("HTML"), QStringLiteral("*.html;*.htm"), render::htmlFile};
}

ReportFileFormat ReportFileFormat::pdf()
{
    return {QStringLiteral("PDF"), QStringLiteral("*.pdf"), render::pdf};
}

namespace {
// The CUPS print engine's key for the options of the printer's driver (tray, quality, ...).
const auto kDriverOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
}

PrinterSetup PrinterSetup::of(QPrinter &printer)
{
    PrinterSetup setup;
    setup.m_printer = printer.printerName();
    QPrintEngine *engine = printer.printEngine();
    for (const auto key : {kDriverOptions, QPrintEngine::PPK_QPageLayout, QPrintEngine::PPK_PaperSource,
                           QPrintEngine::PPK_Duplex, QPrintEngine::PPK_ColorMode, QPrintEngine::PPK_CopyCount,
                           QPrintEngine::PPK_CollateCopies, QPrintEngine::PPK_PageOrder}) {
        const QVariant value = engine->property(key);
        if (value.isValid())
            setup.m_properties.append({int(key), value});
    }
    return setup;
}

void PrinterSetup::applyTo(QPrinter &printer) const
{
    if (printer.printerName() != m_printer)
        return;
    for (const auto &[key, value] : m_properties)
        printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(key), value);
}

ReportJob::ReportJob() = default;

QString ReportJob::printerCaption(const QString &name)
{
    const QString where = QPrinterInfo::printerInfo(name).location();
    return where.isEmpty() ? name : QStringLiteral("%1 en %2").arg(name, where);
}

QString ReportJob::effectivePrinter() const { return printerName.isEmpty() ? defaultPrinter() : printerName; }

QStringList ReportJob::installedPrinters() { return QPrinterInfo::availablePrinterNames(); }

QString ReportJob::defaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

void ReportJob::selectPrinter(int index)
{
    const QStringList printers = installedPrinters();
    printerName = index >= 0 && index < printers.size() ? printers.at(index) : QString();
}

bool ReportJob::selectPrinterByName(const QString &name)
{
    const int index = int(installedPrinters().indexOf(name));
    selectPrinter(index);
    return index >= 0;
}

void ReportJob::setObserver(std::function<void(const ReportJob &, const PageDocument &)> observer)
{
    s_observer = std::move(observer);
}

void ReportJob::status(const QString &pattern, int page)
{
    if (onStatus)
        onStatus(QString(pattern).replace(QLatin1String("%p"), QString::number(page)));
}

bool ReportJob::runSetup()
{
    TdtSetupForm form(*this, parentWidget);
    form.setWindowTitle(setupTitle);
    aborted = form.exec() != QDialog::Accepted;
    return !aborted;
}

void ReportJob::generate()
{
    m_document = PageDocument();
    if (beforePrint)
        beforePrint(*this);
    m_document.title = title;
    m_document.paper = PageDocument::sanePaper(paperSize.isEmpty() ? PageDocument::letter() : paperSize);
    Canvas canvas(m_document);
    status(generatingText, 1);
    if (onPrint)
        onPrint(canvas);
    if (m_document.pages.size() > 1)
        status(generatingText, int(m_document.pages.size()));
}

bool ReportJob::execute()
{
    aborted = false;
    destination = defaultDestination;
    if (permissions.setupDialog && !runSetup())
        return false;
    generate();
    return output();
}

bool ReportJob::run(const PageDocument &document)
{
    aborted = false;
    destination = defaultDestination;
    if (permissions.setupDialog && !runSetup())
        return false;
    m_document = document;
    m_document.paper = PageDocument::sanePaper(m_document.paper);
    if (m_document.pages.isEmpty())
        m_document.pages.append(Page());
    if (title.isEmpty())
        title = m_document.title;
    return output();
}

bool ReportJob::output()
{
    if (s_observer)
        s_observer(*this, m_document);
    switch (destination) {
    case ReportDestination::Printer:
        return toPrinter();
    case ReportDestination::File:
        return toFile();
    case ReportDestination::Preview: {
        auto *preview = new TFormMyPreview(parentWidget);
        preview->setAttribute(Qt::WA_DeleteOnClose, false);
        preview->setWindowTitle(previewTitle);
        preview->setDocument(m_document);
        if (previewMaximized)
            preview->setWindowState(preview->windowState() | Qt::WindowMaximized);
        if (modalPreview) {
            preview->exec();
        } else {
            preview->show();
            while (preview->isVisible()) {
                QThread::msleep(250);
                QCoreApplication::processEvents();
            }
        }
        delete preview;
        return true;
    }
    }
    return false;
}

bool ReportJob::toPrinter()
{
    if (installedPrinters().isEmpty()) {
        Dialogs::current().warning(noPrinterMessage());
        return false;
    }
    QPrinter printer(QPrinterInfo::printerInfo(effectivePrinter()), QPrinter::HighResolution);
    // What the user set up for this printer goes first; copies, collation and duplex as the
    // setup dialog left them after that.
    const bool setUp = printerSetup && printerSetup->printer() == printer.printerName();
    if (setUp)
        printerSetup->applyTo(printer);
    printer.setCopyCount(qMax(1, copies));
    printer.setCollateCopies(collate);
    printer.setDuplex(duplex == ReportDuplex::LongSide    ? QPrinter::DuplexLongSide
                      : duplex == ReportDuplex::ShortSide ? QPrinter::DuplexShortSide
                                                          : QPrinter::DuplexNone);
    QString error;
    if (!render::printer(m_document, printer, &error, 0, 0, [this](int page) { status(printingText, page); },
                         setUp ? render::PaperFrom::Printer : render::PaperFrom::Document)) {
        Dialogs::current().error(error);
        return false;
    }
    return true;
}

bool ReportJob::toFile()
{
    QString error;
    bool done = false;
    if (outputFileName.trimmed().isEmpty())
        error = QStringLiteral("Falta el nombre del archivo.");
    else if (nativeOutput)
        done = render::prn(m_document, outputFileName, &error);
    else if (renderer >= 0 && renderer < formats.size() && formats.at(renderer).write)
        done = formats.at(renderer).write(m_document, outputFileName, &error);
    else
        done = render::writeNdr(m_document, outputFileName, &error);
    if (!done)
        Dialogs::current().error(error);
    return done;
}
