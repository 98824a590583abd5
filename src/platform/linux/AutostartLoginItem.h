#pragma once

#include "platform/LoginItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::xdg {

// The login item as an XDG autostart entry: a desktop entry of the program's
// own name in $XDG_CONFIG_HOME/autostart, which the session starts at login.
class AutostartLoginItem final : public LoginItem {
public:
    struct Setup {
        QString configHome;     // $XDG_CONFIG_HOME
        QStringList configDirs; // $XDG_CONFIG_DIRS, most important first
        QString entryName;      // the entry's file name, ending in ".desktop"
        QString executable;     // what the entry starts
        QString name;           // the entry's Name; empty: the application's name
    };
    explicit AutostartLoginItem(Setup setup);
    // The folders as the environment gives them (the XDG defaults without).
    static Setup fromEnvironment(const QString& entryName, const QString& executable,
                                 const QString& name);

    Status status() override;
    bool registerItem() override;
    bool unregisterItem() override;

    QString entryPath() const;
    // The Exec value that starts `program` with no argument, quoted the
    // way desktop entries quote Exec lines; nothing when the path is not absolute
    // or holds a character an entry cannot carry (line breaks, controls).
    static std::optional<QString> execValue(const QString& program);
    // Whether an entry's text starts the program: it has a desktop entry
    // group that is neither hidden nor switched off for the session.
    static bool startsAtLogin(const QByteArray& text);

private:
    // The entry the session reads: the user's, else the first system-wide one.
    std::optional<QString> effectiveEntry() const;
    std::optional<QString> systemEntry() const;
    bool writeEntry(const QByteArray& text);
    QString shownName() const;

    Setup m_setup;
};

} // namespace platform::xdg
