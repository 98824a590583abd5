#include "platform/HttpClient.h"
#include "platform/Places.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/SiteIcons.h"
#include "tiles/TileFakes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <gtest/gtest.h>

using Q = TilesPart;
using test::env;
using Response = test::LoopbackServer::Response;

namespace {

// Gives the encoded bytes of a picture in one colour. A height of 0 means a square, so png(64, c)
// is 64 by 64 while png(1000, c, 500) is 1000 by 500.
QByteArray png(int side, QColor color, int height = 0) {
    QImage image(side, height > 0 ? height : side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The icon is drawn at 256 pixels, so the points used in these tests are coordinates on a 256 by
// 256 tile, with {128, 128} near its centre.
QColor pixel(const QIcon& icon, QPoint at) {
    return icon.pixmap(256, 256).toImage().pixelColor(at);
}

// Dereferences the result unchecked, so the icon must be one that can be drawn; the null picture
// is tested on linkTileData directly. The size is passed apart from the image because decode
// reports the original size even when it hands back a smaller image.
QImage tile(const QImage& icon, int pixelSize) {
    return QImage::fromData(*Q::linkTileData(icon, pixelSize), "png");
}

// An attribute that is present but empty gives an empty string, and an absent one gives nullopt. A
// name must match whole: "data-href" does not count as "href".
TEST(IconLinks, attributesAreReadQuotedOrNot) {
    const std::tuple<const char*, const char*, std::optional<QString>> cases[] = {
        {"href", R"(<link rel="icon" href="/a.png">)", "/a.png"},
        {"href", R"(<link rel='icon' HREF = '/b.png'>)", "/b.png"},
        {"href", "<link rel=icon href=/c.png>", "/c.png"},
        {"href", "<link\thref=\"\" rel=icon>", ""},
        {"href", R"(<link rel="icon" data-href="/x.png">)", std::nullopt},
        {"rel", R"(<link rel="shortcut icon" href=x>)", "shortcut icon"},
        {"sizes", "<link rel=icon>", std::nullopt},
    };
    for (const auto& [name, tag, value] : cases)
        EXPECT_EQ(Q::attribute(name, tag), value) << tag;
}

// Both links without sizes come first, the touch icon ahead of the SVG, then 64 and 48 pixels,
// then "any", then the one that starts at 16x16. The mask icon, the stylesheet, the link without
// an href and the unclosed tag give nothing. "logo.svg" resolves against /blog/post to
// /blog/logo.svg, and "&amp;" in an href is read as "&".
TEST(IconLinks, linksAreRankedBySizeWithTheirHrefsResolved) {
    const QUrl base("https://site.test/blog/post");
    const QString html = R"(
        <LINK rel="icon" href="/small.png" sizes="16x16 32x32">
        <link rel="mask-icon" href="/mask.svg">
        <link rel="stylesheet" href="/style.css">
        <link rel="icon" href="logo.svg">
        <link rel="apple-touch-icon" href="/touch.png?a=1&amp;b=2">
        <link rel="icon" sizes="any" href="/any.png">
        <link rel="icon" sizes="x64" href="/sixty-four.png">
        <link rel="icon" href="http://cdn.test/fav.ico" sizes="48x48">
        <link rel="icon">
        <link rel="icon" href="/unclosed.png"
    )";
    QStringList got;
    for (const QUrl& url : Q::iconLinks(html, base))
        got << url.toString();
    EXPECT_EQ(got,
              QStringList({"https://site.test/touch.png?a=1&b=2", "https://site.test/blog/logo.svg",
                           "https://site.test/sixty-four.png", "http://cdn.test/fav.ico",
                           "https://site.test/any.png", "https://site.test/small.png"}));

    // Thousands of tags cost no more than reading them.
    QString many;
    // arg replaces every %1, so tag 299 reads href=/i299.png sizes=299x299. The names repeat after
    // 300 tags, yet 5000 links are expected, so duplicates are kept.
    for (int i = 0; i < 5000; ++i)
        many += QString("<link rel=icon href=/i%1.png sizes=%1x%1>").arg(i % 300);
    EXPECT_EQ(Q::iconLinks(many, base).size(), 5000);
    EXPECT_EQ(Q::iconLinks(many, base).first().toString(), "https://site.test/i299.png");
}

TEST(LinkTile, iconsSitCentredOnAWhitePlateAndAreClippedToIt) {
    // A small icon sits in the middle square; the corners stay clear.
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QImage small = tile(red, 16);
    ASSERT_EQ(small.size(), QSize(256, 256));
    EXPECT_EQ(small.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(small.pixelColor(27, 27).alpha(), 0); // outside the rounded corner
    EXPECT_EQ(small.pixelColor(128, 128), QColor(Qt::red));
    // This point and the one at x 80 bracket the left edge of the middle square: the plate still
    // shows at 60, and the icon has begun by 80.
    EXPECT_EQ(small.pixelColor(60, 128), QColor(Qt::white));
    EXPECT_EQ(small.pixelColor(80, 128), QColor(Qt::red));

    // A large square fills the plate, cut off at its rounded corners.
    QImage big(300, 300, QImage::Format_ARGB32);
    big.fill(Qt::blue);
    const QImage full = tile(big, 300);
    EXPECT_EQ(full.pixelColor(30, 128), QColor(Qt::blue));
    EXPECT_EQ(full.pixelColor(27, 27).alpha(), 0);
    // Even a picture larger than the tile leaves a clear margin: x 30 is on the plate, x 250 is
    // already outside it.
    EXPECT_EQ(full.pixelColor(250, 128).alpha(), 0);

    // A wide one shows white above and below.
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::green);
    const QImage banner = tile(wide, 200);
    EXPECT_EQ(banner.pixelColor(128, 128), QColor(Qt::green));
    // The picture is twice as wide as it is high, so once it is fitted to the plate's width it
    // covers only the middle half of the height. The rows at 50 and 206 are on the plate but off
    // the picture.
    EXPECT_EQ(banner.pixelColor(128, 50), QColor(Qt::white));
    EXPECT_EQ(banner.pixelColor(128, 206), QColor(Qt::white));
    // A null picture gives no tile data at all rather than an empty white plate.
    EXPECT_FALSE(Q::linkTileData(QImage(), 0));
}

// The host becomes a file name inside the icons folder, so anything that could climb out of it,
// hide the file or hold a separator gives no name. Accepted hosts are put in one form, lower case
// and with non-ASCII letters as "xn--", so that one site has one file.
TEST(SiteIconFiles, onlyPlainHostNamesNameFiles) {
    const std::pair<const char*, const char*> cases[] = {
        {"site.test", "site.test.png"},
        {"a-b.example.org", "a-b.example.org.png"},
        {"bücher.test", "xn--bcher-kva.test.png"},
        {"..", nullptr},
        {"a..b", nullptr},
        {".hidden", nullptr},
        {"a/b", nullptr},
        {"%2e%2e", nullptr},
        {"a b", nullptr},
        {"", nullptr},
        {"../../etc/x", nullptr},
        {"Upper.test", "upper.test.png"},
    };
    // A null name in the table marks a host that must be refused. The "-" stands in for a missing
    // result, so a wrong refusal fails the comparison instead of dereferencing an empty optional.
    for (const auto& [key, name] : cases) {
        const auto got = siteicons::fileNameFor(QString::fromUtf8(key));
        if (name)
            EXPECT_EQ(got.value_or("-"), name) << key;
        else
            EXPECT_FALSE(got) << key;
    }
    // 254 letters in a single label exceed both DNS limits, 63 for a label and 253 for a whole
    // name.
    EXPECT_FALSE(siteicons::fileNameFor(QString(254, u'a')));
}

TEST(SiteIconDecoding, picturesAreReadByContentAndGiantOnesRefused) {
    EXPECT_EQ(siteicons::decode(png(64, Qt::red))->pixelSize, 64);
    const auto large = siteicons::decode(png(1000, Qt::red, 500));
    ASSERT_TRUE(large);
    // The size reported is that of the picture as sent, while the image held in memory is reduced
    // to fit plateSide. Ranking and drawing can thus use the true size without keeping all the
    // pixels.
    EXPECT_EQ(large->pixelSize, 1000);
    EXPECT_LE(large->image.width(), siteicons::plateSide);
    EXPECT_FALSE(siteicons::decode("<html>not a picture</html>"));
    // Thirty bytes hold the PNG signature and the declared width and height but end inside the
    // header's checksum, so a readable size alone does not make a picture.
    EXPECT_FALSE(siteicons::decode(png(64, Qt::red).left(30)));
    // At one pixel high this holds few pixels in all; it is the length of the side that rules it
    // out.
    EXPECT_FALSE(siteicons::decode(png(4097, Qt::red, 1)));
    EXPECT_FALSE(siteicons::decode(QByteArray(siteicons::maxIconBytes + 1, 'x')));
}

// Requests are held until the test answers them.
class HoldingHttp final : public platform::HttpClient {
public:
    HoldingHttp() { platform::HttpClient::setShared(this); }
    // Puts back the environment's client, not the one that was shared before. In a WebsiteIcons
    // test the loopback client therefore does not return once this object is gone.
    ~HoldingHttp() override { platform::HttpClient::setShared(env().http.get()); }
    void get(const QUrl& url, const platform::HttpLimits&, Done done) override {
        asked.push_back({url, std::move(done)});
    }
    // Calls every host public, so that a search goes on to its requests. The answer is queued, so
    // it comes only when the event loop runs, never inside the call.
    void lookUpKind(const QString&, KindDone done) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done)] { done(platform::AddressKind::Public); },
            Qt::QueuedConnection);
    }
    // The callback is moved out of the list before it runs. It may lead to another get, which
    // appends to `asked` and can move its elements, so it must not run from inside the list. Fail
    // each index once only, since its entry is left empty.
    void fail(size_t i) { std::exchange(asked.at(i).second, nullptr)(std::nullopt); }
    std::vector<std::pair<QUrl, Done>> asked;
};

