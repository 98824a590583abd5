#include "platform/linux/WindowIcons.h"

#include <algorithm>
#include <cstring>

namespace platform::xdg {

QImage pickWindowIcon(const std::vector<std::uint32_t>& values, int size) {
    constexpr std::uint32_t maxSide = 1024;
    size_t best = 0, bestSide = 0;
    bool found = false;
    for (size_t at = 0; at + 2 <= values.size();) {
        const std::uint32_t w = values[at], h = values[at + 1];
        if (w == 0 || h == 0 || w > maxSide || h > maxSide)
            break;
        const size_t pixels = size_t(w) * h;
        if (pixels > values.size() - at - 2)
            break;
        const size_t side = std::max(w, h);
        // The smallest that is large enough wins; below the size, the largest.
        const bool better =
            !found ||
            (bestSide < size_t(size) ? side > bestSide : side >= size_t(size) && side < bestSide);
        if (better) {
            best = at;
            bestSide = side;
            found = true;
        }
        at += 2 + pixels;
    }
    if (!found)
        return {};
    const int w = int(values[best]), h = int(values[best + 1]);
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // Each value holds one pixel as 0xAARRGGBB, as Format_ARGB32 keeps it.
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), values.data() + best + 2 + size_t(y) * size_t(w),
                    size_t(w) * 4);
    return image;
}

} // namespace platform::xdg
