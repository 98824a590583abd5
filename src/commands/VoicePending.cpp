/*
 * Hands the method's name to placeholders::reached(); neither argument is used.
 */
#include "commands/CommandsPart.h"

void CommandsPart::makeRowFromVoice(const std::optional<QString>& name, const QStringList& parts) {
    (void)name;
    (void)parts;
    placeholders::reached("makeRowFromVoice");
}
