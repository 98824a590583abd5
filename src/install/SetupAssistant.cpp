/*
 * Shows a window of six permission steps and keeps it current. At start, showIfNeeded() decides
 * from stored settings whether there is a reason to open it. While it is open, refresh() runs once
 * a second and after clicks: it probes the system, turns the result into Step values, hands them
 * to the row widgets and stacks the rows by the height they ask for. One window exists at a time
 * through s_current, and it deletes itself on close, so callbacks that may outlive it hold a
 * QPointer.
 */
#include "install/SetupAssistant.h"

#include "install/HelpWindows.h"
#include "install/InstallPart.h"
#include "language/Languages.h"
#include "platform/Drives.h"
#include "platform/KeyTap.h"
#include "platform/LoginItem.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "platform/Workers.h"
#include "widgets/FastScrollView.h"
#include "widgets/NamePill.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QThreadPool>

QPointer<SetupAssistant> SetupAssistant::s_current;

using Status = SetupAssistant::Status;

namespace {

// These three states decide whether a row shows its hint and buttons, and whether summary() calls
// an optional step pending. The states allowed and notNeeded ask nothing of the user.
bool needsOk(Status status) {
    return status == Status::missing || status == Status::denied || status == Status::waiting;
}

} // namespace

// ---- Probes --------------------------------------------------------------------

QString SetupAssistant::buildStamp(const platform::Services& services) {
    // The executable's modification time in seconds serves as the build's identity, so replacing
    // the file counts as an update even at the same version. Without a valid time the stamp is
    // "unknown", which equals itself at the next start and so does not report an update again and
    // again.
    const QString executable = platform::Places::of(services).executablePath;
    const QDateTime modified =
        executable.isEmpty() ? QDateTime() : QFileInfo(executable).lastModified();
    if (!modified.isValid())
        return QStringLiteral("unknown");
    return QString::number(std::max<qint64>(0, modified.toSecsSinceEpoch()));
}

Status SetupAssistant::accessibilityStatus(const platform::Services& services) {
    return platform::KeyTap::of(services).isInstalled() ? Status::allowed : Status::missing;
}

Status SetupAssistant::voiceStatus(bool usesVoice, platform::Speech& speech) {
    if (!usesVoice)
        return Status::notNeeded;
    using platform::Authorization;
    const Authorization recognition = speech.speechAuthorization();
    const Authorization microphone = speech.microphoneAuthorization();
    if (recognition == Authorization::authorized && microphone == Authorization::authorized)
        return Status::allowed;
    const auto refused = [](Authorization a) {
        return a == Authorization::denied || a == Authorization::restricted;
    };
    // One refusal outweighs a question not yet asked: recognition still open and microphone denied
    // gives denied, because a refusal is lifted in the system's settings and not by another
    // pop-up.
    if (refused(recognition) || refused(microphone))
        return Status::denied;
    return Status::missing;
}

Status SetupAssistant::loginStatus(const platform::Services& services) {
    // A copy that is not installed has no login item to offer. For an installed one, any status
    // other than enabled reads as denied, which makes the row show its Turn On button.
    if (!platform::Places::of(services).installedCopy)
        return Status::notNeeded;
    return platform::LoginItem::of(services).known() == platform::LoginItem::Status::enabled
               ? Status::allowed
               : Status::denied;
}

QStringList SetupAssistant::filesFolders(const platform::Services& services) {
    const platform::Places& places = platform::Places::of(services);
    QStringList folders{places.home + QStringLiteral("/Desktop"),
                        places.home + QStringLiteral("/Documents"),
                        places.home + QStringLiteral("/Downloads")};
    // If the drives cannot be listed, value_or gives an empty list below and the three home
    // folders remain.
    const auto volumes = platform::Drives::of(services).mountedVolumes();
    for (const platform::Volume& volume : volumes.value_or(std::vector<platform::Volume>{})) {
        // External and local, both known; and mounted where drives are.
        if (volume.isInternal != false || volume.isLocal != true)
            continue;
        for (const QString& root : places.volumeRoots)
            if (volume.path.startsWith(root)) {
                folders << volume.path;
                break;
            }
    }
    return folders;
}

