// The small preview above a picture, video or sound tile the pointer rests
// on. It never takes the mouse or the keyboard, and its picture is read off
// the main thread.
#include "language/Languages.h"
#include "model/SwitcherRow.h"
#include "platform/ImageLimits.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/WindowService.h"
#include "search/MediaPlayback.h"
#include "search/PreviewerWindow.h"
#include "search/SearchPart.h"
#include "view/CardView.h"
#include "view/SwitcherView.h"
#include "widgets/NamePill.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QThreadPool>
#include <QWindow>
#include <climits>
#include <cmath>

namespace {

// The rounding of the preview's content and of its card.
constexpr double contentRadius = 8;
constexpr double cardRadius = 14;

// The window of a hover preview: its content (a picture, a playing video or
// the icon of a sound) in a card with the name below.
QWidget* makePreviewWindow(SearchNeeds& needs, QWidget* content, QObject* player,
                           const QString& title, const QRect& frame) {
    auto* window =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                                 Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("hoverPreview"));
    window->setGeometry(frame);
    // Its first child, so that it goes before the view it draws into.
    if (player)
        player->setParent(window);

    CardView* card = needs.makeCard(QRect(QPoint(0, 0), frame.size()), cardRadius);
    card->setParent(window);
    content->setParent(card);
    content->move((frame.width() - content->width()) / 2, 10);
    auto* label = new QLabel(card);
    label->setObjectName(QStringLiteral("previewTitle"));
    label->setFont(pointFont(11));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    label->setGeometry(10, frame.height() - 6 - 16, frame.width() - 20, 16);
    const QString name = LN(title);
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideMiddle, label->width()));

    // Above the panel and moving with it: transient for its window.
    window->winId();
    const QWidget* panel = needs.panelWindow();
    if (panel && panel->windowHandle() && window->windowHandle())
        window->windowHandle()->setTransientParent(panel->windowHandle());
    return window;
}

QPainterPath roundedOutline(QSizeF size, double radius) {
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    return outline;
}

// A picture shown at `size`, scaled proportionally, its corners rounded.
QLabel* pictureView(const QPixmap& pixmap, QSize size) {
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("previewPicture"));
    picture->setAlignment(Qt::AlignCenter);
    const QPixmap scaled = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap rounded(scaled.size());
    rounded.setDevicePixelRatio(scaled.devicePixelRatio());
    rounded.fill(Qt::transparent);
    {
        QPainter p(&rounded);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(roundedOutline(scaled.deviceIndependentSize(), contentRadius));
        p.drawPixmap(0, 0, scaled);
    }
    picture->setPixmap(rounded);
    picture->resize(size);
    return picture;
}

// A region of the rounded outline, for what cannot be drawn rounded (a video
// view) and for a window where no compositor blends its corners.
QRegion roundedRegion(QSize size, double radius) {
    return QRegion(roundedOutline(QSizeF(size), radius).toFillPolygon().toPolygon());
}

// The largest picture an icon holds (a thumbnail's own size).
QSize largestSize(const QIcon& icon) {
    QSize best;
    for (const QSize& size : icon.availableSizes()) {
        if (size.width() * size.height() > best.width() * best.height())
            best = size;
    }
    return best;
}

// The visible frame of the panel's screen, else the primary screen's.
std::optional<QRect> visibleFrame(const SearchNeeds& needs) {
    const QWidget* panel = needs.panelWindow();
    const QScreen* screen = panel ? panel->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

QWidget* placePreviewWindow(const platform::Services& services, SearchNeeds& needs,
                            SearchPart& part, QWidget* content, QObject* player,
                            const QString& title, int row, int col) {
    const QSize size(std::max(180, content->width() + 20), content->height() + 40);
    const QRect tile = needs.rowsView()->screenRect(row, col);
    const QRect visible = visibleFrame(needs).value_or(QRect(QPoint(0, 0), size));
    // The content's corners are rounded: a picture is drawn so, anything
    // else is cut.
    if (!qobject_cast<QLabel*>(content))
        content->setMask(roundedRegion(content->size(), contentRadius));
    QWidget* window = makePreviewWindow(needs, content, player, title,
                                        SearchPart::previewFrame(tile, size, visible));
    // Nothing shows through the card's corners without a compositor: they
    // are cut, or they would be black.
    if (!platform::WindowService::of(services).hasCompositor())
        window->setMask(roundedRegion(window->size(), cardRadius));
    part.previewWindow = window;
    window->show();
    return window;
}

// A video playing without controls, or the tile's icon while its sound
// plays. The player belongs to the window and goes with it.
void openMediaPreview(const platform::Services& services, SearchNeeds& needs, const RowStore& rows,
                      SearchPart& part, const QString& path, SearchPart::PreviewKind kind, int row,
                      int col) {
    if (!needs.rowsView())
        return;
    const SwitcherItem& item = rows.shownRows()[size_t(row)].items[size_t(col)];
    // The file goes to the player unchecked: one it cannot play shows an
    // empty view, or the icon without sound. Without any player here the
    // icon stands in for the video too.
    QObject* player = media::makePlayer(path, nullptr);
    QWidget* content = nullptr;
    QString title;
    if (kind == SearchPart::PreviewKind::video) {
        const QSize thumbnail = item.isThumbnail ? largestSize(item.icon) : QSize();
        const QSize size =
            SearchPart::fitted(thumbnail.isEmpty() ? QSizeF(16, 9) : QSizeF(thumbnail), 420, true);
        if (player) {
            QWidget* video = media::playback()->makeVideoView();
            video->setObjectName(QStringLiteral("previewVideo"));
            video->resize(size);
            media::playback()->setVideoView(player, video);
            content = video;
        } else {
            content = pictureView(item.icon.pixmap(size), size);
        }
        title = QStringLiteral("▶︎  ") + item.name;
    } else {
        const QSize size(200, 200);
        content = pictureView(item.icon.pixmap(size), size);
        title = QStringLiteral("♪  ") + item.name;
    }
    part.previewPath = path;
    placePreviewWindow(services, needs, part, content, player, title, row, col);
    if (player)
        media::playback()->play(player);
}

} // namespace

