#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
namespace platform {
class Icons;
}
class QSlider;
class QStackedLayout;
class QToolButton;

// What the previewer shows of a file, read off the main thread.
struct PreviewContent {
    // Video and sound are played by the window, which makes their player.
    enum class Kind { picture, text, facts, video, audio };
    Kind kind = Kind::facts;
    QImage picture;
    QString text;
    // The facts: name, kind, size (or item count) and date, one per line.
    QStringList facts;
};

// Reads what the previewer shows of `path`: a picture scaled to fit `side`,
// the beginning of a text, or the item's facts; a video or sound file is
// only named as such, never read here. Any thread; never blocks on
// more than `textLimit` bytes of the file or `itemLimit` entries of a folder.
PreviewContent readPreviewContent(const QString& path, int side);
// The beginning of a text file: at most `textLimit` bytes, as UTF-8 when it
// is valid, else Latin-1; nothing when the bytes hold a NUL (not a text).
std::optional<QString> previewText(const QByteArray& head);
// "1 item", "12 items", and "10,000+ items" for a folder holding more.
QString itemCountText(qint64 count, bool more);

inline constexpr qint64 textLimit = 256 * 1024;

// The threads that read what the previews show: their own, so that a file
// search busy on the shared pool never keeps a preview waiting.
class QThreadPool& previewReaders();
inline constexpr qint64 itemLimit = 10'000;

// The previewer: a titled window above the panel showing one file at a time.
// The panel's keys pressed in it go to `keyPressed`; a left press in it goes
// to `pressed` and nowhere else; `closed` tells that the window closed,
// whoever closed it.
class PreviewerWindow final : public QWidget {
    Q_OBJECT
public:
    // Icons come from `icons`, which outlives the window.
    explicit PreviewerWindow(platform::Icons& icons);
    ~PreviewerWindow() override;

    // Shows `path` (nothing: an empty window); what is read arrives later.
    void showPath(const std::optional<QString>& path);
    // The path now shown, and the content read for it.
    std::optional<QString> path() const { return m_path; }
    const PreviewContent& content() const { return m_content; }
    // The player of the video or sound shown; nothing for other files, or
    // when it could not play.
    QObject* player() const;
    // Waits for what was read (tests, benchmarks).
    void applyContent(const QString& path, PreviewContent content);

    std::function<bool(int key)> keyPressed;
    std::function<void()> pressed;
    std::function<void()> closed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void play(const QString& path, bool video);
    void stopPlayer();
    void showPlaying(bool playing);
    platform::Icons& m_icons;
    std::optional<QString> m_path;
    PreviewContent m_content;
    quint64 m_generation = 0;
    QStackedLayout* m_stack;
    QLabel* m_picture;
    QPlainTextEdit* m_text;
    QLabel* m_icon;
    QLabel* m_facts;
    QWidget* m_video;
    QWidget* m_controls;
    QToolButton* m_playPause;
    QSlider* m_position;
    QPointer<QObject> m_player;
};
