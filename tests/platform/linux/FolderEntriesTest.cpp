// Looking into folders without following links: whether the Trash holds
// anything, and the entries the cloud folder's count walks.
#include "platform/FolderEntries.h"

#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace platform::files;

// Three answers are told apart: true for a folder with entries, false for an empty or missing one,
// nothing for a path that exists but is no folder.
TEST(FolderEntries, holdsEntriesTellsEmptyFromMissingFromUnreadable) {
    const QString root = test::env().home + QStringLiteral("/t");
    QDir().mkpath(root + QStringLiteral("/empty"));
    QDir().mkpath(root + QStringLiteral("/hidden"));
    test::writeFile(QStringLiteral("t/hidden/.only"), "x");
    test::writeFile(QStringLiteral("t/file"), "x");
    // Nothing is made at "gone", so the link dangles and must count as missing.
    QFile::link(root + QStringLiteral("/gone"), root + QStringLiteral("/dangling"));
    // The last case's empty name leaves only a slash after the root, which holds all the others.
    const struct {
        const char* name;
        std::optional<bool> holds;
    } cases[] = {{"empty", false},       {"hidden", true},    {"missing", false},
                 {"file", std::nullopt}, {"dangling", false}, {"", true}};
    for (const auto& test : cases)
        EXPECT_EQ(holdsEntries(root + u'/' + QString::fromLatin1(test.name)), test.holds)
            << test.name;
}

TEST(FolderEntries, entriesAreListedAsTheyStandWithTheirTimes) {
    const QString root = test::env().home + QStringLiteral("/t");
    // The clock is read in whole seconds and file times may lag behind it, so five seconds of
    // slack keep the comparison steady.
    const double before = double(QDateTime::currentSecsSinceEpoch()) - 5;
    test::writeFile(QStringLiteral("t/a.txt"), "x");
    test::writeFile(QStringLiteral("t/.hidden"), "x");
    QDir().mkpath(root + QStringLiteral("/folder"));
    QFile::link(root + QStringLiteral("/folder"), root + QStringLiteral("/link"));

    const auto all = folderEntries(root);
    ASSERT_TRUE(all);
    std::vector<std::pair<QString, bool>> seen;
    for (const FolderEntry& entry : *all) {
        seen.emplace_back(entry.name, entry.isDirectory);
        ASSERT_TRUE(entry.created) << entry.name.toStdString();
        EXPECT_GT(*entry.created, before);
    }
    // A folder is read in no fixed order, so the pairs are sorted before comparing. The link must
    // not pass for a directory, though its target is one.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::pair<QString, bool>>{
                        {".hidden", false}, {"a.txt", false}, {"folder", true}, {"link", false}}));

    const auto visible = folderEntries(root, {.skipHidden = true});
    ASSERT_TRUE(visible);
    // Left are a.txt, folder and link; only the dotted name drops out.
    EXPECT_EQ(visible->size(), 3u);
    EXPECT_EQ(folderEntries(root, {.limit = 2})->size(), 2u);
    // A plain file gives no list at all, which differs from an empty list.
    EXPECT_FALSE(folderEntries(root + QStringLiteral("/a.txt")));
}

} // namespace
