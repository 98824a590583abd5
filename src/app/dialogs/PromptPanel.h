#pragma once

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QVBoxLayout;

// A label that wraps its text to a fixed width, breaking words that are
// longer than a line, so that no text can push a dialog wider.
class WrapLabel : public QWidget {
    Q_OBJECT
public:
    WrapLabel(const QString& text, const QFont& font, int width, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    // Re-wraps the text to another width; the height follows.
    void setWrapWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int layoutHeight(int width) const;
    QString m_text;
};

// The frames of one screen, origin at the bottom left of the main screen, y upwards.
struct ScreenFrames {
    QRectF frame;
    QRectF visibleFrame;
};

// Where a dialog of `size` opens: centred across the visible frame of the
// screen under the mouse (else of the main screen), its centre at 62 % of the
// visible height from the bottom, moved inside the visible frame when it would
// stick out. Bottom-left coordinates throughout (QRectF's top() is the
// bottom edge here); none when there is no screen.
std::optional<QPointF> promptOrigin(QPointF mouse, const std::vector<ScreenFrames>& screens,
                                    int mainScreen, QSizeF size);

// Turns a rectangle between bottom-left coordinates and Qt's top-left ones;
// `flipHeight` is the bottom edge of the main screen in top-left coordinates.
// The turn is its own inverse.
QRectF flipped(const QRectF& rect, qreal flipHeight);

// The program's own modal dialog window: no visible title bar (or the
// standard frame for the standard alert), above the launcher panel, movable
// by its background, ended only through one of its buttons.
class PromptPanel : public QDialog {
    Q_OBJECT
public:
    enum class Frame { Hidden, Standard };
    struct Button {
        QString title; // as shown
        bool escape = false;
        // Answers Return instead of the first.
        bool returns = false;
    };

    // Window set-up for a content width of `contentWidth` points.
    explicit PromptPanel(int contentWidth, Frame frame = Frame::Hidden, QWidget* parent = nullptr);

    int contentWidth() const { return m_contentWidth; }

    // The row of large buttons answering 1000, 1001, … in the given order; the
    // first marked `returns`, else the first, answers Return, the first marked `escape` answers
    // Escape. Two buttons stand side by side in reversed order (the first on the right); more stack
    // vertically, as wide as the row when `stretchStacked`, else at their own widths; one fills the
    // row.
    QWidget* makeButtonRow(const QList<Button>& buttons, int width, bool stretchStacked);

    // Lays the contents out top to bottom and sizes the window to them. When
    // the texts would make the window taller than the screen, they scroll.
    void setContents(QWidget* picture, const QList<WrapLabel*>& texts, QWidget* accessory,
                     QWidget* buttonRow);

    // Places the window on the screen under the mouse, a little above the middle.
    void placeOnScreen();
    // Places it and brings it to the front with key focus.
    void present();

    const QList<QPushButton*>& buttons() const { return m_buttons; }
    // What a click on `button` answers (1000 + its index); -1 for none of them.
    int answerOf(const QAbstractButton* button) const;
    QPushButton* returnButton() const { return m_returnButton; }
    QPushButton* escapeButton() const { return m_escapeButton; }
    QWidget* textArea() const { return m_textArea; }

    // The screens as the placement sees them, in bottom-left coordinates.
    static std::vector<ScreenFrames> screenFrames(int* mainScreen, qreal* flipHeight);

    // Every way of cancelling (Escape, closing the window) clicks the Escape
    // button; without one the dialog stays, so that its caller always gets a
    // button's answer.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int availableHeight() const;

    int m_contentWidth;
    Frame m_frame;
    // Each button's id is its answer; a click ends the modal run with it.
    QButtonGroup* m_group;
    QList<QPushButton*> m_buttons;
    QPointer<QPushButton> m_returnButton;
    QPointer<QPushButton> m_escapeButton;
    QWidget* m_textArea = nullptr;
    std::optional<QPoint> m_dragOffset;
};

// Fonts of the dialogs, in points as the layout: bold 13 for titles, 11 for texts.
QFont promptTitleFont();
QFont promptTextFont();
