/*
 * Prepares requests to an OpenAI-compatible chat server, decodes its answers, and finds the model
 * object a services record holds. `apiRoot` vets the typed address and `chatBody` writes the JSON
 * to post. `ChatStream` takes the response: `feed` cuts the bytes into lines, `line` unwraps an
 * event and `chunk` adds its text to `m_text`. `finish` must follow the last `feed`, for it takes
 * in what is still pending and gives the verdict. Nothing resets a `ChatStream`, so each answer
 * needs a new one.
 */
#include "platform/LanguageModel.h"

#include "platform/HttpClient.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

namespace {

// Knows no model: the assistant's unavailable path.
class NoLanguageModel final : public LanguageModel {
public:
    Availability availability() override { return Availability::notEnabled; }
    void refresh() override {}
    Cancel send(const Chat&, Done done) override {
        // Queued, so that `done` runs from the event loop after `send` has returned, as the
        // interface promises.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(std::nullopt); },
            Qt::QueuedConnection);
        return [] {};
    }
};

// A JSON string of `text`, quotes included; characters beyond ASCII stay
// as they are.
QByteArray jsonString(const QString& text) {
    // The text is wrapped in an array of one, which Qt escapes, and the brackets are then cut off:
    // a"b gives ["a\"b"], then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

LanguageModel& LanguageModel::of(const Services& record) {
    if (LanguageModel* model = record.languageModel)
        return *model;
    services::missing("language model");
    // Static, so the reference handed out stays good after the call.
    static NoLanguageModel none;
    return none;
}

LanguageModel& LanguageModel::shared() {
    return of(services::current());
}

void LanguageModel::setShared(LanguageModel* model) {
    services::current().languageModel = model ? model : services::asInstalled().languageModel;
}

namespace modelServer {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress reads literal addresses only and looks no name up, so any name but "localhost"
    // gives a null address and counts as remote.
    const QHostAddress address(host);
    return !address.isNull() && addressKind(address) == AddressKind::Loopback;
}

std::optional<QUrl> apiRoot(const QString& address, bool allowRemote) {
    const QString given = address.trimmed();
    if (given.isEmpty() || given.size() > maxAddressLength)
        return std::nullopt;
    QUrl url(given, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The scheme must be typed: "localhost:8080" parses with "localhost" as its scheme and is
    // refused here. So is an address that carries a user name or password.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    // Typed text leaves this computer only when the user has said so, and
    // then only encrypted.
    if (!isLoopbackHost(url.host()) && !(allowRemote && scheme == QLatin1String("https")))
        return std::nullopt;
    url.setQuery(QString());
    url.setFragment(QString());
    // Trailing slashes go before the suffix test, so an empty path, "/v1" and "/v1/" all end as
    // "/v1", while "/api/" becomes "/api/v1".
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    if (!path.endsWith(QLatin1String("/v1")))
        path += QLatin1String("/v1");
    url.setPath(path);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QByteArray chatBody(const QString& model, const LanguageModel::Chat& chat) {
    // Written by hand so that the keys keep their order.
    QByteArray body = "{\"model\":" + jsonString(model) + ",\"messages\":[{\"role\":\"system\"," +
                      "\"content\":" + jsonString(chat.instructions) +
                      "},{\"role\":\"user\",\"content\":" + jsonString(chat.prompt) +
                      "}],\"stream\":true";
    if (!chat.schema.isEmpty()) {
        // The schema goes in as it stands, unquoted, so it must already be valid JSON or the whole
        // body is broken. Without a schema, `schemaName` is not used.
        body += ",\"response_format\":{\"type\":\"json_schema\",\"json_schema\":{\"name\":" +
                jsonString(chat.schemaName) + ",\"strict\":true,\"schema\":" + chat.schema + "}}";
    }
    return body + '}';
}

std::optional<QStringList> modelIds(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue data = doc.object().value(QLatin1String("data"));
    if (!data.isArray())
        return std::nullopt;
    QStringList ids;
    for (const QJsonValue& entry : data.toArray()) {
        // An entry that is no object reads as an empty one and is skipped, without failing the
        // list. An empty "data" array gives an empty list, not nothing.
        const QJsonValue id = entry.toObject().value(QLatin1String("id"));
        if (id.isString() && !id.toString().isEmpty())
            ids.append(id.toString());
    }
    return ids;
}

} // namespace modelServer

bool ChatStream::feed(QByteArrayView bytes) {
    if (m_failed)
        return false;
    m_pending.append(bytes.data(), bytes.size());
    if (!m_events) {
        // Blank bytes decide nothing; the form stays open until the first other byte arrives. A
        // "{" means one JSON answer, anything else means events.
        const QByteArray head = m_pending.trimmed();
        if (head.isEmpty())
            return true;
        m_events = !head.startsWith('{');
    }
    // A plain answer can't be parsed in pieces, so it gathers in `m_pending` until `finish`.
    if (!*m_events)
        return true;
    qsizetype end;
    // Only lines that have ended are taken. After "data: x\nda" the "da" stays pending and the
    // next read completes it.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray one = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (!line(one)) {
            m_failed = true;
            return false;
        }
    }
    return true;
}

