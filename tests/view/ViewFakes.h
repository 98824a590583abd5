#pragma once

#include "view/ContextActions.h"
#include "view/SwitcherHost.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <utility>
#include <vector>

namespace test {

// A displayed row of `items` plain tiles. A stored row (with a custom index)
// gets an add tile.
inline SwitcherRow makeRow(int items, std::optional<int> customIndex = 0,
                           const QString& name = QStringLiteral("Row")) {
    std::vector<SwitcherItem> tiles;
    tiles.reserve(size_t(items));
    for (int i = 0; i < items; ++i)
        tiles.push_back(SwitcherItem{.name = QStringLiteral("Tile %1").arg(i)});
    return SwitcherRow(name, std::move(tiles), customIndex);
}

// A displayed row of tiles pinned to `entries`, each named after its entry's
// last part.
inline SwitcherRow pinnedRow(const QString& name, const QStringList& entries,
                             std::optional<int> customIndex) {
    std::vector<SwitcherItem> tiles;
    for (const QString& entry : entries)
        tiles.push_back(SwitcherItem{.name = entry.section(u'/', -1), .pinnedPath = entry});
    return SwitcherRow(name, std::move(tiles), customIndex);
}

// Rows stacked one per line, each `height` tall, from y 14.
inline void stack(std::vector<SwitcherRow>& rows, double height = 150) {
    double top = 14;
    int line = 0;
    for (SwitcherRow& r : rows) {
        r.line = line++;
        r.top = top;
        r.height = height;
        top += height;
    }
}

// An input method's event: `commit` replaces `replaceLength` units from
// `replaceFrom`, then `preedit` is the composing text.
inline void sendInput(QWidget& to, const QString& preedit, const QString& commit,
                      int replaceFrom = 0, int replaceLength = 0) {
    QInputMethodEvent e(preedit, {});
    e.setCommitString(commit, replaceFrom, replaceLength);
    QApplication::sendEvent(&to, &e);
}

// A rows-view host that records what the view asks of it.
class RecordingHost : public QObject, public SwitcherHost {
public:
    std::vector<SwitcherRow> rows;
    ViewMetrics metrics;
    TileRef selected;
    bool searching = false;
    bool allowCombine = false;
    bool allowBeside = false;
    std::vector<std::pair<int, int>> moves;
    QStringList matching; // names of the tiles that match while searching
    bool badges = false;
    bool runningDots = false;
    std::optional<int> panelRow;

    const std::vector<SwitcherRow>& currentRows() const override { return rows; }
    ViewMetrics viewMetrics() const override { return metrics; }
    TileRef selection() const override { return selected; }
    bool isSearching() const override { return searching; }
    void move(int dx, int dy) override { moves.emplace_back(dx, dy); }
    bool canCombineRows(int, int) const override { return allowCombine; }
    bool canPlaceRowBeside(int, int) const override { return allowBeside; }
    bool matches(const SwitcherItem& item) const override { return matching.contains(item.name); }
    bool showsBadges() const override { return badges; }
    bool drawsRunningDots() const override { return runningDots; }
    std::optional<int> colorPanelRow() const override { return panelRow; }

    // Every operation the view ended a gesture or menu item in, in order.
    QStringList calls;
    // What the menus set while they are open, in order.
    std::vector<bool> showingMenu;
    bool built = true;
    std::optional<QString> side;
    bool staysOpen = false;
    void perform(const ViewCommand& command) override { calls << command.describe(); }
    bool canPerform(ViewCommand::Op) const override { return built; }
    // Every menu choice, as "colorChosen([1, \"Red\"]) on 1" (the index the
    // chosen row stood at; "on none" without a row).
    QStringList choices;
    void chooseAction(const QString& action, const QVariant& value,
                      const std::optional<RowIdentity>& row) override {
        choices << QStringLiteral("%1(%2) on %3")
                       .arg(action, contextActions::describe(value),
                            row ? QString::number(row->index) : QStringLiteral("none"));
    }
    bool canChoose(const QString&) const override { return built; }
    void setShowingMenu(bool showing) override { showingMenu.push_back(showing); }
    std::optional<QString> sidebarSide() const override { return side; }
    bool sidebarStaysOpen() const override { return staysOpen; }
    // The search field's keys, as "type a", "back", "forward", "caret -1 word
    // edge extend", "recall up", "return", "web".
    QStringList searchKeys;
    bool recalls = false; // whether the history takes Up and Down
    void typeSearch(const QString& t) override { searchKeys << "type " + t; }
    void deleteSearchCharacter() override { searchKeys << "back"; }
    void deleteSearchCharacterForward() override { searchKeys << "forward"; }
    void moveSearchCaret(int d, bool word, bool edge, bool extend) override {
        searchKeys << QStringLiteral("caret %1%2%3%4")
                          .arg(d)
                          .arg(word ? " word" : "")
                          .arg(edge ? " edge" : "")
                          .arg(extend ? " extend" : "");
    }
    bool recallSearch(bool older) override {
        searchKeys << (older ? "recall up" : "recall down");
        return recalls;
    }
    void returnPressed() override { searchKeys << "return"; }
    void searchWebForTyped() override { searchKeys << "web"; }
};

} // namespace test

#include <QRectF>
#include <ostream>

inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const TileWindow& w, std::ostream* os) {
    *os << "(" << w.first << ", " << w.end << ", " << (w.showsPlus ? "plus" : "no plus") << ")";
}
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
