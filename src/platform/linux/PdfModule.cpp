// The PDF module's entry point: the program loads this module only when it
// first draws a PDF, so poppler stays out of its start.
#include "platform/linux/PdfPages.h"

extern "C" Q_DECL_EXPORT bool quillomar_render_pdf_page(const QString* path, int pixelSize,
                                                        QImage* image) {
    *image = platform::xdg::renderFirstPdfPage(*path, pixelSize);
    return !image->isNull();
}