bool SearchPart::previewsMedia(const platform::Services& services) {
    return platform::SettingsStore::of(services).boolIfBool(mediaPreviewKey).value_or(false);
}

void SearchPart::toggleMediaPreview() {
    platform::SettingsStore::of(m_services).set(mediaPreviewKey, !previewsMedia(m_services));
    closePreview();
}

std::optional<SearchPart::PreviewKind> SearchPart::previewKind(const platform::Services& services,
                                                               const QString& path) {
    // By the name alone: nothing is read while the pointer moves.
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    const auto conforms = [&](const char* prefix) {
        if (type.name().startsWith(QLatin1String(prefix)))
            return true;
        for (const QString& parent : type.allAncestors()) {
            if (parent.startsWith(QLatin1String(prefix)))
                return true;
        }
        return false;
    };
    if (conforms("image/"))
        return PreviewKind::image;
    if (!previewsMedia(services))
        return std::nullopt;
    if (conforms("video/"))
        return PreviewKind::video;
    if (conforms("audio/"))
        return PreviewKind::audio;
    return std::nullopt;
}

void SearchPart::scheduleHoverPreview(int row, int col) {
    hoverTimer.cancel();
    hoverTimer = {};
    const auto& rows = m_rows.shownRows();
    const SwitcherView* view = m_needs.rowsView();
    std::optional<QString> path;
    if (row >= 0 && row < int(rows.size()) && col >= 0 && view && view->isShown(row, col) &&
        col < int(rows[size_t(row)].items.size())) {
        const SwitcherItem& item = rows[size_t(row)].items[size_t(col)];
        if (!item.filePath.isEmpty() && previewKind(m_services, item.filePath))
            path = item.filePath;
    }
    if (!path) {
        closePreview();
        return;
    }
    if (previewPath == path)
        return; // the preview of that file stays where it is
    closePreview();
    hoverTimer =
        platform::after(m_services, hoverDelay, m_needs.owner(), [this, path = *path, row, col] {
            if (m_needs.selectedRow() == row && m_needs.selectedColumn() == col &&
                m_panel.panelShowing())
                showPreview(path, row, col);
        });
}

void SearchPart::showPreview(const QString& path, int row, int col) {
    closePreview();
    const std::optional<PreviewKind> kind = previewKind(m_services, path);
    if (!kind)
        return;
    const auto& rows = m_rows.shownRows();
    if (row < 0 || row >= int(rows.size()) || col < 0 || col >= int(rows[size_t(row)].items.size()))
        return;
    if (*kind != PreviewKind::image) {
        openMediaPreview(m_services, m_needs, m_rows, *this, path, *kind, row, col);
        return;
    }
    previewPath = path;
    const quint64 generation = m_previewGeneration;
    const QString title = rows[size_t(row)].items[size_t(col)].name;

    // The picture is read scaled, on the thread pool: a huge or hostile file
    // costs the panel nothing. It shows only if this preview is still wanted.
    const QPointer<QObject> alive(m_needs.owner());
    previewReaders().start([this, alive, path, generation, title, row, col] {
        QImage image;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QImageReader reader(&file);
            image = platform::images::readScaled(reader, 420, INT_MAX, previewMaxPixels);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, path, generation, title, row, col, image = std::move(image)] {
                if (!alive || m_previewGeneration != generation || previewPath != path ||
                    m_needs.selectedRow() != row || m_needs.selectedColumn() != col ||
                    !m_panel.panelShowing())
                    return;
                openPreviewWindow(image, title, row, col);
            },
            Qt::QueuedConnection);
    });
}

void SearchPart::openPreviewWindow(const QImage& image, const QString& title, int row, int col) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || !m_needs.rowsView()) {
        previewPath.reset();
        return;
    }
    const QSize content = fitted(image.size(), 420, false);
    placePreviewWindow(m_services, m_needs, *this, pictureView(QPixmap::fromImage(image), content),
                       nullptr, title, row, col);
}

void SearchPart::closePreview() {
    hoverTimer.cancel();
    hoverTimer = {};
    ++m_previewGeneration;
    if (previewWindow) {
        // Paused at once; the player goes with its window.
        if (auto* player = previewWindow->findChild<QObject*>(QLatin1String(media::playerName)))
            media::playback()->pause(player);
        previewWindow->hide();
        previewWindow->deleteLater();
    }
    previewWindow = nullptr;
    previewPath.reset();
}

QSize SearchPart::fitted(QSizeF size, double side, bool allowGrow) {
    if (!(size.width() > 0 && size.height() > 0))
        return QSize(int(std::lround(side)), int(std::lround(side)));
    double scale = std::min(side / size.width(), side / size.height());
    if (!allowGrow)
        scale = std::min(scale, 1.0);
    return QSize(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
}

QRect SearchPart::previewFrame(const QRect& tile, QSize size, const QRect& visible) {
    const int w = size.width();
    const int h = size.height();
    const double midX = tile.x() + tile.width() / 2.0;
    const int x = int(
        std::max<double>(visible.left() + 8,
                         std::min(midX - w / 2.0, double(visible.x() + visible.width() - w - 8))));
    // Standing 8 above the tile, but never closer than 8 to the top edge.
    const int y = std::max(tile.top() - 8 - h, visible.top() + 8);
    return QRect(x, y, w, h);
}
