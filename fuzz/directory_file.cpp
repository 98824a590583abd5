// A folder's ".directory" file as another program may have left it. Beyond
// "no crash, no sanitizer report": setting the icon gives a text that names
// it, removing it again gives one that names none, and every line that does
// not set the icon stays, in order.
#include "platform/linux/DirectoryFile.h"
#include "support/Fuzz.h"

#include <QList>

namespace {
QList<QByteArray> otherLines(const QByteArray& text) {
    QList<QByteArray> out;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.isEmpty() || t == "[Desktop Entry]")
            continue;
        if (t.startsWith("Icon") && t.mid(4).trimmed().startsWith('='))
            continue;
        out << line;
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace df = platform::xdg::directoryFile;
    const QByteArray input = fuzz::bytes(data, size);
    const QString icon = QStringLiteral("/home/u/.local/share/Quillomar/Folder Icons/FF0000.png");
    const std::optional<QByteArray> set = df::withIcon(input, icon);
    if (!set)
        return 0;
    fuzz::check(df::iconIn(QByteArrayView(*set)) == icon, "the set icon does not read back");
    fuzz::check(otherLines(*set) == otherLines(input), "setting the icon changed other lines");
    const std::optional<QByteArray> removed = df::withoutIcon(*set);
    fuzz::check(removed.has_value(), "a set icon cannot be removed");
    fuzz::check(!df::iconIn(QByteArrayView(*removed)), "a removed icon still reads");
    fuzz::check(otherLines(*removed) == otherLines(input), "removing the icon changed other lines");
    return 0;
}
