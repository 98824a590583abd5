#pragma once

#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "controller/Readings.h"
#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "tiles/LaunchGroups.h"

#include <QFileInfo>
#include <QLabel>
#include <QObject>
#include <QWidget>
#include <gtest/gtest.h>

namespace test {

// The rest of the program as the search field and commands part sees it,
// without a controller: each operation is written down in `calls` as its name
// and arguments ("hideRow 2"), the panel never comes up, and the displayed
// and stored rows are plain lists. The search bar's widgets are none until a
// test gives some.
struct FakeCommandsNeeds : CommandsNeeds, PanelShowing, RowStore {
    QObject context;
    QStringList calls;
    std::vector<SwitcherRow> rows;
    std::vector<CustomTab> stored;
    std::vector<Workspace> spaces;
    AssistantState assistant;
    std::pair<int, int> selected{-1, -1};
    bool showing = false;
    int runningPosition = 0;
    QLabel* label = nullptr;
    QWidget* caret = nullptr;
    QLabel* count = nullptr;
    // The look-up asked for last and not stopped since, and the word it puts
    // on the status line while it runs.
    std::optional<std::pair<QString, FindKind>> lookedUp;
    std::optional<QString> lookUpWord;
    // The running applications, found by their bundle's path.
    std::vector<platform::RunningApplication> running;
    // A hand-off to another application is under way.
    bool handing = false;
    // The file look-up: whether one runs, and what the last one found.
    bool lookUpRunning = false;
    struct LookUpResults {
        QString name;
        FindKind kind = FindKind::any;
        QStringList paths;
    };
    std::optional<LookUpResults> lookUpResults;

