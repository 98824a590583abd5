/*
 * Searches a volume for names by walking its folders breadth first, in batches that a caller can
 * resume. The first call puts the volume's root on a queue held in an opaque state; each call
 * takes folders off the front, lists them, notes the matches and adds subfolders at the back. A
 * match is handed out as a number, which pathOf turns into a path with the help of the same state.
 * Calls::current chooses between this walk and an installed replacement.
 */
#include "search/Catalog.h"

#include "search/FileIndexStore.h"
#include "search/PathRules.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace catalog {

namespace {

// A resumable walk of one file system: the folders still to list and the
// paths found so far (a match's id is its place among them).
struct WalkState {
    dev_t device = 0;
    std::deque<QString> folders;
    std::vector<QString> found;
};

class WalkCalls final : public Calls {
public:
    Batch search(const platform::Places& places, const QString& volume,
                 const std::vector<QByteArray>& words, std::shared_ptr<void>& state, int maxMatches,
                 double seconds, const std::function<bool()>& stop) override {
        if (!state) {
            struct stat st {};
            // A failure here leaves the state empty, so a later call with it starts afresh.
            if (::stat(QFile::encodeName(volume).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                return Batch{.failed = true, .ids = {}};
            auto walk = std::make_shared<WalkState>();
            walk->device = st.st_dev;
            walk->folders.push_back(volume);
            state = walk;
        }
        auto* walk = static_cast<WalkState*>(state.get());
        Batch batch;
        QElapsedTimer clock;
        clock.start();
        // The limits are looked at between folders. A folder taken off the queue is listed to its
        // end, so the queue alone says where the next call goes on.
        while (!walk->folders.empty() && int(batch.ids.size()) < maxMatches &&
               clock.elapsed() < qint64(seconds * 1000) && !(stop && stop())) {
            const QString folder = walk->folders.front();
            walk->folders.pop_front();
            listInto(places, *walk, folder, words, batch);
        }
        batch.finished = walk->folders.empty();
        return batch;
    }

    std::optional<QString> pathOf(const std::shared_ptr<void>& state, quint64 id) override {
        const auto* walk = static_cast<const WalkState*>(state.get());
        if (!walk || id >= walk->found.size())
            return std::nullopt;
        return walk->found[id];
    }

private:
    static void listInto(const platform::Places& places, WalkState& walk, const QString& folder,
                         const std::vector<QByteArray>& words, Batch& batch) {
        // A folder swapped for a link since it was queued fails to open here instead of leading
        // the walk elsewhere.
        const int fd = ::open(QFile::encodeName(folder).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return;
        struct stat own {};
        if (::fstat(fd, &own) != 0 || own.st_dev != walk.device) {
            ::close(fd); // another file system mounted here
            return;
        }
        // On success the stream owns fd and closedir closes it; before that, a return has to close
        // it by hand.
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        const QString base = folder == u"/" ? folder : folder + u'/';
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.' || e->d_type == DT_LNK)
                continue; // hidden items and links
            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
                    continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            }
            const QByteArray name(e->d_name);
            const QString path = base + QFile::decodeName(name);
            const QByteArray key = fileindex::keyOf(name);
            // One word is enough here, and an empty list of words matches nothing.
            if (std::any_of(words.begin(), words.end(),
                            [&key](const QByteArray& word) { return key.contains(word); })) {
                // The id is the place the path is about to take, so it is read before the push.
                // The list only grows, which keeps the ids of earlier batches valid.
                batch.ids.push_back(walk.found.size());
                walk.found.push_back(path);
            }
            // Package contents and the folders whose insides are never
            // useful are not entered.
            if (type == DT_DIR && !fileindex::isPackageName(places, QFile::decodeName(name)) &&
                pathrules::isUsefulSpotlightResult(places, path + QStringLiteral("/x")))
                walk.folders.push_back(path);
        }
        ::closedir(dir);
    }
};

std::atomic<Calls*> installed{nullptr};

} // namespace

Calls& Calls::current() {
    static WalkCalls walk;
    Calls* calls = installed.load();
    return calls ? *calls : walk;
}

// Keeps the pointer only: the caller has to keep the object alive while it is installed. Null
// brings the walk back.
void Calls::setCurrent(Calls* calls) {
    installed.store(calls);
}

} // namespace catalog
