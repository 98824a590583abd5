// The size, layout and sidebar-width items of the settings menu.
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QWidgetAction>
#include <gtest/gtest.h>
#include <memory>

namespace {

using test::env;

platform::SettingsStore& menuStore() {
    return platform::SettingsStore::standard();
}

// Lists the data of the items, not their texts, so the result is the same in each language. An
// item without data adds an empty string, so a stray separator would show up in a comparison.
QStringList data(const QMenu* menu) {
    QStringList names;
    for (const QAction* a : menu->actions())
        names << a->data().toString();
    return names;
}

// Gives the data of the ticked item, or an empty string when none is ticked. A second tick fails
// the test here, so callers need not check that the choice is exclusive.
QString ticked(const QMenu* menu) {
    QString name;
    for (const QAction* a : menu->actions())
        if (a->isChecked()) {
            EXPECT_TRUE(name.isEmpty()) << "two items ticked";
            name = a->data().toString();
        }
    return name;
}

// Looks an item up by its untranslated data, which lets the French test find "Small" although the
// text on the item is another word.
QAction* item(const QMenu* menu, const QString& name) {
    for (QAction* a : menu->actions())
        if (a->data() == name)
            return a;
    return nullptr;
}

// Plain calls rather than pointers to members: the items live in a base part,
// and the sanitizer's type check misreads a call through such a pointer.
using Builder = QAction* (*)(QuillomarController&, QWidget*);

// One of the submenus that share the same behaviour. The names are at once the items' data and the
// values stored under the key, in the order of the menu; the fallback is the one ticked when the
// store holds no usable value.
struct SizeItem {
    const char* title;
    Builder build;
    QString key;
    QStringList names;
    QString fallback;
};

std::vector<SizeItem> sizeItems() {
    // The lambdas capture nothing, which is what lets them turn into the plain function pointers
    // of Builder.
    return {
        {"Icon Size",
         [](QuillomarController& c, QWidget* w) { return c.panel().makeIconSizeItem(w); },
         PanelPart::iconSizeKey,
         {"Large", "Medium", "Small"},
         "Large"},
        {"Row Height",
         [](QuillomarController& c, QWidget* w) { return c.panel().makeRowHeightItem(w); },
         PanelPart::rowHeightKey,
         {"Taller", "Standard", "Smaller", "Compact"},
         "Standard"},
        {"Row Size",
         [](QuillomarController& c, QWidget* w) { return c.panel().makeRowSizeItem(w); },
         PanelPart::rowSizeKey,
         {"Standard", "Slim", "Extra Slim"},
         "Standard"},
    };
}

TEST(SizeMenus, eachListsItsChoicesAndTicksTheStoredOneOrTheDefault) {
    QuillomarController c;
    QWidget owner;
    for (const SizeItem& s : sizeItems()) {
        SCOPED_TRACE(s.title);
        // In each of the three submenus the last name differs from the fallback, so a tick on it
        // can only come from the stored value.
        const QString last = s.names.last();
        const std::pair<QVariant, QString> stored[] = {
            {QVariant(), s.fallback},
            {QStringLiteral("Huge"), s.fallback},  // a word that is no choice
            {qint64(2), s.fallback},               // another type
            {QStringLiteral("small"), s.fallback}, // names are matched exactly
            {last, last},
        };
        for (const auto& [value, expected] : stored) {
            // An invalid value stands for an absent key, so the key is removed instead of set.
            if (value.isValid())
                menuStore().set(s.key, value);
            else
                menuStore().remove(s.key);
            // Built again for each value, since the tick is set while the item is built.
            QAction* a = s.build(c, &owner);
            ASSERT_TRUE(a && a->menu());
            EXPECT_EQ(a->text(), QString::fromLatin1(s.title));
            EXPECT_EQ(data(a->menu()), s.names);
            EXPECT_EQ(ticked(a->menu()), expected) << value.toString().toStdString();
            // Nothing stored is lost by building the menu.
            EXPECT_EQ(menuStore().object(s.key).value_or(QVariant()), value);
        }
    }
}

TEST(SizeMenus, aChoiceStoresTheEnglishNameAndReloadsOnceTheMenuHasClosed) {
    LanguageOverride french(QStringLiteral("fr"));
    QuillomarController c;
    QWidget owner;
    for (const SizeItem& s : sizeItems()) {
        SCOPED_TRACE(s.title);
        QAction* a = s.build(c, &owner);
        EXPECT_EQ(a->text(), L(QString::fromLatin1(s.title)));
        QAction* choice = item(a->menu(), s.names.last());
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->text(), L(s.names.last()));
        // Makes sure the French text really differs. Without a translation L() would hand back the
        // English name and the check above would pass for nothing.
        EXPECT_NE(choice->text(), s.names.last());
        // Chosen twice: the second time it is the ticked one. Only a change
        // rebuilds the panel, and never inside the menu.
        for (int round = 0; round < 2; ++round) {
            // Emptied so that a layout found later can only come from a rebuild after this point.
            c.panel().panelLayout.reset();
            choice->trigger();
            EXPECT_EQ(menuStore().string(s.key), s.names.last());
            EXPECT_FALSE(c.panel().panelLayout) << "reloaded inside the menu";
            env().scheduler->runPending();
            // In round 0 the stored name changes and the scheduler's work fills the layout again.
            // In round 1 the same name is chosen, nothing changes and the layout stays empty.
            EXPECT_EQ(bool(c.panel().panelLayout), round == 0);
            // The item is built anew to see the tick that follows from the store; it is then the
            // one triggered in the second round.
            choice = item(s.build(c, &owner)->menu(), s.names.last());
            EXPECT_TRUE(choice->isChecked());
        }
    }
    // Items whose data is missing or not text change nothing.
    menuStore().remove(PanelPart::rowSizeKey);
    // One action without data, one holding the number 3, and a null pointer. The key was removed
    // just before, so a write by one of them would show as the key being there.
    QAction none, number;
    number.setData(3);
    for (const QAction* bad : {&none, &number, static_cast<QAction*>(nullptr)})
        c.panel().rowSizeChosen(bad);
    EXPECT_FALSE(menuStore().contains(PanelPart::rowSizeKey));
}

