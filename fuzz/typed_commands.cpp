// Text typed into the search field read as an open or find command, in
// English and French (the first byte picks the language and UTF-8 or raw
// UTF-16), and mimeapps.list files read for the default applications.
// Beyond "no crash, no sanitizer report": a command names something, without
// blanks at its ends; a default list gives ids that are neither empty nor
// padded.
#include "commands/CommandsPart.h"
#include "commands/FrenchCommands.h"
#include "language/Languages.h"
#include "platform/TextRules.h"
#include "platform/linux/DesktopCatalogue.h"
#include "support/FakeDrives.h"
#include "support/Fuzz.h"
#include "support/FuzzPlaces.h"

#include <memory>
#include <optional>

namespace {

struct World {
    World() {
        AppLanguage::setRunLanguage(QStringLiteral("en"));
        fuzz::usePlaces(places);
        drives.emplace();
    }
    const platform::Places places = platform::Places::macOS(QStringLiteral("/Users/fuzz"));
    // Place words ("on <drive>") ask which drives are mounted: none.
    std::optional<test::FakeDrives> drives;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static World* world = new World;
    (void)world;
    const QByteArray raw = fuzz::bytes(data + 1, size - 1);

    QHash<QString, QStringList> defaults;
    platform::xdg::addDefaults(defaults, raw);
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        fuzz::check(!it.key().isEmpty(), "a default list for no type");
        for (const QString& id : it.value())
            fuzz::check(!id.isEmpty() && id == id.trimmed(), "an empty or padded id");
    }

    const QString typed =
        data[0] % 2 ? QString::fromUtf8(raw)
                    : QString(reinterpret_cast<const QChar*>(raw.constData()), raw.size() / 2);
    std::unique_ptr<LanguageOverride> french;
    if (data[0] & 2)
        french = std::make_unique<LanguageOverride>(QStringLiteral("fr"));
    (void)FrenchCommands::toEnglish(typed);
    if (const auto command = CommandsPart::typedCommandIn(world->places, *world->drives, typed)) {
        fuzz::check(!command->name.isEmpty(), "a command that names nothing");
        fuzz::check(text::trimmedBlanks(command->name).size() == command->name.size(),
                    "a command's name with blanks at its ends");
    }
    return 0;
}
