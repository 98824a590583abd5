/*
 * Talks to a language model server over HTTP: it fetches the server's model list to learn whether
 * it can be used, and posts chats whose answers arrive as a stream. Both go through a Call, which
 * bounds one reply in time and size, reports at most once and deletes itself. The settings are
 * read afresh for each request and compared with those last probed, so a change starts a new look.
 * The model a probe finds serves chats when the settings name none, and a failed chat request
 * discards the probe.
 */
#include "platform/linux/ModelServerClient.h"

#include "platform/HttpClient.h"
#include "platform/Scheduler.h"
#include "platform/linux/NetworkHttpClient.h"
#include "platform/linux/NoCookies.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace platform::xdg {

namespace {

// Gives 0 until a status has arrived, as the missing attribute converts to 0.
int httpStatusOf(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

// One request with its bounds; answers once and deletes itself.
class ModelServerClient::Call final : public QObject {
public:
    using Ended = std::function<void(int status, std::optional<QByteArray> body,
                                     std::optional<QString> text)>;

    // `stream`: the body is a chat answer, read as it arrives.
    Call(ModelServerClient& client, QNetworkReply* reply, bool stream, double total, Ended ended)
        : QObject(&client), m_reply(reply), m_stream(stream), m_ended(std::move(ended)) {
        m_reply->setParent(this);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &Call::headers);
        connect(m_reply, &QNetworkReply::readyRead, this, &Call::read);
        connect(m_reply, &QNetworkReply::finished, this, &Call::finished);
        Scheduler& clock = Scheduler::shared();
        // Three bounds run at once: one up to the first headers, one restarted by each piece of
        // the body, and one over the whole call that nothing extends.
        m_connect = clock.after(connectSeconds, this, [this] { fail(); });
        m_total = clock.after(total, this, [this] { fail(); });
        m_idle = clock.after(idleSeconds, this, [this] { fail(); });
    }

    // Ends the call without a word.
    void drop() {
        m_ended = nullptr;
        end();
    }

private:
    void headers() {
        m_connect.cancel();
        const int status = httpStatusOf(m_reply);
        // Ended after the signal: a reply aborted inside it reports twice.
        if (status != 0 && status != 200)
            QMetaObject::invokeMethod(
                this, [this, status] { finishWith(status); }, Qt::QueuedConnection);
    }

    void read() {
        if (!m_ended)
            return;
        m_connect.cancel();
        m_idle.cancel();
        m_idle = Scheduler::shared().after(idleSeconds, this, [this] { fail(); });
        const int status = httpStatusOf(m_reply);
        if (status != 200) {
            // A refusal's body says nothing; its headers have ended the call.
            m_reply->readAll();
            return;
        }
        // Asks for one byte beyond the limit to tell a full body from one too long: with a limit
        // of 10 and 8 bytes taken it reads up to 3, and the third makes 11 and fails the call.
        const QByteArray bytes = m_reply->read(maxBytes - m_size + 1);
        m_size += bytes.size();
        if (m_size > maxBytes) {
            fail();
            return;
        }
        if (m_stream) {
            if (!m_chat.feed(bytes))
                fail();
        } else {
            m_body += bytes;
        }
    }

    void finished() {
        if (!m_ended)
            return;
        // Takes what arrived with the end. This can itself fail the call, by size or by a bad
        // stream, hence the second check.
        read();
        if (!m_ended)
            return;
        const int status = httpStatusOf(m_reply);
        // A connection cut in mid-body has status 200 and an error, so both are tested.
        if (m_reply->error() != QNetworkReply::NoError || status != 200) {
            finishWith(status);
            return;
        }
        if (!m_stream) {
            answer(status, m_body, std::nullopt);
            return;
        }
        if (!m_chat.finish()) {
            finishWith(status);
            return;
        }
        answer(status, std::nullopt, m_chat.text());
    }

    void fail() { finishWith(m_reply ? httpStatusOf(m_reply) : 0); }
    void finishWith(int status) { answer(status, std::nullopt, std::nullopt); }

    // The callback is moved out first, so a second ending finds none, and it runs last, when the
    // timers are cancelled and the reply is let go.
    void answer(int status, std::optional<QByteArray> body, std::optional<QString> text) {
        if (!m_ended)
            return;
        Ended ended = std::move(m_ended);
        m_ended = nullptr;
        end();
        ended(status, std::move(body), std::move(text));
    }

    void end() {
        m_connect.cancel();
        m_idle.cancel();
        m_total.cancel();
        if (m_reply) {
            // Aborting emits finished at once, so the signals are cut first; otherwise this call
            // would be entered again.
            m_reply->disconnect(this);
            if (!m_reply->isFinished())
                m_reply->abort();
        }
        // Often reached from a signal of the reply or from a timer, where deleting at once would
        // destroy the object while its own methods still run.
        deleteLater();
    }

    QPointer<QNetworkReply> m_reply;
    bool m_stream;
    Ended m_ended;
    ChatStream m_chat;
    QByteArray m_body;
    qint64 m_size = 0;
    TimerHandle m_connect, m_idle, m_total;
};

// Redirects are not followed: a 3xx status ends the Call like any other refusal. The manager does
// not delete replies because each Call owns its own.
ModelServerClient::ModelServerClient() {
    m_manager.setProxy(QNetworkProxy::NoProxy);
    m_manager.setCookieJar(new NoCookies(&m_manager));
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager.setAutoDeleteReplies(false);
}

ModelServerClient::~ModelServerClient() = default;

ModelServerClient::Config ModelServerClient::current() {
    // The client is the program's one, built with the desktop's services.
    const SettingsStore& settings = SettingsStore::standard();
    return {modelServer::url.value(settings).trimmed(),
            modelServer::model.value(settings).trimmed(), modelServer::allowRemote.value(settings)};
}

QNetworkRequest ModelServerClient::request(const QUrl& url) const {
    return bareRequest(url);
}

// Does not wait for the network: it returns what is known and starts a probe when the settings
// differ from the probed ones or a notReady result has grown old. Other results stand until the
// settings change, a chat request fails or refresh is called.
LanguageModel::Availability ModelServerClient::availability() {
    const Config config = current();
    if (config.address.isEmpty())
        return Availability::notEnabled;
    if (!modelServer::apiRoot(config.address, config.allowRemote))
        return Availability::notSupported;
    if (m_probed != config) {
        probe(config);
        return Availability::notReady;
    }
    if (m_probing)
        return Availability::notReady;
    if (m_found == Availability::notReady &&
        Scheduler::shared().now() - m_probedAt >= probeAgainSeconds)
        probe(config);
    return m_found;
}

void ModelServerClient::refresh() {
    const Config config = current();
    if (!config.address.isEmpty() && modelServer::apiRoot(config.address, config.allowRemote))
        probe(config);
}

void ModelServerClient::probe(const Config& config) {
    const auto root = modelServer::apiRoot(config.address, config.allowRemote);
    if (!root)
        return;
    m_probed = config;
    m_probing = true;
    m_found = Availability::notReady;
    // An older look still on its way answers into nothing.
    if (m_probeAlive)
        *m_probeAlive = false;
    auto alive = std::make_shared<bool>(true);
    m_probeAlive = alive;
    QUrl url = *root;
    // Appended to the root's own path, so "/v1" becomes "/v1/models".
    url.setPath(url.path() + QLatin1String("/models"));
    QNetworkReply* reply = m_manager.get(request(url));
    new Call(
        *this, reply, false, 15,
        [this, alive, config](int status, std::optional<QByteArray> body, std::optional<QString>) {
            if (!*alive)
                return;
            m_probing = false;
            m_probedAt = Scheduler::shared().now();
            m_serverModel.clear();
            const auto ids = body ? modelServer::modelIds(*body) : std::nullopt;
            // No answer (0) and service unavailable (503) may pass, so they stay notReady and are
            // asked again later. Other failures and an empty list give notSupported, which time
            // alone does not retry.
            if (status == 0 || status == 503) {
                m_found = Availability::notReady;
            } else if (!ids || ids->isEmpty()) {
                m_found = Availability::notSupported;
            } else if (!config.model.isEmpty()) {
                m_found =
                    ids->contains(config.model) ? Availability::ready : Availability::notSupported;
            } else {
                // The first model listed stands in when the settings name none; send uses it only
                // while the probed settings are still in force.
                m_serverModel = ids->first();
                m_found = Availability::ready;
            }
        });
}

LanguageModel::Cancel ModelServerClient::send(const Chat& chat, Done done) {
    auto live = std::make_shared<bool>(true);
    // Queues the answer, so done never runs inside send, and checks the flag on delivery, so a
    // cancel made after queueing still silences it.
    const auto later = [this, live](Done d, std::optional<QString> text) {
        QMetaObject::invokeMethod(
            this,
            [live, d = std::move(d), text = std::move(text)] {
                if (*live)
                    d(text);
            },
            Qt::QueuedConnection);
    };
    const Config config = current();
    const auto root = modelServer::apiRoot(config.address, config.allowRemote);
    const QString model =
        !config.model.isEmpty() ? config.model : (m_probed == config ? m_serverModel : QString());
    if (!root || model.isEmpty()) {
        later(std::move(done), std::nullopt);
        return [live] { *live = false; };
    }
    QUrl url = *root;
    url.setPath(url.path() + QLatin1String("/chat/completions"));
    QNetworkRequest post = request(url);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    post.setRawHeader("Accept", "text/event-stream");
    QNetworkReply* reply = m_manager.post(post, modelServer::chatBody(model, chat));
    // The Call deletes itself when it ends; the QPointer then turns null, and a late cancel finds
    // nothing to drop.
    QPointer<Call> call =
        new Call(*this, reply, true, totalSeconds,
                 [this, live, done = std::move(done), later](int, std::optional<QByteArray>,
                                                             std::optional<QString> text) {
                     // A failed call may mean the server went away: look again.
                     if (!text)
                         m_probed.reset();
                     later(done, std::move(text));
                 });
    // Cancelling takes both steps: the flag silences an answer already queued, and drop aborts a
    // request still running.
    return [live, call] {
        *live = false;
        if (call)
            call->drop();
    };
}

} // namespace platform::xdg
