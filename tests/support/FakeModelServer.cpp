/*
 * Plays scripted HTTP answers to a client over the loopback address. Bytes from a connection
 * gather in its buffer until read() has a whole request; that is recorded, matched to a queued
 * chat answer or to the method-and-path table, and passed to respond(), whose timer writes the
 * pieces. All of it runs from the event loop, so a test must keep that loop turning. An answer is
 * chosen when its request is complete, so it has to be set up before then.
 */
#include "support/FakeModelServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace test {

FakeModelServer::FakeModelServer() : m_server(std::make_unique<QTcpServer>()) {
    // Port 0 lets the system pick a free port; address() reads back the one it chose.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

FakeModelServer::~FakeModelServer() = default;

QString FakeModelServer::address() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort());
}

void FakeModelServer::serveModels(const QStringList& ids) {
    QJsonArray data;
    for (const QString& id : ids)
        data.append(QJsonObject{{"id", id}, {"object", "model"}});
    Response r;
    r.contentType = "application/json";
    r.pieces = {QJsonDocument(QJsonObject{{"object", "list"}, {"data", data}}).toJson()};
    serve("GET", "/v1/models", r);
}

void FakeModelServer::serve(const QByteArray& method, const QByteArray& path, Response response) {
    // A second answer for the same method and path replaces the first.
    m_table.insert(method + ' ' + path, std::move(response));
}

void FakeModelServer::queueChat(Response response) {
    // The answer that stayed for later calls gives way to a new one.
    if (m_lastChatUsed && m_chats.size() == 1)
        m_chats.pop_front();
    // With A and B queued, the first call takes A and later ones get B. Queueing C then drops B;
    // had B not been used yet, C would wait behind it.
    m_lastChatUsed = false;
    m_chats.push_back(std::move(response));
}

QByteArray FakeModelServer::chunk(const QString& content) {
    const QJsonObject delta{{"content", content}};
    const QJsonObject choice{{"index", 0}, {"delta", delta}, {"finish_reason", QJsonValue()}};
    const QJsonObject object{{"object", "chat.completion.chunk"}, {"choices", QJsonArray{choice}}};
    // The blank line ends the event. Compact JSON stays on one line, as a line break would cut the
    // data field short.
    return "data: " + QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n\n";
}

FakeModelServer::Response FakeModelServer::streamed(const QStringList& pieces) {
    Response r;
    for (const QString& piece : pieces)
        r.pieces.append(chunk(piece));
    r.pieces.append("data: [DONE]\n\n");
    return r;
}

void FakeModelServer::read(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QByteArray head = buffer.left(headEnd);
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
        // Header names ignore case, hence the lowering; 15 is the length of the name with its
        // colon, and trimming also drops the "\r" that splitting leaves.
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    // The 4 is the blank line after the head: a head of 100 bytes with a length of 20 needs 124
    // bytes.
    if (buffer.size() < headEnd + 4 + length)
        return;
    Request request;
    request.head = head;
    request.body = buffer.mid(headEnd + 4, length);
    const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    buffer.clear();
    requests.append(request);

    const QByteArray key = request.method + ' ' + request.path;
    Response response;
    // Queued chat answers win over the table, whatever the method or the path's prefix.
    if (request.path.endsWith("/chat/completions") && !m_chats.empty()) {
        response = m_chats.front();
        if (m_chats.size() > 1)
            m_chats.pop_front();
        else
            m_lastChatUsed = true;
    } else if (m_table.contains(key)) {
        response = m_table.value(key);
    } else {
        response.status = 404;
        response.contentType = "text/plain";
        response.pieces = {"not here"};
    }
    respond(socket, response);
}

void FakeModelServer::respond(QTcpSocket* socket, const Response& response) {
    // No length is sent, so the client knows the body's end by the connection closing.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n" +
                      "Content-Type: " + response.contentType + "\r\nConnection: close\r\n";
    for (const QByteArray& line : response.headers)
        head += line + "\r\n";
    socket->write(head + "\r\n");
    QPointer<QTcpSocket> guard(socket);
    // Stays true until the server itself ends the answer, so a client that leaves a stalled or
    // endless one counts in closedEarly.
    socket->setProperty("streaming", true);
    connect(socket, &QTcpSocket::disconnected, this, [this, guard] {
        if (guard && guard->property("streaming").toBool())
            ++closedEarly;
    });
    // Lives with its socket; writes a piece at every tick.
    auto* timer = new QTimer(socket);
    timer->setInterval(response.gapMs);
    auto pieces = response.pieces;
    const auto end = response.end;
    // The lambda owns copies, because `response` is a local of read() that is gone before the
    // first tick.
    connect(timer, &QTimer::timeout, socket, [socket, timer, pieces, end]() mutable {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        if (!pieces.isEmpty()) {
            socket->write(pieces.takeFirst());
            socket->flush();
            return;
        }
        switch (end) {
        case Response::End::close:
            timer->stop();
            // Must come before the disconnect, or the server's own close would count as an early
            // one.
            socket->setProperty("streaming", false);
            socket->disconnectFromHost();
            return;
        case Response::End::stall:
            timer->stop();
            return;
        case Response::End::endless:
            timer->setInterval(1);
            socket->write(chunk(QString(8000, u'x')));
            socket->flush();
            return;
        }
    });
    timer->start();
}

} // namespace test
