// PDF files whose first page is drawn, for the tile pictures and the
// previewer, by the page-drawing child (`renderFirstPdfPage` in the PDF
// module's code, run here in the process): any file the user has. A page
// drawn fits the size asked; a page that takes too long is given up.
#include "platform/linux/PdfPages.h"
#include "support/Fuzz.h"

#include <QFile>
#include <QImage>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path =
        QStringLiteral("/dev/shm/quillomar-fuzz-page-%1.pdf").arg(::getpid());
    // A page of many commands may keep the library busy for minutes, which
    // the program bounds by ending the child: small inputs keep a run short,
    // so that a slow page is not taken for a hang here.
    if (size < 1 || size > 8 * 1024)
        return 0;
    // The first byte picks the size asked: a tile's or a preview's.
    const int side = (data[0] & 1) ? 400 : 64;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    const QImage page = platform::xdg::renderFirstPdfPage(path, side);
    QFile::remove(path);
    if (page.isNull())
        return 0;
    fuzz::check(page.width() <= side && page.height() <= side, "a page larger than asked");
    fuzz::check(page.width() >= 1 && page.height() >= 1, "a page of no size");
    return 0;
}
