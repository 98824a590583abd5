#include "platform/linux/DesktopIcons.h"

#include "platform/ApplicationCatalogue.h"
#include "platform/DesktopEntries.h"
#include "platform/FileFacts.h"
#include "platform/ImageLimits.h"
#include "platform/MainThreadCheck.h"
#include "platform/Places.h"
#include "platform/linux/DesktopEntryCache.h"
#include "platform/linux/IconThemeFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace platform::xdg {

// The pictures of the last resorts, drawn once on the main thread at their
// largest up to this side.
constexpr int lastResortSide = 256;

struct LastResortPictures {
    QImage file, folder, drive;

    const QImage& of(LastResort last) const {
        static const QImage none;
        switch (last) {
        case LastResort::file:
            return file;
        case LastResort::folder:
            return folder;
        case LastResort::drive:
            return drive;
        case LastResort::none:
            break;
        }
        return none;
    }
};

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

IconChoice then(QStringList names, const IconChoice& rest) {
    for (const QString& name : rest.names)
        if (!names.contains(name))
            names << name;
    return {std::move(names), rest.last};
}

IconChoice genericFileChoice() {
    return {{QStringLiteral("text-x-generic"), QStringLiteral("unknown")}, LastResort::file};
}

IconChoice genericFolderChoice() {
    return {{QStringLiteral("folder")}, LastResort::folder};
}

IconChoice typeChoice(const QMimeType& type) {
    return then({type.iconName(), type.genericIconName()}, genericFileChoice());
}

// What the choices depend on besides the item, taken on the main thread.
struct ChoiceContext {
    Places places;
    QHash<QString, QString> special; // special folder path -> icon name
};

// The icon names of the item at `path` as `look` found it, in the order they
// are tried; any thread (a desktop entry is read through its cache).
IconChoice choose(const QString& path, const files::Look& look, const Places& places,
                  const QHash<QString, QString>& special) {
    if (!look.status)
        return genericFileChoice();
    if (look.status->isDirectory) {
        if (look.volume) {
            const QString clean = QDir::cleanPath(path) + u'/';
            bool removable = false;
            for (const QString& root : places.volumeRoots)
                removable = removable || clean.startsWith(root);
            return removable ? IconChoice{{QStringLiteral("drive-removable-media"),
                                           QStringLiteral("drive-harddisk")},
                                          LastResort::drive}
                             : IconChoice{{QStringLiteral("drive-harddisk")}, LastResort::drive};
        }
        const QString name = special.value(QDir::cleanPath(path));
        return name.isEmpty() ? genericFolderChoice()
                              : then({name, QStringLiteral("folder")}, genericFolderChoice());
    }
    if (isApplicationPath(path, places)) {
        const IconChoice generic =
            then({QStringLiteral("application-x-executable")}, genericFileChoice());
        const auto entry = cachedDesktopEntry(path, *look.status);
        // The Icon key is a theme name ("firefox") or an absolute file.
        return entry && !entry->icon.isEmpty() ? then({entry->icon}, generic) : generic;
    }
    // The type follows from the name alone: contents of files from anywhere
    // are never sniffed.
    return typeChoice(QMimeDatabase().mimeTypeForFile(path.mid(path.lastIndexOf(u'/') + 1),
                                                      QMimeDatabase::MatchExtension));
}

// The icon Qt has for the first of the choice's names it finds, else Qt's
// own last resort: asked of Qt's theme, so on the main thread only, and only
// when the icon is drawn here.
QIcon resolveChoice(const IconChoice& choice) {
    platform::mainthread::waits("icon theme look-up");
    for (const QString& name : choice.names) {
        if (name.isEmpty())
            continue;
        if (name.startsWith(u'/')) {
            if (QFileInfo(name).isFile())
                return isDrawing(name) ? QIcon(name) : QIcon(new SizedFileIconEngine(name));
        } else if (QIcon::hasThemeIcon(name)) {
            return QIcon::fromTheme(name);
        }
    }
    switch (choice.last) {
    case LastResort::file:
        return QFileIconProvider().icon(QFileIconProvider::File);
    case LastResort::folder:
        return QFileIconProvider().icon(QFileIconProvider::Folder);
    case LastResort::drive:
        return QFileIconProvider().icon(QFileIconProvider::Drive);
    case LastResort::none:
        break;
    }
    return {};
}

// An icon known by the names tried for it, so making it asks Qt's theme
// nothing: the rows view reads its pixels on the workers (pixelReader), and
// drawn here (a drag, a menu, a dialog) it is the icon Qt has for the first
// of its names, found the first time it is drawn.
class ChosenIconEngine final : public QIconEngine {
public:
    explicit ChosenIconEngine(IconChoice choice) : m_choice(std::move(choice)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return resolved().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return resolved().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        resolved().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return resolved().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return resolved().availableSizes(mode, state);
    }
    QString iconName() override { return resolved().name(); }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new ChosenIconEngine(m_choice); }
    QString key() const override { return QStringLiteral("QuillomarChosenIcon"); }

private:
    const QIcon& resolved() {
        if (!m_resolved)
            m_resolved = resolveChoice(m_choice);
        return *m_resolved;
    }

    IconChoice m_choice;
    std::optional<QIcon> m_resolved;
};

// Qt's theme as it stands now, for readers on other threads: asking Qt is
// for the main thread only.
IconThemeSearch currentThemeSearch() {
    IconThemeSearch search{QIcon::themeSearchPaths(),
                           {QIcon::themeName(), QIcon::fallbackThemeName()},
                           QIcon::fallbackSearchPaths()};
    search.pixmapFolders << QStringLiteral("/usr/share/pixmaps");
    return search;
}

