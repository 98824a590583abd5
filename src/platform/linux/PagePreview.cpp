/*
 * Draws the first page of a PDF in a child process, so a document that eats memory or never ends
 * costs the child and not the caller. The parent side starts the set program with an option, the
 * path and the side, then decodes the PNG it captured; the child side draws the page and writes
 * that PNG to standard output. The program and its time limit share one mutex, and with no program
 * set the result is a null image.
 */
#include "platform/PagePreview.h"

#include "platform/ImageLimits.h"
#include "platform/Process.h"
#include "platform/linux/FileThumbnails.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER
#endif
#endif

namespace platform::pages {

namespace {
QMutex rendererLock;
QString rendererProgram;
double rendererSeconds = childSeconds;
// A PNG of a page no larger than the asked side is far below this.
constexpr qint64 maxOutputBytes = 64 * 1024 * 1024;
constexpr int maxSide = 4096;
} // namespace

void setRenderer(const QString& program, double seconds) {
    const QMutexLocker lock(&rendererLock);
    rendererProgram = program;
    rendererSeconds = seconds;
}

namespace {
// Returns a copy, so the lock is free again while the child runs.
double rendererLimit() {
    const QMutexLocker lock(&rendererLock);
    return rendererSeconds;
}
} // namespace

QString renderer() {
    const QMutexLocker lock(&rendererLock);
    return rendererProgram;
}

int renderMain(const QString& path, int side) {
    // A document that asks for more than this ends the child, not the launcher.
    // (AddressSanitizer reserves far more address space than it uses.)
#if !defined(UNDER_ADDRESS_SANITIZER)
    const rlimit limit{rlim_t(childAddressBytes), rlim_t(childAddressBytes)};
    setrlimit(RLIMIT_AS, &limit);
#endif
    // The exit code tells the outcome: 2 for a side out of range, 1 when drawing or writing
    // failed, 0 with the PNG written.
    if (side < 1 || side > maxSide)
        return 2;
    const QImage page = xdg::pdfThumbnail(path, side);
    if (page.isNull())
        return 1;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !page.save(&out, "PNG"))
        return 1;
    out.flush();
    return 0;
}

QImage firstPage(const QString& path, int side) {
    const QString program = renderer();
    if (program.isEmpty() || side < 1)
        return QImage();
    // The child refuses a side above the maximum, so 5000 is asked for as 4096.
    side = std::min(side, maxSide);
    const CapturedTool run = runToolCapturing(
        program, {QString::fromLatin1(pagePreviewOption), path, QString::number(side)},
        rendererLimit(), maxOutputBytes);
    if (!run.result.succeeded() || run.truncated || run.output.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(run.output);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return images::readScaled(reader, side, maxSide, qint64(maxSide) * maxSide);
}

} // namespace platform::pages
