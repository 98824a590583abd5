#include "language/KeyNames.h"

namespace {

QString keyName(QChar symbol) {
    switch (symbol.unicode()) {
    case 0x2318: // ⌘
        return QStringLiteral("Ctrl");
    case 0x2325: // ⌥
        return QStringLiteral("Alt");
    case 0x2303: // ⌃
        return QStringLiteral("Super");
    case 0x21e7: // ⇧
        return QStringLiteral("Shift");
    default:
        return {};
    }
}

} // namespace

QString shownKeys(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString name = keyName(text[i]);
        if (name.isEmpty()) {
            out.append(text[i]);
            continue;
        }
        out.append(name);
        // A key follows directly or after one blank when it starts with a
        // capital letter, a digit or another key symbol.
        qsizetype next = i + 1;
        if (next < text.size() && text[next] == u' ')
            ++next;
        if (next < text.size() &&
            (text[next].isUpper() || text[next].isDigit() || !keyName(text[next]).isEmpty())) {
            out.append(u'+');
            i = next - 1;
        }
    }
    return out;
}
