#include "print/ventanas/printerrenderer.h"

#include "print/renderers.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace render {

namespace {
// Said after the fact, when other documents may have printed since: which one, and where.
QString failure(const PageDocument &doc, const QPrinter &printer)
{
    const QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    return QStringLiteral("No se pudo imprimir \"%1\" en %2.").arg(doc.title, where);
}
} // namespace

bool printer(const PageDocument &doc, QPrinter &printer, QString *error, int fromPage, int toPage,
             const std::function<void(int page)> &progress, PaperFrom paper)
{
    printer.setDocName(doc.title);
    printer.setFullPage(true);
    if (paper == PaperFrom::Document)
        printer.setPageLayout(QPageLayout(pageSizeOf(doc), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = failure(doc, printer);
        return false;
    }
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? qMin(toPage, doc.pageCount()) - 1 : doc.pageCount() - 1;
    const double dpiX = printer.resolution();
    for (int i = first; i <= last; ++i) {
        if (progress)
            progress(i + 1);
        if (i > first)
            printer.newPage();
        paintPage(painter, doc.pages.at(i), dpiX, dpiX, printer.outputFormat() == QPrinter::PdfFormat ? kNominalDpi : dpiX);
    }
    // The job is handed to the printing service when the painter ends; a refusal there is a
    // failure too.
    if (!painter.end()) {
        if (error)
            *error = failure(doc, printer);
        return false;
    }
    return true;
}

} // namespace render
