/*
 * Shows one result of the assistant in a small window that stays on top, where it can be edited,
 * copied or, for an answered question, followed by a web search. The static show() closes the
 * window already open and creates the next, whose constructor builds, places and shows it. The
 * shared pointer to the open window is cleared on each way of closing, and Qt then deletes the
 * window.
 */
#include "assistant/RewriteWindow.h"

#include "language/Languages.h"
#include "platform/Pasteboard.h"
#include "platform/Services.h"
#include "searchtext/WebSearch.h"
#include "tiles/Opening.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>

// A QPointer turns null by itself once the window is destroyed; forget() clears it earlier,
// because deletion on close comes later.
QPointer<RewriteWindow> RewriteWindow::s_current;

namespace {

// The result's text, 6 points in from the sides and 8 from the top and
// bottom of its frame, on the text's own background.
class InsetTextView final : public QPlainTextEdit {
public:
    InsetTextView() {
        document()->setDocumentMargin(0);
        // Qt keeps this method protected in the scroll area, hence the subclass.
        setViewportMargins(insetAcross, insetDown, insetAcross, insetDown);
        // The margins lie outside the viewport and are painted by the widget itself, so it needs
        // the text's background colour to avoid a visible border.
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
    }
    static constexpr int insetAcross = 6;
    static constexpr int insetDown = 8;
};

} // namespace

RewriteWindow* RewriteWindow::current() {
    return s_current.data();
}

void RewriteWindow::show(const platform::Services& services, const QString& original,
                         const QString& rewritten, const std::optional<QRect>& near,
                         const std::optional<QString>& webSearch,
                         std::function<void()> closeQuillomar) {
    (void)original; // what was sent; the window neither shows nor keeps it
    // Closing runs forget(), so the pointer is null before the new window takes its place.
    if (RewriteWindow* open = s_current.data())
        open->close();
    s_current = new RewriteWindow(services, rewritten, near, webSearch, std::move(closeQuillomar));
}

RewriteWindow::RewriteWindow(const platform::Services& services, const QString& rewritten,
                             const std::optional<QRect>& near, std::optional<QString> webSearch,
                             std::function<void()> closeQuillomar)
    : QDialog(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      m_services(services), m_webSearch(std::move(webSearch)),
      m_closeQuillomar(std::move(closeQuillomar)) {
    // The window has no parent to delete it, so closing has to.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L(QStringLiteral("Quillomar AI")));
    setMinimumSize(360, 220);
    // The window is still hidden, so Qt holds the resize event back until it is shown, when the
    // children that layOut() places exist.
    resize(contentWidth, contentHeight);

    m_note = new QLabel(this);
    m_note->setTextFormat(Qt::PlainText);
    // A web search text marks the result as an answer to a question; it selects this note and also
    // brings the search button. The member is read because the parameter has been moved from.
    m_note->setText(
        L(m_webSearch ? QStringLiteral("✨ Answered by Apple Intelligence on this Mac. It can be "
                                       "wrong and doesn’t know recent news.")
                      : QStringLiteral("✨ Here’s the result. You can edit it before copying.")));
    QFont small = m_note->font();
    small.setPixelSize(12);
    m_note->setFont(small);
    m_note->setForegroundRole(QPalette::PlaceholderText);
    // A longer note (or its translation) wraps and pushes the text down
    // rather than being cut.
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_text = new InsetTextView;
    m_text->setParent(this);
    QFont body = m_text->font();
    body.setPixelSize(14);
    m_text->setFont(body);
    m_text->setPlainText(rewritten);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setTabChangesFocus(true);

    m_copy = new QPushButton(L(QStringLiteral("Copy")), this);
    m_copy->setDefault(true);
    connect(m_copy, &QPushButton::clicked, this, &RewriteWindow::copyClicked);
    m_close = new QPushButton(L(QStringLiteral("Close")), this);
    // Buttons in a dialog take over Return when focused unless this is off; Copy is to remain the
    // default.
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    if (m_webSearch) {
        m_search = new QPushButton(QIcon::fromTheme(QStringLiteral("internet-web-browser")),
                                   L(QStringLiteral("Search the Web")), this);
        m_search->setAutoDefault(false);
        connect(m_search, &QPushButton::clicked, this, &RewriteWindow::searchWebClicked);
    }
    layOut();

    // Centred on the panel, 60 points below its top; else on the screen.
    QRect frame(QPoint(), QSize(contentWidth, contentHeight));
    if (near) {
        // A panel at x 200, 800 wide, with its top at 100, puts the window's centre at x 600 and
        // its top at 160.
        frame.moveTopLeft(
            QPoint(near->x() + near->width() / 2 - contentWidth / 2, near->top() + 60));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        frame.moveCenter(screen->availableGeometry().center());
    }
    move(frame.topLeft());
    // The static show() of this class hides the inherited one, so the base must be named.
    QDialog::show();
    raise();
    activateWindow();
    m_copy->setFocus();
}

void RewriteWindow::layOut() {
    // The bottom-left layout of the window, measured from the top here.
    const int w = this->width(), h = this->height();
    // The note sets where the text begins. At 18 high the text starts at 50; in a window 220 high
    // it is 110 tall and ends at 160, 14 above the buttons.
    const int noteHeight = std::max(18, m_note->heightForWidth(w - 40));
    m_note->setGeometry(20, 22, w - 40, noteHeight);
    const int textTop = 22 + noteHeight + 10;
    m_text->setGeometry(20, textTop, w - 40, h - 60 - textTop);
    m_copy->setGeometry(w - 120, h - 46, 100, 30);
    m_close->setGeometry(w - 226, h - 46, 100, 30);
    if (m_search)
        m_search->setGeometry(20, h - 46, 150, 30);
}

void RewriteWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layOut();
}

void RewriteWindow::copyClicked() {
    // Takes the text as it stands now, with the user's edits.
    platform::Pasteboard::of(m_services).setPlainText(m_text->toPlainText());
    m_copy->setText(L(QStringLiteral("Copied ✓")));
}

void RewriteWindow::searchWebClicked() {
    if (!m_webSearch)
        return;
    // Worked out before closing; without an address the windows still close and nothing is opened.
    const std::optional<QUrl> address =
        websearch::address(*m_webSearch, platform::SettingsStore::of(m_services));
    // A local copy keeps the callback independent of the window that is about to close.
    std::function<void()> closeQuillomar = m_closeQuillomar;
    close();
    if (closeQuillomar)
        closeQuillomar();
    if (address)
        opening::openWebAddress(m_services, *address);
}

void RewriteWindow::forget() {
    // The test keeps a window that closes late from clearing the pointer to its successor, and
    // makes a second call harmless.
    if (s_current == this)
        s_current = nullptr;
}

void RewriteWindow::closeEvent(QCloseEvent* event) {
    forget();
    QDialog::closeEvent(event);
}

// Escape rejects the dialog without a close event, so closeEvent() alone would leave the pointer
// set. An ordinary close may pass through both.
void RewriteWindow::done(int result) {
    // Escape ends here.
    forget();
    QDialog::done(result);
}
