#pragma once

#include "model/PanelShowing.h"
#include "model/SwitcherRow.h"
#include "platform/DesktopShortcuts.h"
#include "platform/KeyTap.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "summon/ClickCounter.h"
#include "summon/HotkeyTap.h"
#include "summon/Hotkeys.h"
#include "summon/SummonNeeds.h"
#include "summon/UnderMouse.h"

#include <QColor>
#include <QIcon>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The controller's part for summoning and dismissing the panel: the two
// hotkeys and their tap, opening and closing from them, the menu-bar (tray)
// item and the settings menu's presentation, and the double click on the top
// panel. It reaches the rest only through its needs. Main thread.
class SummonPart {
public:
    SummonPart(SummonNeeds& needs, PanelShowing& panel, const platform::Services& services);
    ~SummonPart();
    SummonPart(const SummonPart&) = delete;
    SummonPart& operator=(const SummonPart&) = delete;

    // ---- Hotkey choices and settings (SummonPart.cpp) -------------------------

    using EventFlags = platform::EventFlags;

    static inline const QString& hotkeyKey = hotkeys::hotkeyKey;
    static inline const QString& sidebarHotkeyKey = hotkeys::sidebarHotkeyKey;
    static const std::vector<hotkeys::Choice>& hotkeyChoices() { return hotkeys::hotkeyChoices(); }
    static const std::vector<hotkeys::Choice>& sidebarHotkeyChoices() {
        return hotkeys::sidebarHotkeyChoices();
    }
    static QString savedHotkey(const platform::Services& services) {
        return hotkeys::savedHotkey(platform::SettingsStore::of(services));
    }
    static QString savedSidebarHotkey(const platform::Services& services) {
        return hotkeys::savedSidebarHotkey(platform::SettingsStore::of(services));
    }

    // The current main and sidebar hotkey identifiers.
    QString hotkey;
    QString sidebarHotkey;

    std::optional<EventFlags> doubleTapModifier() const;
    std::optional<EventFlags> sidebarTapModifier() const;
    std::optional<platform::KeyCombination> hotkeyCombination() const;

    // The "Sidebar Hotkey" item with its submenu of choices; `parent` owns it.
    QAction* makeSidebarHotkeyItem(QWidget* parent);
    // Menu actions: the chosen item carries its identifier as data.
    void hotkeyChosen(const QAction* item);
    void sidebarHotkeyChosen(const QAction* item);
    // After the settings were replaced wholesale (a settings file, a preset,
    // sync): reads both hotkeys again, forgets both half-made double taps and
    // renews the combination's grab.
    void reloadHotkeys();
    // From start on, every wholesale replacement of the settings reloads the
    // hotkeys and the tray item.
    void followSettingsReplacement();

    // ---- The hotkey tap (EventTap.cpp) ---------------------------------------

    // The tap's bookkeeping: the two double-tap clocks and the pending taps.
    HotkeyTap tap;
    // The services' tap, taken (and its handlers pointed here) by the first
    // attempt to install it.
    platform::KeyTap* eventTap = nullptr;
    // Retries installing every second until it works.
    platform::TimerHandle permissionTimer;
    static inline const QString accessibilityBeforeKey =
        QStringLiteral("accessibilityWorkedBefore");
    // The keyboard is held for the panel at most this long.
    static constexpr double keyboardHoldLimit = 0.5;
    // The tap keeps a keyboard it took by itself at a double tap at most
    // this long while the main thread has not yet read that press.
    static constexpr double keyboardTakenLimit = 2.0;

    // Start's last step: installs the tap, or retries each second.
    void startEventTap();
    // Makes and starts the tap; true once it works.
    bool installEventTap();
    // One keyboard event from the tap; false when it is swallowed.
    bool handle(const platform::TapKeyEvent& event);
    // One mouse button event from the tap, pressed or released anywhere: the
    // top panel's double click, and whatever else watches clicks.
    void tapButton(const platform::TapButtonEvent& event);
    // Runs one of the tap's actions on the main queue.
    void runTapAction(HotkeyTap::Action action);
    // The panel as the tap's queued actions leave it: a key read while they
    // wait (the main thread busy) is judged as it would have been had they
    // run as soon as they were queued. Nothing while none waits.
    struct PanelToBe {
        bool visible = false;
        bool sidebar = false;
    };
    std::optional<PanelToBe> panelToBe;
    int tapActionsWaiting = 0;
    // Gives the tap the main hotkey's combination to swallow (none for a
    // double tap); tells the user once when another program owns it.
    void renewHotkeyGrab();
    // The panel has the keyboard focus now: what was typed meanwhile goes to it.
    void panelTookFocus();
    // Tells the tap the double taps to foresee and whether the panel is up
    // (as the queued actions leave it), so that it can take the keyboard at
    // the second press before this thread reads it.
    void tellTapTheDoubleTaps();

