// Plans from outside: typed or spoken text read as a row-visibility command,
// and plans as a model may give them (any action, counts at their limits,
// names of any UTF-16 units), carried out on the real controller over rows
// with hostile names. Beyond "no crash, no sanitizer report": a visibility
// plan targets a stored row's name, or every row only to show or expand; after
// a plan every stored row is well formed (a name that entered from the plan is
// non-empty, trimmed, without controls, line breaks or lone surrogates), no
// more than 20 rows were added, and the running-apps row stays within the rows.
#include "app/ProgramServices.h"
#include "app/StartupPart.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "panel/PanelPart.h"
#include "platform/Beep.h"
#include "platform/TextRules.h"
#include "support/Fuzz.h"

#include <QApplication>
#include <QSet>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Members are built in the order declared, and that order matters: QApplication keeps references
// to argc and argv, so they come before it and must outlive it, and the controller comes last,
// once the application and the services stand.
struct World {
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    ProgramServices services{ProgramServices::Settings::memoryOnly};
    platform::ServicesGuard installed{services.record()};
    QuillomarController c;

    World() {
        AppLanguage::setRunLanguage(QStringLiteral("en"));
        platform::setBeeper([] {});
        c.panel().buildPanel();
    }
};

// Built at the first call and deliberately not deleted, so no Qt object is torn down while the
// process exits.
World& world() {
    static World* w = new World;
    return *w;
}

// Nine rows that are hard to tell apart or to show: two names differing only in case, a blank one,
// half a surrogate pair, a line break, an empty one. Built once; the caller assigns a copy, so a
// plan cannot change this list.
const std::vector<CustomTab>& storedRows() {
    static const std::vector<CustomTab> rows = [] {
        std::vector<CustomTab> out;
        for (const QString& name :
             {QStringLiteral("Mail"), QStringLiteral("mail"), QStringLiteral("Work*"),
              QStringLiteral("بريد"), QStringLiteral(" \t "), QString(QChar(0xDC00)),
              QStringLiteral("New Row"), QStringLiteral("a\nb"), QString()}) {
            CustomTab tab{.name = name, .paths = {}};
            // Of these names just "mail" starts with a small m, so one row is hidden, and below
            // just "Work*" is shrunk: showing and expanding have something to undo.
            if (name.startsWith(u'm'))
                tab.hidden = true;
            if (name.startsWith(u'W'))
                tab.shrunk = true;
            out.push_back(tab);
        }
        return out;
    }();
    return rows;
}

// maxUnits limits the pieces, not the length: a word counts as one piece, so 40 times "bring back
// " makes 440 characters.
QString anyText(FuzzedDataProvider& in, size_t maxUnits) {
    static const char16_t pieces[] = {u'a',   u' ',   u'\t',  u'\n',  u'*',   0x0000, 0x0085,
                                      0x0301, 0x200F, 0x0627, 0xD83D, 0xDC4D, 0x2028, 0x2029,
                                      u'.',   u'?',   0x00E9, 0x3000, 0x0007, 0xD800};
    static const char* words[] = {"hide ", "show ", "bring back ", "expand ", "the ", "my ",
                                  " row",  "all",   "everything",  "mail",    "work", "please "};
    QString out;
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, maxUnits);
    // Once the input is used up the provider returns the lowest value of a range, which would pad
    // the text with "a" up to n; the second test stops that.
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            out.append(QChar(pieces[in.ConsumeIntegralInRange<size_t>(0, std::size(pieces) - 1)]));
            break;
        case 1:
            out.append(QString::fromUtf8(
                words[in.ConsumeIntegralInRange<size_t>(0, std::size(words) - 1)]));
            break;
        default:
            out.append(QChar(in.ConsumeIntegral<char16_t>()));
        }
    }
    return out;
}

