#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// What the application delegate needs of the controller: starting it and
// handing it the files opened with the program. The delegate knows the
// controller only through this, so the two never include each other.
class LaunchTarget {
public:
    virtual ~LaunchTarget() = default;
    virtual void start() = 0;
    virtual void openSharedRows(const QList<QUrl>& files) = 0;
    virtual void openPresetFiles(const QList<QUrl>& files) = 0;
    // A new version of the program started from its image, whose tree this
    // is, and waits for this copy to step aside.
    virtual void imageCopyStarted(const QString& imageTree) { Q_UNUSED(imageTree); }
    // A later launch (or this one's arguments) asks for the panel: shown or
    // hidden the way the hotkey's double tap does it.
    enum class PanelRequest { toggle, show, hide };
    virtual void panelRequested(PanelRequest request) { Q_UNUSED(request); }
};
