/*
 * Carries a pick in the palette through to the icons of the folders the user then chooses. A
 * colour is rendered into two picture files, with and without the sheet, and each folder gets the
 * one that fits its contents; a reset removes the icon instead. The outcome then goes to the store
 * and to the palette's status line. A custom colour takes the same path once the colour picker
 * closes. The untinted folder picture is prepared once and shared by all renderings.
 */
#include "foldercolors/FolderColorizer.h"

#include "foldercolors/FolderColorStore.h"
#include "language/Languages.h"
#include "platform/Beep.h"
#include "platform/ColorPicker.h"
#include "platform/DialogService.h"
#include "platform/FileChooser.h"
#include "platform/FileFacts.h"
#include "platform/FolderIcons.h"
#include "platform/Mounts.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QImageWriter>
#include <QScreen>
#include <QVBoxLayout>

const QString FolderColorizer::storeKey = QStringLiteral("coloredFolders");

FolderColorizer::FolderColorizer(const platform::Services& services)
    : m_services(services), m_watcher(new QFileSystemWatcher(this)) {
    // The watcher reports a folder by its path, and that one folder is checked. The watcher is a
    // child of this object, so the connection cannot outlive it.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString& path) { checkFolder(path); });
}

// The palette is a window without a parent, so nothing else in this class's ownership would delete
// it; its view goes with it as a child. The guarded pointer is null if the window was never made
// or is already gone, and deleting null does nothing.
FolderColorizer::~FolderColorizer() {
    delete m_palette;
}

// The 27 colours and the more swatch fill exactly four rows around the reset: 8 + 6 + 6 + 8.
// Adding one starts a fifth row and makes the window taller. The names are kept untranslated and
// go through L() where they are shown, in the tooltip and the status line.
const QList<FolderColorizer::Section>& FolderColorizer::sections() {
    using Kind = Swatch::Kind;
    static const QList<Section> palette{
        {QString(),
         {Swatch(QStringLiteral("Red"), 0xFF3B30),
          Swatch(QStringLiteral("Orange"), 0xFF9500),
          Swatch(QStringLiteral("Yellow"), 0xFFCC00),
          Swatch(QStringLiteral("Green"), 0x28CD41),
          Swatch(QStringLiteral("Blue"), 0x007AFF),
          Swatch(QStringLiteral("Purple"), 0xAF52DE),
          Swatch(QStringLiteral("Gray"), 0x8E8E93),
          Swatch(QStringLiteral("Mint"), 0x00C7BE),
          Swatch(QStringLiteral("Teal"), 0x30B0C7),
          Swatch(QStringLiteral("Sky Blue"), 0x32ADE6),
          Swatch(QStringLiteral("Indigo"), 0x5856D6),
          Swatch(QStringLiteral("Lavender"), 0xB9A3E3),
          Swatch(QStringLiteral("Pink"), 0xFF2D55),
          Swatch(QStringLiteral("Rose"), 0xFF6FA8),
          Swatch(QStringLiteral("Coral"), 0xFF7F50),
          Swatch(QStringLiteral("Dark Red"), 0x8B1A1A),
          Swatch(QStringLiteral("Burnt Orange"), 0xC4561B),
          Swatch(QStringLiteral("Gold"), 0xD4A017),
          Swatch(QStringLiteral("Lime"), 0xA4D82E),
          Swatch(QStringLiteral("Forest"), 0x1E6B3A),
          Swatch(QStringLiteral("Navy"), 0x1F3A93),
          Swatch(QStringLiteral("Plum"), 0x6B2D5C),
          Swatch(QStringLiteral("Brown"), 0xA2845E),
          Swatch(QStringLiteral("Graphite"), 0x3A3A3C),
          Swatch(QStringLiteral("Black"), 0x1C1C1E),
          Swatch(QStringLiteral("White"), 0xF2F2F7),
          Swatch(QStringLiteral("Sand"), 0xE2C799),
          Swatch(QStringLiteral("Normal Blue (reset)"), Kind::reset),
          Swatch(QStringLiteral("More Colors…"), Kind::more)}}};
    return palette;
}

