#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
struct Places;
}

// A volume's catalog search: the two calls it is made of, behind one seam.
// Here it is a walk of the volume's one file system that can be resumed
// batch by batch; tests put in a fake.
namespace catalog {

// What one call answers.
struct Batch {
    bool finished = false; // the whole volume has been searched
    bool failed = false;   // the search cannot go on (nothing more to come)
    std::vector<quint64> ids;
};

class Calls {
public:
    virtual ~Calls() = default;
    // Starts the search of `volume` for names holding any of `words`
    // (lower-case UTF-8) when `state` is empty, else goes on with it: at most
    // `maxMatches` new matches, for about `seconds`, and no further once
    // `stop` answers yes. The folders `places` mark as packages or as never
    // useful are not entered.
    virtual Batch search(const platform::Places& places, const QString& volume,
                         const std::vector<QByteArray>& words, std::shared_ptr<void>& state,
                         int maxMatches, double seconds, const std::function<bool()>& stop) = 0;
    // The path of a match; nothing when it cannot be told.
    virtual std::optional<QString> pathOf(const std::shared_ptr<void>& state, quint64 id) = 0;

    // The calls in force: a test's, else the walk.
    static Calls& current();
    static void setCurrent(Calls* calls);
};

// Matches per call, the time one call may take, the budget of a search.
constexpr int batchMatches = 4000;
constexpr double callSeconds = 1.0;
constexpr double searchSeconds = 8.0;

} // namespace catalog
