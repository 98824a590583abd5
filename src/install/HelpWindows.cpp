/*
 * Builds the About window and the quick start window, both of fixed size with their children
 * placed by hand-computed rectangles. For each, a static show() brings the open window forward or
 * creates one, centres it on the primary screen and records it in s_current. Closing a window
 * deletes it, so the next show() builds it afresh with the texts and settings of that moment.
 * Small helpers shared by both make the plates, pictures and labels, and every child widget
 * belongs to its window through its parent.
 */
#include "install/HelpWindows.h"

#include "install/InstallPart.h"
#include "install/LicenseAgreementWindow.h"
#include "language/KeyNames.h"
#include "language/Languages.h"
#include "platform/SettingsStore.h"
#include "summon/Hotkeys.h"
#include "widgets/NamePill.h"
#include "widgets/Symbols.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <cmath>

// These pointers do not own the windows. A QPointer becomes null when its object is destroyed, so
// nothing has to reset them after a close.
QPointer<AboutWindow> AboutWindow::s_current;
QPointer<QuickStartWindow> QuickStartWindow::s_current;

namespace {

const QColor cardColor = QColor::fromRgbF(0.12f, 0.14f, 0.25f);
const QColor linkBlue(59, 140, 255);

// The fallback keeps the wordmark and the About title from being without a name when the
// application has set none.
QString appName() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Quillomar") : name;
}

// A rounded plate of one colour holding a picture.
class Plate final : public QWidget {
public:
    Plate(QColor color, double radius, QWidget* parent)
        : QWidget(parent), m_color(color), m_radius(radius) {}

protected:
    // Only the rounded shape is painted, so the window's own background shows at the corners.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    QColor m_color;
    double m_radius;
};

