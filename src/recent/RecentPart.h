#pragma once

#include "app/model/CustomTab.h"
#include "app/model/SwitcherRow.h"
#include "controller/ControllerPart.h"
#include "controller/Placeholders.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// The controller's part for recent files and the frequently used row: its stored properties and
// operations.
class RecentPart : public ControllerPart<RecentPart> {
public:
    static inline const QString frequentColorKey = QStringLiteral("frequentRowColor");

    // The tile of a path, marked running when it is an application whose
    // cleaned path is in `running`.
    SwitcherItem pathItem(const QString& path, const QSet<QString>& running);

    // ---- Filled by a later issue (recent files, frequently used) -----------

    std::vector<SwitcherItem> recentItems(const CustomTab&) { return {}; }
    static bool showsFrequentRow() { return false; }
    QStringList frequentPaths() { return {}; }
    // Follows the documents the front application has open.
    void watchFrontDocuments() { placeholders::reached("watchFrontDocuments"); }
    void refreshRecentFiles(bool force) {
        (void)force;
        placeholders::reached("refreshRecentFiles");
    }
};
