/*
 * Swaps the shared LanguageSystem for functions that read and write this object's fields, so a
 * test can change an answer at any time and see each request afterwards.
 */
#pragma once

#include "language/Languages.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace test {

// Replaces what the language choice asks of the system for one test and
// records what it was asked to do.
struct FakeLanguageSystem {
    struct Started {
        QString program;
        QStringList arguments;
    };

    QStringList preferred{QStringLiteral("en-US")};
    QString program = QStringLiteral("/opt/quillomar/bin/quillomar");
    bool startSucceeds = true;
    bool answerRestart = false;

    std::vector<Started> started;
    std::vector<AppLanguage::RestartQuestion> asked;
    int quits = 0;

    // The old functions are saved before they are replaced. The new ones hold this object's
    // address, so it must not be copied and has to stay alive until the destructor puts the old
    // ones back.
    FakeLanguageSystem() : m_saved(LanguageSystem::shared()) {
        LanguageSystem::shared() = {
            [this] { return preferred; },
            [this] { return program; },
            [this](const QString& p, const QStringList& args) {
                started.push_back({p, args});
                return startSucceeds;
            },
            [this] { ++quits; },
            [this](const AppLanguage::RestartQuestion& q) {
                asked.push_back(q);
                return answerRestart;
            },
        };
    }
    ~FakeLanguageSystem() { LanguageSystem::shared() = m_saved; }
    FakeLanguageSystem(const FakeLanguageSystem&) = delete;
    FakeLanguageSystem& operator=(const FakeLanguageSystem&) = delete;

private:
    LanguageSystem m_saved;
};

} // namespace test
