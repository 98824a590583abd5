#include "rows/RowEditingPart.h"

#include "controller/QuillomarController.h"

QuillomarController& RowEditingPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& RowEditingPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}

void RowEditingPart::openSharedRows(const QList<QUrl>& files) {
    // Reading shared-rows files arrives with row sharing; until then the
    // hand-over is accepted and the files are left untouched.
    Q_UNUSED(files);
}
