#include "rows/RowEditingPart.h"

void RowEditingPart::openSharedRows(const QList<QUrl>& files) {
    // Reading shared-rows files arrives with row sharing; until then the
    // hand-over is accepted and the files are left untouched.
    Q_UNUSED(files);
}
