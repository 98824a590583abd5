// Theme icons' files found off the main thread, in themes made in the test's
// home.
#include "platform/linux/IconThemeFiles.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using platform::xdg::findThemeIconFile;
using platform::xdg::IconThemeSearch;

namespace {

void writeThemeFile(const QString& path, const QByteArray& text = "x") {
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(IconThemeFiles, findsTheNearestFileInTheThemeThenItsParentsThenHicolor) {
    const QString icons = test::env().home + QStringLiteral("/icons");
    const QString pixmaps = test::env().home + QStringLiteral("/pixmaps");
    writeThemeFile(icons + QStringLiteral("/Mine/index.theme"),
                   "[Icon Theme]\nName=Mine\nInherits=Parent\n"
                   "Directories=32x32/apps,48x48/apps,scalable/apps,missing/apps\n\n"
                   "[32x32/apps]\nSize=32\nType=Fixed\n\n"
                   "[48x48/apps]\nSize=48\n\n"
                   "[scalable/apps]\nSize=64\nType=Scalable\nMinSize=16\nMaxSize=512\n\n"
                   "[missing/apps]\nSize=64\nType=Fixed\n");
    for (const char* file :
         {"32x32/apps/a.png", "32x32/apps/b.png", "48x48/apps/a.png", "scalable/apps/c.svg"})
        writeThemeFile(icons + QStringLiteral("/Mine/") + QLatin1String(file));
    writeThemeFile(icons + QStringLiteral("/Parent/index.theme"),
                   "[Icon Theme]\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\nType=Fixed\n");
    writeThemeFile(icons + QStringLiteral("/Parent/16x16/apps/d.png"));
    writeThemeFile(icons + QStringLiteral("/Parent/16x16/apps/a.png"));
    writeThemeFile(icons + QStringLiteral("/hicolor/index.theme"),
                   "[Icon Theme]\nDirectories=64x64/apps\n[64x64/apps]\nSize=64\nType=Fixed\n");
    writeThemeFile(icons + QStringLiteral("/hicolor/64x64/apps/e.png"));
    writeThemeFile(pixmaps + QStringLiteral("/f.xpm"));

    const IconThemeSearch search{{icons}, {QStringLiteral("Mine")}, {pixmaps}};
    const struct {
        const char* name;
        int pixels;
        const char* found; // under the icons folder, else under the pixmaps one
    } cases[] = {
        {"a", 32, "Mine/32x32/apps/a.png"},     // a fixed size met
        {"a", 47, "Mine/48x48/apps/a.png"},     // within the default threshold of two
        {"a", 64, "Mine/48x48/apps/a.png"},     // the nearest in the theme
        {"b", 64, "Mine/32x32/apps/b.png"},     // the theme's own before its parent's
        {"c", 100, "Mine/scalable/apps/c.svg"}, // a drawing for any size in range
        {"d", 64, "Parent/16x16/apps/d.png"},   // inherited
        {"e", 64, "hicolor/64x64/apps/e.png"},  // hicolor, last of the themes
        {"f", 64, "f.xpm"},                     // no theme's: the pixmaps
        {"g", 64, ""},
        {"../Mine/32x32/apps/a", 32, ""}, // a name is never a path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString found = QString::fromLatin1(c.found);
        const QString expected = found.isEmpty()        ? QString()
                                 : found.contains(u'/') ? icons + u'/' + found
                                                        : pixmaps + u'/' + found;
        EXPECT_EQ(findThemeIconFile(search, QString::fromLatin1(c.name), c.pixels), expected);
    }
}

} // namespace
