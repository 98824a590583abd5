/*
 * Asks the desktop to bind the hotkey to a command that toggles the panel, and tells the user how
 * that went. registerWithDesktop() sends the ask; the answer reaches desktopAnswered(), which
 * keeps it in desktopBinding and raises an alert where one is due. A second path, from
 * tellWhenNoTray() to showNoTrayNote(), explains a missing tray icon. That note may name the bound
 * keys, so m_desktopAnswerPending and m_trayNoteWaiting hold it back until the binding is known.
 * What was told is kept in the settings store and so outlasts the run.
 */
#include "language/KeyNames.h"
#include "language/Languages.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/SettingsStore.h"
#include "summon/SummonPart.h"

#include <QLoggingCategory>
#include <QPointer>

namespace {

// With the hotkeys' category on, says what the desktop answered.
Q_LOGGING_CATEGORY(desktopHotkeyLog, "quillomar.hotkeys", QtInfoMsg)

using Binding = platform::DesktopShortcuts::Binding;
using Route = platform::DesktopShortcuts::Route;

const platform::Preference<bool> noTrayNoteShown{SummonPart::noTrayNoteKey, false};
// What the user was last told of the desktop's shortcut, so that each start
// does not tell it again.
const platform::Preference<QString> desktopHotkeyTold{SummonPart::desktopHotkeyToldKey, QString()};

// The command as the user would type it into the desktop's settings.
QString typedCommand(const QStringList& command) {
    QStringList words;
    // Only a word holding a space is quoted: a program at /opt/my apps/q gives "/opt/my apps/q"
    // --toggle.
    for (const QString& word : command)
        words << (word.contains(u' ') ? u'"' + word + u'"' : word);
    return words.join(u' ');
}

} // namespace

// The same list goes to the desktop as the command to run and, through typedCommand(), into the
// alerts. Without places the program is an empty string, but the list still has two entries.
QStringList SummonPart::toggleCommand() const {
    const QString program = m_services.places ? m_services.places->executablePath : QString();
    return {program, QStringLiteral("--toggle")};
}

// The desktop's own wording wins; otherwise the name is built from the bound keys. With neither
// the result is empty, which showNoTrayNote() takes to mean that there are no keys to name.
QString SummonPart::boundKeysName(const Binding& binding) {
    if (!binding.described.isEmpty())
        return binding.described;
    return binding.keys ? shownKeys(hotkeys::keySymbols(*binding.keys)) : QString();
}

void SummonPart::registerWithDesktop(bool firstTime) {
    auto& desktop = platform::DesktopShortcuts::of(m_services);
    const QPointer<QObject> alive(m_needs.owner());
    desktop.onActivated = [this, alive] {
        if (alive)
            runTapAction(HotkeyTap::Action::toggle);
    };
    // Only the latest ask may be answered. If ask 2 goes out before ask 1 is answered, the late
    // answer finds 1 != 2 and is dropped, so it cannot overwrite desktopBinding.
    const quint64 ask = ++m_desktopAsks;
    // Set before bind(), so that an answer arriving within that call is not marked as pending
    // again afterwards.
    m_desktopAnswerPending = true;
    desktop.bind(hotkeys::desktopCandidates(hotkey), toggleCommand(),
                 L(QStringLiteral("Show or hide Quillomar")),
                 [this, alive, ask, firstTime](const Binding& binding) {
                     if (alive && ask == m_desktopAsks)
                         desktopAnswered(binding, firstTime);
                 });
}

