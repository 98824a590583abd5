#include "platform/ApplicationCatalogue.h"

#include "platform/Services.h"

#include <QDir>
#include <algorithm>

namespace platform {

namespace {

// Cuts at the last dot only: "org.gnome.Calculator.desktop" gives "org.gnome.Calculator". A
// leading dot is not cut, so ".desktop" stays whole instead of becoming an empty key.
QStringView withoutExtension(QStringView id) {
    const auto dot = id.lastIndexOf(u'.');
    return dot > 0 ? id.left(dot) : id;
}

// Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole name; a path ending in a slash
// gives an empty one.
QString fileNameOf(const QString& program) {
    return program.mid(program.lastIndexOf(u'/') + 1);
}

bool isAsciiText(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Compares the texts as their QString::toLower() forms compare, without
// making those where both are ASCII, as ids and window classes nearly always are.
int compareLowered(QStringView a, QStringView b) {
    // One non-ASCII text sends both through toLower(). Both ways order by UTF-16 unit, so a table
    // mixing such keys with ASCII ones still has the single order a binary search needs.
    if (!isAsciiText(a) || !isAsciiText(b))
        return QStringView(a.toString().toLower()).compare(b.toString().toLower());
    const auto lower = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'A' && u <= u'Z' ? char16_t(u - u'A' + u'a') : u;
    };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i)
        if (lower(a[i]) != lower(b[i]))
            return lower(a[i]) < lower(b[i]) ? -1 : 1;
    // With the common part equal, the shorter text sorts first: "gimp" comes before "gimp-2.10".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int compareAs(QStringView a, QStringView b, bool lowered) {
    return lowered ? compareLowered(a, b) : a.compare(b);
}

// Holds nothing, for a release build that asks before the services are installed.
class NoCatalogue final : public ApplicationCatalogue {
public:
    std::shared_ptr<const Catalogue> current() override {
        static const auto empty = std::make_shared<const Catalogue>();
        return empty;
    }
};

} // namespace

Catalogue::Catalogue(std::vector<InstalledApp> entries, QHash<QString, QStringList> defaults)
    : m_entries(std::move(entries)), m_defaults(std::move(defaults)) {
    // Positions go in by entry order, which the stable sorts below preserve among equal keys.
    for (quint32 i = 0; i < quint32(m_entries.size()); ++i) {
        const InstalledApp& app = m_entries[i];
        m_byId.push_back(i);
        // Entry paths are clean already; only the others keep a cleaned copy.
        if (const QString cleaned = QDir::cleanPath(app.path); cleaned != app.path)
            m_cleanedPaths.insert(i, cleaned);
        m_byPath.push_back(i);
        if (!app.id.isEmpty())
            m_byIdBase.push_back(i);
        if (!app.windowClass.isEmpty())
            m_byWindowClass.push_back(i);
        // QHash::insert() would replace an earlier value, so the test is what keeps the first
        // entry. Entries that are not shown count as handlers too.
        for (const QString& type : app.mimeTypes)
            if (!m_firstHandler.contains(type))
                m_firstHandler.insert(type, i);
        // Only shown entries reach m_byProgram, so withProgram() passes over hidden ones, while
        // lookups by id, path or window class can return them.
        if (app.shown) {
            m_apps.push_back(i);
            if (!app.program.isEmpty())
                m_byProgram.push_back(i);
        }
    }
    // The first of a kind wins, as the first folder's entry does.
    sortBy(m_byId, Key::id);
    // Needs m_cleanedPaths filled first, since keyOf() takes the cleaned path from there.
    sortBy(m_byPath, Key::path);
    sortBy(m_byIdBase, Key::idBase);
    sortBy(m_byWindowClass, Key::windowClass);
    sortBy(m_byProgram, Key::program);
    for (auto* index : {&m_byIdBase, &m_byWindowClass, &m_byProgram})
        index->shrink_to_fit();
    // The file manager plays the part of the system's own file browser: it is
    // offered last even when its entry is not shown in menus.
    if (const InstalledApp* files = defaultFor({QStringLiteral("inode/directory")})) {
        // defaultFor() can be asked this early only because m_byId is sorted and m_firstHandler
        // filled by now; this block must stay below the sorts.
        const AppList offered = apps();
        const bool listed = std::any_of(offered.begin(), offered.end(), [&](const InstalledApp& a) {
            return a.path == files->path;
        });
        // `files` points into m_entries, so the subtraction gives its position.
        if (!listed)
            m_apps.push_back(quint32(files - m_entries.data()));
    }
}

