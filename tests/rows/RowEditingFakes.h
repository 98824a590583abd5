#pragma once

#include "model/CustomTab.h"
#include "platform/FileChooser.h"

#include <deque>
#include <functional>
#include <vector>

namespace rows_test {

// An open panel answering from a script (unscripted: cancelled). Like the
// real one, whose event loop runs timers, it may let something happen while
// it is up.
class ScriptedChooser final : public platform::FileChooser {
public:
    ScriptedChooser() { platform::FileChooser::setShared(this); }
    ~ScriptedChooser() override { platform::FileChooser::setShared(nullptr); }

    void answer(std::optional<QStringList> paths, std::function<void()> meanwhile = {}) {
        m_script.push_back({std::move(paths), std::move(meanwhile)});
    }
    std::optional<QStringList> choose(const platform::FileChoice& choice) override {
        asked.push_back(choice);
        if (m_script.empty())
            return std::nullopt;
        Answer next = m_script.front();
        m_script.pop_front();
        if (next.meanwhile)
            next.meanwhile();
        return next.paths;
    }

    std::vector<platform::FileChoice> asked;

private:
    struct Answer {
        std::optional<QStringList> paths;
        std::function<void()> meanwhile;
    };
    std::deque<Answer> m_script;
};

// Stored rows named by one letter each, with the given pair identifiers
// ("" for none).
inline std::vector<CustomTab> namedRows(const QString& names, const QStringList& pairs = {}) {
    std::vector<CustomTab> tabs;
    for (qsizetype i = 0; i < names.size(); ++i) {
        CustomTab tab{.name = names.mid(i, 1), .paths = {}};
        if (i < pairs.size() && !pairs[i].isEmpty())
            tab.pairID = pairs[i];
        tabs.push_back(tab);
    }
    return tabs;
}

// The rows' names run together: "AB" for rows A and B.
inline QString names(const std::vector<CustomTab>& tabs) {
    QString out;
    for (const CustomTab& tab : tabs)
        out += tab.name;
    return out;
}

} // namespace rows_test
