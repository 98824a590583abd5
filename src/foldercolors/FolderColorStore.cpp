/*
 * Turns colours into their stored text and back, and reads and writes the store as one whole map.
 * It holds no colours itself, so a change means reading the map, altering the copy and writing all
 * of it back.
 */
#include "foldercolors/FolderColorStore.h"

#include "foldercolors/FolderColorizer.h"
#include "platform/Preferences.h"

#include <QDir>
#include <cmath>

namespace folderColorStore {

namespace {

// Looks only at the type of each value, not at the keys inside it; one value of another type fails
// the whole store, while an empty store passes.
bool allEntriesAreDictionaries(const QVariantMap& store) {
    for (auto it = store.cbegin(); it != store.cend(); ++it)
        if (it->metaType() != QMetaType::fromType<QVariantMap>())
            return false;
    return true;
}

// Built on the first call, so it does not depend on when the key, a static object of another
// source file, is initialized.
const platform::Preference<QVariantMap>& stored() {
    static const platform::Preference<QVariantMap> preference(
        FolderColorizer::storeKey, QVariantMap(), platform::Reading::exact,
        &allEntriesAreDictionaries);
    return preference;
}

// Clamped because a colour may hold components outside 0..1; 0.5 gives 127.5 and so 128.
int component(double value) {
    return int(std::clamp(std::round(value * 255), 0.0, 255.0));
}

} // namespace

// Converts first, since the colour may be given as HSV or another model; alpha is dropped.
QString colorText(const QColor& color) {
    const QColor rgb = color.toRgb();
    return QString::asprintf("%02X%02X%02X", component(rgb.redF()), component(rgb.greenF()),
                             component(rgb.blueF()));
}

std::optional<quint32> parseColor(const QString& text) {
    QStringView digits(text);
    // One plus sign is accepted: "+FF" reads as 255, but "+" alone gives nothing.
    if (digits.startsWith(u'+'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        const int digit = c.isDigit()                ? c.unicode() - '0'
                          : (c >= u'a' && c <= u'f') ? c.unicode() - 'a' + 10
                          : (c >= u'A' && c <= u'F') ? c.unicode() - 'A' + 10
                                                     : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint64(digit);
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return quint32(value);
}

// Uses the low 24 bits only: 0x12FF9500 gives the same colour as 0xFF9500.
QColor colorOf(quint32 v) {
    return QColor::fromRgbF(float(((v >> 16) & 0xFF) / 255.0), float(((v >> 8) & 0xFF) / 255.0),
                            float((v & 0xFF) / 255.0));
}

QVariantMap read(const platform::SettingsStore& settings) {
    return stored().value(settings);
}

bool write(platform::SettingsStore& settings, const QVariantMap& store) {
    return stored().set(settings, store);
}

QVariantMap entry(const QString& color, bool sheet) {
    return {{QStringLiteral("color"), color}, {QStringLiteral("sheet"), sheet}};
}

// Compares text without looking at the disk: "/a/b" passes, while "/a/b/", "/a//b" and "/a/../b"
// do not.
bool isFolderPath(const QString& path) {
    return path.startsWith(u'/') && QDir::cleanPath(path) == path;
}

} // namespace folderColorStore
