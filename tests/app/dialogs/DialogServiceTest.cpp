/*
 * Checks what askForName() asks of a dialog service and what it makes of the answer, with no
 * window opened. DialogRecorder overrides runWithCursor(), which askForName() calls: it keeps the
 * request and answers with a button and a text fixed in advance. One test reads the request back,
 * the other runs through a table of answers.
 */
#include "platform/DialogService.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Answers every prompt with a fixed button and text, and keeps what it was asked.
class DialogRecorder final : public platform::DialogService {
public:
    DialogRecorder(int button, QString typed) : m_button(button), m_typed(std::move(typed)) {}

    void simpleAlert(const QString&, const QString&) override {}
    int runWithCursor(const platform::AlertSpec& alert, QString& fieldText,
                      QSizeF fieldSize) override {
        this->alert = alert;
        // Taken before fieldText is overwritten below: the same reference brings the old name in
        // and carries the typed one out.
        initial = fieldText;
        size = fieldSize;
        fieldText = m_typed;
        return m_button;
    }
    int runAlert(const platform::AlertSpec&) override { return 0; }
    int runJugglerAlert(const QString&, const QString&, const QStringList&) override { return 0; }

    platform::AlertSpec alert;
    QString initial;
    QSizeF size;

private:
    int m_button;
    QString m_typed;
};

TEST(AskForName, DescribesAOneLinePromptWithOKAndCancel) {
    DialogRecorder recorder(1000, QStringLiteral("Work"));
    ASSERT_EQ(recorder.askForName(QStringLiteral("Rename Row"), QStringLiteral("Games")),
              QStringLiteral("Work"));
    EXPECT_EQ(recorder.alert.message, QStringLiteral("Rename Row"));
    EXPECT_TRUE(recorder.alert.informativeText.isEmpty());
    EXPECT_EQ(recorder.alert.buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(recorder.initial, QStringLiteral("Games"));
    EXPECT_EQ(recorder.size, QSizeF(240, 24));
}

struct AnswerCase {
    const char* name;
    int button;
    QString typed;
    std::optional<QString> result;
};

class AskForNameAnswer : public ::testing::TestWithParam<AnswerCase> {};

// Here 1000 is OK, 1001 is Cancel and 0 is no button. The text counts for 1000 alone, and one that
// trims down to nothing gives the same empty result as Cancel.
TEST_P(AskForNameAnswer, IsTheTrimmedTextOfOKOnly) {
    const AnswerCase& c = GetParam();
    DialogRecorder recorder(c.button, c.typed);
    EXPECT_EQ(recorder.askForName(QStringLiteral("Name"), QStringLiteral("Old")), c.result);
}

// Trimming also takes blanks such as U+00A0 and U+2003 off the ends, but leaves a line break
// between letters alone.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, AskForNameAnswer,
    ::testing::Values(
        AnswerCase{"ok", 1000, "Tools", QStringLiteral("Tools")},
        AnswerCase{"blanksAndBreaks", 1000, "\n\t Two words \r\n", QStringLiteral("Two words")},
        AnswerCase{"noBreakSpaces", 1000, QStringLiteral("\u00a0Box\u2003"), QStringLiteral("Box")},
        AnswerCase{"innerBreakKept", 1000, "a\nb", QStringLiteral("a\nb")},
        AnswerCase{"onlyBlanks", 1000, " \t\n ", std::nullopt},
        AnswerCase{"empty", 1000, "", std::nullopt},
        AnswerCase{"cancel", 1001, "Tools", std::nullopt},
        AnswerCase{"noButton", 0, "Tools", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
