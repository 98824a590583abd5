#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditHelpers.h"
#include "rows/RowEditingPart.h"
#include "widgets/Symbols.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <algorithm>

namespace {

bool isStored(const QuillomarController& c, int i) {
    return i >= 0 && i < int(c.customTabs.size());
}

} // namespace

void RowEditingPart::renameRunningRow() {
    auto& c = ctl();
    if (const auto name =
            c.askForName(QStringLiteral("Rename row"), QuillomarController::runningRowName()))
        platform::SettingsStore::standard().set(runningNameKey, *name);
    c.show();
}

void RowEditingPart::renameRow(int customIndex) {
    auto& c = ctl();
    if (!isStored(c, customIndex))
        return;
    const QString old = c.customTabs[size_t(customIndex)].name;
    if (const auto name = c.askForName(QStringLiteral("Rename row"), old)) {
        // The rows may have changed while the question was up.
        if (const auto row = rowedits::findAgain(c.customTabs, customIndex, old)) {
            c.customTabs[size_t(*row)].name = *name;
            c.saveTabs();
        }
    }
    c.show();
}

void RowEditingPart::deleteRow(int customIndex) {
    auto& c = ctl();
    if (!isStored(c, customIndex))
        return;
    const QString name = c.customTabs[size_t(customIndex)].name;
    c.dismiss();
    c.bringToFront();
    const int answer =
        c.runAlert({filled(QStringLiteral("Remove the row “{0}”?"), {name}),
                    QStringLiteral("This only removes the row from the switcher. Your apps, "
                                   "folders and files on your Mac are not touched."),
                    {QStringLiteral("Remove"), QStringLiteral("Cancel")}});
    if (answer == platform::DialogService::firstButton) {
        if (const auto row = rowedits::findAgain(c.customTabs, customIndex, name)) {
            c.rememberForUndo(QStringLiteral("Remove Row"));
            c.customTabs.erase(c.customTabs.begin() + *row);
            if (*row < c.runningPosition)
                --c.runningPosition;
            c.runningPosition = std::min(c.runningPosition, int(c.customTabs.size()));
            c.saveTabs();
        }
    }
    c.show();
}

void RowEditingPart::hideRow(int customIndex) {
    auto& c = ctl();
    if (!isStored(c, customIndex) || c.customTabs[size_t(customIndex)].hidden.value_or(false))
        return;
    c.rememberForUndo(QStringLiteral("Hide Row"));
    c.customTabs[size_t(customIndex)].hidden = true;
    c.saveTabs();
    c.reloadEdited();
}

void RowEditingPart::showRow(std::optional<int> customIndex) {
    auto& c = ctl();
    std::vector<size_t> targets;
    for (size_t i = 0; i < c.customTabs.size(); ++i) {
        if (c.customTabs[i].hidden.value_or(false) && (!customIndex || *customIndex == int(i)))
            targets.push_back(i);
    }
    if (targets.empty())
        return;
    c.rememberForUndo(targets.size() == 1 ? QStringLiteral("Show Row")
                                          : QStringLiteral("Show All Rows"));
    for (size_t i : targets)
        c.customTabs[i].hidden.reset();
    c.saveTabs();
    c.reloadEdited();
}

void RowEditingPart::setRowShrunk(bool shrunk, std::optional<int> customIndex) {
    auto& c = ctl();
    std::vector<size_t> candidates;
    if (!customIndex) {
        for (size_t i = 0; i < c.customTabs.size(); ++i) {
            if (c.customTabs[i].shrunk.value_or(false))
                candidates.push_back(i);
        }
    } else {
        if (!isStored(c, *customIndex))
            return;
        const auto& pid = c.customTabs[size_t(*customIndex)].pairID;
        if (pid) {
            // The whole line, hidden parts included.
            for (size_t i = 0; i < c.customTabs.size(); ++i) {
                if (c.customTabs[i].pairID == pid)
                    candidates.push_back(i);
            }
        } else {
            candidates.push_back(size_t(*customIndex));
        }
    }
    std::vector<size_t> targets;
    for (size_t i : candidates) {
        if (c.customTabs[i].shrunk.value_or(false) != shrunk)
            targets.push_back(i);
    }
    if (targets.empty())
        return;
    c.rememberForUndo(shrunk        ? QStringLiteral("Shrink Row")
                      : customIndex ? QStringLiteral("Expand Row")
                                    : QStringLiteral("Expand All Rows"));
    for (size_t i : targets) {
        if (shrunk)
            c.customTabs[i].shrunk = true;
        else
            c.customTabs[i].shrunk.reset();
    }
    c.saveTabs();
    c.reloadEdited();
}

