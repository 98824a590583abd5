#pragma once

#include "model/CustomTab.h"

#include <vector>

// Whether two row lists hold the same in every field their JSON holds, so
// that one's encoding is the other's. Rows sharing their lists (a copy not
// changed since) compare without visiting their entries.
bool sameRows(const std::vector<CustomTab>& a, const std::vector<CustomTab>& b);
