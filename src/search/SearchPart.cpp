#include "search/SearchPart.h"

#include "platform/SettingsStore.h"

bool SearchPart::searchesWithoutSpotlight() {
    return platform::SettingsStore::standard().boolIfBool(catalogSearchKey).value_or(false);
}
