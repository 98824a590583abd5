#include "platform/linux/DesktopIcons.h"

#include "platform/ApplicationCatalogue.h"
#include "platform/DesktopEntries.h"
#include "platform/FileFacts.h"
#include "platform/ImageLimits.h"
#include "platform/MainThreadCheck.h"
#include "platform/Places.h"
#include "platform/linux/DesktopEntryCache.h"
#include "platform/linux/IconThemeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace platform::xdg {

namespace {

// Far more than a rows view shows; cleared when reached so it stays small.
constexpr qsizetype maxTypeNames = 8192;

// A picture file a desktop entry names as its icon, read each time at the
// size asked: a 512-pixel picture drawn at 64 costs a 64-pixel one, and
// nothing of it stays here (the caller keeps what it draws). Read within the
// bounds for outside pictures; a file past them draws nothing.
class SizedFileIconEngine final : public QIconEngine {
public:
    explicit SizedFileIconEngine(QString path) : m_path(std::move(path)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        platform::mainthread::waits("icon file read");
        QFile file(m_path);
        if (size.isEmpty() || !file.open(QIODevice::ReadOnly))
            return {};
        QImageReader reader(&file);
        return QPixmap::fromImage(images::readScaled(reader, std::max(size.width(), size.height()),
                                                     images::maxIconSide, images::maxFilePixels));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QSize declared = QImageReader(m_path).size();
        return declared.isValid() ? images::fitting(declared, std::max(size.width(), size.height()))
                                  : size;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        if (picture.isNull())
            return;
        QSizeF shown = QSizeF(picture.size()) / ratio;
        shown.scale(rect.size(), Qt::KeepAspectRatio);
        QRectF where(QPointF(), shown);
        where.moveCenter(QRectF(rect).center());
        painter->drawPixmap(where, picture, QRectF(picture.rect()));
    }
    QIconEngine* clone() const override { return new SizedFileIconEngine(m_path); }
    QString key() const override { return QStringLiteral("QuillomarSizedFileIcon"); }

private:
    QString m_path;
};

// Drawings scale themselves; only pictures of pixels are read at their size.
bool isDrawing(const QString& path) {
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive);
}