// Members are destroyed in reverse order, so the client goes before the server it talks to, and
// the fake icons go before the tiles.
struct WebsiteIcons : ::testing::Test {
    std::unique_ptr<test::TilesOnFakes> built = std::make_unique<test::TilesOnFakes>();
    tiles_test::FakeIcons icons; // the browser's icon is cyan
    test::LoopbackServer server;
    std::unique_ptr<platform::xdg::NetworkHttpClient> client = server.client();
    QString folder = platform::Places::current().linkIconsFolder;

    void SetUp() override {
        // The loopback client must be in place before the first webLinkIcon call, so that the
        // search does not reach the environment's client. The service address is one that the
        // loopback server can answer too.
        platform::HttpClient::setShared(client.get());
        built->part.faviconService = "https://favicons.test/s2";
    }
    // Runs before the members are destroyed, so the shared pointer never refers to a client that
    // is gone.
    void TearDown() override { platform::HttpClient::setShared(env().http.get()); }

    // Asks for the address's icon and waits until the site's search is over.
    void search(const QString& address, const QString& key) {
        built->part.webLinkIcon(address);
        ASSERT_TRUE(test::waitFor([&] {
            return built->part.linkIcons.contains(key) ||
                   env().scheduler->pendingCount() > 0; // a failure waits to free its key
        }));
    }
    // With no icon under the key the colour is invalid and equals none of the expected ones, so a
    // missing picture fails the comparison.
    QColor centre(const QString& key) {
        return pixel(built->part.linkIcons.value(key), {128, 128});
    }
};

