#include "tiles/TilesPart.h"

#include "controller/QuillomarController.h"

QuillomarController& TilesPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& TilesPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}