// Builds the window on the first call and afterwards only shows it again, so the status line and
// the marked swatch survive closing it.
void FolderColorizer::showColorPicker() {
    if (!m_palette) {
        m_palette = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        m_palette->setWindowTitle(L(QStringLiteral("Folder Colors")));
        m_paletteView = new FolderColorPaletteView(sections(), m_palette);
        // The view keeps the callback, so it holds a guarded pointer and does nothing once this
        // object is gone.
        QPointer<FolderColorizer> self(this);
        m_paletteView->onPick = [self](const Swatch& swatch) {
            if (self)
                self->picked(swatch);
        };
        auto* layout = new QVBoxLayout(m_palette);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_paletteView);
        m_palette->setFixedSize(m_paletteView->size());
        // Centred once; later it comes back wherever the user left it.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The available area leaves out panels and docks, so the window is centred in the
            // space that is really free.
            QRect frame(QPoint(), m_palette->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_palette->move(frame.topLeft());
        }
    }
    m_palette->show();
    // Showing a window that is already visible does not bring it to the front; raising it does.
    m_palette->raise();
}

// The swatch's name travels along as the label of the later status message. A colour swatch that
// holds no colour does nothing.
void FolderColorizer::picked(const Swatch& swatch) {
    switch (swatch.kind) {
    case Swatch::Kind::color:
        if (swatch.color)
            apply(*swatch.color, swatch.name);
        break;
    case Swatch::Kind::reset:
        resetSelectedFolders();
        break;
    case Swatch::Kind::more:
        showMoreColors();
        break;
    }
}

// Tells two empty outcomes apart: nothing at all means the panel was cancelled, and the callers
// stop silently; an empty list means that no choice passed the checks below, and the callers
// report it.
std::optional<QStringList> FolderColorizer::selectedFinderFolders(const QString& message) {
    // The palette stays on top: it steps aside while the folders are chosen.
    const bool shown = m_palette && m_palette->isVisible();
    if (shown)
        m_palette->hide();
    platform::FileChoice choice{.title = QStringLiteral("Folder Colors"),
                                .prompt = QStringLiteral("Choose"),
                                .message = message,
                                .startFolder = platform::Places::of(m_services).home,
                                .files = false,
                                .folders = true,
                                .multiple = true};
    const std::optional<QStringList> chosen = platform::FileChooser::of(m_services).choose(choice);
    // Done before the cancel check, so the palette comes back either way, and before any report,
    // which uses the status line only while the palette is visible. The pointer is tested again
    // because the window may have gone while the panel was open.
    if (shown && m_palette)
        m_palette->show();
    if (!chosen)
        return std::nullopt;
    // Only local folders count, each once, as their real path; the top of a
    // drive (or of any mounted file system) is not a folder to colour.
    const platform::mounts::MountTable mounts = platform::mounts::MountTable::current();
    QStringList folders;
    QSet<QString> seen;
    for (const QString& path : *chosen) {
        if (!QDir::isAbsolutePath(path))
            continue;
        const QFileInfo info(path);
        // Resolves symbolic links and is empty for a path that does not exist. A folder chosen
        // together with a link to it therefore counts once, under its real path, and it is this
        // path that the icons and the store use.
        const QString real = info.canonicalFilePath();
        if (real.isEmpty() || !QFileInfo(real).isDir() || real == QLatin1String("/") ||
            mounts.isMountPoint(real) || mounts.isOnNetworkMount(real) || seen.contains(real))
            continue;
        seen.insert(real);
        folders << real;
    }
    return folders;
}

