// The small preview above a picture tile the pointer rests on. It never takes
// the mouse or the keyboard, and its picture is read off the main thread.
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/ImageLimits.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "search/SearchPart.h"
#include "view/CardView.h"
#include "view/SwitcherView.h"
#include "widgets/KeyablePanel.h"
#include "widgets/NamePill.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QPixmap>
#include <QScreen>
#include <QThreadPool>
#include <QWindow>
#include <climits>
#include <cmath>

namespace {

// The window of a hover preview: its picture in a card with the name below.
QWidget* makePreviewWindow(QuillomarController& c, const QImage& image, QSize content,
                           const QString& title, const QRect& frame) {
    auto* window =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                                 Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("hoverPreview"));
    window->setGeometry(frame);

    CardView* card = c.makeCard(QRect(QPoint(0, 0), frame.size()), 14);
    card->setParent(window);
    auto* picture = new QLabel(card);
    picture->setObjectName(QStringLiteral("previewPicture"));
    picture->setPixmap(
        QPixmap::fromImage(image.scaled(content, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    picture->setGeometry((frame.width() - content.width()) / 2, 10, content.width(),
                         content.height());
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
    if (c.panel && c.panel->windowHandle() && window->windowHandle())
        window->windowHandle()->setTransientParent(c.panel->windowHandle());
    return window;
}

// The visible frame of the panel's screen, else the primary screen's.
std::optional<QRect> visibleFrame(const QuillomarController& c) {
    const QScreen* screen = c.panel ? c.panel->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

} // namespace

bool SearchPart::previewsMedia() {
    return platform::SettingsStore::standard().boolIfBool(mediaPreviewKey).value_or(false);
}

void SearchPart::toggleMediaPreview() {
    platform::SettingsStore::standard().set(mediaPreviewKey, !previewsMedia());
    closePreview();
}

std::optional<SearchPart::PreviewKind> SearchPart::previewKind(const QString& path) {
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
    // Video and sound are not previewed on hover here: no player is built in.
    return std::nullopt;
}

void SearchPart::scheduleHoverPreview(int row, int col) {
    auto& c = ctl();
    hoverTimer.cancel();
    hoverTimer = {};
    const auto& rows = c.currentRows();
    const SwitcherView* view = c.switcherView;
    std::optional<QString> path;
    if (row >= 0 && row < int(rows.size()) && col >= 0 && view && view->isShown(row, col) &&
        col < int(rows[size_t(row)].items.size())) {
        const SwitcherItem& item = rows[size_t(row)].items[size_t(col)];
        if (item.url && item.url->isLocalFile() && previewKind(item.url->toLocalFile()))
            path = item.url->toLocalFile();
    }
    if (!path) {
        closePreview();
        return;
    }
    if (previewPath == path)
        return; // the preview of that file stays where it is
    closePreview();
    hoverTimer = platform::after(hoverDelay, &c, [&c, path = *path, row, col] {
        if (c.selRow == row && c.selCol == col && c.isPanelVisible())
            c.showPreview(path, row, col);
    });
}

void SearchPart::showPreview(const QString& path, int row, int col) {
    auto& c = ctl();
    closePreview();
    if (previewKind(path) != PreviewKind::image)
        return;
    const auto& rows = c.currentRows();
    if (row < 0 || row >= int(rows.size()) || col < 0 || col >= int(rows[size_t(row)].items.size()))
        return;
    previewPath = path;
    const quint64 generation = m_previewGeneration;
    const QString title = rows[size_t(row)].items[size_t(col)].name;

    // The picture is read scaled, on the thread pool: a huge or hostile file
    // costs the panel nothing. It shows only if this preview is still wanted.
    QPointer<QuillomarController> self(&c);
    QThreadPool::globalInstance()->start([self, path, generation, title, row, col] {
        QImage image;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QImageReader reader(&file);
            image = platform::images::readScaled(reader, 420, INT_MAX, previewMaxPixels);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, path, generation, title, row, col, image = std::move(image)] {
                if (!self || self->m_previewGeneration != generation || self->previewPath != path ||
                    self->selRow != row || self->selCol != col || !self->isPanelVisible())
                    return;
                self->openPreviewWindow(image, title, row, col);
            },
            Qt::QueuedConnection);
    });
}

void SearchPart::openPreviewWindow(const QImage& image, const QString& title, int row, int col) {
    auto& c = ctl();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || !c.switcherView) {
        previewPath.reset();
        return;
    }
    const QSize content = fitted(image.size(), 420, false);
    const QSize size(std::max(180, content.width() + 20), content.height() + 40);
    const QRect tile = c.switcherView->screenRect(row, col);
    const QRect visible = visibleFrame(c).value_or(QRect(QPoint(0, 0), size));
    QWidget* window =
        makePreviewWindow(c, image, content, title, previewFrame(tile, size, visible));
    previewWindow = window;
    window->show();
}

void SearchPart::closePreview() {
    hoverTimer.cancel();
    hoverTimer = {};
    ++m_previewGeneration;
    if (previewWindow) {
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
