#pragma once

#include "metrics/PanelMetrics.h"
#include "model/RunningAppsKeys.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "rows/FakeRowsNeeds.h"
#include "rows/RowEditingPart.h"
#include "support/TestEnvironment.h"

#include <QStringList>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace rows_test {

inline platform::SettingsStore& store() {
    return *test::env().settings;
}

// The pair id the cases give the rows that share a line.
inline const QString Pair = QStringLiteral("P");

// A stored row whose entries are web addresses named by `entries`
// ("a1" is https://a1.example).
inline CustomTab tab(const char* name, std::optional<QString> pair = std::nullopt,
                     QStringList entries = {}) {
    CustomTab t;
    t.name = QString::fromUtf8(name);
    for (const QString& e : entries)
        t.paths.append(e.startsWith(u'/') || e.contains(u':')
                           ? e
                           : QStringLiteral("https://%1.example").arg(e));
    t.pairID = std::move(pair);
    return t;
}

inline CustomTab hidden(CustomTab t) {
    t.hidden = true;
    return t;
}

inline CustomTab shrunk(CustomTab t) {
    t.shrunk = true;
    return t;
}

// The stored rows as "Name:pair[entries]", hidden rows in parentheses,
// shrunk ones with a trailing "_".
inline QString storedSummary(const std::vector<CustomTab>& tabs) {
    QStringList out;
    for (const CustomTab& t : tabs) {
        QString s = t.name;
        if (t.pairID)
            s += u':' + *t.pairID;
        QStringList entries;
        for (const QString& p : t.paths) {
            const QUrl url(p);
            entries << (url.scheme() == QLatin1String("https") ? url.host().section(u'.', 0, 0)
                                                               : QStringLiteral("sep"));
        }
        if (!entries.isEmpty())
            s += u'[' + entries.join(u',') + u']';
        if (t.shrunk.value_or(false))
            s += u'_';
        if (t.hidden.value_or(false))
            s = u'(' + s + u')';
        out << s;
    }
    return out.join(u' ');
}

// The displayed lines: parts joined by "+", lines by " ", the running-apps
// row as "*".
inline QString linesSummary(const std::vector<SwitcherRow>& rows) {
    QString out;
    int line = -1;
    for (const SwitcherRow& r : rows) {
        const QString name = r.isCustom() ? r.name : QStringLiteral("*");
        if (r.line != line && !out.isEmpty())
            out += u' ';
        else if (r.line == line)
            out += u'+';
        out += name;
        line = r.line;
    }
    return out;
}

// Rows every edit of `undoableEdits` changes: displayed as "* A+B C D E",
// with F and G hidden.
inline std::vector<CustomTab> undoableRows() {
    return {tab("A", Pair, {"a1"}), tab("B", Pair, {"b1"}), shrunk(tab("C")), tab("D"),
            tab("E", {}, {"e1"}),   hidden(tab("F")),       hidden(tab("G"))};
}

// The edits that are one undo step each, with the step's name. Removing a row
// asks first; it is to be answered Remove.
struct UndoableEdit {
    const char* what;
    std::function<void(RowEditingPart&)> edit;
    QString undoName;
};
inline std::vector<UndoableEdit> undoableEdits() {
    return {
        {"join", [](RowEditingPart& part) { part.joinSplitRow(1); }, "Join Into One Row"},
        {"join parts", [](RowEditingPart& part) { part.joinWithNeighbor(1); }, "Join Parts"},
        {"combine", [](RowEditingPart& part) { part.combineRow(4, 3); }, "Add Row to Row"},
        // The running-apps row placed beside a row that has a partner: after
        // the undo it must not stay in their line.
        {"place", [](RowEditingPart& part) { part.placeRowBeside(0, 1, true); },
         "Place Side by Side"},
        {"remove", [](RowEditingPart& part) { part.deleteRow(0); }, "Remove Row"},
        {"hide", [](RowEditingPart& part) { part.hideRow(2); }, "Hide Row"},
        {"show one", [](RowEditingPart& part) { part.showRow(5); }, "Show Row"},
        {"show all", [](RowEditingPart& part) { part.showRow(std::nullopt); }, "Show All Rows"},
        {"shrink", [](RowEditingPart& part) { part.setRowShrunk(true, 0); }, "Shrink Row"},
        {"expand", [](RowEditingPart& part) { part.setRowShrunk(false, 2); }, "Expand Row"},
        {"expand all", [](RowEditingPart& part) { part.setRowShrunk(false, std::nullopt); },
         "Expand All Rows"},
    };
}

// The row-editing part on fakes of its needs, whose rebuild forms the
// displayed lines as the panel does: the running-apps row's pair identifier
// and whether it is shrunk come from the settings, as they do there. Pair
// identifiers are fixed: N1, N2, … in the order they are asked for.
struct RowEditing : ::testing::Test {
    void SetUp() override {
        RowEditingPart::setPairIDSource([this] { return QStringLiteral("N%1").arg(++made); });
        needs.rebuild = [](FakeRowsNeeds& n) { rebuildLines(n); };
        needs.rebuildOnShow = true;
    }
    void TearDown() override { RowEditingPart::setPairIDSource({}); }
    static void rebuildLines(FakeRowsNeeds& n) {
        n.runningShrunk = PanelMetrics::runningShrunkPreference.value(store());
        n.rows = shownLines(n.stored, n.running,
                            RowEditingPart::runningPairID(platform::services::current()),
                            n.runningShrunk, n.wraps);
    }
    // Puts rows in force as loading does, and shows them.
    void start(std::vector<CustomTab> tabs, int position,
               std::optional<QVariant> runningPair = std::nullopt) {
        needs.running = runningapps::validPosition(position, tabs.size());
        needs.stored = std::move(tabs);
        if (runningPair)
            store().set(PanelMetrics::runningPairKey, *runningPair);
        rebuildLines(needs);
        needs.calls.clear();
        needs.undoPoints.clear();
    }
    // Goes back to the last undo point, as undoing does, and shows the rows.
    void undo() {
        ASSERT_FALSE(needs.undoPoints.empty());
        needs.stored = needs.undoPoints.back().rows;
        needs.running = needs.undoPoints.back().running;
        needs.undoPoints.pop_back();
        rebuildLines(needs);
    }
    std::optional<QVariant> runningPairSetting() const {
        return store().object(PanelMetrics::runningPairKey);
    }
    QString stored() const { return storedSummary(needs.stored); }
    QString lines() const { return linesSummary(needs.rows); }
    // How many times the stored rows were written.
    int writes() const { return int(needs.calls.count(QStringLiteral("storeRows"))); }

    int made = 0;
    FakeRowsNeeds needs;
    RowEditingPart part{needs, needs, needs, platform::services::current()};
};

} // namespace rows_test
