#pragma once

#include "controller/Placeholders.h"
#include <QPointF>
#include <QStringList>
#include "commands/TypedCommand.h"
#include "controller/ControllerPart.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The controller's part for the search field and commands: its stored properties and operations.
class CommandsPart : public ControllerPart<CommandsPart> {
public:
    // Selects the next (+1) or previous (-1) search match, wrapping; the
    // search fills it in.
    void moveBetweenMatches(int step) { (void)step; }

    // ---- Until the search field lands, each answers "nothing" ----------------
    void applySearch(bool layoutChanged) {
        Q_UNUSED(layoutChanged);
        placeholders::reached("applySearch");
    }

    using FindKind = ::FindKind;
    using TypedCommand = ::TypedCommand;

    // The search state the panel reads; the search field fills it.
    QString searchText;
    // Keeps the search bar shown while the search text is empty.
    bool searchBarKept = false;
    // The open or find command read from the search text, if it is one.
    std::optional<TypedCommand> typedCommand;

    // ---- Filled by a later issue (typed commands) ---------------------------

    // The text inside one pair of quotes; nothing when it is not quoted.
    static std::optional<QString> unquoted(const QString&) { return std::nullopt; }

    // ---- Filled by the search field and voice issues --------------------------
    // A spoken new-row request waiting for its items.
    struct VoiceRowRequest {
        std::optional<QString> name;
        QStringList parts;
    };
    std::optional<VoiceRowRequest> voiceRowRequest;
    // The whole search text is selected.
    bool searchAllSelected = false;
    bool usesVoice() const { placeholders::reached("usesVoice"); return false; }
    bool voicePermissionUnasked() const { placeholders::reached("voicePermissionUnasked"); return false; }
    void askForVoicePermission(bool tellIfMissing) {
        (void)tellIfMissing;
        placeholders::reached("askForVoicePermission");
    }
    void startListening() { placeholders::reached("startListening"); }
    void stopListening() { placeholders::reached("stopListening"); }
    void searchBarClicked() { placeholders::reached("searchBarClicked"); }
    void searchBarDoubleClicked() { placeholders::reached("searchBarDoubleClicked"); }
    // A drag on the search bar, by this far from where it began.
    void searchBarDragged(QPointF moved) {
        (void)moved;
        placeholders::reached("searchBarDragged");
    }
};
