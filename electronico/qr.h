#pragma once

#include <QImage>
#include <QString>

namespace electronico {

// The QR code of `texto` (UTF-8, error correction M), one pixel per module with a quiet zone of
// four modules; a null image when the text does not fit in a QR code.
QImage imagen_qr(const QString &texto);

} // namespace electronico
