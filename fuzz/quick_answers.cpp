// Text typed into the search field read as a quick answer and a settings
// pane, in English and French, as UTF-8 or raw UTF-16 units (the first byte
// picks the encoding and the language). Beyond "no crash, no sanitizer
// report": a sum's number is finite, the shape reader of conversions says
// what its regular expression says, and an answer is shown after "= ".
#include "commands/Calculator.h"
#include "commands/CommandsPart.h"
#include "commands/Conversion.h"
#include "language/Languages.h"
#include "settings/SettingsPaneReader.h"
#include "support/Fuzz.h"
#include "support/FuzzPlaces.h"

#include <cmath>
#include <memory>
#include <unicode/regex.h>

namespace {

struct World {
    // The settings panes are read from these; they are also put in force.
    platform::Places places = platform::Places::macOS(QStringLiteral("/Users/fuzz"));
    World() {
        AppLanguage::setRunLanguage(QStringLiteral("en"));
        fuzz::usePlaces(places);
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        shape.reset(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(Conversion::conversionPattern), 0, where, status));
    }
    std::unique_ptr<icu::RegexPattern> shape;
    NumberLocaleOverride locale{QStringLiteral("en_US")};
};

World& world() {
    static World* w = new World;
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    World& w = world();
    const QByteArray raw = fuzz::bytes(data + 1, size - 1);
    const QString typed =
        data[0] % 2 ? QString::fromUtf8(raw)
                    : QString(reinterpret_cast<const QChar*>(raw.constData()), raw.size() / 2);
    std::unique_ptr<LanguageOverride> french;
    if (data[0] & 2)
        french = std::make_unique<LanguageOverride>(QStringLiteral("fr"));

    if (const auto n = Calculator::calculate(typed))
        fuzz::check(std::isfinite(*n), "a sum that is not finite");
    if (const auto answer = CommandsPart::quickAnswerFor(typed))
        fuzz::check(answer->shown.startsWith(QStringLiteral("= ")) && !answer->copy.isEmpty(),
                    "an answer not shown after \"= \" or with nothing to copy");
    (void)settingsPaneFor(w.places, typed);

    // Short texts only: the expression itself takes cubic time on long ones.
    if (typed.size() <= 40 && w.shape) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString input(reinterpret_cast<const UChar*>(typed.utf16()),
                                       int32_t(typed.size()));
        std::unique_ptr<icu::RegexMatcher> matcher(w.shape->matcher(input, status));
        const bool expected = U_SUCCESS(status) && matcher->find(0, status);
        if (U_SUCCESS(status))
            fuzz::check(Conversion::hasConversionShape(typed) == expected,
                        "the shape reader and the pattern disagree");
    }
    return 0;
}