bool wellFormedName(const QString& name) {
    if (name.isEmpty() || name != text::trimmedBlanks(name))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar ch = name[i];
        // A whole pair is stepped over as one: 0xD83D 0xDC4D passes, while 0xD83D before an "a"
        // falls through to the surrogate test and fails.
        if (ch.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const auto category = ch.category();
        if (ch.isSurrogate() || category == QChar::Other_Control ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

} // namespace

// libFuzzer calls this once before the first input, so that input does not bear the cost of
// building the application and the panel.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using A = AIPlan::Action;
    if (size > 8192)
        return 0;
    FuzzedDataProvider in(data, size);
    QuillomarController& c = world().c;
    // One controller serves all inputs. Rows, running-apps position and undo snapshots are set
    // anew so that an earlier plan does not decide this result; other state that a plan changes
    // needs the same to keep a finding repeatable.
    c.startup().customTabs = storedRows();
    // The position may equal the number of rows: with nine rows it runs from 0 to 9, where 9 is
    // after the last.
    c.startup().runningPosition =
        in.ConsumeIntegralInRange<int>(0, int(c.startup().customTabs.size()));
    c.startup().undoSnapshots.clear();

    if (in.ConsumeBool()) {
        const QString text = anyText(in, 300);
        if (const auto plan = c.commands().rowVisibilityPlan(text)) {
            fuzz::check(CommandsPart::isRowVisibility(plan->action), "not a visibility plan");
            // Tested before the names, because this target is a marker and need not match a stored
            // row.
            if (plan->targetRow == CommandsPart::allRowsTarget) {
                fuzz::check(plan->action == A::showRow || plan->action == A::expandRow,
                            "every row hidden or shrunk at once");
            } else {
                // An exact comparison: the plan must carry the stored spelling, not the typed one,
                // since "Mail" and "mail" are two rows.
                const bool stored =
                    std::any_of(c.startup().customTabs.begin(), c.startup().customTabs.end(),
                                [&](const CustomTab& t) { return t.name == plan->targetRow; });
                fuzz::check(stored, "a target that names no stored row");
            }
            c.commands().carryOut(*plan);
        }
        return 0;
    }

    // Actions that neither open anything nor ask anything.
    static const A actions[] = {A::createRows, A::renameRow, A::deleteRow,      A::colorRow,
                                A::hideRow,    A::showRow,   A::shrinkRow,      A::expandRow,
                                A::rewrite,    A::unknown,   A::switchWorkspace};
    AIPlan plan;
    plan.action = actions[in.ConsumeIntegralInRange<size_t>(0, std::size(actions) - 1)];
    plan.rowCount = in.ConsumeIntegral<int>();
    plan.splitParts = in.ConsumeIntegral<int>();
    // Up to 25 names, so that a plan can ask for more rows than the 20 allowed below. rowCount may
    // be any int, negative ones included.
    const int names = in.ConsumeIntegralInRange<int>(0, 25);
    for (int i = 0; i < names; ++i)
        plan.rowNames << anyText(in, 40);
    plan.targetRow = anyText(in, 20);
    plan.newName = anyText(in, 40);
    plan.color = anyText(in, 12);
    plan.workspace = anyText(in, 12);

    // The stored names are noted first, as several of them, the empty one for instance, would fail
    // wellFormedName without the plan having done anything.
    QSet<QString> before;
    for (const CustomTab& t : c.startup().customTabs)
        before.insert(t.name);
    const size_t count = c.startup().customTabs.size();
    c.commands().carryOut(plan);
    fuzz::check(c.startup().customTabs.size() <= count + 20, "more than 20 rows added");
    // The 1 is added on the left because count - 1 would wrap around in size_t if count were 0.
    // From nine rows, eight to 29 may remain.
    fuzz::check(c.startup().customTabs.size() + 1 >= count, "more than one row removed");
    // Deleting a row with the position at 9 of 9 must bring it down to 8 or less.
    fuzz::check(c.startup().runningPosition >= 0 &&
                    size_t(c.startup().runningPosition) <= c.startup().customTabs.size(),
                "the running apps out of the rows");
    for (const CustomTab& t : c.startup().customTabs)
        fuzz::check(before.contains(t.name) || wellFormedName(t.name), "an ill-formed new name");
    return 0;
}