bool ChatStream::finish() {
    if (m_failed)
        return false;
    // Still undecided means that the body was empty or blank, which counts as a failure.
    if (!m_events) {
        m_failed = true;
        return false;
    }
    if (*m_events) {
        // The last line may come without its line break, so `feed` has left it pending.
        if (!m_pending.isEmpty() && !line(m_pending))
            m_failed = true;
        m_pending.clear();
        // A stream cut off before its end mark fails, even when text has already arrived.
        if (!m_complete)
            m_failed = true;
        return !m_failed;
    }
    // One answer, not streamed.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(m_pending, &error);
    m_pending.clear();
    // Each step that finds nothing yields an undefined or empty value, so checking the last one
    // covers the whole path.
    const QJsonValue content = doc.object()
                                   .value(QLatin1String("choices"))
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value(QLatin1String("message"))
                                   .toObject()
                                   .value(QLatin1String("content"));
    if (error.error != QJsonParseError::NoError || !content.isString()) {
        m_failed = true;
        return false;
    }
    m_text = content.toString();
    m_complete = true;
    return true;
}

bool ChatStream::line(QByteArrayView text) {
    if (text.endsWith('\r'))
        text.chop(1);
    // Once the answer is complete, later lines are ignored: they neither add text nor make it
    // fail.
    if (m_complete || text.isEmpty() || text.startsWith(':'))
        return true;
    if (!text.startsWith("data:"))
        return true; // event names, ids and retry times say nothing here
    QByteArrayView data = text.sliced(5);
    // One space after the colon belongs to the event format, so "data:x" and "data: x" read the
    // same.
    if (data.startsWith(' '))
        data = data.sliced(1);
    if (data == "[DONE]") {
        m_complete = true;
        return true;
    }
    return chunk(data);
}

bool ChatStream::chunk(QByteArrayView json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    if (object.contains(QLatin1String("error")))
        return false;
    const QJsonValue choices = object.value(QLatin1String("choices"));
    // A chunk without choices carries no text and is passed over; choices of another type are
    // malformed.
    if (choices.isUndefined() || choices.isNull())
        return true;
    if (!choices.isArray())
        return false;
    const QJsonArray list = choices.toArray();
    if (list.isEmpty())
        return true;
    const QJsonObject choice = list.first().toObject();
    const QJsonValue content =
        choice.value(QLatin1String("delta")).toObject().value(QLatin1String("content"));
    // Content may be absent or null, as in a chunk that only names the role.
    if (content.isString())
        m_text += content.toString();
    else if (!content.isUndefined() && !content.isNull())
        return false;
    // Read after the content, so text in the closing chunk still counts. Any non-empty reason
    // completes the answer, "length" as well as "stop".
    const QJsonValue reason = choice.value(QLatin1String("finish_reason"));
    if (reason.isString() && !reason.toString().isEmpty())
        m_complete = true;
    return true;
}

} // namespace platform
