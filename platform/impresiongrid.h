#pragma once

#include "print/pagedocument.h"

#include <QDate>

struct GridPrintJob;

// The printout of a list grid: on every page the page header ("&[Page]" numbered, "%[Today]"
// dated), the title and the column titles, then as many rows as fit, in columns that fit the
// sheet's width (letter, upright or sideways; a long text goes on in further lines).
PageDocument documento_grid(const GridPrintJob &job, const QDate &hoy);

// Makes "&Imprimir" of every grid go through the report engine (setup dialog, preview, printer
// or file). Installed once; later calls change nothing.
void instale_impresion_grid();