TEST_F(WebsiteIcons, candidatesAreTriedInRankOrderAndTheBestUnder120Wins) {
    server.serve("site.test/start", R"(<link rel="icon" href="/small.png" sizes="16x16">
        <link rel="icon" href="/a.svg"><link rel="mask-icon" href="/mask.svg">
        <link rel="apple-touch-icon" href="/touch.png?a=1&amp;b=2">
        <link rel="icon" href="/huge.png" sizes="8x8"><link rel="icon" href="/tie.png" sizes="16x16">)");
    server.serve("site.test/touch.png?a=1&b=2", png(64, Qt::red));
    server.serve("site.test/a.svg", QByteArray()); // empty: a failure
    server.serve("site.test/small.png", png(16, Qt::blue));
    server.serve("site.test/tie.png", png(16, Qt::green));
    // Declares 60,000 x 60,000 pixels.
    QByteArray giant = png(8, Qt::black);
    // A PNG's width and height are the eight bytes at offset 16, after the 8-byte signature and
    // the header chunk's length and type. Hex ea60 is 60,000, so few bytes declare a picture of
    // 3.6 billion pixels.
    giant.replace(16, 8, QByteArray::fromHex("0000ea600000ea60"));
    server.serve("site.test/huge.png", Response{200, giant, {{"Content-Type", "image/png"}}});

    search("https://site.test/start", "site.test");
    // No picture here is large enough to end the scan, so it goes on past the 64-pixel one. The
    // five links and the fixed /apple-touch-icon.png make six candidates, which is the limit, so
    // /favicon.ico is not asked for. The service is left out because a picture was found, and the
    // site's root because the start page had links.
    EXPECT_EQ(server.targets(),
              QStringList({"site.test/start", "site.test/touch.png?a=1&b=2", "site.test/a.svg",
                           "site.test/small.png", "site.test/tie.png", "site.test/huge.png",
                           "site.test/apple-touch-icon.png"}));
    ASSERT_TRUE(built->part.linkIcons.contains("site.test"));
    // 64 pixels: drawn in the middle square of the plate.
    EXPECT_EQ(centre("site.test"), QColor(Qt::red));
    EXPECT_EQ(pixel(built->part.linkIcons.value("site.test"), {60, 128}), QColor(Qt::white));
    EXPECT_TRUE(QFile::exists(folder + "/site.test.png"));
    // The files name the user's sites: the user's alone.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0777,
              QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    // The mask keeps Qt's user, group and other bits and drops the separate owner bits. Equality
    // then also proves that group and others have no access.
    EXPECT_EQ(QFileInfo(folder + "/site.test.png").permissions() & 0x0777,
              QFile::ReadUser | QFile::WriteUser);
}

