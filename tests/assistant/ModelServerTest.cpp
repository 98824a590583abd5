// The model server client against a fake server on 127.0.0.1: what it
// sends, how it reads streamed answers, and the bounds of every call. Also
// the pure pieces it is made of: the address rule, the body, the stream.
#include "platform/LanguageModel.h"
#include "platform/linux/ModelServerClient.h"
#include "support/FakeModelServer.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using platform::ChatStream;
using platform::LanguageModel;
using Availability = LanguageModel::Availability;
namespace ms = platform::modelServer;

TEST(ModelServerAddress, OnlyThisComputerUnlessAllowed) {
    struct Case {
        QString address;
        bool allowRemote;
        QString root; // empty: refused
    } cases[] = {
        {"http://127.0.0.1:8080", false, "http://127.0.0.1:8080/v1"},
        {"http://127.3.4.5:8080/", false, "http://127.3.4.5:8080/v1"},
        {"http://localhost:11434/v1", false, "http://localhost:11434/v1"},
        {"https://LOCALHOST/v1/", false, "https://localhost/v1"},
        {"http://[::1]:8080", false, "http://[::1]:8080/v1"},
        {"http://192.168.1.5:8080", false, ""},
        {"https://models.example.com", false, ""},
        {"https://models.example.com", true, "https://models.example.com/v1"},
        {"http://models.example.com", true, ""},
        {"file:///tmp/model", true, ""},
        {"http://user:secret@127.0.0.1:8080", false, ""},
        {"127.0.0.1:8080", false, ""},
        {"", false, ""},
        {"http://127.0.0.1:8080/" + QString(10000, u'a'), false, ""},
    };
    for (const Case& c : cases) {
        const auto root = ms::apiRoot(c.address, c.allowRemote);
        EXPECT_EQ(root ? root->toString() : QString(), c.root) << c.address.left(60).toStdString();
    }
}

TEST(ModelServerBody, MessagesAndSchemaAndNothingElse) {
    const LanguageModel::Chat plain{QStringLiteral("Be brief. “Quoted”"), "Hi\n\"there\""};
    EXPECT_EQ(ms::chatBody("m1", plain),
              QStringLiteral("{\"model\":\"m1\",\"messages\":[{\"role\":\"system\",\"content\":"
                             "\"Be brief. “Quoted”\"},{\"role\":\"user\",\"content\":"
                             "\"Hi\\n\\\"there\\\"\"}],\"stream\":true}")
                  .toUtf8());
    const LanguageModel::Chat schema{"I", "P", "{\"type\":\"object\"}", "AIRequest"};
    EXPECT_TRUE(ms::chatBody("m", schema)
                    .endsWith(",\"stream\":true,\"response_format\":{\"type\":\"json_schema\","
                              "\"json_schema\":{\"name\":\"AIRequest\",\"strict\":true,"
                              "\"schema\":{\"type\":\"object\"}}}}"));
}

TEST(ChatStreamReading, PiecesLinesAndEnds) {
    const QByteArray whole = test::FakeModelServer::chunk(QStringLiteral("\n\nBonjour à ")) +
                             test::FakeModelServer::chunk(QStringLiteral("tous 🙂\n")) +
                             ": a comment\r\nevent: x\n" + "data: [DONE]\n\n";
    // Byte by byte: the é and the emoji arrive split between reads.
    ChatStream stream;
    for (char byte : whole)
        ASSERT_TRUE(stream.feed(QByteArrayView(&byte, 1)));
    ASSERT_TRUE(stream.finish());
    EXPECT_EQ(stream.text(), QStringLiteral("\n\nBonjour à tous 🙂\n"));

    // An escaped surrogate pair split between two chunks comes out whole.
    ChatStream split;
    split.feed("data: {\"choices\":[{\"delta\":{\"content\":\"\\ud83d\"}}]}\n\n"
               "data: {\"choices\":[{\"delta\":{\"content\":\"\\ude42\"}}]}\n\ndata: [DONE]\n");
    ASSERT_TRUE(split.finish());
    EXPECT_EQ(split.text(), QStringLiteral("🙂"));

    ChatStream plain; // a server that does not stream
    plain.feed("{\"choices\":[{\"message\":{\"content\":\"Hi\"}}]}");
    ASSERT_TRUE(plain.finish());
    EXPECT_EQ(plain.text(), "Hi");

    const QByteArray bad[] = {
        "data: {\"choices\":[{\"delta\":{\"content\":\"cut off\"}}]}\n\n", // no end
        "data: not json\n\n",
        "data: {\"error\":{\"message\":\"overloaded\"}}\n\n",
        "data: {\"choices\":[{\"delta\":{\"content\":\"\xff\xfe\"}}]}\n\ndata: [DONE]\n",
        "data: {\"choices\":[{\"delta\":{\"content\":7}}]}\n\ndata: [DONE]\n",
        "<html>busy</html>",
        "",
        "{\"choices\":[]}",
    };
    for (const QByteArray& body : bad) {
        ChatStream s;
        s.feed(body);
        EXPECT_FALSE(s.finish()) << body.toStdString();
    }
}

