#pragma once

#include "platform/Services.h"
#include "widgets/PanelDelegate.h"

#include <QPointer>
#include <QWidget>

// The launcher panel's window: a frameless tool window that floats above the
// others, shows on every desktop, has no taskbar or pager entry, and still
// takes the keyboard so that typing reaches it. Escape that no child handled
// goes to the delegate's escapePressed when the delegate is a PanelDelegate;
// under any other delegate (or none) the panel just hides. When the last open
// menu closes while it shows, or a window of the program that had the
// keyboard closes (the assistant's result, a prompt), it takes the keyboard
// back.
class KeyablePanel : public QWidget {
    Q_OBJECT
public:
    // The floating level keeps the panel above other windows; the normal level
    // lets a stay-open application's windows cover it.
    enum class Level { normal = 0, floating = 3 };

    // The window manager is asked through `services`, the record of whoever
    // builds the panel, which outlives it.
    explicit KeyablePanel(const platform::Services& services, QWidget* parent = nullptr);

    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    Level level() const { return m_level; }
    void setLevel(Level level);

    // The one child that fills the panel.
    QWidget* contentView() const { return m_content; }
    void setContentView(QWidget* content);

    // The view that has the keyboard while the panel shows, given it back
    // after a menu closed, and given the focus a click anywhere else in the
    // panel would leave on the panel itself, where keys are lost.
    void setKeyTarget(QWidget* target);

    // The X window behind the panel, made when first asked; 0 where the
    // platform has none.
    quint32 nativeId() const;

    // While hidden, gives back the window's drawing buffer, a whole screen's
    // worth of pixels for a large panel; the next show draws it all again.
    void releaseDrawingBuffer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void writeFloatingHints();
    // After a menu or window over the panel closed: the panel and the view
    // that had the keyboard before it have it again; after a window, asked of
    // the window manager until the panel has it.
    void takeKeyboardBack(bool insist);
    static bool hadKeyboard(const QWidget* window);

    const platform::Services& m_services;
    QPointer<QObject> m_delegate;
    QWidget* m_content = nullptr;
    QPointer<QWidget> m_keyTarget;
    Level m_level = Level::floating;
    bool m_bufferReleased = false;
};

// The panel's content: its views follow its resizing by their anchors, and
// it paints the panel's base, nearly invisible where a compositor blends it
// and the window colour where nothing could.
class PanelContentView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool opaque = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