void SummonPart::desktopAnswered(const Binding& binding, bool firstTime) {
    m_desktopAnswerPending = false;
    desktopBinding = binding;
    const QString keys = boundKeysName(binding);
    const QString command = typedCommand(toggleCommand());
    auto& store = platform::SettingsStore::of(m_services);
    // Route, state and keys in one string: a change in one of them makes the answer news at the
    // next start.
    const QString outcome =
        QStringLiteral("%1 %2 %3").arg(int(binding.route)).arg(int(binding.state)).arg(keys);
    qCDebug(desktopHotkeyLog, "the desktop's shortcut: route %d, state %d, keys %s",
            int(binding.route), int(binding.state), qUtf8Printable(keys));
    // At start, only an answer other than the one told before is told.
    const bool tellAtStart = firstTime && desktopHotkeyTold.value(store) != outcome;
    // Must follow the comparison above, which would otherwise find outcome equal to itself.
    // Answers to later asks are stored too, so the next start stays silent if it gets the same
    // one.
    desktopHotkeyTold.set(store, outcome);
    if (binding.state == Binding::State::bound) {
        if (tellAtStart) {
            const QString text =
                binding.route == Route::gnome
                    ? QStringLiteral("Under Wayland, Quillomar cannot see the keys you press in "
                                     "other apps, so it added %1 to GNOME’s keyboard shortcuts "
                                     "instead: press %1 to show or hide the panel.")
                    : QStringLiteral("Under Wayland, Quillomar cannot see the keys you press in "
                                     "other apps, so it asked the desktop for a shortcut instead: "
                                     "press %1 to show or hide the panel.");
            m_needs.alertLater(QStringLiteral("The hotkey is a desktop shortcut here"),
                               text.arg(keys));
        }
    } else if (binding.state == Binding::State::taken) {
        // At start a refusal is told only if it is news, with the command to bind by hand. After a
        // later ask it is told each time, even when it equals the stored outcome.
        if (tellAtStart)
            m_needs.alertLater(
                QStringLiteral("The hotkeys need an X11 session"),
                QStringLiteral("Under Wayland, Quillomar cannot see the keys you press in other "
                               "apps, and the desktop already uses %1. Choose another hotkey, or "
                               "bind this command to keys of your choice in the desktop’s "
                               "keyboard settings: %2")
                    .arg(keys, command));
        else if (!firstTime)
            m_needs.alertLater(
                QStringLiteral("That hotkey is taken"),
                QStringLiteral("Another program already uses %1, so those keys go to it. "
                               "Quillomar keeps your choice; choose another hotkey, or free "
                               "these keys in that program.")
                    .arg(keys));
    } else if (tellAtStart) {
        m_needs.alertLater(QStringLiteral("The hotkeys need an X11 session"),
                           QStringLiteral("Under Wayland, Quillomar cannot see the keys you press "
                                          "in other apps. Starting Quillomar again shows its "
                                          "panel. To summon it with keys, bind this command in "
                                          "the desktop’s keyboard settings: %1")
                               .arg(command));
    }
    // Comes last, when desktopBinding already holds the answer that the note reads.
    if (m_trayNoteWaiting)
        showNoTrayNote();
}

void SummonPart::tellWhenNoTray() {
    if (noTrayNoteShown.value(platform::SettingsStore::of(m_services)))
        return;
    const QPointer<QObject> alive(m_needs.owner());
    platform::DesktopShortcuts::of(m_services).findTray([this, alive](bool found) {
        if (!alive || found)
            return;
        // Under Wayland the note names the keys the desktop bound.
        m_trayNoteWaiting = true;
        // The two answers may come in either order. If the tray's is first, the note waits and
        // desktopAnswered() shows it; if the desktop's is first, nothing is pending and it is
        // shown here.
        if (!m_desktopAnswerPending)
            showNoTrayNote();
    });
}

void SummonPart::showNoTrayNote() {
    m_trayNoteWaiting = false;
    auto& store = platform::SettingsStore::of(m_services);
    if (noTrayNoteShown.value(store))
        return;
    noTrayNoteShown.set(store, true);
    QString keys;
    // Without a working tap the configured hotkey does nothing by itself, so only keys the desktop
    // really bound are named. If keys stays empty, the text below offers just the command.
    if (m_tapUnsupported) {
        if (desktopBinding && desktopBinding->state == Binding::State::bound)
            keys = boundKeysName(*desktopBinding);
    } else {
        for (const hotkeys::Choice& choice : hotkeyChoices())
            if (choice.id == hotkey)
                keys = shownKeys(L(choice.name));
    }
    const QString again = typedCommand(toggleCommand());
    if (keys.isEmpty())
        m_needs.alertLater(QStringLiteral("Quillomar has no icon on this desktop"),
                           QStringLiteral("This desktop shows no tray icons, so Quillomar has "
                                          "none to click. Start Quillomar again to show its "
                                          "panel (from the applications menu, or with %1), and "
                                          "again to hide it.")
                               .arg(again));
    else
        m_needs.alertLater(QStringLiteral("Quillomar has no icon on this desktop"),
                           QStringLiteral("This desktop shows no tray icons, so Quillomar has "
                                          "none to click. Press %1 to show or hide its panel, or "
                                          "start Quillomar again (from the applications menu, or "
                                          "with %2).")
                               .arg(keys, again));
}
