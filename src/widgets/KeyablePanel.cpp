#include "widgets/KeyablePanel.h"

#include "platform/WindowService.h"
#include "widgets/Anchors.h"
#include "widgets/KeyboardInsistence.h"

#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>

KeyablePanel::KeyablePanel(const platform::Services& services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_services(services) {
    // Asked for before the native window exists, so that a compositor can
    // show the frosted fill through; without one the fill is opaque.
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    qApp->installEventFilter(this);
}

namespace {
// The window of the program that was active last. Qt forgets which window
// was active before it tells that one is hiding, so it is kept here.
QPointer<QWidget> g_lastActive;
} // namespace

bool KeyablePanel::hadKeyboard(const QWidget* window) {
    if (qobject_cast<const QMenu*>(window))
        return true;
    // A window that never takes the keyboard.
    if (window->testAttribute(Qt::WA_ShowWithoutActivating) ||
        window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    return window == g_lastActive;
}

bool KeyablePanel::eventFilter(QObject* watched, QEvent* event) {
    // A menu or a window of the program that had the keyboard went away: the
    // keyboard comes back to the panel, unless another of its windows has it.
    // The window itself decides nothing of it; the panel's own windows (the
    // hover preview) never have the keyboard.
    if (event->type() == QEvent::WindowActivate)
        if (auto* activated = qobject_cast<QWidget*>(watched); activated && activated->isWindow())
            g_lastActive = activated;
    auto* window = event->type() == QEvent::Hide ? qobject_cast<QWidget*>(watched) : nullptr;
    if (window && window != this && window->isWindow() && hadKeyboard(window)) {
        const bool menu = qobject_cast<QMenu*>(window) != nullptr;
        // Once the window is gone; a panel shown again after a dialog counts.
        QPointer<KeyablePanel> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, menu] {
                if (!self || !self->isVisible() || QApplication::activePopupWidget() ||
                    QApplication::activeModalWidget())
                    return;
                const QWidget* active = QApplication::activeWindow();
                if (active && active != self && active->isVisible())
                    return;
                self->takeKeyboardBack(!menu);
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void KeyablePanel::takeKeyboardBack(bool insist) {
    activateWindow();
    // Closing a menu can leave the focus on the window itself, where keys
    // are lost; the keys go to the window's focus widget even before the
    // window manager's word that the panel is active again.
    QWidget* target = m_keyTarget ? m_keyTarget.data() : this;
    target->setFocus(Qt::PopupFocusReason);
    if (!insist || nativeId() == 0)
        return;
    // After a window of its own, the window manager may pass the keyboard
    // to another application's window, or to none: asked as a pager asks.
    QPointer<KeyablePanel> self(this);
    keyboard::insist(m_services, this, [self] {
        return self && self->isVisible() ? static_cast<platform::WindowId>(self->nativeId())
                                         : platform::noWindow;
    });
}

void KeyablePanel::setKeyTarget(QWidget* target) {
    m_keyTarget = target;
    setFocusProxy(target);
}

quint32 KeyablePanel::nativeId() const {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    return static_cast<quint32>(winId());
}

void KeyablePanel::setLevel(Level level) {
    if (m_level == level)
        return;
    m_level = level;
    // A mapped window's states are changed by asking the window manager.
    if (isVisible())
        writeFloatingHints();
}

void KeyablePanel::writeFloatingHints() {
    const quint32 id = nativeId();
    if (id == 0)
        return;
    platform::FloatingHints hints;
    hints.above = m_level == Level::floating;
    platform::WindowService::of(m_services).setFloatingHints(id, hints);
}

void KeyablePanel::showEvent(QShowEvent* event) {
    // The window manager drops the states of a withdrawn window and Qt writes
    // only "above" again; the rest goes on before every map. Qt merges its own
    // states into these, so it reads them when it maps the window right after.
    if (!event->spontaneous())
        writeFloatingHints();
    // A released buffer holds nothing: the whole window is drawn before it
    // is first put on screen, not just what changed.
    if (m_bufferReleased) {
        m_bufferReleased = false;
        update();
    }
    QWidget::showEvent(event);
}

void KeyablePanel::releaseDrawingBuffer() {
    QBackingStore* store = backingStore();
    if (isVisible() || !store || store->size().width() * store->size().height() <= 1)
        return;
    // The smallest buffer stands for none; the next paint makes it the
    // window's size again.
    store->resize(QSize(1, 1));
    m_bufferReleased = true;
}

void KeyablePanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (auto* delegate = dynamic_cast<PanelDelegate*>(m_delegate.data()))
        delegate->escapePressed();
    else
        hide();
}

void KeyablePanel::setContentView(QWidget* content) {
    m_content = content;
    content->setParent(this);
    content->setProperty("quillomarAnchoredSize", content->size());
    content->setGeometry(rect());
    content->show();
}

void KeyablePanel::resizeEvent(QResizeEvent* event) {
    if (m_content)
        m_content->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void PanelContentView::resizeEvent(QResizeEvent* event) {
    followResize(this, event->oldSize(), event->size());
    QWidget::resizeEvent(event);
}

void PanelContentView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Nearly invisible, but not transparent: the panel still takes clicks
    // between its cards.
    p.fillRect(rect(), opaque ? palette().color(QPalette::Window) : QColor(0, 0, 0, 1));
}
