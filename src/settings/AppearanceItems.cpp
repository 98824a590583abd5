// The settings menu's own switches, choices and sliders: the sidebar's icon
// size and spacing, the name-label sizes, the row and indicator switches and
// the two file-search switches.
#include "language/Languages.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsPart.h"
#include "widgets/NamePill.h"
#include "widgets/SecondaryLabel.h"
#include "widgets/Symbols.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <QWidgetAction>
#include <cmath>

namespace {

platform::SettingsStore& store(const platform::Services& services) {
    return platform::SettingsStore::of(services);
}

// The label of a name-label slider, found again by its tag.
constexpr int pointsLabelTag = 78;

// The action returned belongs to the menu and stands for it in the parent menu, so a caller adds
// just this action to get the whole submenu.
QAction* submenuItem(QMenu* menu, const QString& title, const char* symbol) {
    menu->setTitle(L(title));
    menu->setIcon(symbolIcon(QString::fromLatin1(symbol)));
    return menu->menuAction();
}

// Whether the panel shows the layout a setting belongs to right now.
bool showsLayout(const PanelShowing& panel, const platform::Services& services, bool sidebar) {
    // A stored sidebar side means the sidebar is in use, no stored side means the wide panel. A
    // closed panel shows neither, so the answer is then false for both layouts.
    return panel.panelShowing() &&
           PanelMetrics::storedSidebarSide(platform::SettingsStore::of(services)).has_value() ==
               sidebar;
}

// Runs `step` once the menu has closed.
void afterMenu(const platform::Services& services, SettingsNeeds& needs,
               std::function<void()> step) {
    platform::mainQueue(services, needs.owner(), std::move(step));
}

// What a control made here carries: the tag its label is found again by.
constexpr const char* tagProperty = "tag";

} // namespace

// Whole values lose their decimals: 12.0 gives "12 points", 12.5 gives "12.5 points". Callers pass
// the result through L before showing it.
QString SettingsPart::pointsText(double points) {
    if (points == std::floor(points))
        return QString::number(static_cast<qint64>(points)) + QStringLiteral(" points");
    return QString::asprintf("%.1f points", points);
}

// Doubling, rounding and halving lands on the nearest half: 12.3 becomes 24.6, then 25, then 12.5,
// while 12.2 becomes 24.4, then 24, then 12.
double SettingsPart::halfPoints(double value) {
    // std::round takes halves away from zero.
    return std::round(value * 2) / 2;
}

// Builds a submenu whose one entry is a label above a slider. `moved` is the handler run at each
// change of the slider; it decides which setting is written, so this method needs to know only the
// starting value and the range.
QAction* SettingsPart::makePointsSliderItem(QWidget* parent, const QString& title, double value,
                                            PanelMetrics::Range range,
                                            void (SettingsPart::*moved)(QSlider*)) {
    auto* menu = new QMenu(parent);
    auto* view = new QWidget;
    view->setFixedSize(240, 52);

    auto* label = new QLabel(L(pointsText(value)), view);
    // The handler gets only the slider, so it looks among the slider's siblings for the label
    // carrying this tag.
    label->setProperty(tagProperty, pointsLabelTag);
    label->setFont(pointFont(12));
    makeSecondary(label);
    // The frames are given from the bottom; here from the top.
    label->setGeometry(20, 52 - 30 - 16, 200, 16);

    // Half points as whole steps: the knob stops only at the ticks.
    auto* slider = new QSlider(Qt::Horizontal, view);
    // The slider counts in half points, as QSlider holds whole numbers only: a range of 10 to 16
    // points becomes 20 to 32. Whoever reads the slider must halve its value again.
    slider->setRange(static_cast<int>(range.lower * 2), static_cast<int>(range.upper * 2));
    slider->setValue(static_cast<int>(std::lround(value * 2)));
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTracking(true);
    slider->setGeometry(18, 52 - 6 - 22, 204, 22);
    // Connected only after the range and the value are set. Both can emit valueChanged, and an
    // earlier connection would store the setting and perhaps rebuild the panel merely because the
    // menu was being built.
    QObject::connect(slider, &QSlider::valueChanged, m_needs.owner(),
                     [this, slider, moved] { (this->*moved)(slider); });

    auto* holder = new QWidgetAction(menu);
    // The action takes ownership of the view, and with it of the label and slider; the action
    // itself belongs to the menu.
    holder->setDefaultWidget(view);
    menu->addAction(holder);
    return submenuItem(menu, title, "textformat.size");
}

