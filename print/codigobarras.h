#pragma once

#include <QImage>
#include <QString>

// A Code 128 bar code as a one-bit image: one pixel per module across, the quiet zones the
// standard asks for on both sides, and `proporcion` of its width high, so that it prints as high
// at a given width whatever the length of the text (what prints under it stays clear of it). The
// print engine stretches it to the width of its format item, whole device pixels per module, so
// the bars stay sharp. A null image when the text cannot be encoded.
QImage codigo_barras_128(const QString &texto, double proporcion = 0.3);
