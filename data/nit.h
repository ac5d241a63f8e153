#pragma once

#include <QString>
#include <utility>

// NIT check digit, modulus 11 over fifteen prime weights from the right. Empty gives 0;
// *ok is false (and the result 0) when a character is not a decimal digit.
int digito_verificacion(const QString &nit, bool *ok = nullptr);

// The NIT and its check digit as a record writes them ("900.123.456-8" gives "900123456" and
// "8"); the check digit is computed when the text has none.
std::pair<QString, QString> nit_y_dv(const QString &nit);
