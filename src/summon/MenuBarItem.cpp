#include "platform/Preferences.h"
#include "platform/SettingsStore.h"
#include "summon/SummonPart.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <algorithm>

// Made here, where the tray item's and its menu's types are complete.
SummonPart::SummonPart(SummonNeeds& needs, PanelShowing& panel, const platform::Services& services)
    : hotkey(savedHotkey(services)), sidebarHotkey(savedSidebarHotkey(services)), m_needs(needs),
      m_panel(panel), m_services(services) {}

SummonPart::~SummonPart() = default;

namespace {
const platform::Preference<bool> menuBarIcon{SummonPart::menuBarIconKey, true};
} // namespace

bool SummonPart::showsMenuBarIcon(const platform::Services& services) {
    return menuBarIcon.value(platform::SettingsStore::of(services));
}

void SummonPart::updateMenuBarIcon() {
    if (showsMenuBarIcon(m_services) && !statusItem) {
        statusMenu = std::make_unique<QMenu>();
        QMenu* menu = statusMenu.get();
        QObject::connect(menu, &QMenu::aboutToShow, m_needs.owner(), [this, menu] {
            menuNeedsUpdate(menu);
            menuWillOpen(menu);
        });
        QObject::connect(menu, &QMenu::aboutToHide, m_needs.owner(),
                         [this, menu] { menuDidClose(menu); });
        // Qt shows the item as soon as a tray exists, also one that starts later.
        statusItem = std::make_unique<QSystemTrayIcon>(menuBarImage());
        statusItem->setToolTip(m_needs.appName());
        statusItem->setContextMenu(menu);
        // A left click opens the same menu as a right click.
        QObject::connect(statusItem.get(), &QSystemTrayIcon::activated, m_needs.owner(),
                         [menu](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger && !menu->isVisible())
                                 menu->popup(QCursor::pos());
                         });
        statusItem->show();
    } else if (!showsMenuBarIcon(m_services) && statusItem) {
        statusItem.reset();
        statusMenu.reset();
    }
}

void SummonPart::toggleMenuBarIcon() {
    menuBarIcon.set(platform::SettingsStore::of(m_services), !showsMenuBarIcon(m_services));
    // The item goes only after its own menu has closed.
    platform::mainQueue(m_services, m_needs.owner(), [this] { updateMenuBarIcon(); });
}

void SummonPart::menuNeedsUpdate(QMenu* menu) {
    m_needs.fillSettingsMenu(menu, true);
}

void SummonPart::menuWillOpen(QMenu* menu) {
    if (!menu || menu != statusMenu.get())
        return;
    openBeforeMenuBarMenu = m_panel.panelShowing();
    isShowingMenu = true;
}

void SummonPart::menuDidClose(QMenu* menu) {
    if (!menu || menu != statusMenu.get())
        return;
    platform::after(m_services, 0.4, m_needs.owner(), [this] {
        isShowingMenu = false;
        // Another window of the program in front (a dialog the menu opened)
        // keeps the panel away.
        const QWidget* active = QApplication::activeWindow();
        const bool otherKeyWindow = active && active->isVisible() && !m_needs.panelHasFocus();
        const bool showAgain = openBeforeMenuBarMenu && !m_panel.panelShowing() &&
                               !hasModalWindow() && !otherKeyWindow;
        openBeforeMenuBarMenu = false;
        if (showAgain)
            m_panel.showPanel();
    });
}

QPoint SummonPart::cogMenuPosition(const QRect& button, const QRect& visibleFrame,
                                   const QSize& menu) {
    // The rule is given with y growing upwards: flip both rectangles about
    // the visible frame's bottom edge, place, and flip the answer back.
    const double flip = visibleFrame.y() + visibleFrame.height();
    const auto up = [flip](const QRect& r) {
        return QRectF(r.x(), flip - (r.y() + r.height()), r.width(), r.height());
    };
    const QRectF b = up(button), v = up(visibleFrame);
    const double w = menu.width(), h = menu.height();
    double x = b.right() + 6;
    const double top = std::max(std::min(b.top() + h, v.bottom()), v.top() + h);
    if (x + w > v.right())
        x = b.left() - 6 - w;
    return QPoint(qRound(x), qRound(flip - top));
}

void SummonPart::cogClicked(QWidget* button) {
    auto menu = std::make_unique<QMenu>();
    m_needs.fillSettingsMenu(menu.get(), false);
    if (!button || !button->isVisible())
        return;
    const QRect b(button->mapToGlobal(QPoint(0, 0)), button->size());
    const QScreen* screen = button->screen() ? button->screen() : QGuiApplication::primaryScreen();
    const QRect v = screen ? screen->availableGeometry() : b;
    const QPoint at = cogMenuPosition(b, v, menu->sizeHint());
    isShowingMenu = true;
    menu->exec(at);
    platform::mainQueue(m_services, m_needs.owner(), [this] { isShowingMenu = false; });
}
