// Files the program reads from disk, fed with whatever bytes: the own snapshot format (.ndr) the
// preview reads back, a report project (.rav), and the drawer's INI file. None may crash, hang
// or exhaust memory; a broken file gives an error or the defaults.
#include "pos/serialsettings.h"
#include "print/pagedocument.h"
#include "print/renderers.h"
#include "print/reportproject.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>

namespace {

QString escriba(const QTemporaryDir &dir, const char *name, const uint8_t *data, size_t size)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "fuzz_archivos";
    static char *argv[] = {arg0, nullptr};
    static QGuiApplication app(argc, argv);  // fonts for the text renderers
    if (size == 0)
        return 0;
    static QTemporaryDir dir;
    const uint8_t kind = data[0] % 3;
    ++data;
    --size;
    switch (kind) {
    case 0: {
        PageDocument doc;
        if (render::readNdr(escriba(dir, "f.ndr", data, size), doc))
            render::plainText(doc);  // what was read can be shown
        break;
    }
    case 1: {
        const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
        if (std::optional<ReportProject> p = ReportProject::parse(xml)) {
            PageDocument doc;
            Canvas canvas(doc);
            p->print(canvas);
        }
        break;
    }
    case 2: {
        const QString path = escriba(dir, "cnfptocaj.ini", data, size);
        QStringList invalid;
        loadSerialSettings(path, kSerialSection, &invalid);
        loadDrawerSettings(path, QStringLiteral("COM1"), &invalid);
        break;
    }
    }
    return 0;
}
