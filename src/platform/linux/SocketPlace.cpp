#include "platform/FileFacts.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The socket's folder: made if missing, and then it must be a folder the user
// owns that no one else may enter.
bool privateFolder(const QString& folder) {
    if (!files::makePrivateFolders(folder))
        return false;
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(name.constData(), st.st_mode & 0700) == 0;
}

} // namespace

QString SingleInstance::standardSocketPath() {
    // Qt checks that XDG_RUNTIME_DIR is the user's own and private. Without
    // it, Qt would fall back to a name in the shared temporary folder, which
    // another user could take first: the fallback is in the user's home.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            return QDir::cleanPath(runtime) + QStringLiteral("/quillomar.socket");
    }
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.startsWith(u'/'))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = QDir::cleanPath(state) + QStringLiteral("/Quillomar/runtime");
    if (!privateFolder(folder))
        return QString();
    return folder + QStringLiteral("/quillomar.socket");
}

} // namespace platform
