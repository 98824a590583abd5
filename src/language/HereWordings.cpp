/*
 * Rewords English texts written for a Mac so that they hold true on a desktop with a file manager
 * and an X11 session. A text is first looked up whole in a table. Only when it is not there does a
 * fixed start get exchanged, and after that fixed fragments anywhere in the text. What matches
 * nothing comes back as it was given. The tables are built once and only read afterwards. Beside
 * them stands a single on/off switch shared between threads; the rewording does not consult it, so
 * a caller that wants the one to depend on the other has to ask for both.
 */
#include "language/HereWordings.h"

#include <QHash>
#include <atomic>
#include <utility>

namespace {
// Starts as false by constant initialization, so even code that runs while other static objects
// are being built reads a valid value. It is atomic because one thread may set it while another
// reads it, which with a plain bool would be undefined behaviour. The unnamed namespace leaves
// inUse() and setInUse() as the only way to it, so the memory orders chosen there hold for every
// access.
std::atomic<bool> g_inUse{false};
} // namespace

namespace hereWordings {

// Expects the English text itself, with placeholders such as {0} still in it. The table's keys
// contain the placeholder, so “Quillomar couldn’t find “{0}” in your rows or Applications
// folders.” is found, while the same sentence with a name already filled in matches nothing and
// keeps its Mac wording. Mentions of a Mac are not searched for in general: “Open on this Mac” is
// returned unchanged, as it is neither an entry, nor has a listed start, nor holds a listed
// fragment. A new text that names the Mac therefore needs an entry of its own.
QString of(const QString& english) {
    // Built on the first call; the language lets one thread build it while others wait, and later
    // calls only read it, so no lock is needed. Keys match character for character: case, curly
    // quotes, the single character “…”, line breaks and the spaces where two literals join all
    // count. If the English text changes at its source by one character, its entry stops matching
    // without any error. An entry covers the bare text alone, which is why “iCloud Sync” and
    // “iCloud Sync (new changes)” each have one. A wording must keep the {0} of its key, or the
    // name has nowhere to go.
    static const QHash<QString, QString> here{
        {QStringLiteral("Show in Finder"), QStringLiteral("Show in File Manager")},
        {QStringLiteral("Found on your Mac"), QStringLiteral("Found on this computer")},
        {QStringLiteral("Everything stays on this Mac"),
         QStringLiteral("Everything stays on this computer")},
        {QStringLiteral("Searching your Mac…"), QStringLiteral("Searching this computer…")},
        {QStringLiteral("your Mac"), QStringLiteral("your computer")},
        {QStringLiteral("✨ Looking on your Mac…"), QStringLiteral("✨ Looking on this computer…")},
        {QStringLiteral("Couldn’t search your Mac"),
         QStringLiteral("Couldn’t search this computer")},
        {QStringLiteral("Nothing found on your Mac · ⌥Return searches the web"),
         QStringLiteral("Nothing found on this computer · ⌥Return searches the web")},
        {QStringLiteral("Spotlight isn’t answering"),
         QStringLiteral("The file search isn’t answering")},
        {QStringLiteral("This copy is running from Xcode. Choose Install in Applications first; "
                        "the installed app will then start with your Mac."),
         QStringLiteral("This copy is running from a build folder. Install it first; the "
                        "installed copy will then start when you log in.")},
        {QStringLiteral("Install in Applications…"), QStringLiteral("Install…")},
        {QStringLiteral("Search Without Spotlight"),
         QStringLiteral("Search with the Own File Index")},
        {QStringLiteral("Show Settings Icon in Menu Bar"),
         QStringLiteral("Show Settings Icon in the Tray")},
        {QStringLiteral("Double-Click Menu Bar to Open"),
         QStringLiteral("Double-Click the Top Panel to Open")},
        {QStringLiteral("Same as My Mac"), QStringLiteral("Same as the System")},
        {QStringLiteral("To read Safari’s favorites, click Allow Safari…, drag Quillomar from "
                        "the Finder window into the Full Disk Access list (or click + and choose "
                        "it), then quit and reopen Quillomar."),
         QStringLiteral("Safari’s favorites can’t be read on this computer.")},
        // Settings files, backups and sync between computers.
        {QStringLiteral("Save your rows and settings to a file you can import on another Mac."),
         QStringLiteral(
             "Save your rows and settings to a file you can import on another computer.")},
        {QStringLiteral("Show Backups in Finder"), QStringLiteral("Show Backups in File Manager")},
        // Only asked where the desktop itself has the setting; its file manager keeps it.
        {QStringLiteral("Your drives are now in the “{0}” row, one click away. You can take "
                        "your external disks off the desktop so it stays tidy. They still "
                        "open from the row and from Finder’s sidebar.\n\nThis is Finder’s "
                        "own setting (Finder ▸ Settings ▸ General ▸ External disks), so you "
                        "can turn it back on there any time."),
         QStringLiteral("Your drives are now in the “{0}” row, one click away. You can take "
                        "your external disks off the desktop so it stays tidy. They still "
                        "open from the row and from the file manager’s sidebar.\n\nThis is "
                        "the desktop’s own setting, so you can turn it back on in its settings "
                        "any time.")},
        {QStringLiteral("Show Presets in Finder"), QStringLiteral("Show Presets in File Manager")},
        // Installing into the home folder.
        {QStringLiteral("Move Quillomar to your Applications folder?"),
         QStringLiteral("Install Quillomar in your home folder?")},
        {QStringLiteral("Quillomar is running from the installer. Move it to Applications so it "
                        "keeps working after the installer is closed and can start with your "
                        "Mac."),
         QStringLiteral("Quillomar is running from the installer. Install it in your home folder "
                        "so it keeps working after the installer is closed and can start when "
                        "you log in.")},
        {QStringLiteral("Move to Applications"), QStringLiteral("Install")},
        {QStringLiteral("Control Finder"), QStringLiteral("Control the File Manager")},
        {QStringLiteral("Lets you say “Open Logic Pro” while Quillomar is on screen. Your voice "
                        "stays on this Mac."),
         QStringLiteral("Lets you say “Open Firefox” while Quillomar is on screen. Your voice "
                        "stays on this computer.")},
        {QStringLiteral("Install Quillomar in Applications?"),
         QStringLiteral("Install Quillomar in your home folder?")},
        {QStringLiteral("This copies the current build into your Applications folder and "
                        "replaces any older copy there. The installed app then starts on its "
                        "own, and this development copy closes."),
         QStringLiteral("This copies the current build into your home folder and replaces any "
                        "older copy there. The installed copy then starts on its own, and this "
                        "copy closes.")},
        // The setup: the hotkeys need an X11 session here, and no system pop-ups ask.
        {QStringLiteral("Click Allow…. In macOS’s pop-up, click Open System Settings, then turn "
                        "on the switch next to Quillomar under Accessibility. (Already on? Turn "
                        "it off and on again.)"),
         QStringLiteral("Quillomar hears your hotkey through the X server. Start it in an X11 "
                        "session (not Wayland); it keeps trying every second.")},
        {QStringLiteral("After an update macOS can forget this, even if Quillomar still looks "
                        "switched on. Click Reset & Allow…, then in the pop-up click Open System "
                        "Settings and turn on Quillomar."),
         QStringLiteral("The hotkeys worked before and stopped. Quillomar needs an X11 session: "
                        "log out and choose one, then start Quillomar again.")},
        {QStringLiteral("Let’s give Quillomar the permissions it needs. For some of them macOS "
                        "shows a pop-up — this window tells you exactly what to click. Go from "
                        "top to bottom."),
         QStringLiteral("Let’s check what Quillomar can use on this computer. Anything that "
                        "needs your OK is marked in orange. Go from top to bottom.")},
        {QStringLiteral("Works from the installed app in Applications."),
         QStringLiteral("Works from the copy installed in your home folder.")},
        {QStringLiteral("Starts Quillomar when your Mac starts, so your hotkey always works. "
                        "macOS shows a “Login Item Added” notice — that’s expected."),
         QStringLiteral("Starts Quillomar when you log in, so your hotkey always works.")},
        {QStringLiteral("Click Allow…. macOS shows a pop-up for each of them (Desktop, "
                        "Documents, Downloads, external drives) — click Allow in each one."),
         QStringLiteral("Click Allow… and Quillomar looks into each of them (Desktop, "
                        "Documents, Downloads, external drives).")},
        {QStringLiteral("One was turned down. Click Open Settings, choose Files & Folders, open "
                        "Quillomar and turn everything on."),
         QStringLiteral("One of them can’t be read. Check that the folder exists and that you "
                        "may open it.")},
        {QStringLiteral("macOS is showing a pop-up for each place — click Allow in each one."),
         QStringLiteral("Quillomar is looking into each place…")},
        {QStringLiteral("Lets Quillomar show whether your Trash is full or empty, like the Dock, "
                        "and build installers."),
         QStringLiteral("Lets Quillomar show whether your Trash is full or empty. It reads the "
                        "Trash itself: nothing to allow.")},
        {QStringLiteral("Only needed to add websites from Safari’s Favorites (Websites rows). "
                        "Everything else works without it."),
         QStringLiteral(
             "Websites rows read your browsers’ bookmarks in your home folder. Nothing to allow.")},
        {QStringLiteral("One was turned down. Click Open Settings and turn on Quillomar under "
                        "Microphone, and under Speech Recognition."),
         QStringLiteral("Install a speech model for your language (pocketsphinx-en-us) and connect "
                        "a microphone.")},
        {QStringLiteral("Click Allow…. macOS shows two pop-ups (Speech Recognition, then "
                        "Microphone) — click Allow in both."),
         QStringLiteral("Click Allow… and Quillomar looks for a speech model and a microphone.")},
        {QStringLiteral("Full Disk Access"), QStringLiteral("Browser Bookmarks")},

        {QStringLiteral("iCloud Sync"), QStringLiteral("Sync Between Computers")},
        {QStringLiteral("iCloud Sync (new changes)"),
         QStringLiteral("Sync Between Computers (new changes)")},
        {QStringLiteral("Update from Main Mac… (new changes)"),
         QStringLiteral("Update from Main Computer… (new changes)")},
        {QStringLiteral("Update from Main Mac…"), QStringLiteral("Update from Main Computer…")},
        {QStringLiteral("Choose from Main Mac…"), QStringLiteral("Choose from Main Computer…")},
        {QStringLiteral("Make This My Main Mac…"), QStringLiteral("Make This My Main Computer…")},
        {QStringLiteral("This Is My Main Mac"), QStringLiteral("This Is My Main Computer")},
        {QStringLiteral("iCloud Drive isn’t turned on"),
         QStringLiteral("The synced folder isn’t there")},
        {QStringLiteral(
             "Turn on iCloud Drive in System Settings › your name › iCloud, then try again."),
         QStringLiteral("Make sure the synced folder you chose still exists, then try again.")},
        {QStringLiteral("iCloud Sync is on"), QStringLiteral("Sync is on")},
        {QStringLiteral("Your Main Mac is in charge of your rows, workspaces and settings. This "
                        "Mac won’t change until you choose ⚙ › iCloud Sync › Update from Main "
                        "Mac…, and changes made here stay on this Mac.\n\nIf macOS asks to let "
                        "Quillomar use iCloud Drive, click OK."),
         QStringLiteral(
             "Your main computer is in charge of your rows, workspaces and settings. This computer "
             "won’t change until you choose ⚙ › Sync Between Computers › Update from Main "
             "Computer…, and changes made here stay on this computer.")},
        {QStringLiteral(
             "Your rows, workspaces and settings now stay the same on every Mac with iCloud Sync "
             "turned on. If macOS asks to let Quillomar use iCloud Drive, click OK.\n\nTip: to "
             "have one Mac in charge, choose ⚙ › iCloud Sync › Make This My Main Mac on that Mac."),
         QStringLiteral(
             "Your rows, workspaces and settings now stay the same on every computer that syncs "
             "with this folder.\n\nTip: to have one computer in charge, choose ⚙ › Sync Between "
             "Computers › Make This My Main Computer on that computer.")},
        {QStringLiteral("your Main Mac"), QStringLiteral("your main computer")},
        {QStringLiteral("This Mac"), QStringLiteral("This computer")},
        {QStringLiteral("This only removes the row from the switcher. Your apps, folders and files "
                        "on your Mac are not touched."),
         QStringLiteral("This only removes the row from the switcher. Your apps, folders and files "
                        "on this computer are not touched.")},
        {QStringLiteral("Stop using this Mac as your Main Mac?"),
         QStringLiteral("Stop using this computer as your main computer?")},
        {QStringLiteral("Your Macs will go back to sharing changes with each other: a change on "
                        "any Mac with iCloud Sync on appears on the others."),
         QStringLiteral("Your computers will go back to sharing changes with each other: a change "
                        "on any computer with sync on appears on the others.")},
        {QStringLiteral("Make this Mac your Main Mac?"),
         QStringLiteral("Make this computer your main computer?")},
        {QStringLiteral("This Mac’s rows, workspaces and settings become the ones your other Macs "
                        "follow.\n\nYour other Macs won’t change on their own. Each one updates "
                        "only when you choose ⚙ › iCloud Sync › Update from Main Mac… on it, and "
                        "changes made on them stay on those Macs."),
         QStringLiteral("This computer’s rows, workspaces and settings become the ones your other "
                        "computers follow.\n\nYour other computers won’t change on their own. Each "
                        "one updates only when you choose ⚙ › Sync Between Computers › Update from "
                        "Main Computer… on it, and changes made on them stay on those computers.")},
        {QStringLiteral("Make Main Mac"), QStringLiteral("Make Main Computer")},
        {QStringLiteral("Couldn’t reach your Main Mac’s setup"),
         QStringLiteral("Couldn’t reach your main computer’s setup")},
        {QStringLiteral("Make sure iCloud Drive is on and connected, then try again in a minute."),
         QStringLiteral("Make sure the synced folder is there and its sync app is running, then "
                        "try again in a minute.")},
        {QStringLiteral("Tick the rows you want, or open a row and tick just some of its items. "
                        "They’re added to this Mac; nothing else here changes."),
         QStringLiteral("Tick the rows you want, or open a row and tick just some of its items. "
                        "They’re added to this computer; nothing else here changes.")},
        // The assistant's model is a server the user runs, not the system's.
        {QStringLiteral(
             "Quillomar AI needs Apple Intelligence: System Settings › Apple Intelligence & Siri"),
         QStringLiteral("Quillomar AI needs a model server on this computer: ⚙ › Smart Features "
                        "› Local Model Server…")},
        {QStringLiteral("Apple Intelligence is still getting ready — try again a little later"),
         QStringLiteral(
             "The model server isn’t answering yet — start it, or try again a little later")},
        {QStringLiteral("This Mac can’t run Apple Intelligence, which Quillomar AI uses"),
         QStringLiteral("Quillomar AI can’t use this model server — check its address and model")},
        {QStringLiteral("✨ Answered by Apple Intelligence on this Mac. It can be wrong and "
                        "doesn’t know recent news."),
         QStringLiteral(
             "✨ Answered by your model server. It can be wrong and doesn’t know recent news.")},
        // Applications are desktop entries here, not a folder of bundles.
        {QStringLiteral("Quillomar couldn’t find “{0}” in your rows or Applications folders."),
         QStringLiteral("Quillomar couldn’t find “{0}” in your rows or installed applications.")},
        // The folders to colour are chosen in the open panel, not selected in Finder.
        {QStringLiteral("Select folders, then click a color"),
         QStringLiteral("Pick a color, then choose the folders")},
        {QStringLiteral("No folder selected — click a folder first"),
         QStringLiteral("No folder chosen — choose a folder, not a drive")},
        {QStringLiteral("No folder selected"), QStringLiteral("No folder chosen")},
        {QStringLiteral("Reset Selected Folders to Normal Color"),
         QStringLiteral("Reset Folders to Normal Color…")},
        {QStringLiteral("Click a folder on your desktop or in a Finder window to select it, then "
                        "pick a color. To select several, hold ⌘ while clicking."),
         QStringLiteral("Pick a color, then choose the folders in the window that opens: folders "
                        "on this computer, not a drive itself. To choose several, hold ⌘ while "
                        "clicking.")},
    };
    // Texts with a name or a count in them, by their fixed start.
    static const std::pair<QString, QString> starts[] = {
        {QStringLiteral("Found on your Mac: "), QStringLiteral("Found on this computer: ")},
        {QStringLiteral("Replace this Mac’s "), QStringLiteral("Replace this computer’s ")},
        {QStringLiteral("Everything in Quillomar on this Mac will be "),
         QStringLiteral("Everything in Quillomar on this computer will be ")},
        {QStringLiteral("Update this Mac to match "),
         QStringLiteral("Update this computer to match ")},
        {QStringLiteral(
             "This Mac’s rows, workspaces and settings will be replaced with the ones from "),
         QStringLiteral(
             "This computer’s rows, workspaces and settings will be replaced with the ones from ")},
    };
    // Texts with a name or a count before the words that would be false.
    static const std::pair<QString, QString> inside[] = {
        {QStringLiteral(" is running from the installer. Move it to Applications so it keeps "
                        "working after the installer is closed and can start with your Mac."),
         QStringLiteral(" is running from the installer. Install it in your home folder so it "
                        "keeps working after the installer is closed and can start when you log "
                        "in.")},
        {QStringLiteral("Click “Show in Finder”, then drag Quillomar into your Applications "
                        "folder."),
         QStringLiteral("Click “Show in File Manager”, then copy Quillomar into the folder "
                        ".local/bin of your home folder.")},
        {QStringLiteral("”. On your other Mac, choose "),
         QStringLiteral("”. On your other computer, choose ")},
        {QStringLiteral(" on this Mac (for example apps"),
         QStringLiteral(" on this computer (for example apps")},
        {QStringLiteral(". A backup of this Mac’s current setup "),
         QStringLiteral(". A backup of this computer’s current setup ")},
        {QStringLiteral("” file exported from another Mac."),
         QStringLiteral("” file exported from another computer.")},
        {QStringLiteral("That’s a lot of text — Apple’s built-in AI can take about "),
         QStringLiteral("That’s a lot of text — Quillomar AI can take about ")},
    };
    // The whole text goes first because an entry may say something quite different from the Mac
    // text, which exchanging words could not produce. A hit is final: the wording is returned
    // without passing through the two lists below, so it has to be complete in the table. “Found
    // on your Mac” ends here, while “Found on your Mac: 3” misses and goes on to the starts. The
    // comparison with constEnd() must come before the iterator is read, since the end iterator has
    // no value.
    if (const auto found = here.constFind(english); found != here.constEnd())
        return *found;
    // The caller's string is const, so the changes are made on a copy. QString shares its data
    // until one side is modified, so for a text that matches nothing this costs no copy of the
    // characters.
    QString text = english;
    // These pairs count only at the very beginning; the same words further on are left alone by
    // this loop. Each start ends with the space before the name or count, so the exchange stops
    // exactly where the variable part begins: “Update this Mac to match Studio” becomes “Update
    // this computer to match Studio”. A new pair has to end at such a border in both wordings, or
    // the name would run into the word before it.
    for (const auto& [mac, linux] : starts)
        if (text.startsWith(mac)) {
            // Puts the new start before everything that followed the old one. “Found on your Mac:
            // ” has 19 characters, so for “Found on your Mac: Mac mini” mid(19) gives “Mac mini”
            // and the result is “Found on this computer: Mac mini”, with the name untouched.
            // startsWith() has shown that the text is at least that long; if it is exactly that
            // long, the rest is empty and only the new start remains.
            text = linux + text.mid(mac.size());
            // No listed start begins with another, so one exchange is all a text can need.
            // Stopping here also keeps the reworded text from being tested against the remaining
            // pairs, which would matter if a pair added later matched the result of an earlier
            // one.
            break;
        }
    // Unlike the starts, every pair is tried and all its occurrences are exchanged, also in a text
    // whose start has just been changed. “This Mac’s rows, workspaces and settings will be
    // replaced with the ones from Studio. A backup of this Mac’s current setup is kept” needs both
    // steps: the loop above changes the first sentence, this one the second. The search also runs
    // over names already filled in, so a fragment has to carry enough of the surrounding words and
    // punctuation not to turn up in a name. Each pair sees the results of those before it, but
    // none of the present wordings contains a later fragment.
    for (const auto& [mac, linux] : inside)
        text.replace(mac, linux);
    // A text that matched nothing arrives here unchanged, and an empty one stays empty. The caller
    // gets no sign of a miss, so a forgotten entry shows only as Mac wording on the screen.
    return text;
}

// Tells what setInUse() last stored, false before its first call. The answer can be out of date as
// soon as it is returned, since another thread may change the switch. Code that builds several
// texts which must agree should ask once and keep the answer, not ask again for each text.
bool inUse() {
    // The acquire load pairs with the release store in setInUse(): a thread that reads a true
    // stored there also sees everything the storing thread wrote before it. With a relaxed load
    // the flag itself would still be read whole, but data prepared before it was set might not be
    // visible yet.
    return g_inUse.load(std::memory_order_acquire);
}

// Simply overwrites the switch and keeps no count: after two calls with true, a single call with
// false turns it off. Nobody is notified, and strings already obtained keep their wording, so the
// switch should be set before the texts that depend on it are built, or those texts have to be
// built again.
void setInUse(bool on) {
    // Release makes this the last step of a publication: whatever else the thread prepares for
    // readers of the switch has to be written before this call. Writes made after it are not
    // covered, and a reader may see the new value without them.
    g_inUse.store(on, std::memory_order_release);
}

} // namespace hereWordings