    // ---- The hotkey through the desktop (DesktopHotkey.cpp) -------------------

    // Where no key tap can work (Wayland), the desktop runs the toggle on the
    // hotkey's keys: asks it to bind them (again after each change of the
    // hotkey). `firstTime` makes the answer tell the user what was done
    // instead of the tap; later answers only tell of keys the desktop keeps.
    void registerWithDesktop(bool firstTime);
    void desktopAnswered(const platform::DesktopShortcuts::Binding& binding, bool firstTime);
    // The desktop's last answer, once it gave one.
    std::optional<platform::DesktopShortcuts::Binding> desktopBinding;
    // What the desktop runs: this program with --toggle.
    QStringList toggleCommand() const;
    // The keys the desktop binds, in the user's words.
    static QString boundKeysName(const platform::DesktopShortcuts::Binding& binding);
    // Start: on a desktop that shows no tray icons, tells once how to summon
    // the panel without the tray item.
    void tellWhenNoTray();
    static inline const QString noTrayNoteKey = QStringLiteral("noTrayNoteShown");
    // What the user was last told of the desktop's shortcut (route, answer,
    // keys): a start that gets the same answer tells nothing.
    static inline const QString desktopHotkeyToldKey = QStringLiteral("desktopHotkeyTold");

    // ---- Opening and closing from the hotkey (Opening.cpp) --------------------

    // The application (and its window) that was in front when the panel was
    // last summoned while hidden; never this program.
    struct PreviousApp {
        qint64 pid = 0;
        quint32 window = 0;
    };
    std::optional<PreviousApp> previousApp;

    void openWideFromHotkey();
    void openSidebarFromHotkey();
    void openFromUser();
    void closeAndReturn();
    void openSearchBar();
    // What a launch of the program asks while this copy runs (a second
    // start, or its --toggle, --show or --hide): the same as the main
    // hotkey's double tap, its open and its close.
    enum class LaunchRequest { toggle, show, hide };
    void answerLaunch(LaunchRequest request);
    // Remembers the application in front unless it is this program; shared
    // with show().
    void rememberPreviousApp();
    // One of the program's windows is modal now.
    static bool hasModalWindow();

    // ---- Menu-bar item and settings-menu presentation (MenuBarItem.cpp) -------

    static inline const QString menuBarIconKey = QStringLiteral("showMenuBarIcon");
    static inline const QColor menuBarBarBlue = QColor::fromRgbF(0.35f, 0.66f, 1.0f);

    // The tray item while it is shown, and its menu.
    std::unique_ptr<QSystemTrayIcon> statusItem;
    std::unique_ptr<QMenu> statusMenu;
    bool openBeforeMenuBarMenu = false;
    // A menu of the program is open over the panel: no click elsewhere closes it.
    bool isShowingMenu = false;

    static bool showsMenuBarIcon(const platform::Services& services);
    void updateMenuBarIcon();
    void toggleMenuBarIcon();
    // The glyph, drawn at whatever size is asked.
    static QIcon menuBarImage();
    void menuNeedsUpdate(QMenu* menu);
    void menuWillOpen(QMenu* menu);
    void menuDidClose(QMenu* menu);
    // The footer's settings button.
    void cogClicked(QWidget* button);
    // Where the cog's menu goes: its top-left corner in Qt's screen
    // coordinates, from the button B and the visible frame V (both Qt
    // rectangles) and the menu's size.
    static QPoint cogMenuPosition(const QRect& button, const QRect& visibleFrame,
                                  const QSize& menu);

    // ---- Opening from a double click on the top panel (MenuBarClicks.cpp) -----

    static inline const QString menuBarDoubleClickKey = QStringLiteral("openOnMenuBarDoubleClick");
    static inline const QString mouseScreenKey = QStringLiteral("openOnMouseScreen");
    // The strip along the top is at least this high.
    static constexpr int menuBarStripHeight = 24;