// Where the system asks for consent, the folders are not looked at until allowFiles() has stored
// the asked flag. After that, one folder that is absent or unreadable makes the whole step denied.
Status SetupAssistant::filesStatus(const platform::Services& services) {
    // Where no system asks the user, there is nothing to allow: what counts
    // is whether the folders can be read.
    if (platform::Places::of(services).foldersAskConsent &&
        !platform::SettingsStore::of(services).boolValue(filesAskedKey))
        return Status::missing;
    for (const QString& folder : filesFolders(services)) {
        const QDir dir(folder);
        if (!dir.exists() || !dir.isReadable())
            return Status::denied;
    }
    return Status::allowed;
}

// Takes one reading of the six steps for refresh(). It is not a pure query: a working hotkey sets
// a lasting flag, and if that permission is lost later the flag comes back as workedBefore, which
// switches step 1 to the wording for an update.
SetupAssistant::Probed SetupAssistant::probe(const platform::Services& services, bool usesVoice) {
    platform::SettingsStore& settings = platform::SettingsStore::of(services);
    Probed probed;
    probed.accessibility = accessibilityStatus(services);
    probed.finder = finderAutomation();
    probed.voice = voiceStatus(usesVoice, platform::Speech::of(services));
    probed.login = loginStatus(services);
    probed.files = filesStatus(services);
    probed.fullDisk = fullDiskStatus();
    // Once the hotkeys work the flag is kept, and counts as not set for now.
    if (probed.accessibility == Status::allowed)
        settings.set(accessibilityBeforeKey, true);
    else
        probed.workedBefore = settings.boolValue(accessibilityBeforeKey);
    return probed;
}

// ---- Decisions -----------------------------------------------------------------

std::optional<SetupAssistant::Reason>
SetupAssistant::reasonToOpen(double resumeTime, double now,
                             const std::optional<QString>& storedStamp, const QString& stamp,
                             bool trusted) {
    // A resume time under fifteen minutes old wins over the other reasons. With now at
    // 1,760,000,900, a stored 1,760,000,100 is 800 seconds old and gives resumed; a stored
    // 1,760,000,000 is exactly 900 old and the stamp is looked at instead. The lower bound
    // discards 0 and other values too small for a present-day clock.
    if (resumeTime > 1'000'000 && now - resumeTime < 900)
        return Reason::resumed;
    if (!storedStamp)
        return Reason::firstRun;
    if (*storedStamp != stamp)
        return Reason::updated;
    if (!trusted)
        return Reason::missing;
    return std::nullopt;
}

QString SetupAssistant::heading(Reason reason) {
    switch (reason) {
    case Reason::firstRun:
        return QStringLiteral("Welcome to Quillomar!");
    case Reason::updated:
        return QStringLiteral("Quillomar was updated");
    case Reason::resumed:
        return QStringLiteral("Welcome back");
    case Reason::missing:
    case Reason::manual:
        // Both of these share the neutral text after the switch. With each Reason listed and no
        // default label, compiler warnings can point out a value added later.
        break;
    }
    return QStringLiteral("Quillomar Setup");
}

QString SetupAssistant::introduction(Reason reason) {
    switch (reason) {
    case Reason::firstRun:
        return QStringLiteral(
            "Let’s give Quillomar the permissions it needs. For some of them macOS shows a "
            "pop-up — this window tells you exactly what to click. Go from top to bottom.");
    case Reason::updated:
        return QStringLiteral("Let’s check that everything still works with the new version. "
                              "Anything that needs your OK is marked in orange below.");
    case Reason::resumed:
        return QStringLiteral("Quillomar reopened. Here’s where everything stands now.");
    case Reason::missing:
    case Reason::manual:
        break;
    }
    return QStringLiteral("Every permission Quillomar uses, and whether it’s allowed. Anything "
                          "that needs your OK is marked in orange.");
}

