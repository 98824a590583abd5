// A model server for the end-to-end tests, on 127.0.0.1: it names one model
// and answers the chat calls with the given texts in order (the last one
// stays), each streamed in one piece. Usage: model_server <file> <answer>...;
// once it listens it writes "<port> <pid>" into <file>, and it prints
// "asked <method> <path>" for each request it has answered.
#include "support/FakeModelServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: model_server <file> <answer>...\n");
        return 2;
    }
    test::FakeModelServer server;
    server.serveModels({QStringLiteral("e2e-model")});
    for (const QString& answer : args.mid(2))
        server.queueChat(test::FakeModelServer::streamed({answer}));
    const QString address = server.address();
    const QString port = address.section(u':', -1);
    // Written whole, so that a reader never sees half of it.
    QSaveFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(
        (port + u' ' + QString::number(QCoreApplication::applicationPid()) + u'\n').toUtf8());
    if (!file.commit())
        return 1;
    // The server keeps what it was asked; each new request is told once.
    QTimer told;
    qsizetype printed = 0;
    QObject::connect(&told, &QTimer::timeout, &app, [&server, &printed] {
        for (; printed < server.requests.size(); ++printed) {
            const auto& request = server.requests[printed];
            std::printf("asked %s %s\n", request.method.constData(), request.path.constData());
        }
        std::fflush(stdout);
    });
    told.start(50);
    return app.exec();
}
