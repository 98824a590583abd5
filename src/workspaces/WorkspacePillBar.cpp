/*
 * Draws the workspaces as pills that wrap over several lines and turns clicks, drags and menu
 * choices into calls on the host. Painting, hit testing, the drop marker and the required height
 * all use the same layout function, so they agree on where a pill lies. A press is remembered by
 * workspace id, move events add a drop slot and line, and the release reads these before
 * `endPress` clears them. The bar doesn't reorder its own pills; a changed list comes in through
 * `setPills`.
 */
#include "workspaces/WorkspacePillBar.h"

#include "language/Languages.h"
#include "model/RowColor.h"
#include "platform/Scheduler.h"
#include "widgets/NamePill.h"
#include "workspaces/PillBarHost.h"
#include "workspaces/PillSettings.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// `edge` is the margin at both sides, `gap` the space between neighbours and `lineStep` the
// distance from one line's top to the next, so lines start at y 10, 40, 70 and so on.
constexpr double edge = 20;
constexpr double gap = 8;
constexpr double top = 10;
constexpr double lineStep = 30;
// Two insets take 24 of the 28 pixels that `layout` adds to a text's width, which leaves 4 to
// spare before a name is elided.
constexpr double textInset = 12;
// Longer names are cut before they are measured: no pill shows more.
constexpr qsizetype longestShown = 200;

int lineOf(const QRectF& r) {
    return int(std::lround((r.y() - top) / lineStep));
}

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

const QFont& WorkspacePillBar::pillFont() {
    static const QFont font = pointFont(12, QFont::DemiBold);
    return font;
}

// Translates the name, shortens it and replaces control characters and line separators by spaces,
// so it stays on one line. Measuring, painting and the workspace menu share this form.
QString WorkspacePillBar::shownName(const QString& name) {
    QString shown = LN(name);
    if (shown.size() > longestShown) {
        qsizetype cut = longestShown;
        // The limit counts UTF-16 units. If the 200th is the first half of a surrogate pair, the
        // cut moves to 199 so that no half character remains.
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown.truncate(cut);
    }
    for (QChar& ch : shown)
        if (ch.category() == QChar::Other_Control || ch == QChar::LineSeparator ||
            ch == QChar::ParagraphSeparator)
            ch = u' ';
    return shown;
}

// Works in two passes: names are first broken into lines by width, then each line is placed
// according to `position`. The result has one rectangle for each name in the same order, and
// callers rely on that when they use a pill's index for its rectangle.
std::vector<QRectF> WorkspacePillBar::layout(const QStringList& names, double width,
                                             const QString& position, const Measure& measure) {
    // A width of 300 leaves 260 for pills. The floor of 60 keeps a very narrow bar from giving
    // zero or negative widths, at the price of pills reaching past the margin.
    const double usable = std::max(60.0, width - 2 * edge);
    std::vector<std::vector<double>> lines(1);
    double running = 0;
    for (const QString& name : names) {
        // No pill is wider than a whole line; a longer name is elided when painted.
        const double w = std::min(std::max(0.0, measure(name)) + 28, usable);
        const double candidate = lines.back().empty() ? w : running + gap + w;
        // With 260 usable, pills of 120 and 100 fill 120 + 8 + 100 = 228. A third of 60 would need
        // 296, so it opens a new line and `running` restarts at 60.
        if (candidate > usable && !lines.back().empty()) {
            lines.emplace_back();
            running = w;
        } else {
            running = candidate;
        }
        lines.back().push_back(w);
    }
    std::vector<QRectF> rects;
    rects.reserve(size_t(names.size()));
    for (size_t line = 0; line < lines.size(); ++line) {
        double total = 0;
        for (double w : lines[line])
            total += w;
        // There is one gap fewer than there are pills. The count is made signed before the
        // subtraction because an empty name list still has one empty line, where an unsigned 0 - 1
        // would wrap to a huge number.
        total += gap * double(std::max<qsizetype>(0, qsizetype(lines[line].size()) - 1));
        double x = edge;
        if (position == QLatin1String("Center"))
            x += std::max(0.0, (usable - total) / 2);
        else if (position == QLatin1String("Right"))
            x += std::max(0.0, usable - total);
        const double y = top + lineStep * double(line);
        for (double w : lines[line]) {
            rects.emplace_back(x, y, w, height);
            x += w + gap;
        }
    }
    return rects;
}

