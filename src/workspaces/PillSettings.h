#pragma once

#include "platform/Preferences.h"

#include <QString>
#include <QStringList>

// The two settings of the workspace pill bar, shared by the bar and the
// controller's workspace part.
namespace pills {

inline const QString showKey = QStringLiteral("showWorkspacePills");
inline const QString positionKey = QStringLiteral("workspacePillPosition");

// Shown unless a truth says otherwise; anything else stored counts as shown.
inline const platform::Preference<bool>& shown() {
    static const platform::Preference<bool> preference(showKey, true);
    return preference;
}

// "Left", "Center" or "Right"; any other stored text is returned as it is and
// laid out as "Left".
inline const platform::Preference<QString>& position() {
    static const platform::Preference<QString> preference(positionKey, QStringLiteral("Left"));
    return preference;
}

inline const QStringList& positions() {
    static const QStringList all{QStringLiteral("Left"), QStringLiteral("Center"),
                                 QStringLiteral("Right")};
    return all;
}

} // namespace pills
