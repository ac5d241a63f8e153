/*
 * Turns text into a Code 128 one-bit image through zint. The text is encoded into zint's RGB
 * raster, then the bars of its first row are copied into a black-and-white image that is
 * `proporcion` of its width high. For example, a raster 200 pixels wide at the default 0.3 gives
 * an image 200 by 60.
 */
#include "print/codigobarras.h"

#include <zint.h>

#include <algorithm>
#include <memory>

QImage codigo_barras_128(const QString &texto, double proporcion)
{
    const QByteArray datos = texto.toLatin1();
    if (datos.isEmpty() || proporcion <= 0)
        return {};
    // ZBarcode_Delete frees the symbol on every return path, including the early ones.
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> simbolo(ZBarcode_Create(), &ZBarcode_Delete);
    if (!simbolo)
        return {};
    simbolo->symbology = BARCODE_CODE128;
    simbolo->show_hrt = 0;
    simbolo->output_options = BARCODE_QUIET_ZONES;
    simbolo->height = 1;
    // Scale 0.5 is one pixel per module in zint's raster.
    simbolo->scale = 0.5f;
    if (ZBarcode_Encode_and_Buffer(simbolo.get(), reinterpret_cast<const unsigned char *>(datos.constData()),
                                   int(datos.size()), 0) >= ZINT_ERROR ||
        !simbolo->bitmap || simbolo->bitmap_width <= 0)
        return {};
    // The first row of the raster holds every bar; the image repeats it `alto` times.
    const int alto = std::max(1, qRound(simbolo->bitmap_width * proporcion));
    QImage imagen(simbolo->bitmap_width, alto, QImage::Format_Mono);
    // Colour index 0 is black and 1 is white, so fill(1) starts the image all white and
    // setPixel(x, y, 0) paints a bar.
    imagen.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    imagen.fill(1);
    for (int x = 0; x < simbolo->bitmap_width; ++x) {
        // Each raster pixel is three bytes; only its red byte is tested, and a value under 128
        // counts as a bar.
        const unsigned char *rgb = simbolo->bitmap + 3 * x;
        if (rgb[0] < 128)
            for (int y = 0; y < alto; ++y)
                imagen.setPixel(x, y, 0);
    }
    return imagen;
}