// Builds the six rows in order; refresh() pairs them with the row widgets by index. Step 4 carries
// its hint and Turn On button whatever its status, because SetupStepRow hides both when a step
// asks nothing. A button is left out here where a click could not help, as after a refusal in
// steps 3 and 5.
std::array<SetupAssistant::Step, 6> SetupAssistant::steps(const Probed& p, bool askingFiles,
                                                          const Actions& a) {
    std::array<Step, 6> s;
    s[0] = {1,
            accessibilityName(),
            QStringLiteral("Required"),
            p.accessibility,
            QStringLiteral("Lets Quillomar hear your hotkey and switch between your apps. "
                           "Without it, Quillomar can’t open."),
            p.workedBefore
                ? QStringLiteral("After an update macOS can forget this, even if Quillomar still "
                                 "looks switched on. Click Reset & Allow…, then in the pop-up "
                                 "click Open System Settings and turn on Quillomar.")
                : QStringLiteral("Click Allow…. In macOS’s pop-up, click Open System Settings, "
                                 "then turn on the switch next to Quillomar under ") +
                      accessibilityName() +
                      QStringLiteral(". (Already on? Turn it off and on again.)"),
            StepButton{QStringLiteral("Allow…"), a.allowAccessibility},
            std::nullopt};
    s[1] = {2,
            QStringLiteral("Control Finder"),
            QStringLiteral("Recommended"),
            p.finder,
            QStringLiteral("Lets Quillomar show whether your Trash is full or empty, like the "
                           "Dock, and build installers."),
            QString(),
            std::nullopt,
            std::nullopt};
    const bool voiceOff = p.voice == Status::notNeeded;
    s[2] = {3,
            QStringLiteral("Microphone & Speech Recognition"),
            QStringLiteral("For Voice Commands"),
            p.voice,
            voiceOff
                ? QStringLiteral("Only needed for Voice Commands, which is off. Nothing to allow.")
                : QStringLiteral("Lets you say “Open Logic Pro” while Quillomar is on "
                                 "screen. Your voice stays on this Mac."),
            p.voice == Status::denied
                ? QStringLiteral("One was turned down. Click Open Settings and turn on Quillomar "
                                 "under Microphone, and under Speech Recognition.")
                : QStringLiteral("Click Allow…. macOS shows two pop-ups (Speech Recognition, then "
                                 "Microphone) — click Allow in both."),
            p.voice == Status::denied
                ? std::nullopt
                : std::optional<StepButton>(StepButton{QStringLiteral("Allow…"), a.allowVoice}),
            std::nullopt};
    s[3] = {4,
            QStringLiteral("Open at Login"),
            QStringLiteral("Recommended"),
            p.login,
            p.login == Status::notNeeded
                ? QStringLiteral("Works from the installed app in Applications.")
                : QStringLiteral("Starts Quillomar when your Mac starts, so your hotkey always "
                                 "works. macOS shows a “Login Item Added” notice — that’s "
                                 "expected."),
            QStringLiteral("It’s turned off. Click Turn On (or leave it off if you prefer to "
                           "start Quillomar yourself)."),
            StepButton{QStringLiteral("Turn On"), a.turnOnLogin},
            std::nullopt};
    // A running request replaces the probed status, so the row shows waiting, without a button
    // that could start a second request.
    const Status files = askingFiles ? Status::waiting : p.files;
    s[4] = {
        5,
        QStringLiteral("Files & Folders"),
        QStringLiteral("Recommended"),
        files,
        QStringLiteral("Lets Quillomar show and search what’s in your Desktop, Documents and "
                       "Downloads folders, and on external drives."),
        files == Status::denied
            ? QStringLiteral("One was turned down. Click Open Settings, choose Files & "
                             "Folders, open Quillomar and turn everything on.")
        : files == Status::waiting
            ? QStringLiteral("macOS is showing a pop-up for each place — click Allow in each one.")
            : QStringLiteral("Click Allow…. macOS shows a pop-up for each of them (Desktop, "
                             "Documents, Downloads, external drives) — click Allow in each "
                             "one."),
        files == Status::denied || files == Status::waiting
            ? std::nullopt
            : std::optional<StepButton>(StepButton{QStringLiteral("Allow…"), a.allowFiles}),
        std::nullopt};
    s[5] = {6,
            QStringLiteral("Full Disk Access"),
            QStringLiteral("Optional"),
            p.fullDisk,
            QStringLiteral("Only needed to add websites from Safari’s Favorites (Websites rows). "
                           "Everything else works without it."),
            QString(),
            std::nullopt,
            std::nullopt};
    return s;
}