namespace {

// The shown width of a name in the pill font. Measuring text costs tens of
// microseconds a name and the layout runs on every drag event, so widths are
// kept by shown text (the font never changes).
double measured(const QString& name) {
    static QHash<QString, double> widths;
    const QString shown = WorkspacePillBar::shownName(name);
    if (const auto found = widths.constFind(shown); found != widths.constEnd())
        return *found;
    // Bounds the cache by dropping it whole. The key is the translated text, so a change of
    // language finds new entries instead of stale widths.
    if (widths.size() > 4096)
        widths.clear();
    const double w = QFontMetricsF(WorkspacePillBar::pillFont()).horizontalAdvance(shown);
    widths.insert(shown, w);
    return w;
}

} // namespace

std::vector<QRectF> WorkspacePillBar::layout(const QStringList& names, double width,
                                             const QString& position) {
    return layout(names, width, position, measured);
}

// Takes the lowest pill's bottom plus 2. Without pills it gives a fixed 28, so an empty bar keeps
// some height.
double WorkspacePillBar::requiredHeight(const QStringList& names, double width,
                                        const QString& position, const Measure& measure) {
    double bottom = 26;
    const std::vector<QRectF> rects = layout(names, width, position, measure);
    if (!rects.empty()) {
        bottom = 0;
        for (const QRectF& r : rects)
            bottom = std::max(bottom, r.bottom());
    }
    return bottom + 2;
}

double WorkspacePillBar::requiredHeight(const QStringList& names, double width,
                                        const QString& position) {
    return requiredHeight(names, width, position, measured);
}

// A pill whose colour is known takes its fill and outline from that colour; any other uses the
// palette's text colour, faintly. The active pill is stronger in both cases and has a thicker
// outline.
WorkspacePillBar::Look WorkspacePillBar::lookOf(const Pill& pill, const QPalette& palette) {
    const QColor label = palette.color(QPalette::WindowText);
    if (const std::optional<QColor> c = RowColor::color(pill.color)) {
        if (pill.active) {
            // The strong fill of an active pill needs contrasting text: black on yellow, white on
            // the other colours.
            const bool yellow = pill.color == QStringLiteral("Yellow");
            return {withAlpha(*c, 0.9), withAlpha(*c, 1.0), 1.5,
                    yellow ? QColor(Qt::black) : QColor(Qt::white)};
        }
        return {withAlpha(*c, 0.22), withAlpha(*c, 0.6), 1, label};
    }
    if (pill.active)
        return {withAlpha(label, 0.22), withAlpha(label, 0.45), 1.5, label};
    return {withAlpha(label, 0.07), withAlpha(label, 0.18), 1, label};
}

WorkspacePillBar::WorkspacePillBar(platform::Scheduler& scheduler,
                                   const platform::SettingsStore& settings, QWidget* parent)
    : QWidget(parent), m_scheduler(scheduler), m_settings(settings) {
    setObjectName(QStringLiteral("workspacePillBar"));
    setMouseTracking(true);
    // Blocks until the menu closes. A replacement must also be done with the menu when it returns,
    // because `showMenu` destroys it afterwards.
    m_runMenu = [](QMenu& menu, QPoint global) { menu.exec(global); };
}

void WorkspacePillBar::setHost(QObject* owner, PillBarHost* host) {
    m_owner = owner;
    m_host = host;
}

// Gives null without an owner, even if a host was set. Queued menu actions ask again when they run
// instead of keeping the pointer.
PillBarHost* WorkspacePillBar::host() const {
    return m_owner ? m_host : nullptr;
}

// May arrive in the middle of a press: the pressed pill is kept by id, not by index, and is looked
// up again on release.
void WorkspacePillBar::setPills(std::vector<Pill> pills) {
    m_pills = std::move(pills);
    update();
}

std::vector<QRectF> WorkspacePillBar::layoutPills() const {
    QStringList names;
    names.reserve(qsizetype(m_pills.size()));
    for (const Pill& p : m_pills)
        names.append(p.name);
    // The position is read from the settings on each call, so a changed setting takes effect with
    // the next layout.
    return layout(names, width(), pills::position().value(m_settings));
}

std::optional<int> WorkspacePillBar::pillIndex(QPointF at) const {
    const std::vector<QRectF> rects = layoutPills();
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(at))
            return int(i);
    return std::nullopt;
}

QRectF WorkspacePillBar::dropMarker() const {
    return m_dragging ? markerIn(layoutPills()) : QRectF();
}

