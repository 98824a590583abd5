// Launcher-entry updates from any number of session-bus clients, in any
// order: addresses, properties of any type, clients leaving, time passing.
// What is kept stays within the limits, every label is a count or a dot, and
// a client that left holds nothing.
#include "platform/linux/LauncherEntries.h"
#include "support/Fuzz.h"
#include "tiles/DockBadges.h"

#include <QStringList>

namespace {

// Reads the input a piece at a time; past its end everything is zero.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // The first byte is the highest: six zeros, then 1 and 2, give 258. Eight bytes of 0xFF give
    // -1, so negative counts come up too.
    qint64 integer() {
        qint64 n = 0;
        for (int i = 0; i < 8; ++i)
            n = (n << 8) | byte();
        return n;
    }
    // A length byte comes first, taken modulo most + 1: with most at 40, a byte of 40 asks for 40
    // bytes and 41 for none. It counts bytes, not letters, so the cut may fall inside a UTF-8
    // letter.
    QString text(size_t most) {
        const size_t n = std::min<size_t>(byte() % (most + 1), size - std::min(at, size));
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(data + at), qsizetype(n));
        at += n;
        return s;
    }
};

QVariant valueOf(Reader& in) {
    switch (in.byte() % 6) {
    case 0:
        return QVariant(in.integer());
    case 1:
        return QVariant(bool(in.byte() & 1));
    case 2:
        return QVariant(in.text(12));
    case 3:
        return QVariant(double(in.integer()) / 7.0);
    case 4:
        // Eight bytes of 0xFF are 18446744073709551615 here, more than a qint64 can hold.
        return QVariant(quint64(in.integer()));
    default:
        return QVariant(int(in.byte()) - 128);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::launcher;
    static const QStringList keys = {QStringLiteral("count"), QStringLiteral("count-visible"),
                                     QStringLiteral("urgent"), QStringLiteral("progress")};
    EntryBook book;
    Reader in{data, size};
    double now = 0;
    while (!in.done()) {
        const uint8_t op = in.byte();
        // Twelve names, so 1 and 13 both give ":1.1" and later steps meet clients that already
        // hold entries.
        const QString sender = QStringLiteral(":1.%1").arg(in.byte() % 12);
        switch (op % 3) {
        case 0: {
            QString uri = in.text(40);
            // An op of 0x81 (129, a multiple of 3) is an update with the prefix; 0x03 is one whose
            // address is the bare text.
            if (op & 0x80)
                uri.prepend(QStringLiteral("application://"));
            QVariantMap properties;
            // Up to three properties; a key drawn twice keeps one value, as the map replaces it.
            for (int n = in.byte() % 4; n > 0; --n)
                properties.insert(keys[in.byte() % keys.size()], valueOf(in));
            book.update(sender, uri, changeFrom(properties), now);
            break;
        }
        case 1:
            book.senderLeft(sender);
            fuzz::check(book.heldBy(sender) == 0, "a client that left still holds entries");
            break;
        default:
            // Steps of up to 15.9375, and never backwards.
            now += in.byte() / 16.0;
            break;
        }
        fuzz::check(book.size() <= EntryBook::maxApplications, "too many applications kept");
        fuzz::check(book.senders() <= EntryBook::maxSenders, "too many clients kept");
        fuzz::check(book.heldBy(sender) <= EntryBook::maxPerSender, "one client holds too many");
    }
    for (const auto& [id, label] : book.labels()) {
        fuzz::check(desktopId(QStringLiteral("application://") + id) == id, "a kept id is unsafe");
        bool number = false;
        const qint64 count = label.toLongLong(&number);
        // Writing the number back refuses other spellings: "007" reads as 7, which is not the
        // label. The empty label is the dot.
        fuzz::check(label.isEmpty() || (number && count > 0 && QString::number(count) == label),
                    "a label that is neither a count nor a dot");
        // Labels over six characters, such as 1234567, may be refused as badges; the dot may not.
        fuzz::check(DockBadges::isRealBadge(DockBadges::trimmed(label)) || label.size() > 6,
                    "a short count refused as a badge");
    }
    return 0;
}
