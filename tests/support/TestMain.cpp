#include "app/language/Languages.h"
#include "controller/PanelMetrics.h"
#include "platform/RunningApplications.h"
#include "platform/WindowService.h"
#include "platform/linux/DesktopIcons.h"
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
        g_env->scheduler = std::make_unique<FakeScheduler>();
        g_env->dialogs = std::make_unique<FakeDialogService>();
        g_env->fileChooser = std::make_unique<CancellingChooser>();
        g_env->places = platform::Places::macOS(g_env->home);
        g_env->language = platform::LanguageSystem::standard();
        static platform::xdg::DesktopIcons icons;
        g_env->services = {g_env->settings.get(),
                           g_env->scheduler.get(),
                           g_env->dialogs.get(),
                           g_env->fileChooser.get(),
                           &icons,
                           &g_env->places,
                           &g_env->language};
        g_env->installed = std::make_unique<platform::ServicesGuard>(g_env->services);
        AppLanguage::setRunLanguage(QStringLiteral("en"));
        // The layout side and icons across live for the process: read them
        // from this test's empty store.
        PanelMetrics::reloadSidebarSettings();
        g_env->windows = std::make_unique<FakeWindowService>();
        platform::WindowService::setShared(g_env->windows.get());
        g_env->thumbnails = std::make_unique<FakeThumbnails>();
        platform::ThumbnailGenerator::setShared(g_env->thumbnails.get());
        g_env->http = std::make_unique<RefusingHttp>();
        platform::HttpClient::setShared(g_env->http.get());
        g_env->colorPicker = std::make_unique<FakeColorPicker>();
        platform::ColorPicker::setShared(g_env->colorPicker.get());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        platform::WindowService::setShared(nullptr);
        platform::HttpClient::setShared(nullptr);
        platform::ThumbnailGenerator::setShared(nullptr);
        platform::ColorPicker::setShared(nullptr);
        platform::RunningApplications::setShared(nullptr);
        g_env->installed.reset();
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
