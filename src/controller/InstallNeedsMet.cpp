/*
 * Answers the installation part's questions and passes its requests on through the controller; the
 * name, version, modal window and voice questions use static functions and need no state of a
 * part.
 */
#include "controller/InstallNeedsMet.h"

#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "settings/SettingsPart.h"
#include "summon/SummonPart.h"

QObject* InstallNeedsMet::owner() {
    return &m_c;
}
QString InstallNeedsMet::appName() const {
    return QuillomarController::appName();
}
QString InstallNeedsMet::versionText() const {
    return SettingsPart::versionText();
}
bool InstallNeedsMet::modalWindowOpen() const {
    return SummonPart::hasModalWindow();
}
void InstallNeedsMet::saveBackupNow(std::function<void()> then) {
    // The backup's result is dropped, so the continuation runs whichever result is reported. It
    // must hold a function, since calling an empty std::function throws.
    m_c.settings().backUpThen([then = std::move(then)](const std::optional<QString>&) { then(); });
}
bool InstallNeedsMet::voiceInUse() const {
    return CommandsPart::usesVoice(m_c.services());
}
void InstallNeedsMet::askForVoice() {
    m_c.commands().askForVoiceFromSetup();
}
