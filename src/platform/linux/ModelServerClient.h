#pragma once

#include "platform/LanguageModel.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <memory>

namespace platform::xdg {

// The language model as a server on this computer that speaks the
// OpenAI-compatible API: GET …/v1/models tells whether it is there and which
// model it serves, POST …/v1/chat/completions asks it, the answer streamed
// in. No cookies, no cache, no proxy, no redirects; every call is bounded in
// time and size on the scheduler. The address and the model are settings,
// read afresh at every look.
class ModelServerClient final : public QObject, public LanguageModel {
public:
    ModelServerClient();
    ~ModelServerClient() override;

    Availability availability() override;
    void refresh() override;
    Cancel send(const Chat& chat, Done done) override;

    // A call fails once any of these is passed.
    static constexpr double connectSeconds = 5; // until the server answers
    static constexpr double idleSeconds = 60;   // without data
    static constexpr double totalSeconds = 300; // in all
    static constexpr qint64 maxBytes = 1 << 20; // of answer
    // A server that did not answer is asked again no sooner than this.
    static constexpr double probeAgainSeconds = 2;

private:
    struct Config {
        QString address;
        QString model;
        bool allowRemote = false;
        bool operator==(const Config&) const = default;
    };
    static Config current();
    void probe(const Config& config);
    QNetworkRequest request(const QUrl& url) const;
    class Call;

    QNetworkAccessManager m_manager;
    // What the last look found, and for which settings.
    std::optional<Config> m_probed;
    bool m_probing = false;
    Availability m_found = Availability::notReady;
    QString m_serverModel; // the model the server serves first
    double m_probedAt = 0;
    std::shared_ptr<bool> m_probeAlive;
};

} // namespace platform::xdg
