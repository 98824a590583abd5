// The search field driven by arbitrary input: typed, committed, composed and
// pasted text of any UTF-16 units (controls, lone surrogates, marks, right-to-
// left letters), deletes, caret moves with every flag, select all, clicks,
// double clicks and drags at any x, the history, and assignments from
// elsewhere, on the real controller with its panel built offscreen. Beyond
// "no crash, no sanitizer report", after every step the field keeps its
// invariants: the text is clean (no control characters, no lone surrogates)
// and within its limits; the caret is within the text and never stored at its
// end; a partial selection is a non-empty range inside the text and exists
// only without select-all; searching means a non-empty text.
#include "app/ProgramServices.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "panel/PanelPart.h"
#include "platform/Beep.h"
#include "platform/Pasteboard.h"
#include "platform/TextRules.h"
#include "support/Fuzz.h"

#include <QApplication>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

class MemoryPasteboard final : public platform::Pasteboard {
public:
    std::optional<QString> plainText() const override { return text; }
    void setPlainText(const QString& t) override { text = t; }
    std::optional<QString> text;
};

struct World {
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    ProgramServices services{ProgramServices::Settings::memoryOnly};
    platform::ServicesGuard installed{services.record()};
    MemoryPasteboard board;
    QuillomarController c;

    World() {
        AppLanguage::setRunLanguage(QStringLiteral("en"));
        platform::Pasteboard::setShared(&board);
        platform::setBeeper([] {});
        c.panel().buildPanel();
    }
};

World& world() {
    static World* w = new World;
    return *w;
}

} // namespace

// The panel and its fonts are made before the first input, whose time is
// bounded like any other's.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world();
    return 0;
}

namespace {

// Text of any UTF-16 units, with a bias towards the troublesome ones.
QString anyText(FuzzedDataProvider& in, size_t maxUnits) {
    static const char16_t pieces[] = {u'a',   u' ',   u'\t',  u'\n',  u'\r',  0x0000,
                                      0x0085, 0x009B, 0x0301, 0x200D, 0x200F, 0x05D0,
                                      0x0627, 0xD83D, 0xDC4D, 0xDC68, 0x2028, u'"',
                                      u',',   0x2019, 0xFFFD, 0x00E9, 0xD83C};
    QString out;
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, maxUnits);
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        if (in.ConsumeBool())
            out.append(QChar(pieces[in.ConsumeIntegralInRange<size_t>(0, std::size(pieces) - 1)]));
        else
            out.append(QChar(in.ConsumeIntegral<char16_t>()));
    }
    return out;
}

bool clean(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029)
            return false;
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= s.size() || !QChar::isLowSurrogate(s[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(u)) {
            return false;
        }
    }
    return true;
}

void checkField(const QuillomarController& c) {
    const QString& t = c.commands().searchText();
    const int count = int(text::graphemeCount(t));
    fuzz::check(clean(t), "the text holds a control character or a lone surrogate");
    fuzz::check(clean(c.commands().searchMarked), "the composing text is not clean");
    fuzz::check(count <= CommandsPart::searchTextLimit, "more than 1,000 characters");
    fuzz::check(t.size() <= CommandsPart::searchTextUnitLimit, "too many UTF-16 units");
    fuzz::check(!c.commands().searchCaret ||
                    (*c.commands().searchCaret >= 0 && *c.commands().searchCaret < count),
                "a stored caret outside the text or at its end");
    fuzz::check(c.commands().caretPosition() >= 0 && c.commands().caretPosition() <= count,
                "caretPosition outside");
    if (const auto sel = c.commands().partialSelection()) {
        fuzz::check(!c.commands().searchAllSelected, "a partial selection beside select-all");
        fuzz::check(0 <= sel->first && sel->first < sel->second && sel->second <= count,
                    "a partial selection outside the text or empty");
    }
    fuzz::check(c.isSearching() == !t.isEmpty(), "searching without a text");
    fuzz::check(!c.commands().historyIndex || *c.commands().historyIndex >= 0,
                "a negative history position");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    QuillomarController& c = w.c;
    c.panel().rows = {
        SwitcherRow(QStringLiteral("Row"),
                    {SwitcherItem{.name = QStringLiteral("Safari")},
                     SwitcherItem{.name = QStringLiteral("Café \u05e9\u05dc\u05d5\u05dd")},
                     SwitcherItem{.name = QString(), .isSeparator = true}},
                    0)};
    c.clearSearch(false);
    c.commands().searchMarked.clear();
    FuzzedDataProvider in(data, size);
    using Phase = CommandsPart::PanPhase;
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        const double x = in.ConsumeFloatingPointInRange<double>(-100, 1200);
        switch (in.ConsumeIntegralInRange(0, 19)) {
        case 0:
        case 1:
            c.typeSearch(anyText(in, 12));
            break;
        case 2:
            c.commitTyped(anyText(in, in.ConsumeBool() ? 12 : 3000));
            break;
        case 3:
            c.setMarkedSearchText(anyText(in, 12));
            break;
        case 4:
            c.deleteSearchCharacter();
            break;
        case 5:
            c.deleteSearchCharacterForward();
            break;
        case 6:
            c.moveSearchCaret(in.ConsumeBool() ? -1 : 1, in.ConsumeBool(), in.ConsumeBool(),
                              in.ConsumeBool());
            break;
        case 7:
            c.selectAllSearch();
            break;
        case 8:
            w.board.text = in.ConsumeBool() ? std::optional(anyText(in, 400)) : std::nullopt;
            c.pasteIntoSearch();
            break;
        case 9:
            c.copySearch();
            break;
        case 10:
            c.cutSearch();
            break;
        case 11:
            c.commands().searchBarClicked(QPointF(x, 20));
            break;
        case 12:
            c.commands().searchBarDoubleClicked(QPointF(x, 20));
            break;
        case 13:
            c.commands().searchBarDragged(
                Phase(in.ConsumeIntegralInRange(0, 3)), QPointF(x, 20),
                QPointF(in.ConsumeFloatingPointInRange<double>(-500, 500), 0));
            break;
        case 14:
            c.recallSearch(in.ConsumeBool());
            break;
        case 15:
            c.commands().rememberSearch(anyText(in, 30));
            break;
        case 16:
            c.commands().setSearchText(anyText(in, 40));
            c.commands().applySearch(false);
            break;
        case 17:
            c.findCommand();
            break;
        case 18:
            c.clearSearch(in.ConsumeBool());
            break;
        case 19:
            c.commands().moveBetweenMatches(in.ConsumeBool() ? 1 : -1);
            break;
        }
        checkField(c);
    }
    return 0;
}
