// The print-format engine over formats with absurd values: positions, lengths, starts, font
// sizes, decimals, paper sizes and line items of any value, on rows of any content. It must draw
// something or nothing, never crash, hang or exhaust memory, and the page document it draws must
// turn into text.
#include "print/codigosdatos.h"
#include "print/formatrenderer.h"
#include "print/pagedocument.h"
#include "print/printformat.h"
#include "print/renderers.h"

#include <QGuiApplication>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Each data item's code is drawn from this list by index. The names mirror the invoice codes the
// renderer looks up.
const char *const kCodigos[] = {"NUMERO", "PREFIJO", "FECHA", "NIT", "TERCERO NOMBRE", "VEHICULO", "HORA REGISTRO",
                                "ARTICULO DESCRIPCION", "CANTIDAD", "PRECIO UNITARIO", "TOTAL ITEM", "SUBTOTAL",
                                "IVA TOTAL", "TOTAL FACTURA", "TOTAL FACTURA LETRAS", "FORMA PAGO 1", "MONTO PAGO 1",
                                "PASAN", "NUMERO PAGINA", "CODIGO USUARIO", "NO EXISTE"};

// One byte decides between no value and any qint64, so both the absent case and extreme values
// reach the renderer.
OptionalInt opcional(FuzzedDataProvider &in)
{
    if (in.ConsumeBool())
        return std::nullopt;
    return in.ConsumeIntegral<qint64>();
}

// Reads up to max bytes as Latin-1, so every byte maps to a character.
QString texto(FuzzedDataProvider &in, size_t max) { return QString::fromLatin1(in.ConsumeRandomLengthString(max)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "fuzz_formato";
    static char *argv[] = {arg0, nullptr};
    // Built once for the whole process, because the fuzzer calls this function over and over and
    // Qt allows only one application object.
    static QGuiApplication app(argc, argv);
    FuzzedDataProvider in(data, size);

    PrintFormat format;
    format.exists = true;
    format.tipo = TipoDocumento::Factura;
    format.nroItems = opcional(in);
    format.entrelinea = in.ConsumeIntegral<qint64>();
    format.font = texto(in, 20);
    format.fontSize = opcional(in);
    // The paper width and height are set only half the time, so the format's defaults are
    // exercised too.
    if (in.ConsumeBool())
        format.papelAncho = in.ConsumeFloatingPoint<double>();
    if (in.ConsumeBool())
        format.papelAlto = in.ConsumeFloatingPoint<double>();
    // Up to 24 data items, numbered from 1 in order. Up to 12 line items are built below.
    const int datos = in.ConsumeIntegralInRange(0, 24);
    for (int i = 0; i < datos; ++i) {
        FormatDataItem d;
        d.item = i + 1;
        d.dato = QLatin1String(kCodigos[in.ConsumeIntegralInRange<size_t>(0, std::size(kCodigos) - 1)]);
        d.imprime = in.ConsumeBool() ? QStringLiteral("S") : QStringLiteral("N");
        d.posX = in.ConsumeIntegral<qint64>();
        d.posY = in.ConsumeIntegral<qint64>();
        d.formato = texto(in, 6);
        d.longitud = opcional(in);
        d.inicio = opcional(in);
        d.repite = in.ConsumeBool() ? QStringLiteral("S") : QStringLiteral("N");
        d.liquida = in.ConsumeBool() ? QStringLiteral("S") : QStringLiteral("N");
        d.posYVar = in.ConsumeBool() ? QStringLiteral("S") : QStringLiteral("N");
        d.font = texto(in, 12);
        d.fontSize = opcional(in);
        format.datos << d;
    }
    const int lineas = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < lineas; ++i) {
        FormatLineItem l;
        l.item = i + 1;
        // Each line item's kind is one of five letters, chosen by the input.
        l.tipo = QString(QChar(in.PickValueInArray({'T', 'L', 'C', 'G', 'X'})));
        l.posX = in.ConsumeIntegral<qint64>();
        l.posY = in.ConsumeIntegral<qint64>();
        l.x = in.ConsumeIntegral<qint64>();
        l.y = in.ConsumeIntegral<qint64>();
        l.cadena = texto(in, 40);
        l.font = texto(in, 12);
        l.fontSize = opcional(in);
        l.liquida = in.ConsumeBool() ? QStringLiteral("S") : QStringLiteral("N");
        l.imagen = QByteArray::fromStdString(in.ConsumeRandomLengthString(64));
        format.lineas << l;
    }

    // Rows shaped like the invoice procedure's, with values of any kind.
    auto columnas = std::make_shared<db::Columns>();
    for (const char *c : {"NUMERO", "PREF", "FECHA", "NIT", "NOMTERCERO", "VEHICULO", "HORA", "ARTIDES", "CANT",
                          "PRUNIT", "TOTAL", "SUBTOTAL", "IVAMONTO", "TOTALFAC", "FORMAPAGO1", "MONTOPAGO1"}) {
        db::Column col;
        col.name = col.field = QLatin1String(c);
        columnas->push_back(col);
    }
    QList<db::Row> filas;
    // At least one row and at most 40, all sharing the same columns.
    const int n = in.ConsumeIntegralInRange(1, 40);
    for (int r = 0; r < n; ++r) {
        std::vector<db::Value> v;
        for (std::size_t c = 0; c < columnas->size(); ++c) {
            // Each cell is one of four kinds: null, money from any raw int64, text of up to 80
            // bytes, or a date within 100000 days of 2026-01-01, about 274 years either way.
            switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0: v.emplace_back(); break;
            case 1: v.emplace_back(db::Money::fromRaw(in.ConsumeIntegral<std::int64_t>())); break;
            case 2: v.emplace_back(texto(in, 80)); break;
            default: v.emplace_back(QDate(2026, 1, 1).addDays(in.ConsumeIntegralInRange(-100000, 100000))); break;
            }
        }
        filas << db::Row(columnas, v);
    }

    ContextoDocumento contexto;
    contexto.usuario = QStringLiteral("CAJERO");
    CodigosFactura codigos(contexto, filas);
    PageDocument doc;
    Canvas canvas(doc);
    // The format is drawn with the codes' lookup over the fuzzed rows, and the page that results
    // is then turned into text.
    FormatRenderer(format).printDocument(canvas, filas, codigos.lookup());
    render::plainText(doc);
    return 0;
}
