#include "platform/ColorPicker.h"

#include "platform/Services.h"

namespace platform {

namespace {
// What a record without a picker answers: it never opens.
class NoColorPicker final : public ColorPicker {
public:
    void link(const std::optional<QColor>&, Changed, Closed) override {}
    void unlink() override {}
    bool isOpen() const override { return false; }
};
} // namespace

ColorPicker& ColorPicker::of(const Services& record) {
    if (ColorPicker* picker = record.colorPicker)
        return *picker;
    services::missing("colour picker");
    static NoColorPicker unset;
    return unset;
}

ColorPicker& ColorPicker::shared() {
    return of(services::current());
}

void ColorPicker::setShared(ColorPicker* picker) {
    services::current().colorPicker = picker ? picker : services::asInstalled().colorPicker;
}

} // namespace platform