// Shared by both name-label sliders; `key` says which setting is written and `sidebar` which
// layout it belongs to. Each move updates the label, stores the points and, if that layout is on
// show, rebuilds the panel.
void SettingsPart::pillSliderMoved(QSlider* slider, const QString& key, bool sidebar) {
    if (!slider)
        return;
    // Undoes the doubling made when the slider was built: a knob at 25 means 12.5 points.
    const double points = halfPoints(slider->value() / 2.0);
    if (QWidget* view = slider->parentWidget())
        for (QLabel* label : view->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->property(tagProperty).toInt() == pointsLabelTag)
                label->setText(L(pointsText(points)));
    // Stored even while the panel is closed or shows the other layout; only the rebuild below
    // depends on what is on show.
    store(m_services).set(key, points);
    // The menu stays open while dragging: the panel follows at once.
    if (showsLayout(m_panel, m_services, sidebar))
        m_needs.rebuildPanel();
}

void SettingsPart::widePillSliderMoved(QSlider* slider) {
    pillSliderMoved(slider, PanelMetrics::widePillPointsKey, false);
}

void SettingsPart::sidebarPillSliderMoved(QSlider* slider) {
    pillSliderMoved(slider, PanelMetrics::sidebarPillPointsKey, true);
}

QAction* SettingsPart::makeSidebarIconSizeItem(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const QString current = m_needs.panelMetrics().sidebarIconSizeSetting();
    for (const auto& choice : PanelMetrics::iconSizeChoices) {
        QAction* item = menu->addAction(L(choice.name));
        // The handler stores this name rather than the item's text, which L may have translated.
        // The tick below compares the same untranslated name.
        item->setData(choice.name);
        item->setCheckable(true);
        item->setChecked(choice.name == current);
        QObject::connect(item, &QAction::triggered, m_needs.owner(),
                         [this, item] { sidebarIconSizeChosen(item); });
    }
    return submenuItem(menu, QStringLiteral("Icon Size"), "square.resize");
}

QAction* SettingsPart::makeSidebarSpacingItem(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const double current = m_needs.panelMetrics().sidebarSpacingSetting();
    for (const auto& choice : PanelMetrics::spacingChoices) {
        QAction* item = menu->addAction(L(choice.name));
        item->setData(choice.width);
        item->setCheckable(true);
        // Widths are compared with a tolerance, not for equality, so a stored 10.3 still ticks a
        // choice of 10. A width half a point or more from each choice leaves them all unticked.
        item->setChecked(std::abs(choice.width - current) < 0.5);
        QObject::connect(item, &QAction::triggered, m_needs.owner(),
                         [this, item] { sidebarSpacingChosen(item); });
    }
    return submenuItem(menu, QStringLiteral("Icon Spacing"), "arrow.left.and.right");
}

// Adds to a menu the caller owns, unlike the sidebar's version, which makes its own. The ticks
// show the wide panel's spacing, and a choice goes to spacingChosen.
void SettingsPart::fillSpacingMenu(QMenu* menu) {
    SettingsNeeds& needs = m_needs;
    QAction* fit = menu->addAction(symbolIcon(QStringLiteral("arrow.up.left.and.arrow.down.right")),
                                   L(QStringLiteral("Fit to Screen")));
    QObject::connect(fit, &QAction::triggered, needs.owner(),
                     [&needs] { needs.fitSpacingLater(); });
    menu->addSeparator();
    const double current = needs.panelMetrics().spacingSetting();
    for (const auto& choice : PanelMetrics::spacingChoices) {
        QAction* item = menu->addAction(L(choice.name));
        item->setData(choice.width);
        item->setCheckable(true);
        item->setChecked(std::abs(choice.width - current) < 0.5);
        QObject::connect(item, &QAction::triggered, needs.owner(),
                         [this, item] { spacingChosen(item); });
    }
}

