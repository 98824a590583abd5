// SuperTab 5's state and settings files: whatever the two files hold, rows
// read from them stay within the limits, carry only absolute local paths
// without control characters, colours the rows can show, and a running-apps
// place within the rows. The first two bytes give the state file's length;
// the rest is the settings file.
#include "platform/plist/Plist.h"
#include "settings/SuperTabImport.h"
#include "support/Fuzz.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const size_t split = std::min(size - 2, size_t(data[0]) << 8 | data[1]);
    const QByteArray state = fuzz::bytes(data + 2, split);
    const QByteArray settings = fuzz::bytes(data + 2 + split, size - 2 - split);
    platform::plist::ParseOptions options;
    options.maxBytes = supertab::maxFileBytes;
    options.maxExpandedBytes = supertab::maxFileBytes;
    const auto stateValue = platform::plist::parse(state, options).value;
    if (!stateValue)
        return 0;
    const auto settingsValue = platform::plist::parse(settings, options).value;
    int pairs = 0;
    const auto found = supertab::read(
        *stateValue, settingsValue.value_or(QVariant()),
        [] {
            return QStringList{QStringLiteral("/Applications/Mail.app"), QStringLiteral("---")};
        },
        [](const QString& entry) { return entry == QLatin1String("---"); },
        [&pairs] { return QString::number(++pairs); });
    if (!found)
        return 0;
    static const QRegularExpression colour(QStringLiteral("^(Black|#[0-9A-F]{6})$"));
    fuzz::check(found->rows.size() <= size_t(supertab::maxRows), "too many rows accepted");
    for (const CustomTab& row : found->rows) {
        fuzz::check(row.name.size() <= supertab::maxTextLength, "a long name was accepted");
        fuzz::check(row.color && colour.match(*row.color).hasMatch(), "a row without a colour");
        for (const QString& path : row.paths) {
            if (row.name == QLatin1String("Dock") && path == QLatin1String("---"))
                continue;
            fuzz::check(path.startsWith(u'/'), "an item that is no absolute path");
            for (const QChar ch : path)
                fuzz::check(ch.unicode() >= 0x20 && ch.unicode() != 0x7f,
                            "an item path with a control character");
        }
    }
    if (found->runningPosition)
        fuzz::check(*found->runningPosition >= 0 &&
                        size_t(*found->runningPosition) <= found->rows.size(),
                    "running apps placed outside the rows");
    if (found->runningColor)
        fuzz::check(colour.match(*found->runningColor).hasMatch(), "a bad running-apps colour");
    fuzz::check(found->importedItems >= 0 && found->skippedItems >= 0, "a negative count");
    return 0;
}
