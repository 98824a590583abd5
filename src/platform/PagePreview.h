#pragma once

#include <QImage>
#include <QString>

// The first page of a document drawn for the previewer. A crafted file can
// crash or stall a document library, so the page is drawn by a child process
// of the program's own executable, run with `pagePreviewOption`, limited in
// time and memory; the launcher only reads the PNG it writes.
namespace platform::pages {

inline constexpr char pagePreviewOption[] = "--render-preview";
// The child's limits: its whole run, and its address space.
inline constexpr double childSeconds = 3.0;
inline constexpr qint64 childAddressBytes = qint64(1) << 30;

// The executable that draws pages (the program itself, set at start-up);
// empty, the default, draws none. `seconds` is the child's time limit (a
// slower build, such as a sanitized one under load, may need more).
void setRenderer(const QString& program, double seconds = childSeconds);
QString renderer();

// In the child: draws the first page of the PDF at `path` to fit a `side`
// square and writes it to standard output as a PNG. Returns the exit status.
int renderMain(const QString& path, int side);

// The first page of the PDF at `path`, fitting a `side` square, drawn by the
// renderer; null without a renderer, or when the child fails, runs too long
// or writes no picture. Blocks: any thread but the main one.
QImage firstPage(const QString& path, int side);

} // namespace platform::pages