// `frame` is in the parent's coordinates. A null pixmap gives an empty label rather than an error,
// so callers may pass one on.
QLabel* picture(const QPixmap& pixmap, const QRect& frame, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setGeometry(frame);
    label->setAlignment(Qt::AlignCenter);
    // The size is asked for in device pixels: at a ratio of 2, a frame of 216 by 204 asks for 432
    // by 408. The picture keeps its proportions and may fill only one direction.
    if (!pixmap.isNull())
        label->setPixmap(pixmap.scaled(frame.size() * parent->devicePixelRatioF(),
                                       Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return label;
}

QLabel* label(const QString& text, const QFont& font, QWidget* parent, bool secondary = false) {
    auto* l = new QLabel(text, parent);
    // Without this, QLabel would guess the format, and a text containing tags could be shown as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    if (secondary)
        l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

// Serves new and already open windows alike: show() changes nothing on a visible one, while the
// other two calls lift it and ask for the keyboard focus.
void bringForward(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

// ---- About ---------------------------------------------------------------------

QImage AboutWindow::wordmark() {
    // The rounded typeface is used only where it is installed; elsewhere the font from pointFont
    // stays. The metrics below are taken from the font chosen here, so the image fits either way.
    const auto rounded = [](double points) {
        QFont font = pointFont(points, QFont::Bold);
        if (QFontDatabase::families().contains(QStringLiteral("Arial Rounded MT Bold")))
            font.setFamily(QStringLiteral("Arial Rounded MT Bold"));
        return font;
    };
    const QFont nameFont = rounded(32);
    const QFont markFont = rounded(32 * 0.32);
    const QString name = appName();
    const QString mark = QStringLiteral("™");
    const QFontMetricsF nameMetrics(nameFont), markMetrics(markFont);
    const double nw = nameMetrics.horizontalAdvance(name), nh = nameMetrics.height();
    const double tw = markMetrics.horizontalAdvance(mark), th = markMetrics.height();
    // The extra 3 pixels are the gap of 2 before the mark and one to spare. Rounding up keeps the
    // last fraction of a letter from being cut off.
    const QSize size(static_cast<int>(std::ceil(nw + tw + 3)), static_cast<int>(std::ceil(nh)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The letters must be the only opaque pixels, because the gradient step below uses the image's
    // alpha as its mask.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(nameFont);
    // The black is never seen: only the coverage of the letters survives the gradient fill.
    p.setPen(Qt::black);
    p.drawText(QPointF(0, nameMetrics.ascent()), name);
    // Only the letters take the gradient: light at the top, deeper blue below.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(140, 194, 255));
    gradient.setColorAt(1, linkBlue);
    p.fillRect(QRectF(0, 0, nw, size.height()), gradient);
    // Back to normal drawing before the mark: with SourceIn it would vanish, since the image is
    // still transparent where it goes.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setFont(markFont);
    p.setPen(linkBlue);
    // Placed from its top rather than on the name's baseline, so the small mark sits raised, 2
    // pixels below the upper edge.
    p.drawText(QPointF(nw + 2, 2 + markMetrics.ascent()), mark);
    (void)th;
    return image;
}

AboutWindow* AboutWindow::current() {
    return s_current.data();
}

void AboutWindow::show(const platform::Services& services) {
    // An open window is reused as it is, and the `services` of this call are not looked at.
    if (s_current) {
        bringForward(s_current);
        return;
    }
    auto* window = new AboutWindow(services);
    s_current = window;
    // The constructor has already fixed the size, so rect() is right before the window is shown.
    // With no screen the position is left to the window system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    bringForward(window);
}

AboutWindow::AboutWindow(const platform::Services& services)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("aboutWindow"));
    constexpr int height = 426;
    setFixedSize(320, height);
    setWindowTitle(L(QStringLiteral("About ") + appName()));
    // Frames of the window's drawing are measured from its bottom edge.
    const auto fromBottom = [](int x, int y, int w, int h) {
        // Turns a distance from the bottom into Qt's distance from the top: the card with y 176
        // and height 228 lands at 426 - 176 - 228 = 22.
        return QRect(x, height - y - h, w, h);
    };
    auto* card = new Plate(cardColor, 22, this);
    card->setGeometry(fromBottom(40, 176, 240, 228));
    // These coordinates are the card's own: a margin of 12 on each side of 240 by 228 leaves 216
    // by 204.
    picture(juggler().value_or(QPixmap()), QRect(12, 12, 216, 204), card);

    const QImage mark = wordmark();
    auto* wordmarkView = new QLabel(this);
    wordmarkView->setObjectName(QStringLiteral("wordmark"));
    wordmarkView->setPixmap(QPixmap::fromImage(mark));
    // Centred by the image's real width, which depends on the name and the font: 200 pixels would
    // start at x 60.
    wordmarkView->setGeometry(
        fromBottom((320 - mark.width()) / 2, 122, mark.width(), mark.height()));

    QLabel* version = label(L(QStringLiteral("Version ") + InstallPart::versionNumber()),
                            pointFont(12, QFont::Medium), this, true);
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);
    version->setGeometry(fromBottom(10, 108, 300, 20));

    const QString host = InstallPart::websiteHost();
    auto* site = new QPushButton(host, this);
    site->setObjectName(QStringLiteral("websiteLink"));
    site->setFlat(true);
    // The link can be clicked but is left out of the Tab order, as is the agreement link below.
    site->setFocusPolicy(Qt::NoFocus);
    site->setCursor(Qt::PointingHandCursor);
    site->setFont(pointFont(13, QFont::Medium));
    // name() gives the colour as hexadecimal text, here #3b8cff, which the style sheet can read.
    site->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(linkBlue.name()));
    site->setToolTip(L(QStringLiteral("Open ") + host));
    site->setGeometry(fromBottom(60, 40, 200, 22));
    // Only the address of `services` is kept, so that object has to outlive the window.
    connect(site, &QPushButton::clicked, this,
            [record = &services] { InstallPart::openWebsiteAddress(*record); });

    auto* agreement = new QPushButton(L(QStringLiteral("License Agreement")), this);
    agreement->setObjectName(QStringLiteral("agreementLink"));
    agreement->setFlat(true);
    agreement->setFocusPolicy(Qt::NoFocus);
    agreement->setCursor(Qt::PointingHandCursor);
    QFont underlined = pointFont(12);
    underlined.setUnderline(true);
    agreement->setFont(underlined);
    agreement->setForegroundRole(QPalette::PlaceholderText);
    agreement->setStyleSheet(QStringLiteral("border: none;"));
    agreement->setGeometry(fromBottom(60, 16, 200, 20));
    connect(agreement, &QPushButton::clicked, this, [] { LicenseAgreementWindow::showToRead(); });
}

// ---- Quick start ---------------------------------------------------------------

QString QuickStartWindow::hotkeySteps(const platform::SettingsStore& store) {
    // The saved id picks the wording. Ids that begin with "double" use the choice's name as the
    // start of the sentence and describe a single tap to close; the others put "Press" before the
    // name and use the same key for both. The sentence is complete, name included, before L
    // receives it, and shownKeys works on the translated result.
    const QString id = hotkeys::savedHotkey(store);
    QString name;
    for (const hotkeys::Choice& choice : hotkeys::hotkeyChoices())
        if (choice.id == id)
            name = choice.name;
    const QString sentence =
        id.startsWith(QLatin1String("double"))
            ? name + QStringLiteral(
                         " to open it. Tap it once to close it (or press Escape, or click the "
                         "desktop).")
            : QStringLiteral("Press ") + name +
                  QStringLiteral(" to open it, and again to close it (or press Escape, or click "
                                 "the desktop).");
    // The keys as the user presses them here.
    return shownKeys(L(sentence));
}

QuickStartWindow* QuickStartWindow::current() {
    return s_current.data();
}

void QuickStartWindow::show(const platform::Services& services, std::function<void()> openManual) {
    // Recorded on each call, before the window is made, so it counts as shown even if it is closed
    // at once or was already open.
    platform::SettingsStore::of(services).set(shownKey, true);
    // An open window keeps the callback it was created with; the new `openManual` is dropped.
    if (s_current) {
        bringForward(s_current);
        return;
    }
    auto* window = new QuickStartWindow(services, std::move(openManual));
    s_current = window;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    bringForward(window);
}

QuickStartWindow::QuickStartWindow(const platform::Services& services,
                                   std::function<void()> openManual)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      m_openManual(std::move(openManual)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("quickStartWindow"));
    setWindowTitle(L(QStringLiteral("Quick Start")));
    constexpr int width = 480;

    auto* badge = new Plate(cardColor, 16, this);
    badge->setGeometry(198, 26, 84, 84);
    // Without a program icon both sources are null, and the badge stays a plain plate.
    const QPixmap art = AboutWindow::juggler().value_or(QGuiApplication::windowIcon().pixmap(72));
    picture(art, QRect(6, 6, 72, 72), badge);

    QLabel* heading = label(L(QStringLiteral("Quick Start")), pointFont(20, QFont::Bold), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setGeometry(20, 124, 440, 26);
    QLabel* subtitle = label(L(QStringLiteral("Everything you need to get going, in one minute.")),
                             pointFont(12.5), this, true);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setGeometry(20, 152, 440, 18);

    struct Tip {
        const char* symbol;
        QColor color;
        QString title;
        QString text;
    };
    // The texts here are still English and go through L in the loop, except the first, which
    // hotkeySteps returns ready to show.
    const Tip tips[] = {
        {"keyboard", QColor(0, 122, 255), QStringLiteral("Open Quillomar"),
         hotkeySteps(platform::SettingsStore::of(services))},
        {"plus.rectangle.on.rectangle", QColor(52, 199, 89), QStringLiteral("Make a row"),
         QStringLiteral("Click + New Row at the bottom left, and give it a name.")},
        {"arrow.down.doc", QColor(255, 149, 0), QStringLiteral("Add things"),
         QStringLiteral("Drag apps, files, folders or websites onto a row, or click the row’s + "
                        "tile.")},
        {"magnifyingglass", QColor(175, 82, 222), QStringLiteral("Search"),
         QStringLiteral("Just start typing a name. Press Return to open it, even if it isn’t in "
                        "a row.")},
        {"sparkles", QColor(255, 45, 85), QStringLiteral("Ask Quillomar AI"),
         QStringLiteral("Type a request like “Create 2 rows” or “Open Mail and Safari”, then "
                        "press Return.")},
        {"contextualmenu.and.cursorarrow", QColor(48, 176, 199),
         QStringLiteral("Right-click for more"),
         QStringLiteral("Right-click any icon or row to rename, color, move, split or remove "
                        "it.")},
        {"gearshape", QColor(142, 142, 147), QStringLiteral("Settings and help"),
         QStringLiteral("The ⚙ button holds every setting, this Quick Start and the full "
                        "manual.")},
    };
    // The top of the next tip. It starts 14 pixels below the subtitle, which ends at 170, and
    // grows with each tip.
    int y = 184;
    int number = 1;
    for (const Tip& tip : tips) {
        // A radius of 17 on a square of 34 makes the plate a circle.
        auto* circle = new Plate(tip.color, 17, this);
        circle->setGeometry(30, y + 2, 34, 34);
        const QIcon icon = symbolIcon(QString::fromLatin1(tip.symbol));
        // A symbol without an icon leaves the coloured circle empty, and the tip's text is still
        // shown.
        if (!icon.isNull())
            picture(icon.pixmap(20), QRect(7, 7, 20, 20), circle);
        QLabel* title = label(QString::number(number++) + QStringLiteral(". ") + L(tip.title),
                              pointFont(13.5, QFont::DemiBold), this);
        title->setGeometry(78, y, 372, 18);
        // The first tip is translated already, with the keys shown as pressed here.
        const QString shown = tip.text == tips[0].text ? tip.text : shownKeys(L(tip.text));
        QLabel* text = label(shown, pointFont(12), this, true);
        text->setObjectName(QStringLiteral("tip"));
        text->setWordWrap(true);
        // Asked for only after the font and word wrap are set, since both decide how many lines
        // the text takes in a width of 372.
        const int h = text->heightForWidth(372);
        text->setGeometry(78, y + 19, 372, h);
        // At least 38 pixels a tip, so the circle, which ends at 36, always fits. A text 15 high
        // moves y by 38 + 12 = 50, one 45 high by 64 + 12 = 76.
        y += std::max(19 + h, 38) + 12;
    }
    const int buttonsY = y + 8;
    auto* manual = new QPushButton(L(QStringLiteral("Open the Full Manual")), this);
    manual->setObjectName(QStringLiteral("manualButton"));
    manual->setGeometry(30, buttonsY, 200, 32);
    connect(manual, &QPushButton::clicked, this, [this] {
        // The callback is copied out first because close() marks this window for deletion. The
        // manual is opened after the window has closed, and an empty callback only closes it.
        const auto open = m_openManual;
        close();
        if (open)
            open();
    });
    auto* done = new QPushButton(L(QStringLiteral("Got It")), this);
    done->setObjectName(QStringLiteral("gotItButton"));
    // Qt lets a default button answer Return only inside a QDialog, and this is a plain QWidget.
    // The flag alone would not be enough, which is why the shortcuts below exist.
    done->setDefault(true);
    done->setAutoDefault(true);
    done->setGeometry(330, buttonsY, 120, 32);
    done->setFocus();
    connect(done, &QPushButton::clicked, this, &QWidget::close);
    // Return means "Got It", as a window's default button would.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                &QWidget::close);
    // Comes last because the height follows from the tips, whose length varies with the language:
    // 32 for the buttons and 24 below them. show() needs this size to centre the window.
    setFixedSize(width, buttonsY + 56);
}