// Chooses the folders first and renders only afterwards, so a cancelled panel costs no picture.
// The order then is icons, store, message.
void FolderColorizer::apply(const QColor& color, const QString& label) {
    const std::optional<QStringList> folders =
        selectedFinderFolders(QStringLiteral("Choose the folders to color"));
    if (!folders)
        return;
    if (folders->isEmpty()) {
        reportNothingSelected();
        return;
    }
    // Two pictures a pick, shared by all the folders.
    const QString plain = iconFile(color, false);
    const QString sheet = iconFile(color, true);
    // If a picture could not be made its path is empty, and save() counts the folders that need it
    // as failed; folders that need the other picture still get theirs.
    const QStringList failed =
        save(*folders, [&](bool full) -> std::optional<QString> { return full ? sheet : plain; });
    // One write of the settings for the whole pick.
    platform::SettingsStore::Batch batch(platform::SettingsStore::of(m_services));
    for (const QString& folder : *folders)
        remember(folder, color);
    finish(label, *folders, failed);
}

// Mirrors apply() without any rendering: the icons are removed first, because which folders to
// forget depends on which removals worked.
void FolderColorizer::resetSelectedFolders() {
    const std::optional<QStringList> folders =
        selectedFinderFolders(QStringLiteral("Choose the folders to give their normal color"));
    if (!folders)
        return;
    if (folders->isEmpty()) {
        reportNothingSelected();
        return;
    }
    // Returning no value, unlike an empty path, tells save() to remove the icon, whether or not
    // the folder has contents.
    const QStringList failed = save(*folders, [](bool) { return std::nullopt; });
    // A folder that keeps its coloured icon stays remembered and followed.
    platform::SettingsStore::Batch batch(platform::SettingsStore::of(m_services));
    for (const QString& folder : *folders)
        if (!failed.contains(folder))
            forget(folder);
    finish(QStringLiteral("Normal color"), *folders, failed, true);
}

void FolderColorizer::showMoreColors() {
    // The picker tells every change; the folders are chosen and coloured once,
    // with the last colour, when it closes.
    m_customColor.reset();
    // Both callbacks run later, as the user works in the picker, so they check that this object
    // still exists.
    QPointer<FolderColorizer> self(this);
    platform::ColorPicker::of(m_services)
        .link(
            std::nullopt,
            [self](const QColor& color) {
                if (self)
                    self->m_customColor = color;
            },
            [self] {
                if (!self)
                    return;
                // Takes the colour and clears it in one step, so it is applied once even if
                // closing were told again. Red, then blue, then closing applies only blue; closing
                // without a change applies nothing and opens no panel.
                if (const std::optional<QColor> color = std::exchange(self->m_customColor, {}))
                    self->colorChosen(*color);
            });
}

void FolderColorizer::colorChosen(const QColor& color) {
    apply(color, QStringLiteral("Custom color"));
}

// Uses the palette's status line when the user can see it, and falls back to an alert when the
// palette is hidden or was never made.
void FolderColorizer::reportNothingSelected() {
    platform::beep();
    if (m_paletteView && m_palette && m_palette->isVisible()) {
        m_paletteView->setStatus(L(QStringLiteral("No folder selected — click a folder first")));
        return;
    }
    showNothingSelected();
}

void FolderColorizer::showNothingSelected() {
    platform::beep();
    platform::DialogService::of(m_services)
        .runAlert(
            {.message = QStringLiteral("No folder selected"),
             .informativeText = QStringLiteral(
                 "Click a folder on your desktop or in a Finder window to select it, then pick a "
                 "color. To select several, hold ⌘ while clicking."),
             .buttons = {QStringLiteral("OK")}});
}

// Handles each folder by itself, so one failure does not stop the rest. The callback is asked per
// folder, because within one pick some folders may be empty and others full. The result keeps the
// order of the input, and an empty result means that all went well.
QStringList FolderColorizer::save(const QStringList& folders, const IconFor& icon) {
    QStringList failed;
    platform::FolderIcons& icons = platform::FolderIcons::of(m_services);
    for (const QString& folder : folders) {
        // Counts attempts, so removals and failures are included.
        ++m_saveCount[folder];
        const std::optional<QString> file = icon(hasContents(folder));
        // A picture that could not be made is never set: the folder would
        // show no icon at all.
        const bool done =
            !file ? icons.removeIcon(folder) : !file->isEmpty() && icons.setIcon(folder, *file);
        if (!done)
            failed << folder;
    }
    return failed;
}