    static bool opensOnMenuBarDoubleClick(const platform::Services& services);
    static bool opensOnMouseScreen(const platform::Services& services);
    void toggleMenuBarDoubleClick();
    void toggleMouseScreen();
    // Starts counting clicks from the tap's button events; once.
    void watchMenuBarDoubleClicks();
    bool menuBarClickMonitor = false;
    ClickCounter menuBarClicks;
    // One button event from the tap.
    void menuBarButton(const platform::TapButtonEvent& event, const QPoint& where);
    // Whether a point (Qt's screen coordinates) lies on the bare top panel.
    static bool isEmptyMenuBar(const platform::Services& services, const QPoint& point);

private:
    SummonNeeds& m_needs;
    PanelShowing& m_panel;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
    void recordLayout(const std::optional<QString>& side);
    bool m_combinationGrabbed = false;
    bool m_tapUnsupported = false;
    bool m_grabRefusalTold = false;
    bool m_waylandTold = false;
    // Desktop registration: the number of the latest question (older answers
    // are dropped), whether a tap that works has taken the desktop's shortcut
    // away, and whether the note without a tray waits for the answer.
    quint64 m_desktopAsks = 0;
    bool m_desktopAnswerPending = false;
    bool m_desktopUnbound = false;
    bool m_trayNoteWaiting = false;
    void showNoTrayNote();
    QPointer<QObject> m_focusWatch;

public:
    // ---- Closing on clicks elsewhere (ClicksElsewhere.cpp) -------------------

    // A left press in another program's window, waiting for its release or
    // a drag check. Each press has its own number, so a check scheduled for
    // one press never decides a later one.
    struct OutsidePress {
        QPointF point;
        qint64 dragCount = 0;
        bool safariAddressBar = false;
        bool checking = false;
        quint64 number = 0;
    };
    // The watching of other programs' clicks while the panel shows; nothing
    // while not watching.
    std::optional<quint64> clickElsewhereMonitor;
    std::optional<QPointF> desktopPressPoint;
    std::optional<OutsidePress> outsidePress;
    quint64 pressesRecorded = 0;
    static constexpr double dragThreshold = 4;
    static constexpr double iconClickRadius = 5;
    static constexpr double firstDragCheckDelay = 0.15;
    static constexpr double lastDragCheckDelay = 0.2;

    void watchForClicksElsewhere();
    // Ends the watching and forgets a press still waiting, so a check left
    // over from this showing cannot close the next one.
    void stopWatchingForClicksElsewhere();
    void closeForDesktopClick();
    void closeForOutsideClick();
    // Whether a drag of files or links the panel could take began since the
    // drag counter read `since`.
    bool isDragForQuillomar(qint64 since, bool safariAddressBar);
    // The drag check of the press numbered `press`.
    void check(bool lastTry, quint64 press);
    // One mouse event that went to another program.
    void clickElsewhere(const platform::TapPointerEvent& event);
    // Whether a click elsewhere may close the panel now.
    bool mayCloseForClick() const;

    // ---- What lies under the mouse (UnderMouse.cpp) --------------------------

    // The desktop the questions read; the program's own unless a test gives one.
    std::unique_ptr<PointerWorld> pointerWorld;
    PointerWorld& world();
    bool isInMenuBar(const QPointF& p);
    bool isStayOpenApp(const QPointF& p);
    // The window that makes a point a stay-open application's; nothing when
    // the point is not one.
    std::optional<undermouse::WindowEntry> stayOpenWindowAt(const QPointF& p);
    bool isTrashWindow(qint64 fileManagerPid, const QRectF& frame);
    bool isSafariAddressBar(const QPointF& p);
    bool isDesktop(const QPointF& p);
    bool desktopIcon(const QPointF& p);

    // ---- Stay-open applications (StayOpen.cpp) -------------------------------

    static inline const QString stayOpenKey = QStringLiteral("stayOpenApps");
    static inline const QString stayOpenTrash = QStringLiteral("trash");
    // The list stored in `services`' store; the built-in one while no list
    // of texts is stored.
    static QStringList stayOpenList(const platform::Services& services);
    static void setStayOpenList(const platform::Services& services, const QStringList& list);
    // The identifier of the application at `path` (a desktop entry's id under
    // the applications folders of `places`, a bundle's CFBundleIdentifier);
    // nothing when it has none.
    static std::optional<QString> bundleIdentifierAt(const platform::Places& places,
                                                     const QString& path);
    // Whether opening the tile keeps the panel on screen.
    bool staysOpen(const SwitcherItem& tile) const;
    // Drops the panel to the normal level, still visible, behind the
    // application the user turns to.
    void lowerPanelBehindApps();
    // The settings-menu item: dismisses the panel, then shows the list's window.
    void stayOpenAppsChosen();
};
