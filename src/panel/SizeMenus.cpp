// The settings menu's items for the panel's sizes and layout: each builder
// makes its item afresh, ticks the stored choice (as the readers validate it)
// and keeps the English name as the item's data.
#include "language/Languages.h"
#include "panel/PanelPart.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "widgets/NamePill.h"
#include "widgets/SecondaryLabel.h"
#include "widgets/Symbols.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QWidgetAction>
#include <cmath>

namespace {

platform::SettingsStore& store(const platform::Services& services) {
    return platform::SettingsStore::of(services);
}

// The item that opens `menu`: the translated title, the symbol, no action.
QAction* submenuItem(QMenu* menu, const QString& title, const char* symbol) {
    // The title and icon are set on the menu itself, since menuAction() returns the menu's own
    // action, which shows both. That action belongs to the menu, so it lives only as long as the
    // menu does and the caller must not delete it.
    menu->setTitle(L(title));
    menu->setIcon(symbolIcon(QString::fromLatin1(symbol)));
    return menu->menuAction();
}

// The number goes into the phrase before the lookup, so 6 asks L for "6 icons across" as one whole
// key, not for a pattern with a gap.
QString acrossText(qint64 n) {
    return L(QString::number(n) + QStringLiteral(" icons across"));
}

} // namespace

// ---- Size items -------------------------------------------------------------

QAction* PanelPart::makeChoiceItem(QWidget* parent, const QString& title, const char* symbol,
                                   const QStringList& names, const QString& current,
                                   void (PanelPart::*chosen)(const QAction*)) {
    // The menu belongs to `parent`, and its actions belong to the menu, so nothing here needs
    // deleting by hand. `names` sets the order of the items.
    auto* menu = new QMenu(parent);
    for (const QString& name : names) {
        QAction* item = menu->addAction(L(name));
        // The visible text is translated, so the untranslated name travels as data; storeChoice
        // reads it back, and the stored value does not depend on the language.
        item->setData(name);
        item->setCheckable(true);
        // The comparison is exact and uses the untranslated name. A `current` that is not in
        // `names` leaves every item without a tick.
        item->setChecked(name == current);
        // The lambda may hold the bare `item` pointer because the item is also the sender: when it
        // is destroyed the connection goes with it. The owner as context ends the connection if
        // the owner goes first.
        QObject::connect(item, &QAction::triggered, m_needs.owner(),
                         [this, item, chosen] { (this->*chosen)(item); });
    }
    return submenuItem(menu, title, symbol);
}

QAction* PanelPart::makeIconSizeItem(QWidget* parent) {
    QStringList names;
    for (const IconSizeChoice& choice : iconSizeChoices)
        names << choice.name;
    return makeChoiceItem(parent, QStringLiteral("Icon Size"), "square.resize", names,
                          iconSizeSetting(), &PanelPart::iconSizeChosen);
}

QAction* PanelPart::makeRowHeightItem(QWidget* parent) {
    QStringList names;
    for (const RowHeightChoice& choice : rowHeightChoices)
        names << choice.name;
    return makeChoiceItem(parent, QStringLiteral("Row Height"), "arrow.up.and.down", names,
                          rowHeightSetting(), &PanelPart::rowHeightChosen);
}

QAction* PanelPart::makeRowSizeItem(QWidget* parent) {
    QStringList names;
    // These choices are plain names already, so they are copied over without picking a field as
    // the other two builders do.
    for (const QString& name : rowSizeChoices)
        names << name;
    return makeChoiceItem(parent, QStringLiteral("Row Size"), "rectangle.compress.vertical", names,
                          rowSizeSetting(), &PanelPart::rowSizeChosen);
}

// Shared end of the three size handlers. The type is checked first because toString() would also
// turn a number into text; an item without a string as data stores nothing.
void PanelPart::storeChoice(const QString& key, const QAction* item) {
    if (!item || item->data().typeId() != QMetaType::QString)
        return;
    // The readers validate; the choice is written as it is. The panel
    // follows the setting: it rebuilds with the new sizes after the menu has
    // closed.
    store(m_services).set(key, item->data().toString());
}

// This and the next two handlers differ only in the key they write. They share one signature so
// that makeChoiceItem can take any of them as its `chosen` pointer.
void PanelPart::iconSizeChosen(const QAction* item) {
    storeChoice(iconSizeKey, item);
}

void PanelPart::rowHeightChosen(const QAction* item) {
    storeChoice(rowHeightKey, item);
}

void PanelPart::rowSizeChosen(const QAction* item) {
    storeChoice(rowSizeKey, item);
}

void PanelPart::toggleJuggler() {
    // The next launch reads it; nothing on screen changes.
    auto& settings = platform::SettingsStore::of(m_services);
    jugglerPreference.set(settings, !jugglerPreference.value(settings));
}

