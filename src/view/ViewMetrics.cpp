#include "view/ViewMetrics.h"

ViewMetrics ViewMetrics::current() {
    // The sizes of the default settings in the wide panel, until the panel's
    // metrics are read from the settings.
    return ViewMetrics{};
}
