/*
 * Shows one file at a time as a picture, a text, a playing film or sound, or an icon with facts.
 * showPath puts up the icon at once and hands the reading to a worker thread; the result returns
 * to the main thread, where applyContent fills a page or starts a player. A counter raised for
 * each new path tells late results from current ones. stopPlayer ends the player held in m_player
 * before a new path, a new player, a close or destruction.
 */
#include "search/PreviewerWindow.h"

#include "language/Languages.h"
#include "platform/FileFacts.h"
#include "platform/Icons.h"
#include "platform/ImageLimits.h"
#include "platform/PagePreview.h"
#include "search/FoundListWindow.h"
#include "search/MediaPlayback.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStackedLayout>
#include <QStringDecoder>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace {

// The values are indexes in m_stack, so the constructor adds its pages in this order and play
// inserts the video view as the fourth.
enum Page { picturePage, textPage, factsPage, videoPage };

// Counts the direct entries, hidden ones included, and stops one past the limit: 10,000 entries
// give "10,000 items", while the 10,001st ends the loop and gives "10,000+ items".
QString folderCount(const QString& path) {
    qint64 count = 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext() && count <= itemLimit) {
        it.next();
        ++count;
    }
    return itemCountText(std::min(count, itemLimit), count > itemLimit);
}

} // namespace

// The pool is made at the first call and never deleted, so no destructor at exit waits for a
// reading still under way.
QThreadPool& previewReaders() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(2);
        return made;
    }();
    return *pool;
}

// The number is grouped the English way whatever the user's locale: 1234 becomes "1,234 items",
// and 0 reads "0 items".
QString itemCountText(qint64 count, bool more) {
    const QString number = QLocale(QLocale::English).toString(count);
    if (more)
        return L(number + QStringLiteral("+ items"));
    return L(number + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items")));
}

std::optional<QString> previewText(const QByteArray& head) {
    if (head.contains('\0'))
        return std::nullopt;
    const auto utf8 = [](QByteArrayView bytes) -> std::optional<QString> {
        // Stateless makes an incomplete character at the end an error; otherwise the decoder would
        // keep its bytes for a next call and report nothing wrong.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    };
    if (auto text = utf8(head))
        return text;
    // A character cut by the read limit is no reason to fall back.
    if (head.size() >= textLimit) {
        // A UTF-8 character has at most four bytes, so a cut leaves at most three behind. If the
        // head ends with two bytes of a three-byte character, dropping one still fails and
        // dropping two decodes. Invalid bytes elsewhere fail all three tries.
        for (qsizetype cut = 1; cut <= 3; ++cut) {
            if (auto text = utf8(QByteArrayView(head).first(head.size() - cut)))
                return text;
        }
    }
    return QString::fromLatin1(head);
}

// Gathers the facts first and leaves the kind at facts, so an early return still gives the window
// something to show. The kind changes once a picture or text was read, or when the file is to be
// played.
PreviewContent readPreviewContent(const QString& path, int side) {
    PreviewContent out;
    const QFileInfo info(path);
    const auto status = platform::files::status(path);
    out.facts << FoundListModel::oneLine(platform::files::displayName(path));
    if (!status) {
        out.facts << L(QStringLiteral("Can’t be read"));
        return out;
    }
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QLocale locale;
    if (status->isDirectory) {
        out.facts << L(QStringLiteral("Folder")) << folderCount(path);
    } else {
        out.facts << (type.isDefault() ? L(QStringLiteral("Document")) : type.comment())
                  << locale.formattedDataSize(status->size);
    }
    out.facts << locale.toString(QDateTime::fromMSecsSinceEpoch(status->modifiedMs),
                                 QLocale::ShortFormat);
    // Folders and special files such as pipes stop here, before anything below opens the path.
    if (!status->isRegular)
        return out;

    if (type.name().startsWith(QLatin1String("image/"))) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QImageReader reader(&file);
            out.picture = platform::images::readScaled(reader, side, INT_MAX,
                                                       platform::images::maxFilePixels);
            if (!out.picture.isNull()) {
                out.kind = PreviewContent::Kind::picture;
                return out;
            }
        }
        // A picture that cannot be decoded keeps its facts. Going on would let an image type
        // derived from text, such as SVG, be shown as its source.
        return out;
    }
    const auto conforms = [&type](QLatin1String prefix) {
        if (type.name().startsWith(prefix))
            return true;
        const QStringList parents = type.allAncestors();
        return std::any_of(parents.begin(), parents.end(),
                           [prefix](const QString& p) { return p.startsWith(prefix); });
    };
    if (conforms(QLatin1String("video/"))) {
        out.kind = PreviewContent::Kind::video;
        return out;
    }
    if (conforms(QLatin1String("audio/"))) {
        out.kind = PreviewContent::Kind::audio;
        return out;
    }
    if (type.name() == QLatin1String("application/pdf")) {
        out.picture = platform::pages::firstPage(path, side);
        if (!out.picture.isNull())
            out.kind = PreviewContent::Kind::picture;
        return out;
    }
    // A file whose name tells no type is tried as text too; previewText turns it down when its
    // head holds a NUL, and the facts stay.
    const bool textual = type.inherits(QStringLiteral("text/plain")) || type.isDefault() ||
                         type.name() == QLatin1String("application/x-zerosize");
    if (textual) {
        if (const auto file = platform::files::readPlainFile(path, textLimit)) {
            if (auto text = previewText(file->bytes)) {
                out.kind = PreviewContent::Kind::text;
                out.text = std::move(*text);
            }
        }
    }
    return out;
}