void RowEditingPart::setRunningShrunk(bool shrunk) {
    if (ctl().runningRowShrunk() == shrunk)
        return;
    platform::SettingsStore::standard().set(QuillomarController::runningShrunkKey, shrunk);
    ctl().reloadEdited();
}

std::vector<RowEditingPart::HiddenRow> RowEditingPart::hiddenRows() const {
    std::vector<HiddenRow> out;
    const auto& tabs = ctl().customTabs;
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i].hidden.value_or(false))
            out.push_back({int(i), tabs[i].name, tabs[i].color});
    }
    return out;
}

void RowEditingPart::showRowChosen(const QVariant& data) {
    auto& c = ctl();
    // Which row, by its index and name: showing the panel first may replace
    // the rows, and then the index alone could name another row. An index
    // that names no row shows nothing.
    std::optional<std::pair<int, QString>> chosen;
    const int type = data.metaType().id();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong) {
        bool fits = false;
        const qlonglong index = data.toLongLong(&fits);
        chosen = std::pair(-1, QString());
        if (fits && index >= 0 && index < qlonglong(c.customTabs.size()))
            chosen = std::pair(int(index), c.customTabs[size_t(index)].name);
    }
    QPointer<QuillomarController> self(&c);
    platform::mainQueue(&c, [self, chosen] {
        if (!self)
            return;
        if (!self->isPanelVisible())
            self->show();
        if (!chosen) {
            self->showRow(std::nullopt);
            return;
        }
        if (chosen->first < 0)
            return;
        if (const auto row = rowedits::findAgain(self->customTabs, chosen->first, chosen->second))
            self->showRow(*row);
    });
}

void RowEditingPart::expandAllRowsChosen() {
    QPointer<QuillomarController> self(&ctl());
    platform::mainQueue(&ctl(), [self] {
        if (!self)
            return;
        if (!self->isPanelVisible())
            self->show();
        self->setRowShrunk(false, std::nullopt);
        self->setRunningShrunk(false);
    });
}

QMenu* RowEditingPart::makeShowRowMenu(QWidget* parent) {
    QuillomarController& c = ctl();
    auto* menu = new QMenu(L(QStringLiteral("Show Row")), parent);
    menu->setIcon(symbolIcon(QStringLiteral("eye")));
    const auto hidden = hiddenRows();
    if (hidden.empty()) {
        menu->addAction(L(QStringLiteral("No Hidden Rows")))->setEnabled(false);
    } else {
        const qreal ratio = parent ? parent->devicePixelRatioF() : 0;
        for (const HiddenRow& row : hidden) {
            QAction* item =
                menu->addAction(QIcon(RowColor::swatch(row.color, ratio)), LN(row.name));
            item->setData(row.index);
            QObject::connect(item, &QAction::triggered, &c,
                             [&c, item] { c.showRowChosen(item->data()); });
        }
        menu->addSeparator();
        QAction* all =
            menu->addAction(symbolIcon(QStringLiteral("eye")), L(QStringLiteral("Show All Rows")));
        QObject::connect(all, &QAction::triggered, &c, [&c] { c.showRowChosen(QVariant()); });
    }
    const bool anyShrunk =
        std::any_of(c.customTabs.begin(), c.customTabs.end(),
                    [](const CustomTab& t) { return t.shrunk.value_or(false); }) ||
        c.runningRowShrunk();
    if (anyShrunk) {
        menu->addSeparator();
        QAction* expand = menu->addAction(symbolIcon(QStringLiteral("rectangle.expand.vertical")),
                                          L(QStringLiteral("Expand All Shrunk Rows")));
        QObject::connect(expand, &QAction::triggered, &c, [&c] { c.expandAllRowsChosen(); });
    }
    return menu;
}
