#pragma once

#include "platform/HttpClient.h"

#include <QCoreApplication>
#include <QStringList>

namespace test {

// No test reaches the network: every request fails (on a later turn of the
// event loop, as a real one would) and is recorded.
class RefusingHttp final : public platform::HttpClient {
public:
    void get(const QUrl& url, const platform::HttpLimits&, Done done) override {
        asked << url.toString();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(std::nullopt); },
            Qt::QueuedConnection);
    }
    // Every name is a public one.
    void lookUpKind(const QString&, KindDone done) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done)] { done(platform::AddressKind::Public); },
            Qt::QueuedConnection);
    }
    QStringList asked;
};

} // namespace test