PreviewerWindow::PreviewerWindow(platform::Icons& icons)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      m_icons(icons), m_stack(new QStackedLayout), m_picture(new QLabel),
      m_text(new QPlainTextEdit), m_icon(new QLabel), m_facts(new QLabel), m_video(nullptr),
      m_controls(new QWidget), m_playPause(new QToolButton),
      m_position(new QSlider(Qt::Horizontal)) {
    setObjectName(QStringLiteral("previewer"));
    resize(720, 540);
    m_picture->setAlignment(Qt::AlignCenter);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The panel's keys act here: the text is shown, never the keyboard's goal.
    m_text->setFocusPolicy(Qt::NoFocus);
    // A scroll area gets its mouse presses on the viewport, so the filter goes there and not on
    // the text widget itself.
    m_text->viewport()->installEventFilter(this);
    m_picture->installEventFilter(this);
    auto* factsPage = new QWidget;
    auto* facts = new QVBoxLayout(factsPage);
    m_icon->setAlignment(Qt::AlignCenter);
    m_facts->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_facts->setTextFormat(Qt::PlainText);
    facts->addStretch();
    facts->addWidget(m_icon);
    facts->addWidget(m_facts);
    facts->addStretch();
    factsPage->installEventFilter(this);
    m_stack->addWidget(m_picture);
    m_stack->addWidget(m_text);
    m_stack->addWidget(factsPage);

    // The player's controls under the page: play or pause, and the position.
    // They take clicks but never the keyboard, which stays the panel's.
    m_controls->setObjectName(QStringLiteral("playerControls"));
    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(8, 4, 8, 8);
    m_playPause->setObjectName(QStringLiteral("playPause"));
    m_playPause->setFocusPolicy(Qt::NoFocus);
    m_position->setObjectName(QStringLiteral("position"));
    m_position->setFocusPolicy(Qt::NoFocus);
    controls->addWidget(m_playPause);
    controls->addWidget(m_position, 1);
    m_controls->hide();
    connect(m_playPause, &QToolButton::clicked, this, [this] {
        if (!m_player)
            return;
        if (media::playback()->isPlaying(m_player))
            media::playback()->pause(m_player);
        else
            media::playback()->play(m_player);
    });
    // sliderMoved comes from the user's drag and not from setValue, so the positions the player
    // reports do not turn into new seeks.
    connect(m_position, &QSlider::sliderMoved, this, [this](int ms) {
        if (m_player)
            media::playback()->setPosition(m_player, ms);
    });

    auto* pages = new QWidget;
    pages->setLayout(m_stack);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    whole->addWidget(pages, 1);
    whole->addWidget(m_controls);
    showPlaying(false);
    setFocusPolicy(Qt::StrongFocus);
}

PreviewerWindow::~PreviewerWindow() {
    // The player lets go of the video view before either goes.
    stopPlayer();
}

void PreviewerWindow::showPath(const std::optional<QString>& path) {
    // m_path starts empty, so without the generation test a first call with no path would be taken
    // for a repeat.
    if (path == m_path && m_generation > 0)
        return;
    // Whatever played for the last item stops with it.
    stopPlayer();
    m_path = path;
    // Going from A to B and back to A gives the generations 1, 2 and 3; the first reading of A,
    // arriving late with 1, is dropped although its path matches.
    const quint64 generation = ++m_generation;
    m_content = {};
    setWindowTitle(path ? FoundListModel::oneLine(platform::files::displayName(*path)) : QString());
    m_facts->clear();
    m_icon->setPixmap(path ? m_icons.fileIcon(*path).pixmap(128, 128) : QPixmap());
    m_stack->setCurrentIndex(factsPage);
    if (!path)
        return;
    // Read on the thread pool; a newer path makes the answer moot.
    QPointer<PreviewerWindow> self(this);
    // Taken here because a widget's size must be read on the main thread.
    const int side = std::max(width(), height());
    // The worker only carries the guarded pointer; it is tested in the queued call, on the main
    // thread. That call is posted to the application object because the window may be gone by
    // then.
    previewReaders().start([self, generation, p = *path, side] {
        PreviewContent content = readPreviewContent(p, side);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, p, content = std::move(content)]() mutable {
                if (self && self->m_generation == generation)
                    self->applyContent(p, std::move(content));
            },
            Qt::QueuedConnection);
    });
}

