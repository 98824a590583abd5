#include "platform/ColorPicker.h"

#include "platform/linux/DialogColorPicker.h"

namespace platform {

namespace {
ColorPicker* g_installed = nullptr;
}

ColorPicker& ColorPicker::shared() {
    if (g_installed)
        return *g_installed;
    static xdg::DialogColorPicker picker;
    return picker;
}

void ColorPicker::setShared(ColorPicker* picker) {
    g_installed = picker;
}

} // namespace platform