// ---- Sidebar width ------------------------------------------------------------

QAction* PanelPart::makeSidebarWidthItem(QWidget* parent) {
    auto* menu = new QMenu(parent);
    // Created without a parent on purpose: the widget action takes ownership of it below.
    auto* view = new QWidget;
    view->setFixedSize(240, 52);
    const int across = sidebarTilesPerLine();

    auto* label = new QLabel(acrossText(across), view);
    // The tag is how sidebarWidthSliderMoved finds this label again, so both places must use the
    // same property and value.
    label->setProperty(tagProperty, acrossLabelTag);
    label->setFont(pointFont(12));
    makeSecondary(label);
    label->setGeometry(20, 6, 200, 16);

    auto* slider = new QSlider(Qt::Horizontal, view);
    // The range comes before the value, because a slider clamps its value to the range in force at
    // that moment.
    slider->setRange(sidebarAcrossMin, sidebarAcrossMax);
    slider->setValue(across);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::TicksBelow);
    // The sidebar follows while the knob is dragged.
    slider->setTracking(true);
    // The label ends at y = 6 + 16 = 22 and the slider runs from 24 to 46 within the height of 52.
    // Its width of 204 from x = 18 leaves 18 on the right as well.
    slider->setGeometry(18, 24, 204, 22);
    // Connected only after setValue, so building the menu does not itself count as a move and set
    // the width.
    QObject::connect(slider, &QSlider::valueChanged, m_needs.owner(),
                     [this, slider] { sidebarWidthSliderMoved(slider); });

    auto* holder = new QWidgetAction(menu);
    // From here the action owns `view`, and with it the label and the slider.
    holder->setDefaultWidget(view);
    menu->addAction(holder);
    return submenuItem(menu, QStringLiteral("Sidebar Width"), "arrow.left.and.right.square");
}

void PanelPart::sidebarWidthSliderMoved(QSlider* slider) {
    if (!slider)
        return;
    const int n = slider->value();
    // The slider's parent is the small view built in makeSidebarWidthItem, so the label is looked
    // for among the slider's siblings. Without a parent the text is skipped, yet the width is
    // still applied.
    if (QWidget* view = slider->parentWidget())
        for (QLabel* label : view->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->property(tagProperty).toInt() == acrossLabelTag)
                label->setText(acrossText(n));
    setSidebarIconsAcross(n);
}

// ---- Layout and Stay Open -------------------------------------------------------

QString PanelPart::layoutSideToTick() const {
    // A side in force now wins; the last side used is asked only when storedSidebarSide returns
    // none.
    if (const auto side = storedSidebarSide(platform::SettingsStore::of(m_services)))
        return *side;
    // A word that names no side (an imported settings file) ticks the default.
    const QString last = sidebarLastSidePreference.value(platform::SettingsStore::of(m_services));
    return namesSide(last) ? last : sidebarLastSidePreference.defaultValue();
}

QAction* PanelPart::makeLayoutItem(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const QString tick = layoutSideToTick();
    // Each pair holds the title to translate and the word to store; layoutChosen accepts just
    // these two words, so a change here needs one there.
    for (const auto& [title, side] :
         {std::pair{QStringLiteral("Sidebar on Left"), QStringLiteral("Left")},
          std::pair{QStringLiteral("Sidebar on Right"), QStringLiteral("Right")}}) {
        QAction* item = menu->addAction(L(title));
        item->setData(side);
        item->setCheckable(true);
        item->setChecked(side == tick);
        QObject::connect(item, &QAction::triggered, m_needs.owner(),
                         [this, item] { layoutChosen(item); });
    }
    return submenuItem(menu, QStringLiteral("Layout"), "sidebar.right");
}

void PanelPart::layoutChosen(const QAction* item) {
    if (!item || item->data().typeId() != QMetaType::QString)
        return;
    const QString side = item->data().toString();
    if (side != QLatin1String("Left") && side != QLatin1String("Right"))
        return;
    // The side is captured by value, so the queued work does not need the menu item any more.
    // wrapsRows() is asked inside the work and so judges the layout as it is when that runs, not
    // at the click.
    platform::mainQueue(m_services, m_needs.owner(), [this, side] {
        // The wide panel stays; the next switch to the sidebar takes this side.
        if (!wrapsRows())
            sidebarLastSidePreference.set(platform::SettingsStore::of(m_services), side);
        else
            setSidebarSide(side);
    });
}

void PanelPart::sidebarStaysOpenChosen() {
    // Handed to the main queue with the owner as context, the same way layoutChosen does it,
    // instead of toggling directly in the handler.
    platform::mainQueue(m_services, m_needs.owner(), [this] { toggleSidebarStaysOpen(); });
}