// The picture at `path` filling a `pixels` square (drawings drawn at that
// size, pictures of pixels read no larger than they are, then scaled), read
// within the bounds for outside pictures. Any thread.
QImage readIconFile(const QString& path, int pixels) {
    platform::mainthread::waits("icon file read");
    QFile file(path);
    if (pixels <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file);
    QImage image;
    if (isDrawing(path)) {
        const QSize declared = reader.size();
        if (!declared.isValid() || declared.isEmpty())
            return {};
        reader.setScaledSize(declared.scaled(pixels, pixels, Qt::KeepAspectRatio));
        image = reader.read();
    } else {
        image = images::readScaled(reader, pixels, images::maxIconSide, images::maxFilePixels);
    }
    if (!image.isNull() && image.width() != pixels && image.height() != pixels)
        image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

std::optional<QString> findEntry(const QString& id) {
    // An id names a file in an applications folder, never a path of its own.
    if (id.isEmpty() || id.contains(u'/') || id.startsWith(u'.') ||
        id.contains(QLatin1String("..")))
        return std::nullopt;
    const auto catalogue = ApplicationCatalogue::shared().current();
    if (const InstalledApp* app = catalogue->withId(id))
        return app->path;
    return std::nullopt;
}

std::optional<QString> defaultEntryFor(const QStringList& types) {
    const auto catalogue = ApplicationCatalogue::shared().current();
    if (const InstalledApp* app = catalogue->defaultFor(types))
        return app->path;
    return std::nullopt;
}

std::optional<QString> defaultBrowserEntry() {
    return defaultEntryFor(
        {QStringLiteral("x-scheme-handler/https"), QStringLiteral("x-scheme-handler/http")});
}

DesktopIcons::DesktopIcons() {
    // Without a desktop's own theme Qt only has hicolor, which holds little
    // beyond applications' icons.
    if (QIcon::fallbackThemeName().isEmpty() ||
        QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

void DesktopIcons::clearCaches() {
    m_themed.clear();
    m_sources.clear();
    m_typeIcon.clear();
    m_special.clear();
    m_browser.reset();
    m_genericFile.reset();
    m_genericFolder.reset();
    clearDesktopEntryCache();
}

QIcon DesktopIcons::themed(const QStringList& names, const QIcon& fallback) {
    const QString key = names.join(u'|');
    if (const auto it = m_themed.constFind(key); it != m_themed.constEnd())
        return it->isNull() ? fallback : *it;
    QIcon icon;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        if (name.startsWith(u'/')) {
            if (QFileInfo(name).isFile()) {
                icon = isDrawing(name) ? QIcon(name) : QIcon(new SizedFileIconEngine(name));
                m_sources.insert(icon.cacheKey(), {name, {}});
            }
        } else if (QIcon::hasThemeIcon(name)) {
            icon = QIcon::fromTheme(name);
            m_sources.insert(icon.cacheKey(), {{}, name});
        }
        if (!icon.isNull())
            break;
    }
    m_themed.insert(key, icon);
    return icon.isNull() ? fallback : icon;
}

Icons::PixelReader DesktopIcons::pixelReader(const QIcon& icon) {
    const auto it = m_sources.constFind(icon.cacheKey());
    if (it == m_sources.constEnd())
        return {};
    if (!it->file.isEmpty())
        return [file = it->file](int pixels) { return readIconFile(file, pixels); };
    // Qt's theme as it stands now, handed to the reader: asking Qt is for the
    // main thread only.
    IconThemeSearch search{QIcon::themeSearchPaths(),
                           {QIcon::themeName(), QIcon::fallbackThemeName()},
                           QIcon::fallbackSearchPaths()};
    search.pixmapFolders << QStringLiteral("/usr/share/pixmaps");
    return [search = std::move(search), name = it->themeName](int pixels) {
        const QString file = findThemeIconFile(search, name, pixels);
        return file.isEmpty() ? QImage() : readIconFile(file, pixels);
    };
}

QIcon DesktopIcons::genericFile() {
    if (!m_genericFile)
        m_genericFile = themed({QStringLiteral("text-x-generic"), QStringLiteral("unknown")},
                               QFileIconProvider().icon(QFileIconProvider::File));
    return *m_genericFile;
}

QIcon DesktopIcons::genericFolder() {
    if (!m_genericFolder)
        m_genericFolder =
            themed({QStringLiteral("folder")}, QFileIconProvider().icon(QFileIconProvider::Folder));
    return *m_genericFolder;
}

QIcon DesktopIcons::iconFor(const QString& path, const files::Look& look) {
    if (!look.status)
        return genericFile();
    if (look.status->isDirectory)
        return folderIcon(path, look.volume);
    if (isApplicationPath(path))
        return applicationIcon(path, *look.status);
    return typeIcon(path);
}

QIcon DesktopIcons::applicationIcon(const QString& path, const files::Status& status) {
    const QIcon generic = themed({QStringLiteral("application-x-executable")}, genericFile());
    const auto entry = cachedDesktopEntry(path, status);
    if (!entry || entry->icon.isEmpty())
        return generic;
    // The Icon key is a theme name ("firefox") or an absolute file.
    return themed({entry->icon}, generic);
}

QString DesktopIcons::specialFolderIcon(const QString& path) {
    if (m_special.isEmpty()) {
        const auto put = [this](QStandardPaths::StandardLocation where, const char* icon) {
            const QString dir = QStandardPaths::writableLocation(where);
            if (!dir.isEmpty() && !m_special.contains(dir))
                m_special.insert(QDir::cleanPath(dir), QString::fromLatin1(icon));
        };
        m_special.insert(QDir::cleanPath(Places::current().home), QStringLiteral("user-home"));
        m_special.insert(QDir::cleanPath(Places::current().trashFolder),
                         QStringLiteral("user-trash"));
        put(QStandardPaths::DesktopLocation, "user-desktop");
        put(QStandardPaths::DocumentsLocation, "folder-documents");
        put(QStandardPaths::DownloadLocation, "folder-download");
        put(QStandardPaths::MusicLocation, "folder-music");
        put(QStandardPaths::PicturesLocation, "folder-pictures");
        put(QStandardPaths::MoviesLocation, "folder-videos");
        put(QStandardPaths::TemplatesLocation, "folder-templates");
        put(QStandardPaths::PublicShareLocation, "folder-publicshare");
    }
    return m_special.value(QDir::cleanPath(path));
}

QIcon DesktopIcons::folderIcon(const QString& path, bool volume) {
    if (volume) {
        QString clean = QDir::cleanPath(path) + u'/';
        bool removable = false;
        for (const QString& root : Places::current().volumeRoots)
            removable = removable || clean.startsWith(root);
        const QIcon drive = QFileIconProvider().icon(QFileIconProvider::Drive);
        return removable ? themed({QStringLiteral("drive-removable-media"),
                                   QStringLiteral("drive-harddisk")},
                                  drive)
                         : themed({QStringLiteral("drive-harddisk")}, drive);
    }
    const QString special = specialFolderIcon(path);
    if (!special.isEmpty())
        return themed({special, QStringLiteral("folder")}, genericFolder());
    return genericFolder();
}

QIcon DesktopIcons::typeIcon(const QString& path) {
    // The type follows from the name alone: contents of files from anywhere
    // are never sniffed during a rebuild.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (const auto it = m_typeIcon.constFind(name); it != m_typeIcon.constEnd())
        return *it;
    if (m_typeIcon.size() >= maxTypeNames)
        m_typeIcon.clear();
    const QMimeType type = m_mime.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    const QIcon icon = themed({type.iconName(), type.genericIconName()}, genericFile());
    m_typeIcon.insert(name, icon);
    return icon;
}

QIcon DesktopIcons::trashIcon(bool full) {
    return themed({full ? QStringLiteral("user-trash-full") : QStringLiteral("user-trash")},
                  QIcon());
}

QIcon DesktopIcons::browserIcon() {
    if (!m_browser) {
        QIcon icon;
        if (const auto entry = defaultBrowserEntry())
            if (const auto desktop = cachedDesktopEntry(*entry);
                desktop && !desktop->icon.isEmpty())
                icon = themed({desktop->icon}, QIcon());
        // Without any browser a web page's document icon; a tile is never blank.
        if (icon.isNull())
            icon = themed({QStringLiteral("web-browser"), QStringLiteral("applications-internet"),
                           QStringLiteral("text-html")},
                          genericFile());
        m_browser = icon;
    }
    return *m_browser;
}

} // namespace platform::xdg
