#pragma once

#include <QString>

namespace platform {
class SettingsStore;
}

// Switches that more than one part reads or writes: the commands part listens
// for voice, and the recent-files part's Smart Features switch keeps what the
// voice switch reads as.
namespace featurekeys {
inline const QString voice = QStringLiteral("voiceCommands");
inline const QString smartFeatures = QStringLiteral("smartFeatures");

// Whether the Smart Features switch in `store` is on; it is until turned off.
bool smartFeaturesOn(const platform::SettingsStore& store);

} // namespace featurekeys