// A Link Icons folder that is a link to a folder elsewhere is neither read
// nor written: the site is searched again and its picture kept in memory.
TEST_F(WebsiteIcons, aLinkedFolderIsNeitherReadNorWritten) {
    // The stored picture is blue and the served one red, so the colour shows whether the linked
    // folder was read.
    const QString elsewhere = env().home + "/elsewhere";
    const QString theirs = test::writeFile("elsewhere/site.test.png", png(64, Qt::blue));
    // Only the parent is made, because the link can be created only while nothing exists at the
    // folder's own path.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    server.serve("site.test/", R"(<link rel="icon" href="/i.png">)");
    server.serve("site.test/i.png", png(64, Qt::red));
    search("https://site.test/", "site.test");
    EXPECT_EQ(centre("site.test"), QColor(Qt::red));
    // One file with its old bytes shows that nothing was added or overwritten through the link.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList{"site.test.png"});
    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), png(64, Qt::blue));
}

TEST_F(WebsiteIcons, aLargeIconEndsTheScanAndTheOtherHostIsAskedWhenPagesHaveNone) {
    server.serve("site.test/", R"(<link rel="mask-icon" href="/mask.svg">)");
    server.serve("www.site.test/", R"(<link rel="icon" href="https://www.site.test/big.png">
        <link rel="icon" href="/bigger.png" sizes="16x16">)");
    server.serve("www.site.test/big.png", png(128, Qt::blue));
    server.serve("www.site.test/bigger.png", png(512, Qt::green));
    search("https://site.test", "site.test");
    // The link without sizes ranks above the one marked 16x16. Its 128 pixels are enough to stop,
    // so the 512-pixel picture is never asked for: the declared size sets the order, and the real
    // size is known only after loading.
    EXPECT_EQ(server.targets(),
              QStringList({"site.test/", "www.site.test/", "www.site.test/big.png"}));
    EXPECT_EQ(centre("site.test"), QColor(Qt::blue));
}

TEST_F(WebsiteIcons, atMostSixCandidatesThenTheFaviconService) {
    QByteArray page;
    for (int i = 0; i < 8; ++i)
        page += QString("<link rel=icon href=/i%1.png>").arg(i).toUtf8();
    server.serve("site.test/", page);
    server.serve("favicons.test/s2?domain=site.test&sz=256", png(16, Qt::magenta));
    search("https://site.test/", "site.test");
    // Links of equal rank keep the page's order, so /i6.png and /i7.png fall past the limit. The
    // six failed links use up all the tries, which also leaves out the two fixed files, and the
    // service comes straight after.
    EXPECT_EQ(server.targets(),
              QStringList({"site.test/", "site.test/i0.png", "site.test/i1.png", "site.test/i2.png",
                           "site.test/i3.png", "site.test/i4.png", "site.test/i5.png",
                           "favicons.test/s2?domain=site.test&sz=256"}));
    EXPECT_EQ(centre("site.test"), QColor(Qt::magenta));
}