    static QString shown(int v) { return QString::number(v); }
    static QString shown(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    static QString shown(const QString& v) { return u'"' + v + u'"'; }
    static QString shown(std::optional<int> v) { return v ? shown(*v) : QStringLiteral("none"); }
    void note(const QString& name, const QStringList& args = {}) {
        calls << (args.isEmpty() ? name : name + u' ' + args.join(u' '));
    }

    QObject* owner() override { return &context; }

    bool panelShowing() const override { return showing; }
    void showPanel() override { note(QStringLiteral("showPanel")); }
    void putPanelAway() override { note(QStringLiteral("putPanelAway")); }
    void stepPanelAside() override { note(QStringLiteral("stepPanelAside")); }
    void bringProgramForward() override { note(QStringLiteral("bringProgramForward")); }
    void rebuildRows() override { note(QStringLiteral("rebuildRows")); }
    void relayoutPanel() override { note(QStringLiteral("relayoutPanel")); }
    void layoutFooter() override { note(QStringLiteral("layoutFooter")); }
    void openSearchBar() override { note(QStringLiteral("openSearchBar")); }
    void clearSearch(bool keepOpen) override {
        note(QStringLiteral("clearSearch"), {shown(keepOpen)});
    }

    QLabel* searchLabel() const override { return label; }
    QWidget* searchCaretView() const override { return caret; }
    QLabel* searchCountLabel() const override { return count; }

    const std::vector<SwitcherRow>& shownRows() const override { return rows; }
    bool showsFoundRow() const override { return false; }
    QSet<QString> foundRowPaths() const override { return {}; }
    std::pair<int, int> selection() const override { return selected; }
    void selectMatch(int row, int col) override {
        selected = {row, col};
        note(QStringLiteral("selectMatch"), {shown(row), shown(col)});
    }
    void selectFirstTile(int row) override {
        selected = {row, 0};
        note(QStringLiteral("selectFirstTile"), {shown(row)});
    }
    void openSelected() override { note(QStringLiteral("openSelected")); }

    const std::vector<CustomTab>& storedRows() const override { return stored; }
    std::vector<CustomTab>& rowsToChange() override { return stored; }
    int runningRowPosition() const override { return runningPosition; }
    void setRunningRowPosition(int position) override { runningPosition = position; }
    void rememberRowEdit(const QString& what) override {
        note(QStringLiteral("rememberRowEdit"), {shown(what)});
    }
    void storeRows() override { note(QStringLiteral("storeRows")); }
    QString newPairID() override { return QStringLiteral("PAIR"); }
    void hideRow(int customIndex) override {
        note(QStringLiteral("hideRow"), {shown(customIndex)});
    }
    void showRow(std::optional<int> customIndex) override {
        note(QStringLiteral("showRow"), {shown(customIndex)});
    }
    void setRowShrunk(bool shrunk, std::optional<int> customIndex) override {
        note(QStringLiteral("setRowShrunk"), {shown(shrunk), shown(customIndex)});
    }
    const std::vector<Workspace>& workspaces() const override { return spaces; }
    void switchWorkspace(const QString& id) override {
        note(QStringLiteral("switchWorkspace"), {shown(id)});
    }

    std::optional<platform::RunningApplication>
    runningApplication(const QString& path) const override {
        for (const platform::RunningApplication& app : running)
            if (app.bundlePath == path)
                return app;
        return std::nullopt;
    }
    void bringForward(const platform::RunningApplication& app) override {
        note(QStringLiteral("bringForward"), {shown(int(app.pid))});
    }
    void handOff(qint64 pid) override { note(QStringLiteral("handOff"), {shown(int(pid))}); }
    bool handingOff() const override { return handing; }
    void recordUse(const QString& path) override {
        note(QStringLiteral("recordUse"), {shown(path)});
    }
    void openLaunchGroup(const QString& entry) override {
        note(QStringLiteral("openLaunchGroup"), {shown(entry)});
    }
    // The file's name without its extension, as an application's tile shows it.
    QString shortName(const QString& path) const override {
        return QFileInfo(path).completeBaseName();
    }
    // The group's paths, read as the launch groups are.
    std::optional<QStringList> groupMembers(const QString& entry) const override {
        const auto group = tiles::decodeGroup(entry);
        return group ? std::optional(group->paths) : std::nullopt;
    }

    void lookUp(const QString& name, FindKind kind) override {
        note(QStringLiteral("lookUp"), {shown(name)});
        lookedUp = {name, kind};
    }
    void lookUpAndOpen(const QString& name, FindKind) override {
        note(QStringLiteral("lookUpAndOpen"), {shown(name)});
    }
    void stopLookUp() override {
        note(QStringLiteral("stopLookUp"));
        lookedUp.reset();
    }
    std::optional<QString> lookUpStatus() const override {
        return lookedUp ? lookUpWord : std::nullopt;
    }
    bool lookingUp() const override { return lookUpRunning; }
    std::optional<QStringList> foundFor(const QString& name, FindKind kind) const override {
        if (lookUpResults && lookUpResults->name == name && lookUpResults->kind == kind)
            return lookUpResults->paths;
        return std::nullopt;
    }
    FileFinder fileFinder() override {
        return [](const QStringList& names, const std::shared_ptr<SearchToken>&) {
            return std::vector<QStringList>(size_t(names.size()));
        };
    }

    AssistantState& assistantState() override { return assistant; }
    const AssistantState& assistantState() const override { return assistant; }
    void askAssistant(const QString& text) override {
        note(QStringLiteral("askAssistant"), {shown(text)});
    }
    void openWriter(const QString& text) override {
        note(QStringLiteral("openWriter"), {shown(text)});
    }
};

// The part built alone on the fake, both on one object as the controller
// joins them: the tests reach the part's operations and the fake's lists
// alike.
struct FakeCommands : FakeCommandsNeeds, CommandsPart {
    FakeCommands()
        : CommandsPart(static_cast<FakeCommandsNeeds&>(*this),
                       static_cast<FakeCommandsNeeds&>(*this),
                       static_cast<FakeCommandsNeeds&>(*this), platform::services::current()) {
        searchReaders() = standardReadings(*this);
    }
    // Tests derive from it and hold it by its own type.
    virtual ~FakeCommands() = default;
    using CommandsPart::foundRowPaths;
};

} // namespace test
