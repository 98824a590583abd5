#include "base/FeatureKeys.h"

#include "platform/SettingsStore.h"

bool featurekeys::smartFeaturesOn() {
    return platform::SettingsStore::standard().boolIfBool(smartFeatures).value_or(true);
}
