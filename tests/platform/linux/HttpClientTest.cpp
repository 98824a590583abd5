/*
 * Checks which addresses the HTTP client agrees to ask, what it sends and which answers it
 * accepts. The pure functions come first, as tables: the https form of a URL and the kind of an
 * address. The other tests run a real client against a loopback server, where `serve`, `redirect`
 * and `names` set the scene and `requests` records what arrived. That record matters as much as
 * the reply, since a refused fetch and a failed one both give nothing. The last test builds its
 * own client, to see where a connection really goes.
 */
#include "platform/HttpClient.h"

#include "support/LoopbackServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using platform::AddressKind;
using platform::HttpClient;
using platform::HttpLimits;
using platform::HttpReply;
using Response = test::LoopbackServer::Response;

namespace {

TEST(HttpsForm, onlyWebAddressesWithAHostAreAskedAndAlwaysOverHttps) {
    // A null second value means the address is refused. Port 80 is dropped, since https would
    // otherwise be spoken to the plain http port, while 8080 was chosen on purpose and stays.
    // User, password and fragment are dropped as well.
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

TEST(AddressKinds, everyAddressHasTheKindItReaches) {
    const std::pair<const char*, AddressKind> cases[] = {
        {"93.184.216.34", AddressKind::Public},
        {"2606:2800:220:1::1", AddressKind::Public},
        {"127.0.0.1", AddressKind::Loopback},
        {"127.255.0.9", AddressKind::Loopback},
        {"::1", AddressKind::Loopback},
        {"::ffff:127.0.0.1", AddressKind::Loopback},
        {"10.0.0.1", AddressKind::Private},
        {"172.16.5.4", AddressKind::Private},
        {"172.32.0.1", AddressKind::Public},
        {"192.168.1.1", AddressKind::Private},
        {"100.64.0.1", AddressKind::Private},
        {"fc00::1", AddressKind::Private},
        {"fd12:3456::1", AddressKind::Private},
        {"::ffff:10.1.2.3", AddressKind::Private},
        {"64:ff9b::a00:1", AddressKind::Private}, // NAT64 of 10.0.0.1
        {"64:ff9b::5db8:d822", AddressKind::Public},
        {"169.254.169.254", AddressKind::LinkLocal},
        {"fe80::1", AddressKind::LinkLocal},
        {"0.0.0.0", AddressKind::Unspecified},
        {"0.1.2.3", AddressKind::Unspecified},
        {"::", AddressKind::Unspecified},
        {"224.0.0.1", AddressKind::Other},
        {"255.255.255.255", AddressKind::Other},
        {"ff02::1", AddressKind::Other},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(platform::addressKind(QHostAddress(QString::fromLatin1(text))), kind) << text;
    const QHostAddress open("93.184.216.34"), inside("10.0.0.1"), inside6("fd00::2");
    // A list has a common kind only if its addresses all agree; IPv4 and IPv6 may mix. A list of
    // differing kinds gives nothing, and so does an empty one, so a name without addresses never
    // counts as public.
    EXPECT_EQ(platform::commonKind({open, QHostAddress("2606:2800:220:1::1")}),
              AddressKind::Public);
    EXPECT_EQ(platform::commonKind({inside, inside6}), AddressKind::Private);
    EXPECT_FALSE(platform::commonKind({open, inside}));
    EXPECT_FALSE(platform::commonKind({}));
}

struct HttpClientTest : ::testing::Test {
    test::LoopbackServer server{true};
    // Made from the server, so it is declared after it: members are built in this order and
    // destroyed in reverse, and the client goes first.
    std::unique_ptr<platform::xdg::NetworkHttpClient> client = server.client();

    // Fetches `url` and waits for the answer.
    std::optional<HttpReply> fetch(const QString& url, HttpLimits limits = {}) {
        // Kept apart from `result`, because an empty result is also the proper answer to a failed
        // fetch; only this flag tells it from no answer at all.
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
    // The cookie is offered with every answer, so the second fetch of the page is the one that
    // would send it back.
    server.serve("site.test/page",
                 Response{200, "<html>hello</html>", {{"Set-Cookie", "id=42; Path=/"}}});
    const auto reply = fetch("http://site.test/page");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "<html>hello</html>");
    // The request was made with http; the final address shows that it was changed before anything
    // was sent.
    EXPECT_EQ(reply->finalUrl, QUrl("https://site.test/page"));
    ASSERT_TRUE(fetch("https://site.test/page"));
    ASSERT_EQ(server.requests.size(), 2);
    for (const auto& request : server.requests) {
        EXPECT_TRUE(request.head.contains("User-Agent: Quillomar/")) << request.head.data();
        EXPECT_FALSE(request.head.toLower().contains("cookie")) << request.head.data();
    }
    // Nothing but http and https is ever asked.
    EXPECT_FALSE(fetch("file:///etc/passwd"));
    // Still two: the file address never became a request.
    EXPECT_EQ(server.requests.size(), 2);
}

TEST_F(HttpClientTest, failuresNotFoundAndEmptyBodiesGiveNothing) {
    server.serve("site.test/empty", QByteArray());
    // Both error answers carry a body, so only their status can be the reason for giving nothing.
    // "unknown" in the list below is never served.
    server.serve("site.test/gone", Response{404, "missing", {}});
    server.serve("site.test/error", Response{500, "oops", {}});
    for (const char* path : {"empty", "gone", "error", "unknown"})
        EXPECT_FALSE(fetch(QString("https://site.test/") + path)) << path;
}

TEST_F(HttpClientTest, redirectsAreFollowedToHttpsOnlyAndNotForEver) {
    // The target is a bare path, which has to be resolved against the address that sent it.
    server.redirect("site.test/moved", "/here");
    server.serve("site.test/here", "arrived");
    // A first address with http is raised to https, but a redirect to http ends the fetch, even
    // though the https page behind it exists.
    server.redirect("site.test/toHttp", "http://site.test/here");
    server.redirect("site.test/toFile", "file:///etc/passwd");
    server.redirect("site.test/loopA", "https://site.test/loopB", 301);
    server.redirect("site.test/loopB", "https://site.test/loopA", 301);
    // Builds hop0 to hop1 and so on up to hop5 to hop6. Starting at hop0 takes six redirects to
    // reach the end, starting at hop1 takes five, which puts the two fetches on either side of the
    // limit.
    for (int i = 0; i < 6; ++i)
        server.redirect(QString("site.test/hop%1").arg(i), QString("/hop%1").arg(i + 1).toUtf8());
    server.serve("site.test/hop6", "end");

    const auto moved = fetch("https://site.test/moved");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->body, "arrived");
    EXPECT_EQ(moved->finalUrl, QUrl("https://site.test/here"));
    EXPECT_FALSE(fetch("https://site.test/toHttp"));
    EXPECT_FALSE(fetch("https://site.test/toFile"));
    // Forgets the earlier requests so that the count below covers the loop alone.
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
    // With this set, a body that is too long is cut at exactly `maxBytes` and counts as a success;
    // without it, the same server's answer is a failure.
    page.cutLongBodies = true;
    const auto cut = fetch("https://site.test/endless", page);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->body.size(), 400'000);
    EXPECT_FALSE(fetch("https://site.test/endless")); // a picture over 1 MiB fails

    HttpLimits quick;
    // The limit on the whole request must end it even while bytes keep trickling in. The idle
    // limit further down is for a server that falls silent.
    quick.totalSeconds = 0.5;
    EXPECT_FALSE(fetch("https://site.test/trickle", quick));
    HttpLimits idle;
    idle.idleSeconds = 0.3;
    EXPECT_FALSE(fetch("https://site.test/silent", idle));
}

TEST_F(HttpClientTest, aRequestHeldToOneKindGoesNowhereElseNorDoesARedirect) {
    // These names decide what the client's look-ups give, so private and mixed addresses can be
    // tried without any such network.
    server.names["inside.test"] = {QHostAddress("10.0.0.1")};
    server.names["mixed.test"] = {QHostAddress("93.184.216.34"), QHostAddress("127.0.0.1")};
    server.names["nowhere.test"] = {};
    server.names["group.test"] = {QHostAddress("224.0.0.251")};
    server.serve("site.test/ok", "fine");
    // Served although it must not be reached under the public limit: a refusal then cannot be
    // mistaken for a missing page.
    server.serve("inside.test/x", "secret");
    server.serve("mixed.test/x", "either");
    server.redirect("site.test/in", "https://inside.test/x");
    // Two steps, so the kind has to be checked at each redirect and not just at the first: hop
    // leads to in, which leads to the private name.
    server.redirect("site.test/hop", "https://site.test/in");
    server.redirect("site.test/meta", "https://169.254.169.254/latest/meta-data/");
    server.redirect("site.test/local", "https://127.0.0.1:631/");
    HttpLimits open;
    open.reach = AddressKind::Public;
    ASSERT_TRUE(fetch("https://site.test/ok", open));
    // The first six are refused before any request. The last four reach the server once on
    // site.test and are stopped at the redirect, except that hop makes two requests there, which
    // is why site.test/in appears twice in the list of targets.
    for (const char* url :
         {"https://inside.test/x", "https://127.0.0.1/", "https://[::1]/", "https://10.0.0.1:8080/",
          "https://[fe80::1]/", "https://0.0.0.0/", "https://site.test/in", "https://site.test/hop",
          "https://site.test/meta", "https://site.test/local"})
        EXPECT_FALSE(fetch(url, open)) << url;
    // A name of several kinds, of none, or of multicast goes nowhere, held or not.
    for (const char* url : {"https://mixed.test/x", "https://nowhere.test/", "https://group.test/"})
        EXPECT_FALSE(fetch(url)) << url;
    // Only the allowed request and the redirects' first legs reached the server.
    EXPECT_EQ(server.targets(), QStringList({"site.test/ok", "site.test/in", "site.test/hop",
                                             "site.test/in", "site.test/meta", "site.test/local"}));
    // The same request held to the private kind goes there.
    HttpLimits inside;
    // Shows that the page was there all along and that only the limit kept it away. The limit
    // works both ways: a public site is refused here.
    inside.reach = AddressKind::Private;
    EXPECT_TRUE(fetch("https://inside.test/x", inside));
    EXPECT_FALSE(fetch("https://site.test/ok", inside));
}

TEST_F(HttpClientTest, kindsOfNamesAreLookedUpLater) {
    server.names["inside.test"] = {QHostAddress("192.168.0.2"), QHostAddress("fd00::2")};
    server.names["mixed.test"] = {QHostAddress("93.184.216.34"), QHostAddress("10.0.0.1")};
    // Literal addresses need no entry in `names`; their kind comes from the address itself. A name
    // with addresses of differing kinds answers with nothing.
    const std::pair<const char*, std::optional<AddressKind>> cases[] = {
        {"site.test", AddressKind::Public}, {"inside.test", AddressKind::Private},
        {"mixed.test", std::nullopt},       {"127.0.0.1", AddressKind::Loopback},
        {"::1", AddressKind::Loopback},
    };
    for (const auto& [host, expected] : cases) {
        bool answered = false;
        std::optional<AddressKind> kind;
        client->lookUpKind(QString::fromLatin1(host), [&](std::optional<AddressKind> k) {
            answered = true;
            kind = k;
        });
        // Even a literal address, which needs no look-up, must be answered after the call has
        // returned, so callers can rely on one order.
        EXPECT_FALSE(answered);
        ASSERT_TRUE(test::waitFor([&] { return answered; }));
        EXPECT_EQ(kind, expected) << host;
    }
}

// Without a route the connection goes to the address the look-up gave, and
// the certificate is checked for the site's name.
TEST(PinnedConnection, goesToTheCheckedAddressWithTheSiteNameKept) {
    test::LoopbackServer server(true); // on 127.0.0.1, certified for it and "localhost"
    server.serve(QString("localhost:%1/x").arg(server.port()), "pinned");
    // The resolver below holds this by reference, so it is declared before the client and outlives
    // it. Changing an entry between fetches changes what the next look-up gives.
    QHash<QString, QList<QHostAddress>> names;
    platform::xdg::NetworkHttpClient::Options options;
    options.authorities = {test::loopbackAuthority()};
    // A name without an entry gives an empty list.
    options.resolve = [&names](const QString& name) { return names.value(name); };
    platform::xdg::NetworkHttpClient client(options);
    const auto fetch = [&](const QString& url) {
        bool answered = false;
        std::optional<HttpReply> result;
        client.get(QUrl(url), {}, [&](std::optional<HttpReply> reply) {
            answered = true;
            result = std::move(reply);
        });
        EXPECT_TRUE(test::waitFor([&] { return answered; }, 20000));
        return result;
    };
    const QString url = QString("https://localhost:%1/x").arg(server.port());
    names["localhost"] = {QHostAddress("127.0.0.1")};
    const auto reply = fetch(url);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "pinned");
    EXPECT_EQ(reply->finalUrl, QUrl(url));
    // Looked up elsewhere, the same name is asked there, not looked up again:
    // the server on 127.0.0.1 hears nothing.
    names["localhost"] = {QHostAddress("127.0.0.2")};
    EXPECT_FALSE(fetch(url));
    EXPECT_EQ(server.requests.size(), 1);
    // A name the certificate does not carry fails, though the address is the server's.
    names["other.test"] = {QHostAddress("127.0.0.1")};
    EXPECT_FALSE(fetch(QString("https://other.test:%1/x").arg(server.port())));
    // The certificate is refused during the handshake, before a request is sent, so the count does
    // not move.
    EXPECT_EQ(server.requests.size(), 1);
}

} // namespace
