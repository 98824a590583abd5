#pragma once

#include "controller/ControllerPart.h"
#include "controller/Placeholders.h"

#include <QString>
#include <QUrl>

// The controller's part for installation, updates and help: its stored properties and operations.
class InstallPart : public ControllerPart<InstallPart> {
public:
    // The maker's web site, opened by the footer's name button.
    static inline const QString websiteAddress =
        QStringLiteral("https://corvanelabs.com/quillomar");
    static QString websiteHost() { return QUrl(websiteAddress).host(); }
    // ---- Filled by the help issue ----------------------------------------------
    void openWebsite() { placeholders::reached("openWebsite"); }
};
