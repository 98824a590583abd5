#pragma once

#include "support/VirtualDisplay.h"
#include "support/XClient.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <memory>

namespace test {

// A suite's private X server, started before its first test and stopped
// after its last; its tests are skipped where Xvfb is not installed.
class XServerSuite : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        server = std::make_unique<VirtualDisplay>(QStringLiteral("800x600x24"));
    }
    static void TearDownTestSuite() { server.reset(); }

protected:
    static const QByteArray& display() { return server->display; }
    void SetUp() override {
        if (display().isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
    }

private:
    static inline std::unique_ptr<VirtualDisplay> server;
};

} // namespace test