TEST(SizeMenus, theJugglerSwitchFlipsFromItsDefaultOn) {
    QuillomarController c;
    EXPECT_TRUE(PanelMetrics::read(platform::SettingsStore::standard()).showsJuggler());
    c.panel().toggleJuggler();
    // With nothing stored the switch reads as on, so the first flip must write false, not true.
    EXPECT_EQ(menuStore().boolIfBool(PanelPart::jugglerKey), false);
    c.panel().toggleJuggler();
    EXPECT_EQ(menuStore().boolIfBool(PanelPart::jugglerKey), true);
    menuStore().set(PanelPart::jugglerKey, QStringLiteral("junk"));
    c.panel().toggleJuggler();
    // Text is no bool and reads as the default, on. The flip therefore gives false, the same as
    // from an absent key.
    EXPECT_EQ(menuStore().boolIfBool(PanelPart::jugglerKey), false);
}

TEST(SizeMenus, layoutTicksTheSidebarsSideOrTheLastOneAndOnlyRemembersWhileWide) {
    // No side in force means the wide panel. The last side is a plain variant so that it can also
    // be absent or of the wrong type.
    struct Case {
        std::optional<QString> inForce;
        QVariant last;
        QString ticked;
    };
    // A side in force wins over the remembered one, as the last two rows show with the sides
    // crossed. While the panel is wide the remembered side is ticked, and an absent value, the
    // word Top or a number gives Right.
    const Case cases[] = {
        {std::nullopt, QVariant(), "Right"},
        {std::nullopt, QStringLiteral("Left"), "Left"},
        {std::nullopt, QStringLiteral("Top"), "Right"},
        {std::nullopt, qint64(1), "Right"},
        {QStringLiteral("Left"), QStringLiteral("Right"), "Left"},
        {QStringLiteral("Right"), QStringLiteral("Left"), "Right"},
    };
    QuillomarController c;
    QWidget owner;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.last.toString().toStdString());
        PanelPart::storeSidebarSide(platform::SettingsStore::standard(), k.inForce);
        if (k.last.isValid())
            menuStore().set(PanelPart::sidebarLastSideKey, k.last);
        else
            menuStore().remove(PanelPart::sidebarLastSideKey);
        QAction* a = c.panel().makeLayoutItem(&owner);
        EXPECT_EQ(a->text(), "Layout");
        EXPECT_EQ(data(a->menu()), (QStringList{"Left", "Right"}));
        EXPECT_EQ(ticked(a->menu()), k.ticked);
    }

    // Wide: choosing a side only remembers it for the next switch.
    PanelPart::storeSidebarSide(platform::SettingsStore::standard(), std::nullopt);
    menuStore().remove(PanelPart::sidebarLastSideKey);
    item(c.panel().makeLayoutItem(&owner)->menu(), "Left")->trigger();
    EXPECT_FALSE(menuStore().contains(PanelPart::sidebarLastSideKey)) << "inside the menu";
    env().scheduler->runPending();
    EXPECT_EQ(menuStore().string(PanelPart::sidebarLastSideKey), "Left");
    // The panel is still wide: the choice went to the remembered side and did not open the
    // sidebar.
    EXPECT_FALSE(PanelPart::storedSidebarSide(platform::SettingsStore::standard()));
    EXPECT_EQ(ticked(c.panel().makeLayoutItem(&owner)->menu()), "Left");

    // In the sidebar the side moves at once after the menu.
    PanelPart::storeSidebarSide(platform::SettingsStore::standard(), QStringLiteral("Right"));
    item(c.panel().makeLayoutItem(&owner)->menu(), "Left")->trigger();
    env().scheduler->runPending();
    EXPECT_EQ(PanelPart::storedSidebarSide(platform::SettingsStore::standard()), "Left");

    // Junk in the item changes nothing.
    QAction top, none;
    // A word that is no side, an action without data and a null pointer.
    top.setData(QStringLiteral("Top"));
    c.panel().layoutChosen(&top);
    c.panel().layoutChosen(&none);
    c.panel().layoutChosen(nullptr);
    // Choices of a side are carried out by the scheduler, so it has to run before the check;
    // otherwise a wrong change would still be waiting and go unseen.
    env().scheduler->runPending();
    EXPECT_EQ(PanelPart::storedSidebarSide(platform::SettingsStore::standard()), "Left");
    PanelPart::storeSidebarSide(platform::SettingsStore::standard(), std::nullopt);
}