void PreviewerWindow::applyContent(const QString& path, PreviewContent content) {
    if (m_path != path)
        return;
    m_content = std::move(content);
    m_facts->setText(m_content.facts.join(u'\n'));
    switch (m_content.kind) {
    case PreviewContent::Kind::picture: {
        QPixmap pixmap = QPixmap::fromImage(m_content.picture);
        // The picture was read to fit the window's longer side, so it can still exceed the shorter
        // one: in a window of 720 by 540, a square of 720 shrinks to 540. Smaller pictures are not
        // enlarged.
        if (pixmap.width() > width() || pixmap.height() > height())
            pixmap = pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_picture->setPixmap(pixmap);
        m_stack->setCurrentIndex(picturePage);
        break;
    }
    case PreviewContent::Kind::text:
        m_text->setPlainText(m_content.text);
        m_stack->setCurrentIndex(textPage);
        break;
    case PreviewContent::Kind::facts:
        m_stack->setCurrentIndex(factsPage);
        break;
    case PreviewContent::Kind::video:
    case PreviewContent::Kind::audio:
        play(path, m_content.kind == PreviewContent::Kind::video);
        break;
    }
}

void PreviewerWindow::play(const QString& path, bool video) {
    stopPlayer();
    // Until it plays, and for good when it cannot: the icon and the facts.
    m_stack->setCurrentIndex(factsPage);
    QObject* player = media::makePlayer(path, this);
    if (!player)
        return;
    m_player = player;
    media::Playback& playback = *media::playback();
    if (video) {
        // Made at the first film: a video view needs a backend to exist.
        if (!m_video) {
            m_video = playback.makeVideoView();
            m_video->setObjectName(QStringLiteral("previewerVideo"));
            m_video->installEventFilter(this);
            m_stack->insertWidget(videoPage, m_video);
        }
        playback.setVideoView(player, m_video);
        m_stack->setCurrentIndex(videoPage);
    }
    m_position->setRange(0, 0);
    m_position->setValue(0);
    media::PlayerEvents events;
    events.durationChanged = [this](qint64 ms) {
        // The slider counts in int, so lengths beyond INT_MAX milliseconds, about 24.8 days, are
        // cut to it.
        m_position->setRange(0, int(std::min<qint64>(ms, INT_MAX)));
    };
    events.positionChanged = [this](qint64 ms) {
        // While the handle is held, reported positions would pull it from under the pointer.
        if (!m_position->isSliderDown())
            m_position->setValue(int(std::min<qint64>(ms, INT_MAX)));
    };
    events.playingChanged = [this](bool playing) { showPlaying(playing); };
    events.failed = [this, player] {
        // A failure told late by an earlier player must not stop the one that took its place.
        if (m_player != player)
            return;
        stopPlayer();
        m_stack->setCurrentIndex(factsPage);
    };
    playback.watch(player, this, std::move(events));
    m_controls->show();
    playback.play(player);
}

QObject* PreviewerWindow::player() const {
    return m_player;
}

void PreviewerWindow::stopPlayer() {
    m_controls->hide();
    showPlaying(false);
    if (!m_player)
        return;
    QObject* player = m_player;
    // Cleared before the player is stopped, so a failure that stopping sets off finds another
    // value in m_player and does nothing. The view is detached because it is kept for the next
    // film. Deletion waits for the event loop, since this can run inside the player's own
    // callback.
    m_player = nullptr;
    player->disconnect(this);
    media::playback()->stop(player);
    media::playback()->setVideoView(player, nullptr);
    player->deleteLater();
}

// The button names what a click will do, not the present state: Pause while playing, Play
// otherwise.
void PreviewerWindow::showPlaying(bool playing) {
    m_playPause->setIcon(QIcon::fromTheme(playing ? QStringLiteral("media-playback-pause")
                                                  : QStringLiteral("media-playback-start")));
    m_playPause->setText(playing ? L(QStringLiteral("Pause")) : L(QStringLiteral("Play")));
    m_playPause->setToolTip(m_playPause->text());
}

void PreviewerWindow::keyPressEvent(QKeyEvent* event) {
    if (keyPressed && keyPressed(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewerWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed) {
        event->accept();
        pressed();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Presses on a page's widgets reach those widgets first; taking them here keeps the text from
// starting a selection. The play button and the slider carry no filter and keep their clicks.
bool PreviewerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && pressed) {
        pressed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Playback ends with the close even if the object lives on, and the owner is told last.
void PreviewerWindow::closeEvent(QCloseEvent* event) {
    stopPlayer();
    QWidget::closeEvent(event);
    if (closed)
        closed();
}