namespace {
std::optional<double> pointsOf(const QAction* item) {
    if (!item)
        return std::nullopt;
    const QVariant data = item->data();
    if (data.typeId() != QMetaType::Double && data.typeId() != QMetaType::Int &&
        data.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return data.toDouble();
}
} // namespace

// Stores the width at once but leaves the rebuild until the menu has closed. The layout is checked
// inside the delayed step, so it goes by what the panel shows then.
void SettingsPart::sidebarSpacingChosen(const QAction* item) {
    const auto points = pointsOf(item);
    if (!points)
        return;
    store(m_services).set(PanelMetrics::sidebarSpacingKey, *points);
    SettingsNeeds& needs = m_needs;
    // The captures refer to the objects behind the members, not to locals of this method, so those
    // objects must still exist when the step runs.
    afterMenu(m_services, needs, [&needs, &panel = m_panel, &services = m_services] {
        if (showsLayout(panel, services, true))
            needs.rebuildPanel();
    });
}

// An item without a text as its data changes nothing, so a value of another type never reaches the
// icon size setting.
void SettingsPart::sidebarIconSizeChosen(const QAction* item) {
    if (!item || item->data().typeId() != QMetaType::QString)
        return;
    store(m_services).set(PanelMetrics::sidebarIconSizeKey, item->data().toString());
    SettingsNeeds& needs = m_needs;
    afterMenu(m_services, needs, [&needs, &panel = m_panel, &services = m_services] {
        if (showsLayout(panel, services, true))
            needs.rebuildPanel();
    });
}

// Writes nothing to the store here, unlike the sidebar's version: the width is handed to
// useSpacing after the menu has closed.
void SettingsPart::spacingChosen(const QAction* item) {
    const auto points = pointsOf(item);
    if (!points)
        return;
    // Copied into the step by value, since this method has returned by the time the step runs.
    const double chosen = *points;
    SettingsNeeds& needs = m_needs;
    afterMenu(m_services, needs, [&needs, chosen] { needs.useSpacing(chosen); });
}

// The new value is the opposite of what PanelMetrics reads from the store, not of a tick in the
// menu.
void SettingsPart::toggleRunningDots() {
    store(m_services)
        .set(PanelMetrics::showDotsKey, !PanelMetrics::read(store(m_services)).showsRunningDots());
    // Only the dots change: a redraw, no rebuild.
    m_needs.redrawRows();
}

// Stored first, so that the delayed rebuild finds the new value. The rebuild is asked for
// whichever layout is on show.
void SettingsPart::toggleRunningRow() {
    store(m_services)
        .set(PanelMetrics::showRunningKey,
             !PanelMetrics::read(store(m_services)).showsRunningRow());
    SettingsNeeds& needs = m_needs;
    afterMenu(m_services, needs, [&needs] { needs.rebuildPanel(); });
}

// Follows the same order as the running row's switch: the value is stored now, the rebuild waits
// for the menu.
void SettingsPart::toggleRowCards() {
    store(m_services)
        .set(PanelMetrics::rowCardsKey, !PanelMetrics::read(store(m_services)).usesRowCards());
    SettingsNeeds& needs = m_needs;
    afterMenu(m_services, needs, [&needs] { needs.rebuildPanel(); });
}

void SettingsPart::toggleHideSystemFiles() {
    m_needs.flip(SettingsNeeds::Switch::hideSystemFiles);
    // The next search runs under the new setting.
    m_needs.forgetFileLookUp();
}

// The flip must come first: isOn is asked again at the end, and its answer, the new state, tells
// runFileIndex whether to run. Asked before the flip, it would pass on the old state.
void SettingsPart::toggleCatalogSearch() {
    m_needs.flip(SettingsNeeds::Switch::searchWithoutLocator);
    m_needs.forgetFileLookUp();
    m_needs.runFileIndex(m_needs.isOn(SettingsNeeds::Switch::searchWithoutLocator));
}
