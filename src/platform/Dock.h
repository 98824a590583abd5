#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace platform {

struct Services;

// One item of the Dock as its list stores it.
struct DockItem {
    std::optional<QString> tileType{}; // "file-tile", "small-spacer-tile"…
    std::optional<QString> location{}; // an absolute path or a URL text
};

// The Dock's two lists: applications, then folders and files.
struct DockLists {
    std::vector<DockItem> apps;
    std::vector<DockItem> others;
};

// Where the Dock's items come from: the Dock's own preferences where there
// is one, else the desktop's favourite applications. Any thread.
class DockSource {
public:
    virtual ~DockSource() = default;
    // Nothing when the list cannot be read.
    virtual std::optional<DockLists> read() = 0;
    // The file manager the Dock always starts with; nothing when there is none.
    virtual std::optional<QString> fileManager() = 0;
    // What the user is told when nothing could be read (English).
    virtual QString unreadableText() const = 0;

    // The installed services' (see Services.h).
    static DockSource& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static DockSource& of(const Services& record);
    // Swaps the installed record's (tests); nullptr puts back the one the
    // record was installed with.
    static void setShared(DockSource* source);
};

namespace dock {

// The items of the Dock's preferences: each of "persistent-apps" and
// "persistent-others" must be an array of dictionaries, else it gives none.
DockLists listsFrom(const QVariant& preferences);

// The strings of a GVariant text of type "as" ("['a', 'b']", "@as []").
// Nothing for any other text.
std::optional<QStringList> parseStringArray(QByteArrayView text);

// A Dock location as a path: an absolute path as it stands, a file URL with
// an empty or "localhost" host decoded; trailing slashes dropped. Nothing
// for anything else.
std::optional<QString> locationPath(const QString& location);

} // namespace dock

// The Dock's preferences file (a property list), as the Dock writes it.
class DockPreferencesFile final : public DockSource {
public:
    explicit DockPreferencesFile(QString path) : m_path(std::move(path)) {}
    std::optional<DockLists> read() override;
    std::optional<QString> fileManager() override;
    QString unreadableText() const override;

private:
    QString m_path;
};

} // namespace platform
