#include "platform/HttpClient.h"

#include "support/LoopbackServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using platform::HttpClient;
using platform::HttpLimits;
using platform::HttpReply;
using Response = test::LoopbackServer::Response;

namespace {

TEST(HttpsForm, onlyWebAddressesWithAHostAreAskedAndAlwaysOverHttps) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://site.test/a?b=1", "https://site.test/a?b=1"},
        {"http://site.test/icon.png", "https://site.test/icon.png"},
        {"HTTP://Site.Test:80/", "https://site.test/"},
        {"http://site.test:8080/x", "https://site.test:8080/x"},
        {"https://user:pw@site.test/#frag", "https://site.test/"},
        {"file:///etc/passwd", nullptr},
        {"data:image/png;base64,AAAA", nullptr},
        {"ftp://site.test/x", nullptr},
        {"javascript:alert(1)", nullptr},
        {"https://", nullptr},
        {"/relative/path", nullptr},
    };
    for (const auto& [in, out] : cases) {
        const auto form = HttpClient::httpsForm(QUrl(QString::fromLatin1(in)));
        if (!out)
            EXPECT_FALSE(form) << in;
        else
            EXPECT_EQ(form.value_or(QUrl()).toString(), QString::fromLatin1(out)) << in;
    }
    EXPECT_TRUE(HttpClient::userAgent().startsWith("Quillomar/"));
}

struct HttpClientTest : ::testing::Test {
    test::LoopbackServer server{true};
    std::unique_ptr<platform::xdg::NetworkHttpClient> client = server.client();

    // Fetches `url` and waits for the answer.
    std::optional<HttpReply> fetch(const QString& url, HttpLimits limits = {}) {
        bool answered = false;
        std::optional<HttpReply> result;
        client->get(QUrl(url), limits, [&](std::optional<HttpReply> reply) {
            answered = true;
            result = std::move(reply);
        });
        EXPECT_FALSE(answered); // never from within the call
        EXPECT_TRUE(test::waitFor([&] { return answered; }, 20000)) << url.toStdString();
        return result;
    }
};

TEST_F(HttpClientTest, fetchesOverHttpsWithItsOwnAgentAndNoCookies) {
    server.serve("site.test/page",
                 Response{200, "<html>hello</html>", {{"Set-Cookie", "id=42; Path=/"}}});
    const auto reply = fetch("http://site.test/page");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "<html>hello</html>");
    EXPECT_EQ(reply->finalUrl, QUrl("https://site.test/page"));
    ASSERT_TRUE(fetch("https://site.test/page"));
    ASSERT_EQ(server.requests.size(), 2);
    for (const auto& request : server.requests) {
        EXPECT_TRUE(request.head.contains("User-Agent: Quillomar/")) << request.head.data();
        EXPECT_FALSE(request.head.toLower().contains("cookie")) << request.head.data();
    }
    // Nothing but http and https is ever asked.
    EXPECT_FALSE(fetch("file:///etc/passwd"));
    EXPECT_EQ(server.requests.size(), 2);
}

TEST_F(HttpClientTest, failuresNotFoundAndEmptyBodiesGiveNothing) {
    server.serve("site.test/empty", QByteArray());
    server.serve("site.test/gone", Response{404, "missing", {}});
    server.serve("site.test/error", Response{500, "oops", {}});
    for (const char* path : {"empty", "gone", "error", "unknown"})
        EXPECT_FALSE(fetch(QString("https://site.test/") + path)) << path;
}

TEST_F(HttpClientTest, redirectsAreFollowedToHttpsOnlyAndNotForEver) {
    server.redirect("site.test/moved", "/here");
    server.serve("site.test/here", "arrived");
    server.redirect("site.test/toHttp", "http://site.test/here");
    server.redirect("site.test/toFile", "file:///etc/passwd");
    server.redirect("site.test/loopA", "https://site.test/loopB", 301);
    server.redirect("site.test/loopB", "https://site.test/loopA", 301);
    for (int i = 0; i < 6; ++i)
        server.redirect(QString("site.test/hop%1").arg(i), QString("/hop%1").arg(i + 1).toUtf8());
    server.serve("site.test/hop6", "end");

    const auto moved = fetch("https://site.test/moved");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->body, "arrived");
    EXPECT_EQ(moved->finalUrl, QUrl("https://site.test/here"));
    EXPECT_FALSE(fetch("https://site.test/toHttp"));
    EXPECT_FALSE(fetch("https://site.test/toFile"));
    server.requests.clear();
    EXPECT_FALSE(fetch("https://site.test/loopA"));
    EXPECT_EQ(server.requests.size(), 6);          // the first and five redirects
    EXPECT_FALSE(fetch("https://site.test/hop0")); // six redirects
    EXPECT_TRUE(fetch("https://site.test/hop1"));  // five
}

TEST_F(HttpClientTest, bodiesAreCutOrRefusedAndSlowServersEnded) {
    server.serve("site.test/endless", Response{200, {}, {}, Response::Mode::Endless});
    server.serve("site.test/trickle", Response{200, "x", {}, Response::Mode::Trickle, 20});
    server.serve("site.test/silent", Response{200, "x", {}, Response::Mode::Trickle, 60000});

    HttpLimits page;
    page.maxBytes = 400'000;
    page.cutLongBodies = true;
    const auto cut = fetch("https://site.test/endless", page);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->body.size(), 400'000);
    EXPECT_FALSE(fetch("https://site.test/endless")); // a picture over 1 MiB fails

    HttpLimits quick;
    quick.totalSeconds = 0.5;
    EXPECT_FALSE(fetch("https://site.test/trickle", quick));
    HttpLimits idle;
    idle.idleSeconds = 0.3;
    EXPECT_FALSE(fetch("https://site.test/silent", idle));
}

} // namespace
