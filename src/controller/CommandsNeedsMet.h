/*
 * Declares everything the search field and commands may ask of the rest of the application, so
 * that they depend on the CommandsNeeds interface and not on the controller. The calls fall into
 * groups: panel and search widgets, selection, rows and workspaces, running applications,
 * look-ups, and the assistant. The implementation keeps no state beyond the controller reference,
 * so two calls in a row can give different answers if a part changed between them.
 */
#pragma once

#include "commands/CommandsNeeds.h"

// A forward declaration is enough because only a reference is stored; the full type is needed
// where the calls are implemented.
class QuillomarController;

// The search field and commands part's needs, met by the controller. A member
// rather than a base: its names would hide the other parts' own in the
// controller.
class CommandsNeedsMet final : public CommandsNeeds {
public:
    explicit CommandsNeedsMet(QuillomarController& c) : m_c(c) {}
    // Passing this object by value is a compile error; users hold it by reference or pointer.
    CommandsNeedsMet(const CommandsNeedsMet&) = delete;
    CommandsNeedsMet& operator=(const CommandsNeedsMet&) = delete;

    QObject* owner() override;

    void rebuildRows() override;
    void relayoutPanel() override;
    void layoutFooter() override;
    void openSearchBar() override;
    void clearSearch(bool keepOpen) override;

    // These widgets remain the panel's: callers borrow the pointers and must not delete them.
    QLabel* searchLabel() const override;
    QWidget* searchCaretView() const override;
    QLabel* searchCountLabel() const override;

    bool showsFoundRow() const override;
    QSet<QString> foundRowPaths() const override;
    std::pair<int, int> selection() const override;
    void selectMatch(int row, int col) override;
    void selectFirstTile(int row) override;
    void openSelected() override;

    int runningRowPosition() const override;
    void setRunningRowPosition(int position) override;
    QString newPairID() override;
    void hideRow(int customIndex) override;
    void showRow(std::optional<int> customIndex) override;
    void setRowShrunk(bool shrunk, std::optional<int> customIndex) override;
    // Refers to the live list, not a copy, so a reference or iterator should not be held across a
    // call that may change the workspaces.
    const std::vector<Workspace>& workspaces() const override;
    void switchWorkspace(const QString& id) override;

    std::optional<platform::RunningApplication>
    runningApplication(const QString& path) const override;
    void bringForward(const platform::RunningApplication& app) override;
    void handOff(qint64 pid) override;
    bool handingOff() const override;
    void recordUse(const QString& path) override;
    void openLaunchGroup(const QString& entry) override;
    QString shortName(const QString& path) const override;
    std::optional<QStringList> groupMembers(const QString& entry) const override;

    void lookUp(const QString& name, FindKind kind) override;
    void lookUpAndOpen(const QString& name, FindKind kind) override;
    void stopLookUp() override;
    std::optional<QString> lookUpStatus() const override;
    bool lookingUp() const override;
    std::optional<QStringList> foundFor(const QString& name, FindKind kind) const override;
    FileFinder fileFinder() override;

    AssistantState& assistantState() override;
    const AssistantState& assistantState() const override;
    void askAssistant(const QString& text) override;
    void openWriter(const QString& text) override;

private:
    QuillomarController& m_c;
};