TEST(SizeMenus, theWidthSliderShowsIconsAcrossAndResizesAtOnce) {
    for (const char* language : {"en", "fr"}) {
        SCOPED_TRACE(language);
        // Lives for one pass of the loop, so the controller and the item are made under it, and
        // English is back for the check after the loop.
        LanguageOverride run{QString::fromLatin1(language)};
        // Out of range: the slider and its label start at the default.
        menuStore().set(PanelPart::sidebarAcrossKey, qint64(11));
        QuillomarController c;
        QWidget owner;
        QAction* a = c.panel().makeSidebarWidthItem(&owner);
        EXPECT_EQ(a->text(), L(QStringLiteral("Sidebar Width")));
        ASSERT_EQ(a->menu()->actions().size(), 1);
        // The submenu's single entry is a widget placed in a menu, so the slider is reached
        // through the action's default widget.
        auto* holder = qobject_cast<QWidgetAction*>(a->menu()->actions()[0]);
        ASSERT_TRUE(holder);
        QWidget* view = holder->defaultWidget();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->size(), QSize(240, 52));
        auto* slider = view->findChild<QSlider*>();
        QLabel* label = nullptr;
        // The label is picked by its tag, as the view may hold other labels whose order says
        // nothing.
        for (QLabel* l : view->findChildren<QLabel*>())
            if (l->property(PanelPart::tagProperty) == PanelPart::acrossLabelTag)
                label = l;
        ASSERT_TRUE(slider && label);
        EXPECT_EQ(slider->minimum(), 3);
        EXPECT_EQ(slider->maximum(), 10);
        EXPECT_EQ(slider->value(), 4);
        // With tracking on, the slider reports each step while the knob is still being dragged,
        // which is what makes the sidebar follow at once.
        EXPECT_TRUE(slider->hasTracking());
        EXPECT_EQ(label->text(), L(QStringLiteral("4 icons across")));

        slider->setValue(6);
        EXPECT_EQ(label->text(), L(QStringLiteral("6 icons across")));
        EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).sidebarTilesPerLine(), 6);
        // No scheduler run comes before this: unlike the choices in the other submenus, the slider
        // writes while the menu is open.
        EXPECT_EQ(menuStore().integer(PanelPart::sidebarAcrossKey), 6);
        // QSlider bounds the value itself, so 40 arrives as 10 and the label and the store agree.
        slider->setValue(40); // the slider keeps to its range
        EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).sidebarTilesPerLine(),
                  10);
        EXPECT_EQ(label->text(), L(QStringLiteral("10 icons across")));
    }
    EXPECT_EQ(L(QStringLiteral("10 icons across")), "10 icons across");
}

TEST(SizeMenus, stayOpenTogglesOnceTheMenuHasClosed) {
    QuillomarController c;
    c.panel().sidebarStaysOpenChosen();
    // Still off right after the choice: the toggle waits in the scheduler until the menu is gone.
    EXPECT_FALSE(PanelMetrics::read(platform::SettingsStore::standard()).sidebarStaysOpen());
    env().scheduler->runPending();
    EXPECT_TRUE(PanelMetrics::read(platform::SettingsStore::standard()).sidebarStaysOpen());
}

} // namespace
