#include "settings/SettingsPart.h"

#include "platform/Computer.h"
#include "platform/Workers.h"

// The sync engine and the power watch are made when first needed.
SettingsPart::SettingsPart(SettingsNeeds& needs, PanelShowing& panel, RowStore& rows,
                           const platform::Services& services)
    : m_needs(needs), m_panel(panel), m_rows(rows), m_services(services),
      m_background(&platform::startOnWorkers) {}
SettingsPart::~SettingsPart() = default;