TEST(FaviconService, hearsOnlyOfNamesThePublicCouldKnow) {
    const std::pair<const char*, bool> cases[] = {
        {"site.test", true},      {"example.org.", true},   {"cafe.de", true},
        {"127.0.0.1", false},     {"::1", false},           {"[fd00::1]", false},
        {"10.1", false},          {"0x7f.1", false},        {"intranet", false},
        {"localhost", false},     {"printer.local", false}, {"nas.lan", false},
        {"wiki.internal", false}, {"intranet.corp", false}, {"router.home.arpa", false},
        {"app.localhost", false}, {"NAS.LAN", false},       {"a..b", false},
    };
    for (const auto& [host, may] : cases)
        EXPECT_EQ(siteicons::mayAskService(QString::fromLatin1(host)), may) << host;
}

TEST_F(WebsiteIcons, aPublicSiteNeverLeadsIntoTheLocalNetwork) {
    server.names["localhost"] = {QHostAddress("127.0.0.1"), QHostAddress("::1")};
    server.names["intranet.test"] = {QHostAddress("10.0.0.1")};
    // One private address among several is enough to refuse the host, since a connection could go
    // to any of them.
    server.names["mixed.test"] = {QHostAddress("198.51.100.4"), QHostAddress("192.168.1.1")};
    server.serve("site.test/", R"(<link rel=icon href="https://127.0.0.1:631/a.png">
        <link rel=icon href="https://localhost/b.png"><link rel=icon href="https://intranet.test/c.png">
        <link rel=icon href="https://169.254.169.254/latest/meta-data/">
        <link rel=icon href="https://mixed.test/e.png"><link rel=icon href="https://hop.test/r">)");
    // A redirect chain that ends on a private address.
    server.redirect("hop.test/r", "https://hop.test/s");
    // Each hop is judged anew: both hop.test addresses are requested, but the private address they
    // lead to is not.
    server.redirect("hop.test/s", "https://10.0.0.2/f.png");
    // Each of these would answer with a picture large enough to win, so a request that got through
    // would show both in the targets and in the colour.
    for (const char* target :
         {"127.0.0.1:631/a.png", "localhost/b.png", "intranet.test/c.png",
          "169.254.169.254/latest/meta-data/", "mixed.test/e.png", "10.0.0.2/f.png"})
        server.serve(target, png(200, Qt::red));
    server.serve("favicons.test/s2?domain=site.test&sz=256", png(16, Qt::magenta));
    search("https://site.test/", "site.test");
    // The refused links count towards the six candidates although nothing was sent for them, so
    // the two fixed files are not tried before the service.
    EXPECT_EQ(server.targets(), QStringList({"site.test/", "hop.test/r", "hop.test/s",
                                             "favicons.test/s2?domain=site.test&sz=256"}));
    EXPECT_EQ(centre("site.test"), QColor(Qt::magenta));
}

TEST_F(WebsiteIcons, aSiteOnTheLoopbackKeepsItsPortAndStaysThere) {
    server.serve("127.0.0.1:18481/", R"(<link rel=icon href="https://site.test/public.png">
        <link rel=icon href="/own.png">)");
    server.serve("site.test/public.png", png(200, Qt::red));
    server.serve("127.0.0.1:18481/own.png", png(16, Qt::green));
    search("https://127.0.0.1:18481/", "127.0.0.1");
    EXPECT_EQ(server.targets(),
              QStringList({"127.0.0.1:18481/", "127.0.0.1:18481/own.png",
                           "127.0.0.1:18481/apple-touch-icon.png", "127.0.0.1:18481/favicon.ico"}));
    // The port is part of the requests but not of the key.
    EXPECT_EQ(centre("127.0.0.1"), QColor(Qt::green));

    // A named site's root and other host keep the row's port too.
    server.requests.clear();
    search("http://site.test:8443/start", "site.test");
    EXPECT_EQ(server.targets(),
              QStringList({"site.test:8443/start", "site.test:8443/", "www.site.test:8443/",
                           "site.test:8443/apple-touch-icon.png", "site.test:8443/favicon.ico",
                           "favicons.test/s2?domain=site.test&sz=256"}));
}

