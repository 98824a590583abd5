/*
 * Checks how command-line arguments become a request, a list of absolute paths, a help flag or an
 * error. The first test runs a table of argument lists through LaunchArguments::read and compares
 * each field of the result. The second covers the separate search for help in the raw argument
 * array, and the usage text.
 */
#include "app/LaunchArguments.h"

#include <gtest/gtest.h>

namespace {

using Asked = LaunchArguments::Kind;

TEST(LaunchArguments, readsFilesOptionsAndMistakes) {
    struct Row {
        const char* what;
        QStringList arguments;
        Asked request;
        // Tells "--toggle" from a plain start: both ask for Toggle, but just the first names an
        // option.
        bool named;
        QStringList paths;
        bool help;
        // Compared as present or absent; the wording of the message is free to change.
        bool error;
    } const rows[] = {
        {"a plain start toggles", {}, Asked::Toggle, false, {}, false, false},
        {"files, relative ones from the working folder",
         {QStringLiteral("a.quillomar"), QStringLiteral("/b/../c.quillomarpreset")},
         Asked::Files,
         false,
         {QStringLiteral("/home/u/a.quillomar"), QStringLiteral("/c.quillomarpreset")},
         false,
         false},
        {"--toggle", {QStringLiteral("--toggle")}, Asked::Toggle, true, {}, false, false},
        {"--show", {QStringLiteral("--show")}, Asked::Show, true, {}, false, false},
        {"--hide", {QStringLiteral("--hide")}, Asked::Hide, true, {}, false, false},
        {"the same option twice",
         {QStringLiteral("--hide"), QStringLiteral("--hide")},
         Asked::Hide,
         true,
         {},
         false,
         false},
        {"two different options",
         {QStringLiteral("--show"), QStringLiteral("--hide")},
         Asked::Hide,
         true,
         {},
         false,
         true},
        {"an option with files",
         {QStringLiteral("--show"), QStringLiteral("/r.quillomar")},
         Asked::Show,
         true,
         {QStringLiteral("/r.quillomar")},
         false,
         true},
        {"an unknown option",
         {QStringLiteral("--frobnicate")},
         Asked::Toggle,
         false,
         {},
         false,
         true},
        {"a file named like an option after --",
         {QStringLiteral("--"), QStringLiteral("--show")},
         Asked::Files,
         false,
         {QStringLiteral("/home/u/--show")},
         false,
         false},
        {"a lone dash is a file",
         {QStringLiteral("-")},
         Asked::Files,
         false,
         {QStringLiteral("/home/u/-")},
         false,
         false},
        {"help", {QStringLiteral("-h")}, Asked::Toggle, false, {}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Relative names are joined to the folder passed here and the paths tidied: "a.quillomar"
        // gives "/home/u/a.quillomar", and "/b/../c.quillomarpreset" gives "/c.quillomarpreset".
        const LaunchArguments read =
            LaunchArguments::read(row.arguments, QStringLiteral("/home/u"));
        // The other fields are compared for mistaken input too. After "--show --hide" the request
        // is Hide, the later one, with the error set; "--show" with a file keeps both Show and the
        // path.
        EXPECT_EQ(read.request, row.request);
        EXPECT_EQ(read.named, row.named);
        EXPECT_EQ(read.paths, row.paths);
        EXPECT_EQ(read.help, row.help);
        EXPECT_EQ(!read.error.isEmpty(), row.error) << read.error.toStdString();
    }
}

TEST(LaunchArguments, helpIsFoundBeforeAnythingElseAndNamesEveryOption) {
    // Unlike the lists given to read, these arrays begin with the program's name, which the count
    // includes.
    const char* withHelp[] = {"quillomar", "/a.quillomar", "--help"};
    const char* afterEnd[] = {"quillomar", "--", "--help"};
    const char* none[] = {"quillomar", "--toggle"};
    EXPECT_TRUE(LaunchArguments::asksForHelp(3, withHelp));
    // After "--" an argument is a file name, even when it reads "--help".
    EXPECT_FALSE(LaunchArguments::asksForHelp(3, afterEnd));
    EXPECT_FALSE(LaunchArguments::asksForHelp(2, none));
    for (const char* option : {"--toggle", "--show", "--hide", "--help", "FILE"})
        EXPECT_TRUE(LaunchArguments::usage().contains(QLatin1String(option))) << option;
}

} // namespace
