#pragma once

#include <QString>
#include <optional>

namespace platform {

// The general pasteboard (the clipboard), as plain text only. Tests install
// a fake.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // The plain text on it; nothing when it holds none.
    virtual std::optional<QString> plainText() const = 0;
    // Empties it and puts the text on it.
    virtual void setPlainText(const QString& text) = 0;

    // The pasteboard in force: the installed one, else the system's.
    static Pasteboard& shared();
    // Installs another pasteboard (tests); nullptr restores the system's.
    static void setShared(Pasteboard* pasteboard);
};

} // namespace platform