SetupAssistant::Summary SetupAssistant::summary(const Probed& p) {
    if (p.accessibility != Status::allowed)
        return {QStringLiteral("⚠️ Step 1 (") + accessibilityName() +
                    QStringLiteral(") is needed before Quillomar can open with your hotkey."),
                true, QStringLiteral("Finish Later")};
    // Full Disk Access never counts.
    const bool pending =
        needsOk(p.finder) || needsOk(p.voice) || needsOk(p.login) || needsOk(p.files);
    // Steps that are allowed or not needed do not count as pending: with voice commands switched
    // off and the rest allowed, the text is still "All set".
    return {pending ? QStringLiteral("✅ Quillomar works now. The orange steps are optional extras "
                                     "you can do now or later (⚙ → Setup & Permissions…).")
                    : QStringLiteral("✅ All set! Quillomar is ready — open it with your hotkey."),
            false, QStringLiteral("Done")};
}

// ---- Opening -------------------------------------------------------------------

void SetupAssistant::showIfNeeded(InstallPart& part) {
    const platform::Services& services = part.services();
    platform::SettingsStore& settings = platform::SettingsStore::of(services);
    const bool trusted = accessibilityStatus(services) == Status::allowed;
    if (trusted)
        settings.set(accessibilityBeforeKey, true);
    // Any stored type but a number reads as no resume time.
    const double resume = settings.doubleValue(resumeKey);
    // The resume time serves one start; left in place, it could make another start within fifteen
    // minutes look like a resume too.
    settings.remove(resumeKey);
    // The old stamp is read before the new one is stored; the other way round an update would
    // never be noticed. The new one is stored even if no window opens.
    const std::optional<QString> stored = settings.string(buildKey);
    const QString stamp = buildStamp(services);
    const auto reason = reasonToOpen(resume, platform::Scheduler::of(services).wallClock(), stored,
                                     stamp, accessibilityStatus(services) == Status::allowed);
    settings.set(buildKey, stamp);
    if (reason)
        show(part, *reason);
}

void SetupAssistant::show(InstallPart& part, Reason reason) {
    // An open window keeps the heading and introduction it was opened with; the new reason is
    // dropped.
    if (s_current) {
        s_current->raise();
        s_current->activateWindow();
        return;
    }
    s_current = new SetupAssistant(part, reason);
}

SetupAssistant* SetupAssistant::current() {
    return s_current.data();
}

SetupAssistant::SetupAssistant(InstallPart& part, Reason reason)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      m_part(part), m_owner(part.installNeeds().owner()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("setupAssistant"));
    setWindowTitle(L(QStringLiteral("Quillomar Setup")));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int visible = screen ? screen->availableGeometry().height() : 900;
    // The height is 854 where the screen allows it, otherwise 60 less than the usable height: 800
    // gives 740. At 854 the scroll area is 854 - 230 = 624 high, exactly six rows of 104, so
    // nothing needs scrolling until a row grows.
    const int H = std::min(854, visible - 60);
    setFixedSize(640, H);

    auto* icon = new QLabel(this);
    icon->setGeometry(24, 20, 64, 64);
    icon->setPixmap(QGuiApplication::windowIcon().pixmap(64));
    auto* title = new QLabel(L(heading(reason)), this);
    title->setObjectName(QStringLiteral("heading"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(pointFont(22, QFont::Bold));
    title->setGeometry(104, 18, 512, 28);
    auto* intro = new QLabel(L(introduction(reason)), this);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    intro->setFont(pointFont(13));
    intro->setForegroundRole(QPalette::PlaceholderText);
    intro->setGeometry(104, 50, 512, 52);

    auto* scroll = new FastScrollView(this);
    scroll->setGeometry(0, 112, 640, H - 230);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows are children of this widget and are placed in its coordinates, so they scroll with
    // it. refresh() makes it taller when a row grows.
    m_document = new QWidget;
    m_document->setFixedSize(640, 6 * 104);
    for (int i = 0; i < 6; ++i) {
        m_rows[static_cast<size_t>(i)] = new SetupStepRow(592, m_document);
        m_rows[static_cast<size_t>(i)]->setGeometry(24, i * 104, 592, 104);
    }
    scroll->setWidget(m_document);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setFont(pointFont(13, QFont::Medium));
    m_summary->setGeometry(24, H - 106, 452, 44);
    m_done = new QPushButton(L(QStringLiteral("Done")), this);
    m_done->setObjectName(QStringLiteral("done"));
    m_done->setGeometry(496, H - 100, 120, 32);
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QWidget::close);
    // QDialog handles the Return key for a default button, but this is a plain QWidget, so Return
    // and the keypad's Enter each get a shortcut.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                &QWidget::close);

    refresh();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.left() + 30, area.center().y() - H / 2);
    }
    QWidget::show();
    raise();
    activateWindow();
    m_timer = platform::Scheduler::of(m_part.services()).repeating(1, this, [this] { refresh(); });
}

