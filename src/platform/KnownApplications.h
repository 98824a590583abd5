#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// An installed application as the desktop describes it: where its entry
// lies (the bundle path here), its desktop id, name, the program its
// command starts (file name only), the MIME types it opens and its
// categories.
struct KnownApplication {
    QString path;
    QString id;
    QString name;
    QString program;
    QStringList mimeTypes;
    QStringList categories;
};

// The installed applications that recently used documents are matched
// against. Any thread.
class KnownApplications {
public:
    virtual ~KnownApplications() = default;
    virtual std::vector<KnownApplication> applications() = 0;
};

} // namespace platform
