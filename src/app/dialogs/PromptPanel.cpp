/*
 * Lays out, places and runs the modal window that the dialogs are built in. makeButtonRow comes
 * first, then setContents stacks the parts and fixes the size, then present() places and shows the
 * window. A click ends the dialog with the button's number; Return, Escape and closing the window
 * are turned into clicks on the buttons remembered for them. Placement is worked out in
 * coordinates whose y grows upwards, and flipped() converts to and from Qt's.
 */
#include "app/dialogs/PromptPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

// --- WrapLabel ---

namespace {
// Lays `text` out in lines of `width`, breaking inside a word only when the
// word alone is wider than a line; returns the height used.
qreal layOut(QTextLayout& layout, int width) {
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        // The line becomes invalid once all the text is used up, which ends the loop.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// QTextLayout does not start a new line at a newline character; the Unicode line separator makes
// it do so.
QString forLayout(QString text) {
    return text.replace(u'\n', QChar::LineSeparator);
}
} // namespace

WrapLabel::WrapLabel(const QString& text, const QFont& font, int width, QWidget* parent)
    : QWidget(parent), m_text(text) {
    setAccessibleName(text);
    // Set before the width, because the fixed height is measured with this font.
    setFont(font);
    setWrapWidth(width);
}

void WrapLabel::setWrapWidth(int width) {
    setFixedSize(width, layoutHeight(width));
}

int WrapLabel::layoutHeight(int width) const {
    // An empty label keeps the place of one line.
    if (m_text.isEmpty())
        return QFontMetrics(font()).height();
    QTextLayout layout(forLayout(m_text), font());
    // Rounded up, since a height cut to whole pixels could clip the last line.
    return static_cast<int>(std::ceil(layOut(layout, width)));
}

// Uses the same layout steps as layoutHeight, so the painted lines break where they were measured.
void WrapLabel::paintEvent(QPaintEvent*) {
    QTextLayout layout(forLayout(m_text), font());
    layOut(layout, width());
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    layout.draw(&painter, QPointF(0, 0));
}

// --- Placement ---

namespace {
// Screens that touch share an edge; like a pixel, a point on it belongs to
// the screen that starts there (lower edges inside, upper edges outside).
bool holds(const QRectF& frame, QPointF point) {
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
           point.y() < frame.bottom();
}

// Falls back to the main screen when the point lies on none, and to nothing when mainScreen is not
// a valid index either, such as -1.
std::optional<int> screenIndexFor(QPointF mouse, const std::vector<ScreenFrames>& screens,
                                  int mainScreen) {
    for (size_t i = 0; i < screens.size(); ++i) {
        if (holds(screens[i].frame, mouse))
            return static_cast<int>(i);
    }
    if (mainScreen >= 0 && mainScreen < static_cast<int>(screens.size()))
        return mainScreen;
    return std::nullopt;
}

// The pixel under the pointer, by its lower-left corner: turning only its
// top-left corner would put the top row of a screen on the screen above it.
QPointF mouseLocation(qreal flipHeight) {
    // With a flip height of 1080, the pointer at y 0 gives 1080 - 0 - 1 = 1079, still inside a
    // screen that spans 0 up to but not including 1080.
    return flipped(QRectF(QCursor::pos(), QSizeF(1, 1)), flipHeight).topLeft();
}
} // namespace

// Returns the lower-left corner, with the window's centre at 62 percent of the visible height. A
// window of 340 x 300 in a visible frame of 1920 x 1040 at (0, 0) gets x 960 - 170 = 790 and y
// 644.8 - 150 = 494.8.
std::optional<QPointF> promptOrigin(QPointF mouse, const std::vector<ScreenFrames>& screens,
                                    int mainScreen, QSizeF size) {
    const auto index = screenIndexFor(mouse, screens, mainScreen);
    if (!index)
        return std::nullopt;
    const QRectF& v = screens[*index].visibleFrame;
    qreal x = v.center().x() - 0.5 * size.width();
    qreal y = v.top() + 0.62 * v.height() - 0.5 * size.height();
    // A tall window is kept inside the visible frame, its top edge first.
    x = std::min(std::max(x, v.left()), v.right() - size.width());
    // The upper limit is applied last and so wins: a window 1200 high in a frame of 1040 gets y
    // -160, which keeps its top at 1040 and lets the lower end run out.
    y = std::min(std::max(y, v.top()), v.bottom() - size.height());
    return QPointF(x, y);
}

// It is its own inverse: with a flip height of 1080, a rectangle at y 100 and 200 high moves to
// 780, and a second call brings it back to 100.
QRectF flipped(const QRectF& rect, qreal flipHeight) {
    return QRectF(rect.x(), flipHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

std::vector<ScreenFrames> PromptPanel::screenFrames(int* mainScreen, qreal* flipHeight) {
    std::vector<ScreenFrames> frames;
    QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen's lower edge becomes zero. It is added up because QRect::bottom() is one
    // less than y plus height.
    const qreal height = primary ? primary->geometry().y() + primary->geometry().height() : 0;
    *mainScreen = -1;
    *flipHeight = height;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == primary)
            *mainScreen = static_cast<int>(frames.size());
        frames.push_back(
            {flipped(screen->geometry(), height), flipped(screen->availableGeometry(), height)});
    }
    return frames;
}

// --- PromptPanel ---

QFont promptTitleFont() {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

QFont promptTextFont() {
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

PromptPanel::PromptPanel(int contentWidth, Frame frame, QWidget* parent)
    : QDialog(parent), m_contentWidth(contentWidth), m_frame(frame),
      m_group(new QButtonGroup(this)) {
    // The ids in the group are the answers, so done() makes exec() return the id of the clicked
    // button.
    connect(m_group, &QButtonGroup::idClicked, this, &QDialog::done);
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowStaysOnTopHint;
    if (frame == Frame::Hidden)
        flags |= Qt::FramelessWindowHint;
    else
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    resize(contentWidth, 200);
}

// Call it once per panel: the layout goes over m_buttons, which would still hold the buttons of an
// earlier row.
QWidget* PromptPanel::makeButtonRow(const QList<Button>& buttons, int width, bool stretchStacked) {
    auto* row = new QWidget;
    row->setFixedWidth(width);
    QFont font = QApplication::font();
    font.setPixelSize(13);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = new QPushButton(buttons[i].title, row);
        m_group->addButton(button, 1000 + i);
        // Return and Escape belong to the window, not to the focused button.
        button->setAutoDefault(false);
        button->setFont(font);
        button->setMinimumHeight(32);
        // The first button has Return until one marked `returns` replaces it, and the last one
        // marked wins. For Escape the first one marked stays.
        if (buttons[i].returns || (i == 0 && !m_returnButton))
            m_returnButton = button;
        if (buttons[i].escape && !m_escapeButton)
            m_escapeButton = button;
        m_buttons.append(button);
    }

    const qsizetype count = m_buttons.size();
    const bool sideBySide = count == 2 || (count == 1 && !stretchStacked);
    QBoxLayout* layout = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(row))
                                    : static_cast<QBoxLayout*>(new QVBoxLayout(row));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QList<QPushButton*> order = m_buttons;
    // Only the places are swapped: the first button moves to the right and still answers 1000.
    if (count == 2)
        std::reverse(order.begin(), order.end());
    for (QPushButton* button : order) {
        if (sideBySide) {
            // Equal widths, whatever the titles.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            layout->addWidget(button, 1);
        } else if (stretchStacked) {
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            layout->addWidget(button);
        } else {
            layout->addWidget(button, 0, Qt::AlignHCenter);
        }
    }
    return row;
}

// Putting the widgets into the layouts makes them descendants of the panel, which then deletes
// them. The button row must have been made before, as it is passed in here.
void PromptPanel::setContents(QWidget* picture, const QList<WrapLabel*>& texts, QWidget* accessory,
                              QWidget* buttonRow) {
    auto* content = new QWidget(this);
    content->setFixedWidth(m_contentWidth);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(20, 28, 20, 20);
    stack->setSpacing(0);
    stack->addWidget(picture, 0, Qt::AlignHCenter);
    stack->addSpacing(16);

    auto* textBox = new QWidget;
    auto* textLayout = new QVBoxLayout(textBox);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(10);
    for (WrapLabel* label : texts)
        textLayout->addWidget(label, 0, Qt::AlignHCenter);
    stack->addWidget(textBox, 0, Qt::AlignHCenter);
    m_textArea = textBox;

    if (accessory) {
        stack->addSpacing(10);
        stack->addWidget(accessory, 0, Qt::AlignHCenter);
    }
    stack->addSpacing(18);
    stack->addWidget(buttonRow, 0, Qt::AlignHCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(content);

    // A text too long for the screen scrolls, so that the field and the
    // buttons stay on screen and usable.
    const int limit = availableHeight();
    const int height = content->sizeHint().height();
    // Only the texts give way. With a content of 1100, a limit of 1000 and texts of 600, the
    // scroll area gets 600 - 100 = 500, though never less than 48.
    if (limit > 0 && height > limit && !texts.isEmpty()) {
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Measured before the labels are narrowed, because narrower labels may wrap into more
        // lines and the excess was worked out from the old height.
        const int boxWidth = textBox->sizeHint().width();
        const int boxHeight = textBox->sizeHint().height();
        for (WrapLabel* label : texts)
            label->setWrapWidth(std::max(40, label->width() - scrollBar));
        // The scroll area does not resize its widget, so the box must take its new size itself.
        textBox->adjustSize();
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setBackgroundRole(QPalette::Window);
        // Looked up before the box is removed, so that the scroll area takes the same place in the
        // stack.
        const int index = stack->indexOf(textBox);
        stack->removeWidget(textBox);
        scroll->setWidget(textBox);
        scroll->setFixedSize(boxWidth, std::max(48, boxHeight - (height - limit)));
        stack->insertWidget(index, scroll, 0, Qt::AlignHCenter);
        m_textArea = scroll;
    }
    // The hint is asked for again, as the scroll area may have made the content shorter.
    setFixedSize(m_contentWidth, content->sizeHint().height());
}

// Chooses the screen as placeOnScreen does, by the pointer, so the height limit fits the screen
// the window is meant for.
int PromptPanel::availableHeight() const {
    int main = -1;
    qreal flipHeight = 0;
    const auto screens = screenFrames(&main, &flipHeight);
    const auto index = screenIndexFor(mouseLocation(flipHeight), screens, main);
    return index ? static_cast<int>(screens[*index].visibleFrame.height()) : 0;
}

void PromptPanel::placeOnScreen() {
    int main = -1;
    qreal flipHeight = 0;
    const auto screens = screenFrames(&main, &flipHeight);
    const QSizeF size = frameGeometry().size();
    const auto origin = promptOrigin(mouseLocation(flipHeight), screens, main, size);
    if (!origin)
        return;
    // The origin is a lower-left corner with y upwards; flipping the whole rectangle gives the
    // upper-left corner that move() expects.
    const QRectF frame = flipped(QRectF(*origin, size), flipHeight);
    move(qRound(frame.x()), qRound(frame.y()));
}

// Placed before it is shown, so that it does not appear elsewhere first and then jump.
void PromptPanel::present() {
    placeOnScreen();
    show();
    raise();
    activateWindow();
}

void PromptPanel::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter carries the keypad modifier, so that one is ignored; with Shift or Ctrl
    // held, the key goes on to QDialog.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (m_returnButton)
            m_returnButton->click();
        event->accept();
        return;
    }
    // Escape reaches reject() through the dialog's own handling.
    QDialog::keyPressEvent(event);
}