namespace {

class ModelServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.serveModels({"small-model", "other"});
        ms::url.set(platform::SettingsStore::standard(), server.address());
        // Free of the shared fake: this is the real client.
        client = std::make_unique<platform::xdg::ModelServerClient>();
    }
    Availability settled() {
        client->availability();
        Availability found = Availability::notReady;
        test::waitFor(
            [&] {
                found = client->availability();
                return found != Availability::notReady;
            },
            3000);
        return found;
    }
    // Sends a chat and waits for its answer; nothing when it failed.
    std::optional<QString> call(const LanguageModel::Chat& chat, bool* answered = nullptr) {
        bool done = false;
        std::optional<QString> result;
        client->send(chat, [&](std::optional<QString> text) {
            done = true;
            result = std::move(text);
        });
        test::waitFor([&] { return done; });
        if (answered)
            *answered = done;
        return result;
    }

    test::FakeModelServer server;
    std::unique_ptr<platform::xdg::ModelServerClient> client;
};

TEST_F(ModelServerTest, AvailabilityFollowsTheServer) {
    EXPECT_EQ(settled(), Availability::ready);

    ms::model.set(platform::SettingsStore::standard(), QStringLiteral("absent"));
    EXPECT_EQ(settled(), Availability::notSupported);
    ms::model.set(platform::SettingsStore::standard(), QStringLiteral("other"));
    EXPECT_EQ(settled(), Availability::ready);

    // Loading: 503 until it is ready.
    test::FakeModelServer loading;
    loading.serve("GET", "/v1/models", {.status = 503, .pieces = {"loading"}});
    ms::url.set(platform::SettingsStore::standard(), loading.address());
    client->availability();
    test::waitFor([&] { return loading.requests.size() == 1; });
    test::waitFor([] { return false; }, 100);
    EXPECT_EQ(client->availability(), Availability::notReady);

    ms::url.set(platform::SettingsStore::standard(), QStringLiteral("https://models.example.com"));
    EXPECT_EQ(client->availability(), Availability::notSupported);
    ms::url.set(platform::SettingsStore::standard(), QString());
    EXPECT_EQ(client->availability(), Availability::notEnabled);
}

TEST_F(ModelServerTest, SendsOneExactRequestAndReadsTheStream) {
    ASSERT_EQ(settled(), Availability::ready);
    server.queueChat(test::FakeModelServer::streamed({"Hel", "lo"}));
    const LanguageModel::Chat chat{"Instructions", "Prompt"};
    EXPECT_EQ(call(chat), QStringLiteral("Hello"));
    const auto& sent = server.requests.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/v1/chat/completions");
    EXPECT_EQ(sent.body, ms::chatBody("small-model", chat));
    EXPECT_TRUE(sent.head.toLower().contains("user-agent: quillomar/"));
    EXPECT_FALSE(sent.head.toLower().contains("cookie"));
}

TEST_F(ModelServerTest, FailuresAndBounds) {
    ASSERT_EQ(settled(), Availability::ready);
    auto& clock = *test::env().scheduler;
    const LanguageModel::Chat chat{"I", "P"};

    server.queueChat({.status = 500, .contentType = "text/plain", .pieces = {"oops"}});
    EXPECT_EQ(call(chat), std::nullopt);

    ASSERT_EQ(settled(), Availability::ready);
    server.queueChat({.status = 302, .pieces = {""}, .headers = {"Location: http://example.com/"}});
    EXPECT_EQ(call(chat), std::nullopt);

    // A stream cut off before its end.
    ASSERT_EQ(settled(), Availability::ready);
    test::FakeModelServer::Response cut = test::FakeModelServer::streamed({"half"});
    cut.pieces.removeLast();
    server.queueChat(cut);
    EXPECT_EQ(call(chat), std::nullopt);

    // A stall: nothing for 60 s ends the call.
    ASSERT_EQ(settled(), Availability::ready);
    test::FakeModelServer::Response stall = test::FakeModelServer::streamed({"so far"});
    stall.pieces.removeLast();
    stall.end = test::FakeModelServer::Response::End::stall;
    server.queueChat(stall);
    bool done = false;
    client->send(chat, [&](std::optional<QString> text) {
        done = true;
        EXPECT_EQ(text, std::nullopt);
    });
    test::waitFor([&] { return server.requests.last().path.endsWith("completions"); });
    test::waitFor([] { return false; }, 200);
    clock.advance(59);
    test::waitFor([] { return false; }, 50);
    EXPECT_FALSE(done);
    clock.advance(1.5);
    EXPECT_TRUE(test::waitFor([&] { return done; }, 2000));

    // An endless stream ends at 1 MiB.
    ASSERT_EQ(settled(), Availability::ready);
    test::FakeModelServer::Response endless;
    endless.end = test::FakeModelServer::Response::End::endless;
    server.queueChat(endless);
    bool answered = false;
    EXPECT_EQ(call(chat, &answered), std::nullopt);
    EXPECT_TRUE(answered);
}

TEST_F(ModelServerTest, CancellingClosesTheConnectionAndNeverAnswers) {
    ASSERT_EQ(settled(), Availability::ready);
    test::FakeModelServer::Response slow = test::FakeModelServer::streamed({"a", "b", "c"});
    slow.gapMs = 200;
    server.queueChat(slow);
    bool answered = false;
    const auto cancel = client->send({"I", "P"}, [&](std::optional<QString>) { answered = true; });
    test::waitFor([&] { return server.requests.last().path.endsWith("completions"); });
    cancel();
    EXPECT_TRUE(test::waitFor([&] { return server.closedEarly == 1; }, 3000));
    test::waitFor([] { return false; }, 300);
    EXPECT_FALSE(answered);
}

} // namespace