TEST_F(WebsiteIcons, theServiceHearsOnlyOfPublicSitesWithPublicNames) {
    // The name has a public form and only its address is private, so the name check alone could
    // not keep it from the service.
    server.names["wiki.inside.test"] = {QHostAddress("10.1.2.3")};
    server.names["mixed.test"] = {QHostAddress("198.51.100.4"), QHostAddress("127.0.0.1")};
    for (const char* host : {"intranet.corp", "printer.local", "wiki.inside.test", "mixed.test"}) {
        server.requests.clear();
        // Each failed host leaves its task in the scheduler, so the wait is for one more than
        // before. The `search` helper would return at once from the second host on.
        const auto pending = env().scheduler->pendingCount();
        built->part.webLinkIcon(QString("https://%1/").arg(host));
        ASSERT_TRUE(test::waitFor([&] { return env().scheduler->pendingCount() > pending; }))
            << host;
        for (const QString& target : server.targets())
            EXPECT_FALSE(target.startsWith("favicons.test"))
                << host << ": " << target.toStdString();
        // A name of several kinds is not even asked for its own pages.
        if (QString(host) == "mixed.test")
            EXPECT_TRUE(server.requests.isEmpty());
        else
            EXPECT_FALSE(server.requests.isEmpty()) << host;
    }
}

TEST_F(WebsiteIcons, oneSearchPerSiteFreedAfterAFailureAndOnlyWhenAsked) {
    // The caller gets the browser's icon immediately, while the search has only been started.
    const QIcon browser = built->part.webLinkIcon("https://www.site.test/a");
    EXPECT_EQ(pixel(browser, {128, 128}), QColor(Qt::cyan));
    built->part.webLinkIcon("https://SITE.test/b"); // the same site: no second search
    built->part.webLinkIcon("https://");            // no host: no search
    ASSERT_TRUE(test::waitFor([&] { return env().scheduler->pendingCount() > 0; }));
    // The tile's page, the root, the other host, the two files; no service.
    built->part.faviconService.clear();
    EXPECT_EQ(server.targets().first(), "www.site.test/a");
    EXPECT_FALSE(server.targets().contains("site.test/b"));
    EXPECT_TRUE(built->part.linkIconsAsked.contains("site.test"));

    // The key is held for 120 from the failure: at 119 it is still there, and one more frees it.
    // The scheduler's clock is moved by hand, so no real time passes.
    env().scheduler->advance(119);
    EXPECT_TRUE(built->part.linkIconsAsked.contains("site.test"));
    env().scheduler->advance(1);
    EXPECT_FALSE(built->part.linkIconsAsked.contains("site.test"));
    EXPECT_FALSE(QFile::exists(folder + "/site.test.png"));
    const auto before = server.requests.size();
    // Freeing the key starts nothing by itself; it takes another call for the site to be searched
    // again.
    built->part.webLinkIcon("https://site.test/");
    EXPECT_TRUE(test::waitFor([&] { return server.requests.size() > before; }));
}

