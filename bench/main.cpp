// parqueaderos-bench: the benchmark of the point of sale (see bench/README.md).
//   generar DIRECTORIO AÑOS         adds the history to an installation made by parqueaderos-admin
//   medir [opciones]                the measures; ends with one "target" line per target
//   minima                          a minimal Qt Widgets window, the start and memory reference
#include "bench/arranque.h"
#include "bench/cajero.h"
#include "bench/escala.h"
#include "bench/historia.h"
#include "bench/informe.h"
#include "print/ventanas/reportdevices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    const QString orden = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (orden == QLatin1String("minima"))
        return bench::ventana_minima(argc, argv);
    QApplication app(argc, argv);
    // The program's print devices, as the program installs them.
    QtReportDevices impresion;
    ReportDevices::install(&impresion);
    QTextStream out(stdout);
    if (orden == QLatin1String("generar") && argc >= 4) {
        bench::Historia h;
        h.anios = QString::fromLocal8Bit(argv[3]).toInt();
        QStringList log;
        bench::genere(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/datos/001/quorbit.fdb"), h, log);
        return 0;
    }
    if (orden == QLatin1String("medir"))
        return bench::mida(app.arguments().mid(2), out);
    std::fprintf(stderr, "uso: parqueaderos-bench generar DIRECTORIO AÑOS | medir [opciones] | minima\n");
    return 2;
}