SetupAssistant::~SetupAssistant() {
    m_timer.cancel();
}

SetupAssistant::Actions SetupAssistant::actions() {
    // The callbacks may be called after the window has gone, so they check a QPointer and do not
    // capture `this`. refresh() builds a new set each time.
    QPointer<SetupAssistant> self(this);
    Actions a;
    a.allowAccessibility = [self] {
        // The key tap is retried each second; the next refresh shows it.
        if (self)
            self->refresh();
    };
    // The controller asks the speech service; the next refresh shows its answer.
    const QPointer<QObject> owner = m_owner;
    // This pointer is used only after the owner has been found alive, since a plain pointer cannot
    // tell whether its object is gone.
    InstallNeeds* needs = &m_part.installNeeds();
    a.allowVoice = [self, owner, needs] {
        if (!owner)
            return;
        needs->askForVoice();
        if (self)
            self->refresh();
    };
    // The part outlives its window: the record stays while a queued step runs.
    const platform::Services* services = &m_part.services();
    a.turnOnLogin = [self, services] {
        // Shown on at once; a write that fails shows the step again once the
        // workers answer.
        const auto refresh = [self] {
            if (self)
                self->refresh();
        };
        platform::LoginItem::of(*services).ask(platform::LoginItem::Status::enabled, refresh);
        refresh();
    };
    a.allowFiles = [self] {
        if (self)
            self->allowFiles();
    };
    return a;
}

void SetupAssistant::refresh() {
    // The owner is tested first, so installNeeds() is not consulted once it is gone; voice then
    // counts as unused and step 3 shows "Not needed".
    const bool voice = m_owner && m_part.installNeeds().voiceInUse();
    const Probed probed = probe(m_part.services(), voice);
    const auto all = steps(probed, m_askingFiles, actions());
    // A row whose texts need more lines (a translation, a longer wording)
    // grows, and the rows below it move down.
    int y = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        // showStep() has to run first, because it works out the height that the next line reads.
        // With rows of 104, 124 and 104 the tops are 0, 104 and 228.
        m_rows[i]->showStep(all[i]);
        m_rows[i]->setGeometry(24, y, 592, m_rows[i]->neededHeight());
        y += m_rows[i]->height();
    }
    m_document->setFixedSize(640, std::max(6 * 104, y));
    const Summary s = summary(probed);
    m_summary->setText(L(s.text));
    // The colour is set in both cases, so that the orange of an earlier refresh is taken back once
    // step 1 is allowed.
    QPalette palette = m_summary->palette();
    palette.setColor(QPalette::WindowText, s.warning
                                               ? QColor(255, 149, 0)
                                               : QWidget::palette().color(QPalette::WindowText));
    m_summary->setPalette(palette);
    m_done->setText(L(s.doneTitle));
}

void SetupAssistant::allowFiles() {
    // The flag is raised and shown before the work starts, so the row switches to waiting at once
    // and its button disappears.
    m_askingFiles = true;
    refresh();
    const platform::Services* services = &m_part.services();
    const QStringList folders = filesFolders(*services);
    QPointer<SetupAssistant> self(this);
    // Listing a folder may wait on a slow drive: off the main thread.
    platform::workers().start([folders, self, services] {
        // The listing itself is thrown away: reading a folder is what makes the system ask about
        // it, and a later probe finds out whether it was allowed.
        for (const QString& folder : folders)
            (void)QDir(folder).entryList();
        // Goes back to the main thread through the application object, since the window may be
        // closed by now; the asked flag is stored even then. The window pointer is tested here and
        // not on the worker, because a QPointer does not protect against a deletion on another
        // thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, services] {
                platform::SettingsStore::of(*services).set(filesAskedKey, true);
                if (!self)
                    return;
                self->m_askingFiles = false;
                self->refresh();
            },
            Qt::QueuedConnection);
    });
}

