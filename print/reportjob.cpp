/*
 * Runs a report job: a job either draws its own page document through its onPrint callback
 * (execute, generate) or takes one drawn elsewhere (run), and output then hands that document to
 * the shared observer and sends it to the preview, a printer or a file. Everything that needs
 * widgets goes through one installed ReportDevices object kept in a file-level pointer. Without it
 * setup is skipped, the preview does nothing and no printers are listed, so only file output
 * succeeds. The observer and the device pointer are shared by every job in the program.
 */
#include "print/reportjob.h"

#include "core/dialogs.h"
#include "print/renderers.h"

namespace {
// Called by output with each document before it reaches its destination.
std::function<void(const ReportJob &, const PageDocument &)> s_observer;
// Not owned; install stores whatever pointer it is given, including nullptr.
ReportDevices *s_devices = nullptr;
}

ReportDevices *ReportDevices::current() { return s_devices; }

void ReportDevices::install(ReportDevices *devices) { s_devices = devices; }

QString ReportFileFormat::firstExtension() const
{
    // For "*.html;*.htm" the first section is "*.html", which becomes ".html"; a pattern without a
    // leading star comes back unchanged.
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

ReportJob::ReportJob() = default;

QString ReportJob::printerCaption(const QString &name)
{
    return s_devices ? s_devices->printerCaption(name) : name;
}

QString ReportJob::effectivePrinter() const { return printerName.isEmpty() ? defaultPrinter() : printerName; }

QStringList ReportJob::installedPrinters() { return s_devices ? s_devices->printers() : QStringList(); }

QString ReportJob::defaultPrinter() { return s_devices ? s_devices->defaultPrinter() : QString(); }

void ReportJob::selectPrinter(int index)
{
    const QStringList printers = installedPrinters();
    // An index of -1 or out of range clears printerName, which effectivePrinter reads as the
    // default printer.
    printerName = index >= 0 && index < printers.size() ? printers.at(index) : QString();
}

bool ReportJob::selectPrinterByName(const QString &name)
{
    // indexOf gives -1 for an unknown name, which selectPrinter turns into the default printer.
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
    // Every %p is replaced: "Generando pag %p" with page 3 becomes "Generando pag 3".
    if (onStatus)
        onStatus(QString(pattern).replace(QLatin1String("%p"), QString::number(page)));
}

bool ReportJob::runSetup()
{
    // Nobody to ask: the job goes out as the calling window set it.
    aborted = s_devices && !s_devices->setup(*this);
    return !aborted;
}

void ReportJob::generate()
{
    // Cleared before beforePrint so pages of an earlier run do not carry over; title and paperSize
    // are read only after beforePrint, so it may still change them.
    m_document = PageDocument();
    if (beforePrint)
        beforePrint(*this);
    m_document.title = title;
    m_document.paper = PageDocument::sanePaper(paperSize.isEmpty() ? PageDocument::letter() : paperSize);
    Canvas canvas(m_document);
    // onStatus hears page 1 before drawing and, only for multi-page documents, the final page
    // count afterwards.
    status(generatingText, 1);
    if (onPrint)
        onPrint(canvas);
    if (m_document.pages.size() > 1)
        status(generatingText, int(m_document.pages.size()));
}

bool ReportJob::execute()
{
    aborted = false;
    // Reset on every run; the setup dialog receives the job and may change destination for this
    // run only.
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
    // An empty document gets one blank page so every destination has a page to handle.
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
    case ReportDestination::Preview:
        if (s_devices)
            s_devices->preview(*this);
        return true;
    }
    return false;
}

bool ReportJob::toPrinter()
{
    if (installedPrinters().isEmpty()) {
        Dialogs::current().warning(noPrinterMessage());
        return false;
    }
    // s_devices is not null here: without it installedPrinters is empty and the method already
    // returned.
    return s_devices->print(*this);
}

bool ReportJob::toFile()
{
    QString error;
    bool done = false;
    // Checked in order: a missing name fails, nativeOutput wins over any chosen format, then a
    // valid renderer index with a write function, and otherwise (renderer -1 included) the .ndr
    // snapshot.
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
