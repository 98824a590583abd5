// Finding an application in a catalogue by id, path, window class and
// program: exact or regardless of case as each asks, the first entry of equal
// keys winning.
#include "platform/ApplicationCatalogue.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::Catalogue;
using platform::InstalledApp;

// The order of the entries matters: First and Second share an id, a program and, apart from case,
// a window class, so a lookup by any of these must give First. The others cover an entry that is
// not shown, names beyond ASCII and an id without the .desktop ending.
Catalogue made() {
    return Catalogue({
        {.name = "First",
         .path = "/apps/first.desktop",
         .id = "org.Example.App.desktop",
         .windowClass = "ExampleWin",
         .program = "prog"},
        // The same id, class and program again: the first entry keeps them.
        {.name = "Second",
         .path = "/apps/sub/../second.desktop",
         .id = "org.Example.App.desktop",
         .windowClass = "examplewin",
         .program = "prog"},
        {.name = "Not offered",
         .path = "/apps/tool.desktop",
         .id = "Tool.desktop",
         .program = "tool",
         .shown = false},
        {.name = "Accents",
         .path = "/apps/accents.desktop",
         .id = "Ünïcode.desktop",
         .windowClass = "ÄPFEL"},
        {.name = "Zeta", .path = "/apps/zeta.desktop", .id = "zeta", .program = "zeta"},
    });
}

TEST(ApplicationCatalogue, findsByEachKey) {
    const Catalogue c = made();
    using Ask = std::function<const InstalledApp*(const Catalogue&)>;
    // Ids must match in case, while window classes and the base of an id, its part before
    // .desktop, match regardless of it. Second is kept with ".." in its path and must be found by
    // that text as well as by the cleaned "/apps/second.desktop". A program is looked up by its
    // last path part, so "/usr/bin/" asks for nothing. The entry that is not shown is found by its
    // id's base, "tool", but not by its program of the same name.
    const struct {
        const char* what;
        Ask ask;
        const char* found; // the name, or nullptr for none
    } cases[] = {
        {"id, first of two", [](auto& c) { return c.withId("org.Example.App.desktop"); }, "First"},
        {"id, exact case", [](auto& c) { return c.withId("org.example.app.desktop"); }, nullptr},
        {"id of no entry", [](auto& c) { return c.withId("missing.desktop"); }, nullptr},
        {"id without extension", [](auto& c) { return c.withId("zeta"); }, "Zeta"},
        {"path, cleaned", [](auto& c) { return c.atPath("/apps/./first.desktop"); }, "First"},
        {"path kept uncleaned", [](auto& c) { return c.atPath("/apps/second.desktop"); }, "Second"},
        {"path as kept", [](auto& c) { return c.atPath("/apps/sub/../second.desktop"); }, "Second"},
        {"path of no entry", [](auto& c) { return c.atPath("/apps/other.desktop"); }, nullptr},
        {"class, case ignored", [](auto& c) { return c.forWindowClass("EXAMPLEWIN", ""); },
         "First"},
        {"instance", [](auto& c) { return c.forWindowClass("", "examplewin"); }, "First"},
        {"class beyond ASCII", [](auto& c) { return c.forWindowClass("äpfel", ""); }, "Accents"},
        {"id's base", [](auto& c) { return c.forWindowClass("ORG.EXAMPLE.APP", ""); }, "First"},
        {"id's base beyond ASCII", [](auto& c) { return c.forWindowClass("ÜNÏCODE", ""); },
         "Accents"},
        {"id's base of one not offered", [](auto& c) { return c.forWindowClass("x", "tool"); },
         "Not offered"},
        {"id's base, no extension", [](auto& c) { return c.forWindowClass("Zeta", ""); }, "Zeta"},
        {"class of no entry", [](auto& c) { return c.forWindowClass("other", "org"); }, nullptr},
        {"program by path", [](auto& c) { return c.withProgram("/usr/bin/prog"); }, "First"},
        {"program of one not offered", [](auto& c) { return c.withProgram("tool"); }, nullptr},
        {"no program", [](auto& c) { return c.withProgram("/usr/bin/"); }, nullptr},
    };
    for (const auto& k : cases) {
        const InstalledApp* app = k.ask(c);
        // A null answer becomes "none", so that both outcomes are compared as text and a failure
        // prints a name. No entry may be called "none".
        const QString found = app ? app->name : QStringLiteral("none");
        EXPECT_EQ(found, k.found ? QString::fromUtf8(k.found) : QStringLiteral("none")) << k.what;
    }
}

} // namespace
