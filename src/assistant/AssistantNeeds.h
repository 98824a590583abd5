#pragma once

#include "platform/DialogService.h"
#include "searchtext/AIPlan.h"

#include <QRect>
#include <QString>
#include <optional>

class QObject;

// What the assistant needs of the rest of the program.
class AssistantNeeds {
public:
    // What the tasks hold weakly: once it is gone, their results are dropped.
    virtual QObject* owner() = 0;
    virtual QString searchText() const = 0;
    // Writes the status line under the search field.
    virtual void setStatus(const QString& text) = 0;
    virtual void layoutFooter() = 0;
    // The panel's frame on the screen while it shows.
    virtual std::optional<QRect> panelFrame() const = 0;
    virtual bool showsSearchBar() const = 0;
    virtual void clearSearch(bool keepOpen) = 0;
    virtual void dismiss() = 0;
    // A dialog with a text field: the button chosen; the field's text is
    // left in `fieldText`.
    virtual int askForText(const platform::AlertSpec& alert, QString& fieldText) = 0;
    virtual void alert(const QString& title, const QString& text) = 0;
    // Asks, then removes stored row `customIndex`.
    virtual void deleteRow(int customIndex) = 0;
    // The stored row, workspace and colour the words name.
    virtual std::optional<int> customIndexForRowNamed(const QString& words) const = 0;
    virtual std::optional<QString> workspaceIDNamed(const QString& words) const = 0;
    // A row colour name; the inner nothing for the no-colour words; the outer
    // for a word not known.
    virtual std::optional<std::optional<QString>> rowColorName(const QString& word) const = 0;
    // The plan executor.
    virtual void carryOut(const AIPlan& plan) = 0;

protected:
    ~AssistantNeeds() = default;
};
