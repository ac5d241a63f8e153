#pragma once

#include "print/pagedocument.h"

#include <QString>
#include <functional>

class QPainter;
class QPageSize;

// Turning a page document into output. Every function answers false with a readable reason in
// *error when the output cannot be written; none throws.
namespace render {

// Device pixels per inch that a bitmap's scale refers to when the output has no pixels of its
// own (screen, PDF, files); a printer uses its own resolution. A bitmap of fixed size (a printed
// code) ignores both: it has its size in inches everywhere.
constexpr double kNominalDpi = 96;

// Draws one page on a painter whose device has the given resolution, origin at the sheet's corner.
void paintPage(QPainter &painter, const Page &page, double dpiX, double dpiY, double bitmapDpi = kNominalDpi);
// The document's paper, upright.
QPageSize pageSizeOf(const PageDocument &doc);
// One page as an image at the given zoom (1 = 96 pixels per inch), white background.
QImage pageImage(const PageDocument &doc, int page, double zoom);

bool pdf(const PageDocument &doc, const QString &path, QString *error = nullptr);
// The program's own snapshot file (.ndr). Layout (QDataStream, big endian, Qt 6.0 stream version):
//   quint32 magic "PNDR", quint16 format version (1), QString title, double paper width and height
//   in inches, qint32 page count; per page qint32 item count; per item qint8 kind (0 line,
//   1 rectangle, 2 bitmap, 3 text), double from.x, from.y, to.x, to.y, qint32 pen width,
//   QString text, qint8 alignment (0 left, 1 right), QString font name, double font size,
//   QByteArray PNG of the bitmap (empty when none), double scale x, scale y; from version 2,
//   double width and height in inches of a bitmap of fixed size (0 when its scales apply).
// Readers refuse files of a newer version with a message instead of guessing.
constexpr quint16 kNdrVersion = 2;
bool writeNdr(const PageDocument &doc, const QString &path, QString *error = nullptr);
bool readNdr(const QString &path, PageDocument &doc, QString *error = nullptr);

// Native printer output (.prn): the bytes the system's printing service is handed for the job.
// CUPS (Linux, macOS) takes PDF, so the file is the PDF of the job at its paper size; it can be
// sent to a printer later with "lp -d <printer> file.prn". On Windows the spooler's data would
// be the driver's own language, which Qt does not expose; the same PDF is written there, which
// any PDF reader prints.
bool prn(const PageDocument &doc, const QString &path, QString *error = nullptr);

// Plain text at 10 characters and 6 lines per inch: each text lands in the cell of its position;
// pages are separated by a form feed. Lines and images are left out.
QString plainText(const PageDocument &doc);
bool txt(const PageDocument &doc, const QString &path, QString *error = nullptr);
// Rich text: the same grid of lines in a fixed-width font, one page per RTF page.
QString richText(const PageDocument &doc);
bool rtf(const PageDocument &doc, const QString &path, QString *error = nullptr);
// HTML: each page a sheet of its size, texts, lines and images placed in inches.
QString html(const PageDocument &doc);
bool htmlFile(const PageDocument &doc, const QString &path, QString *error = nullptr);

} // namespace render
