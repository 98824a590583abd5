/*
 * Checks how a launch line is split into a program and its arguments, with field codes filled in
 * from a context of icon, name and file path. A table pairs lines with the expected arguments, or
 * with none where the whole line must be refused. Two further tests cover a context without an
 * icon and a very long line.
 */
#include "tiles/ExecLine.h"

#include <gtest/gtest.h>

namespace {

TEST(ExecLine, splitsAndExpandsAsTheDesktopEntryRulesSay) {
    // The three values stand behind %i, %c and %k, in that order. The name has a blank in it,
    // which shows that a filled-in value isn't split again.
    const ExecContext context{QStringLiteral("org.example.Mail"), QStringLiteral("Mail Client"),
                              QStringLiteral("/apps/mail.desktop")};
    struct Case {
        const char* exec;
        std::vector<const char*> expected; // empty: refused
    };
    const Case cases[] = {
        {"xclock", {"xclock"}},
        {"  xclock   -digital\t-update 1 ", {"xclock", "-digital", "-update", "1"}},
        // Files and addresses give nothing on a plain launch.
        {"gedit %U", {"gedit"}},
        {"gedit %F --new-window", {"gedit", "--new-window"}},
        {"viewer %f", {"viewer"}},
        {"viewer --file=%u", {"viewer", "--file="}},
        {"app %i", {"app", "--icon", "org.example.Mail"}},
        {"app %c", {"app", "Mail Client"}},
        {"app --title=%c", {"app", "--title=Mail Client"}},
        {"app %k", {"app", "/apps/mail.desktop"}},
        {"app 100%%", {"app", "100%"}},
        {"app \"100%%\"", {"app", "100%"}},
        {"app %d %D %n %N %v %m", {"app"}},
        // Quotes keep blanks; inside them \" \` \$ \\ are escapes.
        {"sh-less \"two words\" x", {"sh-less", "two words", "x"}},
        {R"(app "say \"hi\"" "\$HOME" "\`id\`" "a\\b")",
         {"app", "say \"hi\"", "$HOME", "`id`", "a\\b"}},
        {"app \"\"", {"app", ""}},
        {"\"/opt/My App/run\" --x", {"/opt/My App/run", "--x"}},
        // Nothing of a shell: these reach the program as text.
        {"app $HOME `id` ; rm -rf ~ | tee",
         {"app", "$HOME", "`id`", ";", "rm", "-rf", "~", "|", "tee"}},
        // Refused: a quote left open, codes inside quotes, unknown or lone
        // codes, list codes inside a word, nothing to run.
        {"app \"open", {}},
        {"app \"%f\"", {}},
        {"app \"%U\"", {}},
        {"app %x", {}},
        {"app %", {}},
        {"app --files=%F", {}},
        {"app x%i", {}},
        {"app %U%F", {}},
        {"", {}},
        {"   \t ", {}},
        {"%U", {}},
        {"\"\" arg", {}},
    };
    for (const Case& c : cases) {
        const auto split = splitExec(QString::fromUtf8(c.exec), context);
        // An empty expected list stands for refusal, so the result must hold no value. A line
        // giving one empty argument is different: app "" still expects two entries.
        if (c.expected.empty()) {
            EXPECT_FALSE(split.has_value()) << c.exec;
            continue;
        }
        QStringList expected;
        for (const char* argument : c.expected)
            expected << QString::fromUtf8(argument);
        // Stops the test before the result is read, as an unset optional must not be dereferenced.
        ASSERT_TRUE(split.has_value()) << c.exec;
        EXPECT_EQ(*split, expected) << c.exec;
    }
}

TEST(ExecLine, anEmptyIconGivesNoIconArguments) {
    // With an empty icon, %i vanishes altogether: neither --icon nor an empty argument is left
    // behind.
    EXPECT_EQ(splitExec(QStringLiteral("app %i x"), {}), QStringList({"app", "x"}));
}

TEST(ExecLine, aHugeLineSplitsWithoutTrouble) {
    // The program and 200000 single letters make 200001 arguments from 400003 characters.
    const QString exec = QStringLiteral("app") + QStringLiteral(" a").repeated(200000);
    const auto split = splitExec(exec, {});
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->size(), 200001);
}

} // namespace
