#pragma once

#include "platform/Preferences.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform {

struct Services;

// The language model the assistant talks to. Here it is a model server the
// user runs on this computer with an OpenAI-compatible API (llama.cpp's
// server, Ollama); no model ships with the program. Main thread.
class LanguageModel {
public:
    virtual ~LanguageModel() = default;

    enum class Availability { ready, notEnabled, notReady, notSupported };

    // One exchange: the instructions as the system message, the prompt as the
    // user message. With a schema (a JSON Schema, as JSON text) the answer is
    // asked for as JSON of that form.
    struct Chat {
        QString instructions;
        QString prompt;
        QByteArray schema{};
        QString schemaName{};
    };

    // What the model last was known to be; asking may start a fresh look,
    // whose answer a later question gets.
    virtual Availability availability() = 0;
    // Looks again (at start, and whenever the caller knows things changed).
    virtual void refresh() = 0;

    // Called once, later, on the main thread: the whole answer, or nothing
    // when the call failed.
    using Done = std::function<void(std::optional<QString>)>;
    // Ends a call: its request is aborted and `done` never runs.
    using Cancel = std::function<void()>;
    // Starts one call. Returns at once; never calls `done` from within.
    virtual Cancel send(const Chat& chat, Done done) = 0;

    // The installed services' model (see Services.h).
    static LanguageModel& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static LanguageModel& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(LanguageModel* model);
};

// The settings that name the server. All three stay on this computer.
namespace modelServer {
// The server's address; empty for none.
inline const Preference<QString> url{QStringLiteral("aiServerURL"), QString()};
// The model to ask; empty for the server's first.
inline const Preference<QString> model{QStringLiteral("aiModel"), QString()};
// Whether a server on another computer may be used (over https only).
inline const Preference<bool> allowRemote{QStringLiteral("aiAllowRemoteServer"), false};

// The longest address taken.
constexpr int maxAddressLength = 2048;

// The API's root ("…/v1") for an address as the user gives it: http or
// https on this computer (127.0.0.0/8, ::1, "localhost"), https elsewhere
// only when `allowRemote`. Nothing for any other address.
std::optional<QUrl> apiRoot(const QString& address, bool allowRemote);
// "localhost", or an address of this computer's loopback.
bool isLoopbackHost(const QString& host);

// The body of one chat call, exactly: the model, the two messages, streaming
// and, with a schema, the response format; nothing else.
QByteArray chatBody(const QString& model, const LanguageModel::Chat& chat);

// The model ids a server's model list names, in its order; nothing when the
// text is no such list.
std::optional<QStringList> modelIds(const QByteArray& json);
} // namespace modelServer

// Reads a chat answer as it streams in (server-sent events of chunks, or
// one JSON answer when the server does not stream): bytes go in as they
// arrive, lines are decoded whole, so a character split between two reads
// comes out whole.
class ChatStream {
public:
    // Takes the next bytes; false once the answer is malformed.
    bool feed(QByteArrayView bytes);
    // The body has ended; false when it did not end well.
    bool finish();
    bool failed() const { return m_failed; }
    // The stream said it is complete.
    bool complete() const { return m_complete; }
    const QString& text() const { return m_text; }

private:
    bool line(QByteArrayView line);
    bool chunk(QByteArrayView json);
    QByteArray m_pending;
    QString m_text;
    bool m_failed = false;
    bool m_complete = false;
    // Whether the body is events (else one JSON answer); decided by its
    // first bytes.
    std::optional<bool> m_events;
};

} // namespace platform