QRectF WorkspacePillBar::markerIn(const std::vector<QRectF>& rects) const {
    if (!m_dragging || !m_dropSlot || rects.empty())
        return {};
    const int slot = *m_dropSlot;
    double x = 0;
    const QRectF* lineRect = nullptr;
    if (slot < int(rects.size()) && lineOf(rects[size_t(slot)]) == m_dropLine) {
        lineRect = &rects[size_t(slot)];
        x = lineRect->left() - 4;
    } else {
        // After the last pill of the line the drop lands on.
        for (const QRectF& r : rects)
            if (lineOf(r) == m_dropLine)
                lineRect = &r;
        // No pill lies on the remembered line, which can happen when the layout has changed since
        // the last move; the marker then goes after the last pill.
        if (!lineRect)
            lineRect = &rects.back();
        x = lineRect->right() + 4;
    }
    return QRectF(x - 1.5, lineRect->top() - 2, 3, lineRect->height() + 4);
}

void WorkspacePillBar::paintEvent(QPaintEvent*) {
    m_pillRects = layoutPills();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(pillFont());
    const QFontMetricsF metrics(pillFont());
    const std::optional<QString> dragged = m_dragging ? m_pressedID : std::nullopt;
    for (size_t i = 0; i < m_pills.size() && i < m_pillRects.size(); ++i) {
        const Pill& pill = m_pills[i];
        const QRectF& r = m_pillRects[i];
        const Look look = lookOf(pill, palette());
        // Drawn half a pixel inside the rectangle, so that a one pixel outline stays within it.
        const QRectF outline = r.adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = r.height() / 2;
        p.setPen(QPen(look.stroke, look.lineWidth));
        p.setBrush(look.fill);
        p.drawRoundedRect(outline, radius, radius);
        // The dragged pill is faded by a half-opaque layer of the window colour. The text is drawn
        // after it and keeps its full strength.
        if (dragged && *dragged == pill.id) {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(palette().color(QPalette::Window), 0.5));
            p.drawRoundedRect(outline, radius, radius);
        }
        const double textWidth = std::max(0.0, r.width() - 2 * textInset);
        const QString text = metrics.elidedText(shownName(pill.name), Qt::ElideRight, textWidth);
        const double textHeight = metrics.height();
        p.setPen(look.text);
        p.drawText(QRectF(r.left() + textInset, r.center().y() - textHeight / 2, textWidth,
                          textHeight + 1),
                   Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    const QRectF marker = markerIn(m_pillRects);
    if (!marker.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Highlight));
        p.drawRoundedRect(marker, 1.5, 1.5);
    }
}

void WorkspacePillBar::mousePressEvent(QMouseEvent* event) {
    // The right click, or Super with the left, is the pill menu's click.
    if (event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier))) {
        // Ends a press already under way, so that a later left release can't switch or move a
        // workspace.
        endPress();
        showMenu(event->position());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<int> index = pillIndex(event->position());
    // A press beside the pills leaves no id, and the moves and release that follow then start no
    // drag and no switch.
    m_pressedID = index ? std::optional<QString>(m_pills[size_t(*index)].id) : std::nullopt;
    m_pressX = event->position().x();
    m_dragging = false;
    m_dropSlot.reset();
}

