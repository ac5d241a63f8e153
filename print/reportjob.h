#pragma once

#include "print/pagedocument.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QSizeF>
#include <QVariant>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ReportJob;

enum class ReportDestination { Preview, Printer, File };
enum class ReportDuplex { None, LongSide, ShortSide };

// A file format a calling window offers in the setup dialog, after the two fixed ones.
struct ReportFileFormat {
    QString name;      // "Rich Text Format (RTF)"
    QString patterns;  // "*.rtf" or "*.html;*.htm"
    std::function<bool(const PageDocument &, const QString &path, QString *error)> write;
    // ".rtf": the first pattern without its "*".
    QString firstExtension() const;

    // The file formats windows register: "Rich Text Format (RTF)", "Plain Text (TXT)" (10
    // characters and 6 lines per inch), "HTML" and "PDF".
    static ReportFileFormat rtf();
    static ReportFileFormat txt();
    static ReportFileFormat html();
    static ReportFileFormat pdf();
};

// What the user set in a printer's own dialog ("Configurar" of the setup dialog): page (paper,
// orientation, margins), tray, duplex, colour, copies and the driver's own options, as the print
// engine's properties in the order they are set. They belong to the printer they were made for.
class PrinterSetup {
public:
    using Properties = QList<QPair<int, QVariant>>;
    PrinterSetup(QString printer, Properties properties)
        : m_printer(std::move(printer)), m_properties(std::move(properties)) {}
    QString printer() const { return m_printer; }
    const Properties &properties() const { return m_properties; }

private:
    QString m_printer;
    Properties m_properties;
};

// What only the widget stack does for a job: the setup dialog, the preview and the printers.
// The program installs its own at start; without one a job can write files and nothing else.
class ReportDevices {
public:
    virtual ~ReportDevices() = default;
    virtual QStringList printers() const = 0;
    virtual QString defaultPrinter() const = 0;
    // "%s en %s" (name, port or location), or the name alone.
    virtual QString printerCaption(const QString &name) const = 0;
    // The setup dialog (TdtSetupForm); false when cancelled.
    virtual bool setup(ReportJob &job) = 0;
    // job.document() on job.effectivePrinter(); false with the reason shown.
    virtual bool print(ReportJob &job) = 0;
    virtual void preview(ReportJob &job) = 0;

    static ReportDevices *current();
    // The installed object must outlive every job; nullptr uninstalls.
    static void install(ReportDevices *devices);
};

// The report engine's job: what to run, where the output goes and how. A window fills it, sets
// onPrint (and beforePrint), and calls execute(): setup dialog when allowed, before-print,
// print (recorded as a page document), then preview, printer or file.
class ReportJob {
public:
    struct Permissions {
        bool setupDialog = true;
        bool copies = true;
        bool collate = true;
        bool duplex = true;
        bool previewDestination = true;
        bool printerDestination = true;
        bool fileDestination = true;
        bool printerSetup = true;
        bool previewSetup = true;
    };

    ReportJob();

    Permissions permissions;
    ReportDestination defaultDestination = ReportDestination::Printer;
    ReportDestination destination = ReportDestination::Printer;
    QString outputFileName;
    bool nativeOutput = false;
    int renderer = -1;                 // index into formats; -1: none
    QList<ReportFileFormat> formats;   // registered by the calling window
    int copies = 1;
    bool collate = false;
    ReportDuplex duplex = ReportDuplex::None;
    bool aborted = false;
    QString title;                     // job title
    QString printerName;               // empty: the default printer
    // Set by "Configurar"; used while printerName (or the default printer) is the one it was made for.
    std::optional<PrinterSetup> printerSetup;
    QSizeF paperSize;                  // inches; empty: letter
    QString setupTitle = QStringLiteral("Opciones");
    QString statusTitle = QStringLiteral("Estado");
    QString previewTitle = QStringLiteral("Vista preliminar");
    bool modalPreview = true;
    bool previewMaximized = false;
    // Status texts; %p is the page number.
    QString generatingText = QStringLiteral("Generando pag %p");
    QString printingText = QStringLiteral("Imprimiendo pag %p");
    // The window the setup dialog and the preview belong to; a job outlives a closed window.
    QPointer<QObject> parentWindow;

    // Printers of the system, by name, and the default one (empty when none).
    static QStringList installedPrinters();
    static QString defaultPrinter();
    static QString noPrinterMessage() { return QStringLiteral("No hay impresoras instaladas!"); }
    // How the setup dialog names a printer: "%s en %s" (name, port or location), or the name alone.
    static QString printerCaption(const QString &name);
    // The printer the job prints on: the chosen one or the default printer.
    QString effectivePrinter() const;
    // By position in installedPrinters(); -1 or a position out of range: the default printer.
    void selectPrinter(int index);
    // The installed printer of exactly that name; false (and the default printer) when none.
    bool selectPrinterByName(const QString &name);

    std::function<void(ReportJob &)> beforePrint;
    std::function<void(Canvas &)> onPrint;
    // generatingText while drawing, printingText while output goes to the printer.
    std::function<void(const QString &)> onStatus;

    // Runs the report. False when the setup was cancelled or no output could be made; the
    // reason went to the dialogs service.
    bool execute();
    // Only the drawing: before-print and print, into document().
    void generate();
    // A document drawn elsewhere (a grid's listing): setup dialog when allowed, then output.
    bool run(const PageDocument &document);
    const PageDocument &document() const { return m_document; }
    // Sends document() where destination says; the preview is shown as the job asks.
    bool output();

    // Shows the setup dialog; false when cancelled (aborted is set).
    bool runSetup();
    // Tells onStatus the pattern with %p replaced by the page.
    void status(const QString &pattern, int page);

    // Every document a job produced, as it goes to its output. Logs and tests listen here.
    static void setObserver(std::function<void(const ReportJob &, const PageDocument &)> observer);

private:
    bool toPrinter();
    bool toFile();

    PageDocument m_document;
};
