// Linked into every window test: the program's print devices, installed as the program does at start.
#include "print/ventanas/reportdevices.h"

#include <QCoreApplication>

namespace {
void install()
{
    static QtReportDevices devices;
    ReportDevices::install(&devices);
}
}

Q_COREAPP_STARTUP_FUNCTION(install)
