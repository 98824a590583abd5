// The controller as the rows view's host: the view reads the controller's
// own rows and holds it weakly, typed text reaches the search field, and a
// drag's entries are judged by what they are on disk.
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "support/TestEnvironment.h"
#include "view/SwitcherView.h"
#include "view/ViewFakes.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

using test::sendInput;

TEST(SwitcherHostMet, theViewReadsTheControllersRowsInPlaceAndHoldsItWeakly) {
    auto controller = std::make_unique<QuillomarController>();
    SwitcherView view(controller->services(), controller.get(), controller.get());
    EXPECT_EQ(view.host(), static_cast<SwitcherHost*>(controller.get()));
    EXPECT_EQ(&view.rows(), &controller->panel().rows) << "rows are read in place";
    controller.reset();
    EXPECT_EQ(view.host(), nullptr);
    EXPECT_TRUE(view.rows().empty());
}

TEST(SwitcherHostMet, keysReachTheControllersSearchField) {
    // The whole way on the controller: a key, a composed letter, then the
    // composing text.
    QuillomarController c;
    SwitcherView view(c.services(), &c, &c);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&view, &a);
    EXPECT_TRUE(a.isAccepted());
    sendInput(view, "\u00a8", "");
    EXPECT_EQ(c.commands().searchMarked, "\u00a8");
    sendInput(view, "", "\u00fc");
    EXPECT_EQ(c.commands().searchText(), "a\u00fc");
    EXPECT_EQ(c.commands().searchMarked, "");
    sendInput(view, "", QString(1 << 20, u'x'));
    EXPECT_EQ(c.commands().searchText().size(), CommandsPart::searchTextLimit)
        << "held to its limit";
}

TEST(SwitcherHostMet, dropEntriesSuitRowsByWhatTheyAre) {
    const QString home = test::env().home;
    QDir().mkpath(home + "/Projects");
    QDir().mkpath(home + "/Applications/Mail.app");
    const QString notes = test::writeFile("notes.txt", "x");
    const QString shortcut =
        test::writeFile("Site.url", "[InternetShortcut]\nURL=https://example.org/\n");
    const QString broken = test::writeFile("Broken.url", "[InternetShortcut]\n");
    QuillomarController c;
    struct Case {
        QStringList entries;
        DropSuits suits;
    };
    const std::vector<Case> cases = {
        {{notes, notes, home + "/Projects"}, {true, true, false}},
        {{notes, home + "/Applications/Mail.app"}, {true, false, false}},
        {{home + "/missing"}, {true, false, false}},
        {{"https://example.org/"}, {true, false, true}},
        {{shortcut}, {true, false, true}},
        {{broken}, {true, false, false}},
        {{}, {false, false, false}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.dropSuits(k.entries), k.suits) << k.entries.join(", ").toStdString();
}

} // namespace
