#include "controller/PanelMetrics.h"
#include "platform/DialogService.h"
#include "platform/Places.h"
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>

namespace test {

namespace {
TestEnvironment* g_env = nullptr;

class FreshEnvironment : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        g_env = new TestEnvironment;
        g_env->dir = std::make_unique<QTemporaryDir>();
        g_env->home = QDir::cleanPath(g_env->dir->path());
        const QByteArray home = g_env->home.toUtf8();
        setenv("HOME", home.constData(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
        g_env->settings = std::make_unique<platform::SettingsStore>();
        platform::SettingsStore::setStandard(g_env->settings.get());
        platform::Places::setCurrent(platform::Places::macOS(g_env->home));
        g_env->scheduler = std::make_unique<FakeScheduler>();
        platform::Scheduler::setShared(g_env->scheduler.get());
        g_env->dialogs = std::make_unique<FakeDialogService>();
        platform::DialogService::setShared(g_env->dialogs.get());
        // The layout side and icons across live for the process: read them
        // from this test's empty store.
        PanelMetrics::reloadSidebarSettings();
        g_env->thumbnails = std::make_unique<FakeThumbnails>();
        platform::ThumbnailGenerator::setShared(g_env->thumbnails.get());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        platform::ThumbnailGenerator::setShared(nullptr);
        platform::DialogService::setShared(nullptr);
        platform::RunningApplications::setShared(nullptr);
        platform::Scheduler::setShared(nullptr);
        platform::SettingsStore::setStandard(nullptr);
        delete g_env;
        g_env = nullptr;
    }
};
} // namespace

TestEnvironment& env() {
    return *g_env;
}

QString writeFile(const QString& relativePath, const QByteArray& contents) {
    const QString path = env().home + u'/' + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(contents);
    return path;
}

} // namespace test

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new test::FreshEnvironment);
    return RUN_ALL_TESTS();
}
