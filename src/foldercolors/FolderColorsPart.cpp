#include "foldercolors/FolderColorsPart.h"

#include "controller/QuillomarController.h"

QuillomarController& FolderColorsPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& FolderColorsPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}
