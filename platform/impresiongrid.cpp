/*
 * Turns a grid's print job into a paged document on letter paper and makes it the print path of
 * every grid. documento_grid measures text as fixed-width characters, lets GridPrintLayout place
 * the columns, turns the paper when the layout is sideways, and repeats a header block on each
 * page before the rows. A row that would cross the bottom margin starts a new page, so a row is
 * never split between pages. instale_impresion_grid hands each printout to a report job that opens
 * in preview.
 */
#include "platform/impresiongrid.h"

#include "platform/grid.h"
#include "print/reportjob.h"

namespace {

constexpr double kMargen = 0.5;
constexpr double kLinea = 0.17;
constexpr double kCaracter = 0.075;  // Courier New at 9 points

} // namespace

PageDocument documento_grid(const GridPrintJob &job, const QDate &hoy)
{
    PageDocument doc;
    doc.title = job.title;
    const QSizeF carta = PageDocument::letter();
    // A text measures its character count times kCaracter, so 12 characters take 0.9. The gap
    // after each column is two characters. The upright printable width is the paper's width less
    // both margins, and the sideways width is its height less both margins.
    const GridPrintLayout disposicion(
        job, [](const QString &texto) { return texto.size() * kCaracter; }, 2 * kCaracter,
        carta.width() - 2 * kMargen, carta.height() - 2 * kMargen);
    if (disposicion.sideways())
        doc.paper = carta.transposed();
    Canvas c(doc);
    const QList<double> columnas = disposicion.starts();
    double y = 0;
    auto fila = [&](const QStringList &celdas) {
        const QList<QStringList> lineas = disposicion.rowLines(celdas);
        // Starts at one line, so a row of empty cells still takes a line.
        qsizetype alto = 1;
        for (int i = 0; i < lineas.size(); ++i) {
            for (int l = 0; l < lineas[i].size(); ++l)
                c.textLeft(kMargen + columnas[i], y + l * kLinea, lineas[i][l]);
            alto = std::max(alto, lineas[i].size());
        }
        y += alto * kLinea;
    };
    // Read after the paper may have been turned, so a sideways page uses its shorter height.
    const double fondo = doc.paper.height() - kMargen;
    auto encabezado = [&] {
        c.setFont(QStringLiteral("Courier New"), 9);
        y = kMargen + kLinea;
        c.textLeft(kMargen, y, Grid::pageHeaderText(job.pageHeader, c.pageNumber(), hoy));
        y += kLinea;
        c.textLeft(kMargen, y, job.title);
        y += 2 * kLinea;
        fila(job.headers);
        // Rules a line a third of a line below the last line of the column titles, across the
        // paper between the margins.
        c.moveTo(kMargen, y - kLinea + kLinea / 3);
        c.lineTo(doc.paper.width() - kMargen, y - kLinea + kLinea / 3);
    };
    encabezado();
    for (const QStringList &r : job.rows) {
        qsizetype alto = 1;
        for (const QStringList &l : disposicion.rowLines(r))
            alto = std::max(alto, l.size());
        // The row's height is worked out before it is drawn, so the page break can come first.
        if (y + alto * kLinea > fondo) {
            c.newPage();
            encabezado();
        }
        fila(r);
    }
    return doc;
}

void instale_impresion_grid()
{
    // Static flag: every later call returns here and leaves the first handler in place.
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
        return job.run(documento_grid(trabajo, QDate::currentDate()));
    });
}
