#include "platform/Icons.h"

#include "platform/Services.h"

namespace platform {

QIcon Icons::fileIcon(const QString& path) {
    return iconFor(path, files::look(path));
}

Icons::PixelReader Icons::pixelReader(const QIcon&) {
    return {};
}

namespace {
// What a record without icons answers: no icon at all.
class NoIcons final : public Icons {
public:
    QIcon iconFor(const QString&, const files::Look&) override { return {}; }
    QIcon trashIcon(bool) override { return {}; }
    QIcon browserIcon() override { return {}; }
};
} // namespace

Icons& Icons::of(const Services& record) {
    if (Icons* icons = record.icons)
        return *icons;
    services::missing("icon service");
    static NoIcons unset;
    return unset;
}

Icons& Icons::shared() {
    return of(services::current());
}

void Icons::setShared(Icons* icons) {
    services::current().icons = icons ? icons : services::asInstalled().icons;
}

} // namespace platform
