#pragma once

#include "print/pagedocument.h"

#include <QString>
#include <functional>

class QPrinter;

// The printer is the one output that needs the print support of the widget stack.
namespace render {

// Whose page a printout uses: the document's paper upright, or the page the user set up on the
// printer (paper and orientation), on which the document is drawn from the top-left corner.
enum class PaperFrom { Document, Printer };
// Prints on a configured printer (name, copies, collation, duplex already set). fromPage/toPage
// count from 1; 0 means all pages.
bool printer(const PageDocument &doc, QPrinter &printer, QString *error = nullptr, int fromPage = 0, int toPage = 0,
             const std::function<void(int page)> &progress = {}, PaperFrom paper = PaperFrom::Document);

} // namespace render
