#include "platform/ApplicationCatalogue.h"

#include "platform/Services.h"

#include <QDir>
#include <algorithm>

namespace platform {

namespace {

QString withoutExtension(const QString& id) {
    const auto dot = id.lastIndexOf(u'.');
    return dot > 0 ? id.left(dot) : id;
}

QString fileNameOf(const QString& program) {
    return program.mid(program.lastIndexOf(u'/') + 1);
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
    for (qsizetype i = 0; i < qsizetype(m_entries.size()); ++i) {
        const InstalledApp& app = m_entries[size_t(i)];
        // The first of a kind wins, as the first folder's entry does.
        if (!m_byId.contains(app.id))
            m_byId.insert(app.id, i);
        // Entry paths are clean already; the key then shares the entry's text.
        const QString cleaned = QDir::cleanPath(app.path);
        const QString& pathKey = cleaned == app.path ? app.path : cleaned;
        if (!m_byPath.contains(pathKey))
            m_byPath.insert(pathKey, i);
        if (!app.id.isEmpty() && !m_byIdBase.contains(withoutExtension(app.id).toLower()))
            m_byIdBase.insert(withoutExtension(app.id).toLower(), i);
        if (!app.windowClass.isEmpty() && !m_byWindowClass.contains(app.windowClass.toLower()))
            m_byWindowClass.insert(app.windowClass.toLower(), i);
        for (const QString& type : app.mimeTypes)
            if (!m_firstHandler.contains(type))
                m_firstHandler.insert(type, i);
        if (app.shown) {
            m_apps.push_back(quint32(i));
            if (!app.program.isEmpty() && !m_byProgram.contains(app.program))
                m_byProgram.insert(app.program, i);
        }
    }
    // The file manager plays the part of the system's own file browser: it is
    // offered last even when its entry is not shown in menus.
    if (const InstalledApp* files = defaultFor({QStringLiteral("inode/directory")})) {
        const AppList offered = apps();
        const bool listed = std::any_of(offered.begin(), offered.end(), [&](const InstalledApp& a) {
            return a.path == files->path;
        });
        if (!listed)
            m_apps.push_back(quint32(files - m_entries.data()));
    }
}

const InstalledApp* Catalogue::at(qsizetype index) const {
    return index >= 0 && index < qsizetype(m_entries.size()) ? &m_entries[size_t(index)] : nullptr;
}

const InstalledApp* Catalogue::withId(const QString& id) const {
    return at(m_byId.value(id, -1));
}

const InstalledApp* Catalogue::atPath(const QString& path) const {
    return at(m_byPath.value(QDir::cleanPath(path), -1));
}

const InstalledApp* Catalogue::forWindowClass(const QString& className,
                                              const QString& instance) const {
    for (const QString& name : {className, instance})
        if (!name.isEmpty())
            if (const InstalledApp* app = at(m_byWindowClass.value(name.toLower(), -1)))
                return app;
    for (const QString& name : {className, instance})
        if (!name.isEmpty())
            if (const InstalledApp* app = at(m_byIdBase.value(name.toLower(), -1)))
                return app;
    return nullptr;
}

const InstalledApp* Catalogue::withProgram(const QString& program) const {
    return at(m_byProgram.value(fileNameOf(program), -1));
}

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

void ApplicationCatalogue::setShared(ApplicationCatalogue* catalogue) {
    services::current().applications = catalogue ? catalogue : services::asInstalled().applications;
}

} // namespace platform
