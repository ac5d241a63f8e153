#pragma once

#include <QDateTime>

// The moment `momento` as Colombia's clock reads it (America/Bogota), whatever the workstation's
// zone: a sale's date and time, on its invoice and on its electronic document, come from it.
QDateTime momento_colombia(const QDateTime &momento);