void WorkspacePillBar::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !m_pressedID) {
        setCursor(pillIndex(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    if (m_pills.size() < 2)
        return;
    const QPointF at = event->position();
    if (!m_dragging) {
        // Only horizontal travel starts a drag. Once begun it lasts until the release, even if the
        // pointer returns to where it started.
        if (std::abs(at.x() - m_pressX) < dragDistance)
            return;
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    // The line under the pointer, then the slot by x within that line.
    const std::vector<QRectF> rects = layoutPills();
    int lastLine = rects.empty() ? 0 : lineOf(rects.back());
    int line = 0;
    for (int l = 1; l <= lastLine; ++l)
        if (at.y() >= top + lineStep * l - (lineStep - height) / 2)
            line = l;
    std::optional<int> slot;
    int afterLine = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (lineOf(rects[i]) != line)
            continue;
        afterLine = int(i) + 1;
        if (at.x() < rects[i].center().x()) {
            slot = int(i);
            break;
        }
    }
    // The slot is the first pill on the line whose centre lies right of the pointer, else the
    // place after the line's last pill. The line is kept beside it for the marker, since the end
    // of one line and the start of the next share a slot number.
    m_dropSlot = slot.value_or(afterLine);
    m_dropLine = line;
    update();
}

void WorkspacePillBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Copied first, because `endPress` clears all three.
    const std::optional<QString> pressed = m_pressedID;
    const bool dragging = m_dragging;
    const std::optional<int> slot = m_dropSlot;
    endPress();
    if (!pressed)
        return;
    // The list may have been replaced since the press; a pill that is gone ends the gesture
    // without a call.
    const auto found = std::find_if(m_pills.begin(), m_pills.end(),
                                    [&](const Pill& p) { return p.id == *pressed; });
    if (found == m_pills.end())
        return;
    const int index = int(found - m_pills.begin());
    PillBarHost* h = host();
    if (dragging) {
        setCursor(Qt::ArrowCursor);
        // Dragging pill 0 to slot 2 asks for a place before pill 2. A slot beside the pill itself
        // is passed on too, and the host has to deal with it.
        if (slot && h)
            h->moveWorkspace(index, *slot);
        return;
    }
    const std::optional<int> under = pillIndex(event->position());
    // A click counts only if it is released over the pill it was pressed on, and clicking the
    // active pill does nothing.
    if (under == index && !found->active && h)
        h->switchWorkspace(*pressed);
}

void WorkspacePillBar::endPress() {
    m_pressedID.reset();
    m_dragging = false;
    m_dropSlot.reset();
    m_dropLine = 0;
    update();
}

// Without a host there is no menu. Without a valid index, as for a click beside the pills, the
// entries for a single pill are left out.
std::unique_ptr<QMenu> WorkspacePillBar::makeMenu(std::optional<int> index) {
    PillBarHost* h = host();
    if (!h)
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    QPointer<WorkspacePillBar> self(this);
    // Each action waits for the menu to close first.
    const auto queued = [this, self](std::function<void(PillBarHost&)> fn) {
        return [this, self, fn] {
            // Both the bar and its host are checked again when the action finally runs, as either
            // may have gone since the choice was made.
            m_scheduler.after(0, self, [self, fn] {
                if (self && self->host())
                    fn(*self->host());
            });
        };
    };
    if (index && *index >= 0 && *index < int(m_pills.size())) {
        // A copy, because `setPills` may replace the list while the menu is open.
        const Pill pill = m_pills[size_t(*index)];
        QMenu* colors = h->makePillColorMenu(pill.id, menu.get());
        colors->setTitle(L(QStringLiteral("Pill Color for “%1”").arg(pill.name)));
        menu->addMenu(colors);
        QAction* rename = menu->addAction(L(QStringLiteral("Rename “%1”…").arg(pill.name)));
        connect(rename, &QAction::triggered, this,
                queued([id = pill.id](PillBarHost& host) { host.renameWorkspace(id); }));
        QAction* remove = menu->addAction(L(QStringLiteral("Remove “%1”").arg(pill.name)));
        remove->setEnabled(m_pills.size() > 1);
        connect(remove, &QAction::triggered, this,
                queued([id = pill.id](PillBarHost& host) { host.removeWorkspace(id); }));
        menu->addSeparator();
    }
    connect(menu->addAction(L(QStringLiteral("New Workspace…"))), &QAction::triggered, this,
            queued([](PillBarHost& host) { host.newWorkspace(); }));
    menu->addSeparator();
    QMenu* positions = h->makePillPositionMenu(menu.get());
    positions->setTitle(L(QStringLiteral("Pill Position")));
    menu->addMenu(positions);
    connect(menu->addAction(L(QStringLiteral("Hide Workspace Pills"))), &QAction::triggered, this,
            queued([](PillBarHost& host) { host.setShowsWorkspacePills(false); }));
    return menu;
}

// A single ampersand in a menu text marks a shortcut letter and isn't shown, so "R&D" must be
// passed as "R&&D". Submenus are covered by the recursion; run it once on a finished menu, as each
// pass doubles again.
void WorkspacePillBar::keepAmpersands(QMenu* menu) {
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        QString text = item->text();
        item->setText(text.replace(u'&', QStringLiteral("&&")));
        if (QMenu* sub = item->menu())
            keepAmpersands(sub);
    }
}

void WorkspacePillBar::showMenu(QPointF at) {
    std::unique_ptr<QMenu> menu = makeMenu(pillIndex(at));
    if (!menu)
        return;
    keepAmpersands(menu.get());
    // `makeMenu` returns a menu only when there is a host, so the pointer is not null here.
    host()->setShowingMenu(true);
    QPointer<WorkspacePillBar> self(this);
    m_runMenu(*menu, mapToGlobal(QPointF(at.x(), at.y() + 2)).toPoint());
    // Clearing the flag is left to a later turn, so it still stands while the click that closed
    // the menu is handled. The bar and its host are looked up again then.
    m_scheduler.after(0, self, [self] {
        if (self && self->host())
            self->host()->setShowingMenu(false);
    });
}
