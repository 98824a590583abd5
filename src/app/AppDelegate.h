#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

// What the application delegate needs of the controller.
class LaunchTarget {
public:
    virtual ~LaunchTarget() = default;
    virtual void start() = 0;
    virtual void openSharedRows(const QList<QUrl>& files) = 0;
    virtual void openPresetFiles(const QList<QUrl>& files) = 0;
};

// Creates the controller when launching has finished and routes files opened
// with the program to it, holding those that arrive earlier.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<LaunchTarget>()>;

    // The factory makes the controller; the default makes the real one.
    explicit AppDelegate(Factory factory = {});
    ~AppDelegate() override;

    // Runs the program: the event loop, with one instance per user.
    static int main(int argc, char** argv);

    void applicationDidFinishLaunching();
    void openFiles(const QList<QUrl>& urls);

    LaunchTarget* controller() const { return m_controller.get(); }

    static constexpr double sharedRowsDelay = 1.0;
    static constexpr double presetsDelay = 1.5;

private:
    Factory m_factory;
    std::unique_ptr<LaunchTarget> m_controller;
    QList<QUrl> m_waitingFiles;
    QList<QUrl> m_waitingPresets;
};
