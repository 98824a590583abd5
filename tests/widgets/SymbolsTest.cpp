#include "widgets/Symbols.h"

#include "support/TestEnvironment.h"
#include "view/MenuTicks.h"

#include <QColor>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// A small icon theme in the test's home holding the named icons, made the
// one in use for the test's length.
class IconTheme {
public:
    explicit IconTheme(const QStringList& icons)
        : m_paths(QIcon::themeSearchPaths()), m_name(QIcon::themeName()) {
        const QString root = test::env().home + QStringLiteral("/icons");
        const QString theme = root + QStringLiteral("/only");
        QDir().mkpath(theme + QStringLiteral("/16x16/apps"));
        test::writeFile(QStringLiteral("icons/only/index.theme"),
                        "[Icon Theme]\nName=only\nDirectories=16x16/apps\n\n"
                        "[16x16/apps]\nSize=16\nType=Fixed\n");
        for (const QString& icon : icons) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            picture.save(theme + QStringLiteral("/16x16/apps/") + icon + QStringLiteral(".png"));
        }
        QIcon::setThemeSearchPaths({root});
        QIcon::setThemeName(QStringLiteral("only"));
    }
    ~IconTheme() {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_name);
    }

private:
    QStringList m_paths;
    QString m_name;
};

} // namespace

// The settings button shows a gear: the theme's gear when it has one, else
// the program's own, never the crossed tools themes draw for the system
// preferences.
TEST(Symbols, theGearComesFromTheThemesGearOrIsDrawn) {
    {
        IconTheme theme({QStringLiteral("preferences-system")});
        const QIcon gear = symbolIcon(QStringLiteral("gearshape"));
        ASSERT_FALSE(gear.isNull());
        EXPECT_NE(gear.name(), QStringLiteral("preferences-system"));
        // Drawn: no red of the theme's picture anywhere.
        const QImage drawn = gear.pixmap(16, 16).toImage();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                ASSERT_NE(drawn.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
    }
    IconTheme theme({QStringLiteral("preferences-system"), QStringLiteral("emblem-system")});
    EXPECT_EQ(symbolIcon(QStringLiteral("gearshape")).name(), QStringLiteral("emblem-system"));
}

// On and off can be told apart in a menu: a checkable item with an icon
// loses the icon, made checkable before or after it joined the menu; a plain
// item keeps its icon.
TEST(MenuTicks, checkableItemsShowTheirTickInPlaceOfTheirIcon) {
    MenuTicks::install();
    QMenu menu;
    QPixmap picture(16, 16);
    picture.fill(Qt::blue);
    const QIcon icon(picture);
    QAction* later = menu.addAction(icon, QStringLiteral("Juggler Animation"));
    later->setCheckable(true);
    later->setChecked(true);
    auto* before = new QAction(icon, QStringLiteral("Glass"), &menu);
    before->setCheckable(true);
    menu.addAction(before);
    QAction* plain = menu.addAction(icon, QStringLiteral("Open"));
    EXPECT_TRUE(later->icon().isNull());
    EXPECT_TRUE(before->icon().isNull());
    EXPECT_FALSE(plain->icon().isNull());
}

// A submenu goes beside its parent on a side with room and never over the
// menus it was opened from: a third level that would open over the first
// opens on the other side of its parent.
TEST(MenuTicks, submenusOpenBesideTheirParentNeverOverTheMenusBehind) {
    const QRect screen(0, 0, 1600, 900);
    const QSize size(200, 300);
    const QRect top(1040, 400, 220, 400), appearance(820, 420, 220, 300);
    const struct {
        const char* what;
        QPoint at;
        QRect parent;
        QList<QRect> opened;
        QPoint expected;
    } cases[] = {
        {"free where it opens: kept", {1260, 400}, top, {top}, {1260, 400}},
        {"over the first menu: to the left of its parent",
         {1040, 430},
         appearance,
         {appearance, top},
         {620, 430}},
        {"low on the screen: lifted onto it",
         {1040, 800},
         appearance,
         {appearance, top},
         {620, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuTicks::besideParent(c.at, size, c.parent, c.opened, screen), c.expected)
            << c.what;
}