// Reports success only when no folder failed. With one failure among five, the message names just
// that one and does not mention the four that worked.
void FolderColorizer::finish(const QString& label, const QStringList& folders,
                             const QStringList& failed, bool resetting) {
    if (failed.isEmpty())
        report(QStringLiteral("✓ ") + L(label) + QStringLiteral(": ") + names(folders));
    else
        report(
            QStringLiteral("✗ ") +
            L(resetting ? QStringLiteral("Couldn't reset:") : QStringLiteral("Couldn't color:")) +
            u' ' + names(failed));
}

// Shows the last path component of up to three folders and counts the others: five folders read
// "A, B, C +2 more", three read "A, B, C".
QString FolderColorizer::names(const QStringList& folders) {
    QStringList shown;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, folders.size()); ++i)
        shown << QFileInfo(folders[i]).fileName();
    QString text = shown.join(QStringLiteral(", "));
    if (folders.size() >= 4)
        text +=
            QStringLiteral(" +") + QString::number(folders.size() - 3) + QStringLiteral(" more");
    return text;
}

// Does nothing before the palette was first opened, as there is no status line then. The text
// stays until the next one replaces it.
void FolderColorizer::report(const QString& text) {
    if (m_paletteView)
        m_paletteView->setStatus(text);
}

// Kept until the program ends, so a change of the icon theme shows only after a restart.
const folderIcons::Base& FolderColorizer::base() {
    // Made once, safely from any thread; the theme's folder when it shows
    // something, else the drawn one, so no icon is ever invisible.
    static const folderIcons::Base prepared = [] {
        const QImage theme = folderIcons::themeFolder();
        folderIcons::Base base = folderIcons::baseFrom(theme);
        if (folderIcons::isBlank(base.pixels))
            base = folderIcons::baseFrom(folderIcons::drawnFolder());
        return base;
    }();
    return prepared;
}

// Measured on the same picture that is tinted, so the two must stay paired. It may hold no area,
// and tinted() is given that as it is.
const std::optional<folderIcons::SheetArea>& FolderColorizer::sheetArea() {
    static const std::optional<folderIcons::SheetArea> area =
        folderIcons::sheetAreaOf(base().pixels);
    return area;
}

// Uses only the shared base and its arguments, no state of an object.
QImage FolderColorizer::folderIcon(const QColor& color, bool withSheet) {
    return folderIcons::tinted(base(), sheetArea(), color, withSheet);
}

// The name comes from the rounded colour: orange gives "FF9500.png" and "FF9500 full.png". Colours
// that round to the same six digits share their files, and alpha makes no difference. Callers must
// check for the empty path before setting an icon.
QString FolderColorizer::iconFile(const QColor& color, bool withSheet) {
    const QString name = folderColorStore::colorText(color) +
                         (withSheet ? QStringLiteral(" full.png") : QStringLiteral(".png"));
    const QString folder =
        platform::Places::of(m_services).applicationSupport + QStringLiteral("/Folder Icons");
    const QString path = folder + u'/' + name;
    // Both tests are needed. A file left by an earlier run is rendered again, since the theme's
    // folder may differ now, and a file deleted during this run is made anew.
    if (m_writtenIcons.contains(path) && QFileInfo::exists(path))
        return path;
    // Counts each rendering, even one whose picture is then not saved; a reused file is not
    // counted.
    ++m_renders;
    const QImage image = folderIcon(color, withSheet);
    if (folderIcons::isBlank(image) || !QDir().mkpath(folder))
        return {};
    // Encoded in memory first, so a failed encoding leaves the file on disk as it was.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Quick to write; the file is read by the file managers, not shipped.
    writer.setCompression(1);
    // Whole or not at all: a picture cut short by a full disk would show no
    // icon in the file managers that read it.
    if (!writer.write(image) || !platform::files::saveWhole(path, png, false))
        return {};
    // Noted only after the file was saved, so a failed attempt is tried again at the next pick.
    m_writtenIcons.insert(path);
    return path;
}