TEST_F(WebsiteIcons, everyTileOfTheSitePatchedAndASecondRunReadsTheFile) {
    server.serve("site.test/", R"(<link rel="icon" href="/i.png">)");
    server.serve("site.test/i.png", png(200, Qt::red));
    const QString shortcut =
        test::writeFile("Links/site.url", "[InternetShortcut]\nURL=https://www.site.test/x\n");
    const QString file = test::writeFile("Docs/a.txt", "x");
    std::vector<SwitcherItem> one, two;
    for (const QString& entry :
         {QString("https://site.test/"), QString("https://other.test/"), file})
        one.push_back(built->part.makeItem(entry));
    two.push_back(built->part.makeItem(shortcut));
    two.push_back(built->part.makeItem("https://www.site.test/y"));
    // The rows must be in place before the event loop runs, because the arriving picture is put
    // into the tiles that the rows hold at that moment.
    built->needs.rows.emplace_back("One", std::move(one), 0);
    built->needs.rows.emplace_back("Two", std::move(two), 1);
    ASSERT_TRUE(test::waitFor([&] { return built->part.linkIcons.contains("site.test"); }));

    const auto& rows = built->needs.rows;
    EXPECT_EQ(pixel(rows[0].items[0].icon, {128, 128}), QColor(Qt::red));
    EXPECT_EQ(pixel(rows[1].items[0].icon, {128, 128}), QColor(Qt::red));
    EXPECT_EQ(pixel(rows[1].items[1].icon, {128, 128}), QColor(Qt::red));
    EXPECT_EQ(pixel(rows[0].items[1].icon, {128, 128}), QColor(Qt::cyan));
    EXPECT_EQ(pixel(rows[0].items[2].icon, {128, 128}), QColor(Qt::gray));
    // Three tiles in two rows changed, yet they share one redraw.
    EXPECT_EQ(built->needs.count("redrawRows"), 1);
    // A tile of the site made after the arrival has its picture too.
    EXPECT_EQ(pixel(built->part.webLinkIcon("https://site.test/later"), {128, 128}),
              QColor(Qt::red));

    // A later run finds the picture in the folder and asks nothing.
    const auto asked = server.requests.size();
    // A new part starts with nothing in memory, so the red can come only from the stored file.
    built = std::make_unique<test::TilesOnFakes>();
    EXPECT_EQ(pixel(built->part.webLinkIcon("https://www.site.test/z"), {128, 128}),
              QColor(Qt::red));
    // A stored picture is used without marking the site as asked, so no search has to be freed
    // later.
    EXPECT_TRUE(built->part.linkIconsAsked.isEmpty());
    EXPECT_EQ(server.requests.size(), asked);
}

TEST_F(WebsiteIcons, brokenStoredFilesCountAsMissingAndHostsWithoutAFileNameStayInMemory) {
    // writeFile takes a path relative to the home folder, so the home prefix and its slash are cut
    // off.
    test::writeFile(folder.mid(env().home.size() + 1) + "/broken.test.png", "not a png");
    HoldingHttp held;
    built->part.webLinkIcon("https://broken.test/");
    EXPECT_TRUE(built->part.linkIconsAsked.contains("broken.test"));

    // At most four sites are searched at once; the rest wait their turn.
    for (int i = 0; i < 5; ++i)
        built->part.webLinkIcon(QString("https://s%1.test/").arg(i));
    ASSERT_TRUE(test::waitFor([&] { return held.asked.size() == 4u; }));
    // Gives a fifth request the chance to turn up before the count is checked again. Six sites
    // have been asked for by now, broken.test among them.
    QCoreApplication::processEvents();
    ASSERT_EQ(held.asked.size(), 4u);
    held.fail(0);
    EXPECT_TRUE(test::waitFor([&] { return held.asked.size() == 5u; }));
}

} // namespace

namespace {

TEST_F(WebsiteIcons, eachRebuildLooksForStoredPicturesAgain) {
    HoldingHttp held; // the site's own search never ends
    built->part.newTilePass();
    EXPECT_EQ(pixel(built->part.webLinkIcon("https://held.test/a"), {128, 128}), QColor(Qt::cyan));
    // The second tile finds the search already under way and shows the browser's icon without
    // starting another.
    EXPECT_EQ(pixel(built->part.webLinkIcon("https://held.test/b"), {128, 128}), QColor(Qt::cyan));
    EXPECT_TRUE(test::waitFor([&] { return held.asked.size() == 1u; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(held.asked.size(), 1u) << "one search for the site";
    // Another copy of the program stored the picture meanwhile.
    QDir().mkpath(folder);
    QFile file(folder + "/held.test.png");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png(256, Qt::red));
    // Closing writes out what is buffered, so the next pass finds a whole picture.
    file.close();
    built->part.newTilePass();
    // The held request was never answered, so the red comes from the file: a site that is still
    // being searched is looked up in the folder again on a new pass.
    EXPECT_EQ(pixel(built->part.webLinkIcon("https://held.test/c"), {128, 128}), QColor(Qt::red));
}

} // namespace