void SetupAssistant::closeEvent(QCloseEvent* event) {
    // Deletion after closing is deferred, so the timer is stopped and s_current cleared here;
    // otherwise show() could raise a window that is about to vanish.
    m_timer.cancel();
    if (s_current == this)
        s_current.clear();
    if (!platform::SettingsStore::of(m_part.services()).boolValue(QuickStartWindow::shownKey)) {
        // The part and the owner are captured in place of `this`, because the window deletes
        // itself after closing. The owner is checked twice, once after the delay and once when the
        // quick start window calls back.
        InstallPart* part = &m_part;
        const QPointer<QObject> owner = m_owner;
        platform::after(part->services(), 0.5, [part, owner] {
            if (!owner)
                return;
            QuickStartWindow::show(part->services(), [part, owner] {
                if (owner)
                    part->manualChosen();
            });
        });
    }
    QWidget::closeEvent(event);
}

// ---- One step's row ------------------------------------------------------------

namespace {

enum class Symbol { checkmark, exclamationmark, xmark, clock, minus };

struct Look {
    Symbol symbol;
    QColor color;
    const char* word;
};

// A refused step shares the orange of a missing one and differs by its cross, so what needs the
// user is orange and a request under way is blue.
Look lookOf(Status status) {
    switch (status) {
    case Status::allowed:
        return {Symbol::checkmark, QColor(52, 199, 89), "Allowed"};
    case Status::missing:
        return {Symbol::exclamationmark, QColor(255, 149, 0), "Needs your OK"};
    case Status::denied:
        return {Symbol::xmark, QColor(255, 149, 0), "Not allowed"};
    case Status::waiting:
        return {Symbol::clock, QColor(0, 122, 255), "Waiting for you…"};
    case Status::notNeeded:
        break;
    }
    return {Symbol::minus, QColor(160, 160, 165), "Not needed"};
}

// The status symbols as the system draws them: a filled disc of the status
// colour, `size` points across, centred in a square of `side`, with the mark
// cut out of it.
QPixmap statusSymbol(Symbol symbol, const QColor& color, int side, double size, qreal scale) {
    // The pixmap is sized in device pixels while the painter works in points: side 26 at scale 2
    // makes 52 by 52 pixels, still drawn with coordinates from 0 to 26.
    QPixmap pixmap(QSize(side, side) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2.0, side / 2.0);
    const double r = size / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
    // The mark shows the background through the disc.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    QPen pen(Qt::black, size * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Maps disc units, -1 to 1 from the centre, to points. With side 26 and size 20 the centre is
    // 13 and the radius 10, so the tick's start at (-0.45, 0.02) lands on (8.5, 13.2).
    const auto at = [&](double x, double y) { return c + QPointF(x * r, y * r); };
    switch (symbol) {
    case Symbol::checkmark: {
        QPainterPath tick(at(-0.45, 0.02));
        tick.lineTo(at(-0.12, 0.36));
        tick.lineTo(at(0.45, -0.34));
        p.drawPath(tick);
        break;
    }
    case Symbol::exclamationmark:
        p.drawLine(at(0, -0.5), at(0, 0.12));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(at(0, 0.45), size * 0.07, size * 0.07);
        break;
    case Symbol::xmark:
        p.drawLine(at(-0.33, -0.33), at(0.33, 0.33));
        p.drawLine(at(-0.33, 0.33), at(0.33, -0.33));
        break;
    case Symbol::clock:
        p.drawLine(c, at(0, -0.55));
        p.drawLine(c, at(0.4, 0));
        break;
    case Symbol::minus:
        p.drawLine(at(-0.45, 0), at(0.45, 0));
        break;
    }
    return pixmap;
}

QLabel* rowLabel(QWidget* parent, const QFont& font, bool wrap) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void colour(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

SetupStepRow::SetupStepRow(int width, QWidget* parent) : QWidget(parent), m_width(width) {
    // Taking off 206 keeps the texts clear of the buttons: at width 592 they are 386 wide and end
    // at 422, while the buttons begin at 432. The hint may run under the buttons because it starts
    // at 70 and the second button ends at 68.
    const int text = width - 206;
    m_mark = rowLabel(this, pointFont(16, QFont::Bold), false);
    m_mark->setObjectName(QStringLiteral("mark"));
    m_mark->setGeometry(0, 6, 26, 26);
    m_mark->setAlignment(Qt::AlignCenter);
    m_title = rowLabel(this, pointFont(14, QFont::Bold), true);
    m_title->setTextFormat(Qt::RichText);
    m_title->setGeometry(36, 4, text, 20);
    m_status = rowLabel(this, pointFont(12, QFont::DemiBold), false);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setGeometry(36, 24, text, 17);
    m_why = rowLabel(this, pointFont(12), true);
    m_why->setTextFormat(Qt::PlainText);
    m_why->setForegroundRole(QPalette::PlaceholderText);
    m_why->setGeometry(36, 40, text, 30);
    m_hint = rowLabel(this, pointFont(11.5, QFont::Medium), true);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setGeometry(36, 70, width - 36, 31);
    m_primary = new QPushButton(this);
    m_primary->setGeometry(width - 160, 4, 160, 30);
    m_secondary = new QPushButton(this);
    m_secondary->setGeometry(width - 160, 38, 160, 30);
    m_primary->hide();
    m_secondary->hide();
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_primaryAction)
            m_primaryAction();
    });
    connect(m_secondary, &QPushButton::clicked, this, [this] {
        if (m_secondaryAction)
            m_secondaryAction();
    });
}

