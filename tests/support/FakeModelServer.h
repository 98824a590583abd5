#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <deque>
#include <memory>

class QTcpSocket;

namespace test {

// A model server on 127.0.0.1 that speaks just enough HTTP for the model
// client: answers by method and path, records each request whole, and can
// stream an answer in pieces, stall, or stream without end.
class FakeModelServer final : public QObject {
public:
    struct Response {
        int status = 200;
        QByteArray contentType = "text/event-stream";
        // Sent one after the other, `gapMs` apart.
        QList<QByteArray> pieces;
        int gapMs = 0;
        // Extra header lines ("Location: …").
        QList<QByteArray> headers{};
        enum class End { close, stall, endless } end = End::close;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray head;
        QByteArray body;
    };

    FakeModelServer();
    ~FakeModelServer() override;

    // "http://127.0.0.1:<port>"
    QString address() const;
    // The answer to GET /v1/models: these model ids.
    void serveModels(const QStringList& ids);
    void serve(const QByteArray& method, const QByteArray& path, Response response);
    // The next chat calls' answers, in order; the last one stays.
    void queueChat(Response response);

    // A streamed chat answer of these text pieces, then [DONE].
    static Response streamed(const QStringList& pieces);
    // One chunk of a streamed answer.
    static QByteArray chunk(const QString& content);

    QList<Request> requests;
    // Connections the client closed before the answer ended.
    int closedEarly = 0;

private:
    void read(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Response& response);
    std::unique_ptr<QTcpServer> m_server;
    QHash<QByteArray, Response> m_table;
    std::deque<Response> m_chats;
    bool m_lastChatUsed = false;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace test
