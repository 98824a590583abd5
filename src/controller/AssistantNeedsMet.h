#pragma once

#include "assistant/AssistantNeeds.h"

class QuillomarController;

// The assistant's needs, met by the controller. A member rather than a base:
// its names would hide the panel's own in the controller.
class AssistantNeedsMet final : public AssistantNeeds {
public:
    explicit AssistantNeedsMet(QuillomarController& c) : m_c(c) {}
    QObject* owner() override;
    QString searchText() const override;
    void setStatus(const QString& text) override;
    void layoutFooter() override;
    std::optional<QRect> panelFrame() const override;
    bool showsSearchBar() const override;
    void clearSearch(bool keepOpen) override;
    void dismiss() override;
    int askForText(const platform::AlertSpec& alert, QString& fieldText) override;
    void alert(const QString& title, const QString& text) override;
    void deleteRow(int customIndex) override;
    std::optional<int> customIndexForRowNamed(const QString& words) const override;
    std::optional<QString> workspaceIDNamed(const QString& words) const override;
    std::optional<std::optional<QString>> rowColorName(const QString& word) const override;
    void carryOut(const AIPlan& plan) override;

private:
    QuillomarController& m_c;
};
