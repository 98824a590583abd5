#include "app/AppDelegate.h"

#include "app/LaunchArguments.h"
#include "app/ProgramServices.h"
#include "app/UiReport.h"
#include "language/HereWordings.h"
#include "language/Languages.h"
#include "platform/DialogService.h"
#include "platform/LanguageSystem.h"
#include "platform/LoginItem.h"
#include "platform/Memory.h"
#include "platform/PagePreview.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/SingleInstance.h"
#include "platform/Termination.h"
#include "platform/Workers.h"
#include "rows/RowEditingPart.h"
#include "settings/SettingsPart.h"
#include "view/OwnDragRefusal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThreadPool>
#include <cstdio>
#include <cstring>
#include <future>

namespace {
// Silent unless asked for (QT_LOGGING_RULES="quillomar.start.debug=true"):
// what the steps before the controller starts cost.
Q_LOGGING_CATEGORY(startLog, "quillomar.start", QtInfoMsg)

QList<QUrl> fileUrls(const QStringList& paths) {
    QList<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}
} // namespace

AppDelegate::AppDelegate(Factory factory) : m_factory(std::move(factory)) {
    Q_ASSERT(m_factory);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    m_controller = m_factory();
    m_controller->start();
    // The delegate owns the controller, so a hand-over tied to the delegate
    // never reaches a controller that is gone.
    LaunchTarget* controller = m_controller.get();
    if (!m_waitingFiles.isEmpty()) {
        const QList<QUrl> files = std::exchange(m_waitingFiles, {});
        platform::Scheduler::shared().after(
            sharedRowsDelay, this, [controller, files] { controller->openSharedRows(files); });
    }
    if (!m_waitingPresets.isEmpty()) {
        const QList<QUrl> files = std::exchange(m_waitingPresets, {});
        platform::Scheduler::shared().after(
            presetsDelay, this, [controller, files] { controller->openPresetFiles(files); });
    }
    if (const auto request = std::exchange(m_waitingPanel, std::nullopt))
        platform::Scheduler::shared().after(
            0, this, [controller, request] { controller->panelRequested(*request); });
}

void AppDelegate::panelRequested(LaunchTarget::PanelRequest request) {
    if (LaunchTarget* controller = m_controller.get())
        controller->panelRequested(request);
    else
        m_waitingPanel = request;
}

void AppDelegate::openFiles(const QList<QUrl>& urls) {
    QList<QUrl> shared;
    QList<QUrl> presets;
    for (const QUrl& url : urls) {
        // The extension is the text after the last dot of the name, compared
        // lower-cased and exactly; every other file is ignored.
        const QString name = QFileInfo(url.path()).fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot < 0)
            continue;
        const QString extension = name.mid(dot + 1).toLower();
        if (extension == RowEditingPart::sharedRowsExtension)
            shared << url;
        else if (extension == SettingsPart::presetExtension)
            presets << url;
    }
    LaunchTarget* controller = m_controller.get();
    if (!shared.isEmpty()) {
        if (!controller)
            m_waitingFiles << shared;
        else
            platform::Scheduler::shared().after(
                0, this, [controller, shared] { controller->openSharedRows(shared); });
    }
    if (!presets.isEmpty()) {
        if (!controller)
            m_waitingPresets << presets;
        else
            platform::Scheduler::shared().after(
                0, this, [controller, presets] { controller->openPresetFiles(presets); });
    }
}

void AppDelegate::launch(const QList<QUrl>& files,
                         const platform::SettingsStore::LoadResult& settings) {
    openFiles(files);
    platform::Scheduler::shared().after(0, this, [this] { applicationDidFinishLaunching(); });
    if (!settings.ok)
        platform::Scheduler::shared().after(0, this,
                                            [settings] { tellSettingsUnreadable(settings); });
}

void AppDelegate::tellSettingsUnreadable(const platform::SettingsStore::LoadResult& settings) {
    const QString text =
        settings.keptAs.isEmpty()
            ? QStringLiteral("Quillomar started with empty settings and left the file as it was: "
                             "\u201c%1\u201d.")
                  .arg(platform::SettingsStore::standard().path())
            : QStringLiteral("Quillomar started with empty settings. The old file was kept as "
                             "\u201c%1\u201d.")
                  .arg(settings.keptAs);
    platform::DialogService::shared().simpleAlert(
        QStringLiteral("Your settings file could not be read."), text);
}

namespace {
std::optional<LaunchTarget::PanelRequest> panelRequestOf(platform::SingleInstance::Kind kind) {
    using Kind = platform::SingleInstance::Kind;
    switch (kind) {
    case Kind::Toggle:
        return LaunchTarget::PanelRequest::toggle;
    case Kind::Show:
        return LaunchTarget::PanelRequest::show;
    case Kind::Hide:
        return LaunchTarget::PanelRequest::hide;
    default:
        return std::nullopt;
    }
}
} // namespace

