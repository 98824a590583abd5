#include "settings/SettingsPart.h"

#include "platform/Computer.h"

// The sync engine and the power watch are made when first needed.
SettingsPart::SettingsPart(SettingsNeeds& needs) : m_needs(needs) {}
SettingsPart::~SettingsPart() = default;
