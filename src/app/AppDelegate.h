#pragma once

#include "app/LaunchTarget.h"
#include "platform/SettingsStore.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

// Creates the controller when launching has finished and routes files opened
// with the program to it, holding those that arrive earlier.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<LaunchTarget>()>;

    // The factory makes the controller (main gives the real one).
    explicit AppDelegate(Factory factory);
    ~AppDelegate() override;

    // Runs the program: the event loop, with one instance per user. A later
    // launch hands its files to the running one and ends with status 0.
    // `factory` makes the controller once launching has finished.
    static int main(int argc, char** argv, Factory factory);

    // The rest of launching once this process is the running instance: the
    // files it was started with are opened, then the end of launching is
    // queued and, after it, the message about a settings file that could not
    // be read.
    void launch(const QList<QUrl>& files, const platform::SettingsStore::LoadResult& settings);

    void applicationDidFinishLaunching();
    void openFiles(const QList<QUrl>& urls);
    // The panel asked for by a launch: handed to the controller, or once it
    // has started.
    void panelRequested(LaunchTarget::PanelRequest request);

    LaunchTarget* controller() const { return m_controller.get(); }

    static constexpr double sharedRowsDelay = 1.0;
    static constexpr double presetsDelay = 1.5;

private:
    static void tellSettingsUnreadable(const platform::SettingsStore::LoadResult& settings);

    Factory m_factory;
    std::unique_ptr<LaunchTarget> m_controller;
    QList<QUrl> m_waitingFiles;
    QList<QUrl> m_waitingPresets;
    std::optional<LaunchTarget::PanelRequest> m_waitingPanel;
};
