#pragma once

#include <QImage>
#include <QString>

// The PDF module: poppler draws the first page of a PDF. The program loads it
// on the first PDF it draws, so poppler stays out of its start.
namespace platform::xdg {

inline constexpr char pdfModuleName[] = "pdf";
inline constexpr char pdfModuleEntry[] = "quillomar_render_pdf_page";

// The first page of the PDF at `path`, its longer side `pixelSize`; a page
// that takes over two seconds is given up. Null when it cannot be drawn.
// Any thread (one page at a time inside).
QImage renderFirstPdfPage(const QString& path, int pixelSize);

} // namespace platform::xdg
