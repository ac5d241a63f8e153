#pragma once

#include "print/reportjob.h"

class QPrinter;

// The report engine's setup dialog, preview and printers on this machine's print system.
class QtReportDevices : public ReportDevices {
public:
    QStringList printers() const override;
    QString defaultPrinter() const override;
    QString printerCaption(const QString &name) const override;
    bool setup(ReportJob &job) override;
    bool print(ReportJob &job) override;
    void preview(ReportJob &job) override;
};

// A printer's own settings as its dialog left them, and back onto a printer of the same name.
PrinterSetup printerSetupOf(QPrinter &printer);
void applyPrinterSetup(const PrinterSetup &setup, QPrinter &printer);