void SetupStepRow::showStep(const SetupAssistant::Step& step) {
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    // This label reads rich text, so title and tag are escaped; otherwise a character such as < in
    // them would be parsed as markup. arg() applies to the last literal alone, so a percent sign
    // in a title is not taken for a placeholder.
    m_title->setText(QString::number(step.number) + QStringLiteral(". ") +
                     L(step.title).toHtmlEscaped() +
                     QStringLiteral("&nbsp;&nbsp;&nbsp;<span style=\"font-size:11px; "
                                    "font-weight:normal; color:%1\">%2</span>")
                         .arg(secondary.name(), L(step.tag).toHtmlEscaped()));
    m_why->setText(L(step.why));
    const Look look = lookOf(step.status);
    m_mark->setPixmap(
        statusSymbol(look.symbol, look.color, m_mark->width(), 20, devicePixelRatioF()));
    m_mark->setAccessibleName(QString::fromUtf8(look.word));
    m_status->setText(L(QString::fromUtf8(look.word)));
    colour(m_status, look.color);
    const bool asks = needsOk(step.status);
    m_hint->setText(asks && !step.hint.isEmpty() ? QStringLiteral("👉 ") + L(step.hint) : QString());
    colour(m_hint, step.status == Status::waiting ? QColor(0, 122, 255) : QColor(255, 149, 0));
    const auto fill = [asks](QPushButton* button, std::function<void()>& action,
                             const std::optional<SetupAssistant::StepButton>& given) {
        action = given ? given->action : std::function<void()>();
        button->setText(given ? L(given->title) : QString());
        button->setVisible(asks && given.has_value());
    };
    fill(m_primary, m_primaryAction, step.primary);
    // Setting a button's text also derives a shortcut from an ampersand in it, so this clearing
    // has to follow fill().
    m_primary->setShortcut(QKeySequence());
    fill(m_secondary, m_secondaryAction, step.secondary);
    layOutTexts();
}

void SetupStepRow::layOutTexts() {
    // The frames of the row's layout, each text taller when it needs more
    // lines: the title and what the step is for beside the buttons, the
    // hint under them.
    const int text = m_width - 206;
    // An empty label keeps its least height, so a row does not shrink below the plain layout when
    // its hint disappears.
    const auto tall = [](const QLabel* label, int width, int least) {
        return label->text().isEmpty() ? least : std::max(least, label->heightForWidth(width));
    };
    const int title = tall(m_title, text, 20);
    m_title->setGeometry(36, 4, text, title);
    m_status->setGeometry(36, 4 + title, text, 17);
    const int whyTop = 20 + title;
    const int why = tall(m_why, text, 30);
    m_why->setGeometry(36, whyTop, text, why);
    // The floor of 70 keeps the hint below both buttons. With a title 20 and a reason 30 high it
    // begins at 70, and the row needs 70 + 31 + 3 = 104. A title 40 high moves the hint to 90 and
    // the row to 124.
    const int hintTop = std::max(70, whyTop + why);
    const int hint = tall(m_hint, m_width - 36, 31);
    m_hint->setGeometry(36, hintTop, m_width - 36, hint);
    m_neededHeight = std::max(104, hintTop + hint + 3);
}

void SetupStepRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn on the last line of pixels, so the separator moves down with the edge when the row
    // grows.
    p.fillRect(QRect(0, height() - 1, width(), 1), palette().color(QPalette::Mid));
}
