#include "settings/SettingsPart.h"

#include "platform/Computer.h"

// The sync engine and the power watch are made when first needed.
SettingsPart::SettingsPart(SettingsNeeds& needs, const platform::Services& services)
    : m_needs(needs), m_services(services) {}
SettingsPart::~SettingsPart() = default;
