/*
 * Reads the Smart Features switch, taking a missing boolean as on.
 */
#include "base/FeatureKeys.h"

#include "platform/SettingsStore.h"

bool featurekeys::smartFeaturesOn(const platform::SettingsStore& store) {
    return store.boolIfBool(smartFeatures).value_or(true);
}
