#include "language/Languages.h"
#include "platform/RecentDocuments.h"
#include "platform/Workers.h"
#include "platform/linux/DesktopIcons.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <cstdlib>
#include <gtest/gtest.h>

// What the machine's locator could do is kept for the process's life. A test
// program that does not link the file search has no such memory to forget:
// the reference is weak, so the test support needs no part's library.
namespace locator {
[[gnu::weak]] void forgetLook();
}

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
        // What the machine's locator could do is looked at again by each test.
        if (locator::forgetLook)
            locator::forgetLook();
        g_env->settings = std::make_unique<platform::SettingsStore>();
        g_env->scheduler = std::make_unique<FakeScheduler>();
        g_env->dialogs = std::make_unique<FakeDialogService>();
        g_env->fileChooser = std::make_unique<CancellingChooser>();
        g_env->places = platform::Places::macOS(g_env->home);
        // Not the test program itself: the start steps look for other copies of
        // the program by its executable and ask them to quit, and tests of one
        // program run side by side.
        g_env->places.executablePath = g_env->home + QStringLiteral("/bin/quillomar");
        g_env->language = platform::LanguageSystem::standard();
        g_env->runningApplications = std::make_unique<FakeRunningApplications>();
        g_env->windows = std::make_unique<FakeWindowService>();
        g_env->keyTap = std::make_unique<FakeKeyTap>();
        g_env->thumbnails = std::make_unique<FakeThumbnails>();
        g_env->launcher = std::make_unique<FakeLauncher>();
        g_env->http = std::make_unique<RefusingHttp>();
        g_env->colorPicker = std::make_unique<FakeColorPicker>();
        g_env->dock =
            std::make_unique<platform::DockPreferencesFile>(g_env->places.dockPreferences);
        g_env->pasteboard = std::make_unique<FakePasteboard>(false);
        g_env->keyCharacters = std::make_unique<platform::QtKeyCharacters>();
        g_env->applications = std::make_unique<FakeApplicationCatalogue>();
        g_env->languageModel = std::make_unique<FakeLanguageModel>();
        g_env->folderIcons = std::make_unique<FakeFolderIcons>();
        g_env->loginItem = std::make_unique<FakeLoginItem>();
        g_env->speech = std::make_unique<FakeSpeech>();
        g_env->desktopShortcuts = std::make_unique<FakeDesktopShortcuts>();
        static platform::xdg::DesktopIcons icons;
        // Read from worker threads that may outlive a test: one for the whole
        // test program.
        static platform::NoBadgeSource badges;
        static FakeDrives drives(false);
        static platform::NoRecentDocuments recentDocuments;
        g_env->services = {.settings = g_env->settings.get(),
                           .scheduler = g_env->scheduler.get(),
                           .dialogs = g_env->dialogs.get(),
                           .fileChooser = g_env->fileChooser.get(),
                           .icons = &icons,
                           .places = &g_env->places,
                           .language = &g_env->language,
                           .runningApplications = g_env->runningApplications.get(),
                           .windows = g_env->windows.get(),
                           .keyTap = g_env->keyTap.get(),
                           .thumbnails = g_env->thumbnails.get(),
                           .launcher = g_env->launcher.get(),
                           .http = g_env->http.get(),
                           .colorPicker = g_env->colorPicker.get(),
                           .badges = &badges,
                           .dock = g_env->dock.get(),
                           .drives = &drives,
                           .pasteboard = g_env->pasteboard.get(),
                           .keyCharacters = g_env->keyCharacters.get(),
                           .applications = g_env->applications.get(),
                           .recentDocuments = &recentDocuments,
                           .languageModel = g_env->languageModel.get(),
                           .folderIcons = g_env->folderIcons.get(),
                           .loginItem = g_env->loginItem.get(),
                           .speech = g_env->speech.get(),
                           .desktopShortcuts = g_env->desktopShortcuts.get()};
        g_env->installed = std::make_unique<platform::ServicesGuard>(g_env->services);
        AppLanguage::setRunLanguage(QStringLiteral("en"));
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // A test's work on the pool ends within the test, while its services
        // are installed, as the program's ends before its own go.
        platform::workers().waitForDone();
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
