/*
 * Turns a grid's print job into a paged document of fixed-width text columns, and installs, once,
 * the grid print handler that previews that document through a ReportJob. Column positions are
 * fixed first, from the widest cell of each column. Rows are then laid down one line apart, and
 * each page starts with a header: the page text, the title, the column heads and a rule under
 * them.
 */
#include "masters/impresiongrid.h"

#include "platform/grid.h"
#include "print/reportjob.h"

namespace {

constexpr double kMargen = 0.5;
constexpr double kLinea = 0.17;
constexpr double kCaracter = 0.075;  // Courier New at 9 points
constexpr int kAnchoMaximo = 40;

} // namespace

PageDocument documento_grid(const GridPrintJob &job, const QDate &hoy)
{
    PageDocument doc;
    doc.title = job.title;
    Canvas c(doc);
    QList<double> columnas;
    double x = kMargen;
    for (int i = 0; i < job.headers.size(); ++i) {
        int ancho = int(job.headers[i].size());
        for (const QStringList &r : job.rows)
            if (i < r.size())
                ancho = std::max(ancho, int(r[i].size()));
        columnas << x;
        // Each column gets its widest cell, capped at 40 characters, plus two characters of gap. A
        // widest cell of 10 characters moves x by 12 * 0.075 = 0.9, and a 55-character cell moves
        // it by 42 * 0.075 = 3.15.
        x += (std::min(ancho, kAnchoMaximo) + 2) * kCaracter;
    }
    auto fila = [&](double y, const QStringList &celdas) {
        for (int i = 0; i < celdas.size() && i < columnas.size(); ++i)
            c.textLeft(columnas[i], y, celdas[i].left(kAnchoMaximo));
    };
    const double fondo = doc.paper.height() - kMargen;
    double y = 0;
    auto encabezado = [&] {
        c.setFont(QStringLiteral("Courier New"), 9);
        y = kMargen + kLinea;
        c.textLeft(kMargen, y, Grid::pageHeaderText(job.pageHeader, c.pageNumber(), hoy));
        y += kLinea;
        c.textLeft(kMargen, y, job.title);
        y += 2 * kLinea;
        fila(y, job.headers);
        // The rule is drawn a third of a line below the column heads.
        c.moveTo(kMargen, y + kLinea / 3);
        c.lineTo(doc.paper.width() - kMargen, y + kLinea / 3);
        y += kLinea;
    };
    encabezado();
    for (const QStringList &r : job.rows) {
        // The page is broken before a row would pass the bottom margin, so every page, the first
        // included, starts with its header.
        if (y + kLinea > fondo) {
            c.newPage();
            encabezado();
        }
        fila(y, r);
        y += kLinea;
    }
    return doc;
}

void instale_impresion_grid()
{
    // The static flag makes every later call return at once, so the handler is set only once.
    static bool instalada = false;
    if (instalada)
        return;
    instalada = true;
    Grid::setPrintHandler([](const GridPrintJob &trabajo) {
        ReportJob job;
        job.title = trabajo.title;
        job.defaultDestination = ReportDestination::Preview;
        job.destination = ReportDestination::Preview;
        job.formats = {ReportFileFormat::rtf(), ReportFileFormat::txt(), ReportFileFormat::html(), ReportFileFormat::pdf()};
        // The date is taken when printing runs, so the page header shows the day of printing.
        return job.run(documento_grid(trabajo, QDate::currentDate()));
    });
}
