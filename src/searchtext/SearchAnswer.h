#pragma once

#include "searchtext/AIPlan.h"
#include "searchtext/TypedCommand.h"

#include <QString>
#include <QStringList>
#include <Qt>
#include <optional>

// The file look-up an answer asks for once the matching tiles are counted.
struct FileLookUp {
    // The name and kind to look for; nothing stops any running look-up.
    std::optional<TypedCommand> search{};
    // The status line in place of the count, when the answer answers the
    // text itself.
    QString status{};
};

// What a spoken transcript was read as: what the search field shows and what
// is carried out once the reading has settled.
struct SpokenCommand {
    QString shown{};
    // A new row of the named items, with the name said for it, if any.
    bool newRow = false;
    std::optional<QString> rowName{};
    // The new row's items, or the names to open.
    QStringList parts{};
    // How long the reading settles before it is carried out; nothing waits
    // for more words.
    std::optional<double> settle{};
};

// What one reader made of the search text: what the status line says for it,
// where it stands when Return is pressed and what Return does with it. The
// pass keeps the answers of one text; Return acts on the first that takes
// the key, so no one else needs to know what kind of answer it is.
class SearchAnswer {
public:
    virtual ~SearchAnswer() = default;

    // What the status line says for it; empty keeps what is said before.
    virtual QString status() const { return {}; }
    // Where it stands when Return is pressed with `modifiers` held: of the
    // answers that take the key, the one with the lowest number acts (the
    // earlier on equal numbers); nothing lets the key pass it by. Asked when
    // the key comes, so an answer may follow what changed since the pass.
    virtual std::optional<int> returnPrecedence(Qt::KeyboardModifiers modifiers) const {
        (void)modifiers;
        return std::nullopt;
    }
    // What Return, with `modifiers` held, does with it.
    virtual void act(Qt::KeyboardModifiers modifiers) const { (void)modifiers; }
    // The file look-up it asks for, given how many tiles match.
    virtual FileLookUp lookUp(int matches) const {
        (void)matches;
        return {};
    }

    // ---- What other code must see of a few answers ---------------------------
    // The open or find command the text was read as.
    virtual const TypedCommand* typedCommand() const { return nullptr; }
    // Some tile matches the text only by the tolerant test for mistyped names.
    virtual bool matchesTolerantly() const { return false; }
    // A plan that waits for Return.
    virtual const AIPlan* waitingPlan() const { return nullptr; }
    // The text is a request for the assistant.
    virtual bool asksAssistant() const { return false; }
    // For a spoken transcript, the reading as a key: the same key heard
    // again changes nothing. Nothing for a typed text.
    virtual std::optional<QString> spokenKey() const { return std::nullopt; }
    // What hearing the reading anew does; worked out only then.
    virtual SpokenCommand spoken() const { return {}; }
};
