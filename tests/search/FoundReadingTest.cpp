// Which found paths a look-up's answer names exactly.
#include "search/FakeSearchNeeds.h"
#include "search/SearchPart.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(FoundReading, anApplicationIsNamedByTheNameItShows) {
    platform::Places places = test::env().places;
    places.applicationFolders = {test::env().home + QStringLiteral("/apps")};
    places.applicationExtension = QStringLiteral(".desktop");
    // Installed before the part is built from the current services, so that .desktop files in this
    // folder count as applications.
    platform::Places::setCurrent(places);
    const QString zebra =
        test::writeFile(QStringLiteral("apps/zebra-calculator.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Zebra Calculator\nExec=zc\n");
    // Has the same stem as the application's file but shows no name of its own, so none of the
    // targets names it exactly.
    const QString script = test::writeFile(QStringLiteral("bin/zebra-calculator"), "#!/bin/sh\n");
    const QString exact = test::writeFile(QStringLiteral("Documents/Zebra.txt"), "text");
    test::FakeSearchNeeds needs;
    SearchPart part(needs, needs, needs, platform::services::current());
    struct Case {
        QString target;
        QStringList named;
    };
    // One word of the shown name is enough and word order does not matter, but "pad" is not in the
    // name, so "zebra pad" names nothing.
    const Case cases[] = {
        {QStringLiteral("zebra"), {zebra, exact}},
        {QStringLiteral("Zebra Calculator"), {zebra}},
        {QStringLiteral("calculator zebra"), {zebra}},
        {QStringLiteral("zebra pad"), {}},
    };
    for (const Case& k : cases) {
        const SearchPart::SpotlightResults result{k.target, FindKind::any, {zebra, script, exact}};
        EXPECT_EQ(part.foundReading(result).exact, k.named) << k.target.toStdString();
    }
    // Puts the usual places back for later tests. The loop uses only EXPECT, so a failure there
    // still reaches this line.
    platform::Places::setCurrent(test::env().places);
}

} // namespace
