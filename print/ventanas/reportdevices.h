#pragma once

#include "print/reportjob.h"
#include "print/ventanas/colaimpresion.h"

#include <QMutex>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;

// The report engine's setup dialog, preview and printers on this machine's print system.
// Printing hands the finished document to the print thread and returns: the window is ready for
// the next step while the printer works; a printer failure is shown when it happens.
class QtReportDevices : public ReportDevices {
public:
    ~QtReportDevices() override;
    QStringList printers() const override;
    QString defaultPrinter() const override;
    QString printerCaption(const QString &name) const override;
    bool setup(ReportJob &job) override;
    bool print(ReportJob &job) override;
    void preview(ReportJob &job) override;

    // The print thread, started with the first printout.
    ColaImpresion &cola();

private:
    // The installed printers as last read. Asking the printing service takes a round trip to it
    // (milliseconds on a busy machine), too slow for every ticket: the print thread reads them
    // again after each printout, the setup dialog before it opens.
    struct Printers {
        QStringList names;
        QString byDefault;
    };
    Printers known() const;
    void readPrinters() const;

    mutable QMutex m_mutex;
    mutable std::optional<Printers> m_printers;
    std::unique_ptr<ColaImpresion> m_cola;  // last: ends (printing what is pending) first
};

// A printer's own settings as its dialog left them, and back onto a printer of the same name.
PrinterSetup printerSetupOf(QPrinter &printer);
void applyPrinterSetup(const PrinterSetup &setup, QPrinter &printer);
