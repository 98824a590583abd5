#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace platform::xdg {

// The picture of a window's _NET_WM_ICON closest to `size` pixels: the
// smallest at least that large, else the largest. The property is a list of
// pictures, each its width, its height and width × height ARGB pixels; a
// picture whose sides are 0, larger than 1024 or longer than what is left
// ends the list. A null image when none is usable.
QImage pickWindowIcon(const std::vector<std::uint32_t>& values, int size);

} // namespace platform::xdg
