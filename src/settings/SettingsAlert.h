#pragma once

#include "platform/DialogService.h"
#include "platform/Services.h"

#include <QString>
#include <QStringList>

namespace settingsdialogs {

// Asks with an alert on the dialogs of the record the settings part was
// given; answers the button chosen.
inline int alert(const platform::Services& services, const QString& message, const QString& text,
                 const QStringList& buttons) {
    return platform::DialogService::of(services).runAlert({message, text, buttons});
}

} // namespace settingsdialogs