// The picture of the first of the choice's names found, else of its last
// resort, filling a `pixels` square; any thread.
QImage readChoice(const IconChoice& choice, const IconThemeSearch& search,
                  const LastResortPictures& lastResorts, int pixels) {
    for (const QString& name : choice.names) {
        if (name.isEmpty())
            continue;
        if (name.startsWith(u'/')) {
            if (QFileInfo(name).isFile())
                return readIconFile(name, pixels);
        } else if (const QString file = findThemeIconFile(search, name, pixels); !file.isEmpty()) {
            return readIconFile(file, pixels);
        }
    }
    const QImage& last = lastResorts.of(choice.last);
    if (last.isNull() || pixels <= 0)
        return {};
    return last.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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
    // Drawn at start, so that no rebuild draws them.
    lastResortPictures();
}

void DesktopIcons::clearCaches() {
    m_chosen.clear();
    m_sources.clear();
    m_typeIcon.clear();
    m_special.clear();
    m_browser.reset();
    clearDesktopEntryCache();
}

QString DesktopIcons::keyOf(const IconChoice& choice) {
    return choice.names.join(u'|') + u'|' + QString::number(int(choice.last));
}

QIcon DesktopIcons::chosen(const IconChoice& choice) {
    const QString key = keyOf(choice);
    if (const auto it = m_chosen.constFind(key); it != m_chosen.constEnd())
        return *it;
    const QIcon icon(new ChosenIconEngine(choice));
    m_sources.insert(icon.cacheKey(), choice);
    m_chosen.insert(key, icon);
    return icon;
}

Icons::PixelReader DesktopIcons::fileIconReader(const QString& path) {
    specialFolderIcon(path); // the special folders are known from here on
    return [path, context = ChoiceContext{Places::current(), m_special},
            search = currentThemeSearch(), lastResorts = lastResortPictures()](int pixels) {
        const IconChoice choice = choose(path, files::look(path), context.places, context.special);
        return readChoice(choice, search, *lastResorts, pixels);
    };
}

std::shared_ptr<const LastResortPictures> DesktopIcons::lastResortPictures() {
    if (!m_lastResorts) {
        // Qt's own icons come from the widgets' style: a program without
        // one (a tool, a fuzz target) has none to draw.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return std::make_shared<LastResortPictures>();
        // Qt's own icons may come from its theme.
        platform::mainthread::waits("icon theme look-up");
        auto made = std::make_shared<LastResortPictures>();
        const auto picture = [](QFileIconProvider::IconType type) {
            return QFileIconProvider()
                .icon(type)
                .pixmap(QSize(lastResortSide, lastResortSide), 1.0)
                .toImage();
        };
        made->file = picture(QFileIconProvider::File);
        made->folder = picture(QFileIconProvider::Folder);
        made->drive = picture(QFileIconProvider::Drive);
        m_lastResorts = std::move(made);
    }
    return m_lastResorts;
}

Icons::PixelReader DesktopIcons::pixelReader(const QIcon& icon) {
    const auto it = m_sources.constFind(icon.cacheKey());
    if (it == m_sources.constEnd())
        return {};
    return [choice = *it, search = currentThemeSearch(), lastResorts = lastResortPictures()](
               int pixels) { return readChoice(choice, search, *lastResorts, pixels); };
}

QIcon DesktopIcons::iconFor(const QString& path, const files::Look& look) {
    if (look.status && !look.status->isDirectory && !isApplicationPath(path))
        return typeIcon(path);
    if (look.isDirectory())
        specialFolderIcon(path); // the special folders are known from here on
    return chosen(choose(path, look, Places::current(), m_special));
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

QIcon DesktopIcons::typeIcon(const QString& path) {
    // The type follows from the name alone: contents of files from anywhere
    // are never sniffed during a rebuild.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (const auto it = m_typeIcon.constFind(name); it != m_typeIcon.constEnd())
        return *it;
    if (m_typeIcon.size() >= maxTypeNames)
        m_typeIcon.clear();
    const QIcon icon =
        chosen(typeChoice(m_mime.mimeTypeForFile(name, QMimeDatabase::MatchExtension)));
    m_typeIcon.insert(name, icon);
    return icon;
}

QIcon DesktopIcons::trashIcon(bool full) {
    // Whether the desktop has one at all is answered at once (the caller
    // draws the Trash folder's icon else): asked of Qt's theme, once a name.
    const IconChoice choice{
        {full ? QStringLiteral("user-trash-full") : QStringLiteral("user-trash")},
        LastResort::none};
    const QString key = keyOf(choice);
    if (const auto it = m_chosen.constFind(key); it != m_chosen.constEnd())
        return *it;
    const QIcon icon = resolveChoice(choice);
    if (!icon.isNull())
        m_sources.insert(icon.cacheKey(), choice);
    m_chosen.insert(key, icon);
    return icon;
}

QIcon DesktopIcons::browserIcon() {
    if (!m_browser) {
        QStringList names;
        if (const auto entry = defaultBrowserEntry())
            if (const auto desktop = cachedDesktopEntry(*entry);
                desktop && !desktop->icon.isEmpty())
                names << desktop->icon;
        // Without any browser a web page's document icon; a tile is never blank.
        m_browser = chosen(then(names << QStringLiteral("web-browser")
                                      << QStringLiteral("applications-internet")
                                      << QStringLiteral("text-html"),
                                genericFileChoice()));
    }
    return *m_browser;
}

} // namespace platform::xdg