// QDialog also calls this when the window is closed from its title bar. The click ends the dialog
// through the button group; without an Escape button the window stays open, so no answer outside
// the buttons' numbers comes back.
void PromptPanel::reject() {
    if (m_escapeButton)
        m_escapeButton->click();
}

// Gives -1 for a button that is not in this panel's group. The cast is needed because id() takes a
// non-const pointer.
int PromptPanel::answerOf(const QAbstractButton* button) const {
    return m_group->id(const_cast<QAbstractButton*>(button));
}

void PromptPanel::mousePressEvent(QMouseEvent* event) {
    // An offset left from an earlier drag would move the window on the next mouse move.
    m_dragOffset.reset();
    if (m_frame != Frame::Hidden || event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    event->accept();
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // Used when the window system does not take over the move. Pressed at (500, 300) on a window
    // at (400, 200), the offset is (100, 100); moving the pointer to (520, 310) puts the window at
    // (420, 210).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void PromptPanel::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragOffset || !(event->buttons() & Qt::LeftButton))
        return QDialog::mouseMoveEvent(event);
    move(event->globalPosition().toPoint() - *m_dragOffset);
    event->accept();
}

void PromptPanel::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_frame != Frame::Hidden)
        return;
    // Without a frame, a hairline keeps the window apart from what lies behind it.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // drawRect() with a one-pixel pen reaches one pixel beyond the given width and height, so the
    // right and lower lines would fall outside without the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
