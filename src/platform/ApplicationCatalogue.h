#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <iterator>
#include <memory>
#include <vector>

namespace platform {

struct Services;

// One installed application.
struct InstalledApp {
    // Its name as the user sees it: the entry's Name in the user's language,
    // as a tile of it shows.
    QString name{};
    // Its entry's file: what rows store and opening launches.
    QString path{};
    // Its desktop id ("org.gnome.Calculator.desktop"): the path under its
    // applications folder with "/" written "-".
    QString id{};
    // The WM_CLASS its windows carry when the entry names one.
    QString windowClass{};
    // The file name of the program its Exec line starts ("gedit"), for
    // records that name applications by their program.
    QString program{};
    // The types it opens.
    QStringList mimeTypes{};
    // Its menu categories (Categories).
    QStringList categories{};
    // Offered by name: not NoDisplay and meant for this desktop.
    bool shown = true;
    // What it is (GenericName) and the words that find it (Keywords): a
    // search by name finds "Zebra Calculator" by "desk calculator" too.
    QString genericName{};
    QStringList keywords{};
};

// Some of a catalogue's applications in order, read in place: a view made by
// the catalogue, valid while it lives.
class AppList {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = InstalledApp;
        using difference_type = std::ptrdiff_t;
        using pointer = const InstalledApp*;
        using reference = const InstalledApp&;
        const_iterator() = default;
        const InstalledApp& operator*() const { return (*m_entries)[*m_at]; }
        const InstalledApp* operator->() const { return &**this; }
        const_iterator& operator++() {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        friend class AppList;
        const_iterator(const std::vector<InstalledApp>* entries, const quint32* at)
            : m_entries(entries), m_at(at) {}
        const std::vector<InstalledApp>* m_entries = nullptr;
        const quint32* m_at = nullptr;
    };

    size_t size() const { return m_order->size(); }
    bool empty() const { return m_order->empty(); }
    const InstalledApp& operator[](size_t i) const { return (*m_entries)[(*m_order)[i]]; }
    const InstalledApp& front() const { return (*this)[0]; }
    const InstalledApp& back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {m_entries, m_order->data()}; }
    const_iterator end() const { return {m_entries, m_order->data() + m_order->size()}; }

private:
    friend class Catalogue;
    AppList(const std::vector<InstalledApp>& entries, const std::vector<quint32>& order)
        : m_entries(&entries), m_order(&order) {}
    const std::vector<InstalledApp>* m_entries;
    const std::vector<quint32>* m_order;
};

// The installed applications at one moment. A value: built whole, never
// changed afterwards, so any thread may read it.
class Catalogue {
public:
    Catalogue() = default;
    // `entries`: every application in force, in the order the folders give
    // them. `defaults`: for each type, the ids the default-application lists
    // name, most important first.
    explicit Catalogue(std::vector<InstalledApp> entries,
                       QHash<QString, QStringList> defaults = {});

    // Every application in force, offered or not, in order.
    const std::vector<InstalledApp>& entries() const { return m_entries; }
    // The applications offered by name, in order, the file manager last.
    AppList apps() const { return AppList(m_entries, m_apps); }

    // The application with this desktop id, exactly.
    const InstalledApp* withId(const QString& id) const;
    // The application whose entry is at `path` (cleaned paths compared).
    const InstalledApp* atPath(const QString& path) const;
    // The application a window of this class belongs to: the entry naming
    // the class or the instance as its window class, else the entry whose
    // id (without its extension) is one of them; letter case ignored.
    const InstalledApp* forWindowClass(const QString& className, const QString& instance) const;
    // The first offered application that starts this program (a file name,
    // or a path whose file name is taken).
    const InstalledApp* withProgram(const QString& program) const;
    // The application that opens the types: the default lists' first
    // installed choice for the first type they name, else the first entry
    // that says it opens the first type any entry opens.
    const InstalledApp* defaultFor(const QStringList& types) const;

private:
    // What an index orders its entries by.
    enum class Key { id, path, idBase, windowClass, program };

    const InstalledApp* at(qsizetype index) const;
    // The entry's key: its id, its cleaned path, its id without the
    // extension, its window class, its program.
    QStringView keyOf(quint32 entry, Key key) const;
    // Sorts `index` by the key, equal keys kept in entry order.
    void sortBy(std::vector<quint32>& index, Key key) const;
    // The first entry of `index` whose key is `wanted` (lower case for the
    // keys compared regardless of case); else none.
    const InstalledApp* find(const std::vector<quint32>& index, Key key, QStringView wanted) const;

    std::vector<InstalledApp> m_entries;
    std::vector<quint32> m_apps; // indexes of m_entries: a large catalogue is kept once
    QHash<QString, QStringList> m_defaults;
    // Indexes of m_entries sorted by one key each, equal keys in entry order:
    // four bytes an entry, where a hash of the keys took ten times that.
    std::vector<quint32> m_byId;
    std::vector<quint32> m_byPath;
    std::vector<quint32> m_byIdBase;          // without the extension, case ignored
    std::vector<quint32> m_byWindowClass;     // those that name one, case ignored
    std::vector<quint32> m_byProgram;         // offered ones that name one
    QHash<quint32, QString> m_cleanedPaths;   // only of entries whose path is not clean
    QHash<QString, qsizetype> m_firstHandler; // type -> first entry opening it
};

// The installed applications of the desktop, kept current. The catalogue is
// built away from the main thread and replaced whole; asking never reads a
// folder there.
class ApplicationCatalogue : public QObject {
    Q_OBJECT
public:
    // The newest catalogue; an empty one until the first is built. Any thread.
    virtual std::shared_ptr<const Catalogue> current() = 0;
    // Starts reading the installed applications, if not begun yet. The
    // program asks once its hotkeys work: read beside the start, thousands of
    // entries would hold it up.
    virtual void startReading() {}

    // The installed services' catalogue (see Services.h).
    static ApplicationCatalogue& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static ApplicationCatalogue& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(ApplicationCatalogue* catalogue);

signals:
    // A new catalogue is in force (main thread).
    void changed();
};

} // namespace platform