// The view refers to text held in m_entries or m_cleanedPaths, so comparing keys in a sort or
// search copies no string for it.
QStringView Catalogue::keyOf(quint32 entry, Key key) const {
    const InstalledApp& app = m_entries[entry];
    switch (key) {
    case Key::id:
        return app.id;
    case Key::path:
        if (const auto cleaned = m_cleanedPaths.constFind(entry); cleaned != m_cleanedPaths.cend())
            return *cleaned;
        return app.path;
    case Key::idBase:
        return withoutExtension(app.id);
    case Key::windowClass:
        return app.windowClass;
    case Key::program:
        return app.program;
    }
    return {};
}

void Catalogue::sortBy(std::vector<quint32>& index, Key key) const {
    const bool lowered = key == Key::idBase || key == Key::windowClass;
    std::stable_sort(index.begin(), index.end(), [&](quint32 a, quint32 b) {
        return compareAs(keyOf(a, key), keyOf(b, key), lowered) < 0;
    });
}

const InstalledApp* Catalogue::find(const std::vector<quint32>& index, Key key,
                                    QStringView wanted) const {
    // Must match the choice in sortBy(); otherwise the search would assume an order the table does
    // not have.
    const bool lowered = key == Key::idBase || key == Key::windowClass;
    const auto it =
        std::lower_bound(index.begin(), index.end(), wanted, [&](quint32 entry, QStringView w) {
            return compareAs(keyOf(entry, key), w, lowered) < 0;
        });
    // lower_bound() stops at the first key not below `wanted`, which is the earliest entry among
    // equals but may also be a greater key: with "a" and "c" stored, "b" stops at "c" and is
    // turned down here.
    if (it == index.end() || compareAs(keyOf(*it, key), wanted, lowered) != 0)
        return nullptr;
    return &m_entries[*it];
}

// The range check also turns the -1 that defaultFor() uses for "no handler" into nullptr.
const InstalledApp* Catalogue::at(qsizetype index) const {
    return index >= 0 && index < qsizetype(m_entries.size()) ? &m_entries[size_t(index)] : nullptr;
}

const InstalledApp* Catalogue::withId(const QString& id) const {
    return find(m_byId, Key::id, id);
}

const InstalledApp* Catalogue::atPath(const QString& path) const {
    return find(m_byPath, Key::path, QDir::cleanPath(path));
}

const InstalledApp* Catalogue::forWindowClass(const QString& className,
                                              const QString& instance) const {
    // Both names are tried against the declared window classes before either is tried against ids,
    // so an instance that matches a declared class beats a class name that matches an id.
    for (const QString& name : {className, instance})
        if (!name.isEmpty())
            if (const InstalledApp* app = find(m_byWindowClass, Key::windowClass, name.toLower()))
                return app;
    for (const QString& name : {className, instance})
        if (!name.isEmpty())
            if (const InstalledApp* app = find(m_byIdBase, Key::idBase, name.toLower()))
                return app;
    return nullptr;
}

const InstalledApp* Catalogue::withProgram(const QString& program) const {
    const QString name = fileNameOf(program);
    return name.isEmpty() ? nullptr : find(m_byProgram, Key::program, name);
}

// Ids that are not installed are skipped. For "text/html" and "text/plain", when the lists name an
// installed choice only for the second, that choice wins even over an entry declaring "text/html".
const InstalledApp* Catalogue::defaultFor(const QStringList& types) const {
    // A choice the user made for any of the types outranks what entries say.
    for (const QString& type : types)
        for (const QString& id : m_defaults.value(type))
            if (const InstalledApp* app = withId(id))
                return app;
    for (const QString& type : types)
        if (const InstalledApp* app = at(m_firstHandler.value(type, -1)))
            return app;
    return nullptr;
}

ApplicationCatalogue& ApplicationCatalogue::of(const Services& record) {
    if (ApplicationCatalogue* catalogue = record.applications)
        return *catalogue;
    services::missing("applications catalogue");
    static NoCatalogue none;
    return none;
}

ApplicationCatalogue& ApplicationCatalogue::shared() {
    return of(services::current());
}

// References handed out by earlier shared() calls still name the former catalogue.
void ApplicationCatalogue::setShared(ApplicationCatalogue* catalogue) {
    services::current().applications = catalogue ? catalogue : services::asInstalled().applications;
}

} // namespace platform
