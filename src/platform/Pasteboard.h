#pragma once

#include <QString>
#include <optional>

namespace platform {

struct Services;

// The general pasteboard (the clipboard), as plain text only. Tests install
// a fake.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // The plain text on it; nothing when it holds none.
    virtual std::optional<QString> plainText() const = 0;
    // Empties it and puts the text on it.
    virtual void setPlainText(const QString& text) = 0;

    // The installed services' (see Services.h).
    static Pasteboard& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static Pasteboard& of(const Services& record);
    // Swaps the installed record's (tests); nullptr puts back the one the
    // record was installed with.
    static void setShared(Pasteboard* pasteboard);
};

} // namespace platform
