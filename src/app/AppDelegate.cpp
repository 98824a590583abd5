#include "app/AppDelegate.h"

#include "controller/QuillomarController.h"
#include "platform/Scheduler.h"
#include "rows/RowEditingPart.h"
#include "settings/SettingsPart.h"

#include <QApplication>
#include <QFileInfo>

AppDelegate::AppDelegate(Factory factory) : m_factory(std::move(factory)) {
    if (!m_factory)
        m_factory = [] { return std::make_unique<QuillomarController>(); };
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    m_controller = m_factory();
    m_controller->start();
    LaunchTarget* controller = m_controller.get();
    // The controller is never released, so the delayed hand-overs always find it.
    if (!m_waitingFiles.isEmpty()) {
        const QList<QUrl> files = std::exchange(m_waitingFiles, {});
        platform::after(sharedRowsDelay, [controller, files] { controller->openSharedRows(files); });
    }
    if (!m_waitingPresets.isEmpty()) {
        const QList<QUrl> files = std::exchange(m_waitingPresets, {});
        platform::after(presetsDelay, [controller, files] { controller->openPresetFiles(files); });
    }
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
            platform::mainQueue([controller, shared] { controller->openSharedRows(shared); });
    }
    if (!presets.isEmpty()) {
        if (!controller)
            m_waitingPresets << presets;
        else
            platform::mainQueue([controller, presets] { controller->openPresetFiles(presets); });
    }
}

int AppDelegate::main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillomar"));
    // The program lives in the background; closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    AppDelegate delegate;
    QList<QUrl> opened;
    for (int i = 1; i < argc; ++i)
        opened << QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath());
    delegate.openFiles(opened);
    QMetaObject::invokeMethod(&delegate, [&delegate] { delegate.applicationDidFinishLaunching(); },
                              Qt::QueuedConnection);
    return QApplication::exec();
}