int AppDelegate::main(int argc, char** argv, Factory factory) {
    // The previewer's page-drawing child: no application, no claim, no settings.
    if (argc == 4 && std::strcmp(argv[1], platform::pages::pagePreviewOption) == 0)
        return platform::pages::renderMain(QString::fromLocal8Bit(argv[2]),
                                           QString::fromLatin1(argv[3]).toInt());
    // Help needs no display.
    if (LaunchArguments::asksForHelp(argc, argv)) {
        std::fputs(qPrintable(LaunchArguments::usage()), stdout);
        return 0;
    }
    platform::shareHeapArenas();
    QElapsedTimer clock;
    clock.start();
    const auto took = [&clock](const char* step) {
        qCDebug(startLog, "%s: %.1f ms", step, double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
    };
    // The settings file, the largest read before the hotkeys work, needs
    // nothing of the application: it is read and parsed while that comes up.
    std::future<platform::SettingsStore::FileRead> settingsRead =
        std::async(std::launch::async, [path = platform::Places::linuxSettingsFile()] {
            return platform::SettingsStore::readFile(path);
        });
    QApplication app(argc, argv);
    took("application");
    // What is left after Qt took its own options: files to open, or what to
    // do with the running copy's panel.
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    const LaunchArguments arguments = LaunchArguments::read(rawArguments, QDir::currentPath());
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "Quillomar: %s\nTry \"quillomar --help\".\n",
                     qPrintable(arguments.error));
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Quillomar"));
    // The program lives in the background; closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    // A tile dragged out of the panel is offered to other programs only.
    OwnDragRefusal::install();
    // Tests that drive the program from outside ask where its controls are.
    const UiReport uiReport;

    // The process-wide services, installed once for the whole run.
    ProgramServices services;
    const platform::ServicesGuard installed(services.record());
    platform::pages::setRenderer(platform::Places::of(services.record()).executablePath);
    const QStringList& paths = arguments.paths;

    took("services");
    const platform::Places& places = platform::Places::of(services.record());
    const bool fromImage = places.runningFromDiskImage;
    platform::SingleInstance instance(
        platform::SingleInstance::standardSocketPath(),
        {places.executablePath, fromImage ? qEnvironmentVariable("APPDIR") : QString(),
         !places.installedCopy && !fromImage, places.ownAppId, places.installedCopy && !fromImage});
    switch (instance.claim(arguments.request, paths)) {
    case platform::SingleInstance::Claim::HandedOver:
        return 0;
    case platform::SingleInstance::Claim::AnotherCopy:
        if (fromImage) {
            // The running copy steps aside once its user has read why; this
            // copy then starts with the offer to install itself.
            QEventLoop wait;
            QObject::connect(&instance, &platform::SingleInstance::settled, &wait,
                             &QEventLoop::quit);
            instance.runWhenFree();
            wait.exec();
        } else {
            // A development copy: the running one quits, or is ended as
            // this one starts.
            instance.runWhenFree();
        }
        break;
    case platform::SingleInstance::Claim::Failed:
        std::fprintf(stderr, "Quillomar: %s\n", qPrintable(instance.errorString()));
        return 1;
    case platform::SingleInstance::Claim::Running:
        // No panel to hide: nothing more to do.
        if (arguments.named && arguments.request == platform::SingleInstance::Kind::Hide)
            return 0;
        if (!instance.isListening())
            std::fprintf(stderr, "Quillomar: files opened later cannot reach this copy: %s\n",
                         qPrintable(instance.errorString()));
        break;
    }

    took("single instance");
    const platform::SettingsStore::LoadResult settings = services.settings.load(settingsRead.get());
    took("settings read");
    // The language is fixed for the run once the stored choice can be read.
    AppLanguage::decide();
    // Texts that would be false on this desktop show its own wordings.
    hereWordings::setInUse(true);

    AppDelegate delegate(std::move(factory));
    QObject::connect(
        &instance, &platform::SingleInstance::filesOpened, &delegate,
        [&delegate](const QStringList& opened) { delegate.openFiles(fileUrls(opened)); });
    QObject::connect(&instance, &platform::SingleInstance::quitRequested, &delegate,
                     [] { platform::LanguageSystem::shared().quit(); });
    QObject::connect(&instance, &platform::SingleInstance::imageCopyStarted, &delegate,
                     [&delegate](const QString& imageTree) {
                         if (LaunchTarget* controller = delegate.controller())
                             controller->imageCopyStarted(imageTree);
                     });
    QObject::connect(&instance, &platform::SingleInstance::panelAsked, &delegate,
                     [&delegate](platform::SingleInstance::Kind kind) {
                         if (const auto request = panelRequestOf(kind))
                             delegate.panelRequested(*request);
                     });
    // Started by --toggle or --show with no copy running: the panel shows
    // once the program has started.
    if (arguments.named && arguments.request != platform::SingleInstance::Kind::Hide)
        delegate.panelRequested(LaunchTarget::PanelRequest::show);
    delegate.launch(fileUrls(paths), settings);
    platform::quitOnTerminationSignals();
    const int status = QApplication::exec();
    // The last changes reach their files before the program ends: the
    // settings, and an "Open at Login" switch still being written.
    services.settings.flush();
    platform::LoginItem::of(services.record()).finishWrites();
    // Work still on the pool ends while the services it may ask for are
    // installed (the application would wait for it later, without them).
    platform::workers().waitForDone();
    return status;
}
