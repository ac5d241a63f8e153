/*
 * Turns text into a QR code image: libqrencode encodes the UTF-8 bytes at level M, and the module
 * matrix is copied into a monochrome image inside a white quiet zone.
 */
#include "electronico/qr.h"

#include <qrencode.h>

namespace electronico {

QImage imagen_qr(const QString &texto)
{
    const QByteArray utf8 = texto.toUtf8();
    QRcode *code = QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()), 0,
                                     QR_ECLEVEL_M);
    if (!code)
        return QImage();
    constexpr int margen = 4;
    const int lado = code->width + 2 * margen;
    QImage imagen(lado, lado, QImage::Format_Mono);
    imagen.setColor(0, qRgb(255, 255, 255));
    imagen.setColor(1, qRgb(0, 0, 0));
    imagen.fill(0);
    // Only the lowest bit of each module byte marks a dark module.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                imagen.setPixel(x + margen, y + margen, 1);
    QRcode_free(code);
    return imagen;
}

} // namespace electronico
