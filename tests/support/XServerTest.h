#pragma once

#include "support/VirtualDisplay.h"

#include <QByteArray>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace test {

// A test's own X server, named by DISPLAY while the test runs, and one
// connection `c` to it; skipped where Xvfb is not installed. A fixture built
// on it returns from its SetUp when this one skipped or failed.
class XServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        m_xvfb = std::make_unique<VirtualDisplay>(QStringLiteral("640x480x24"));
        ASSERT_FALSE(m_xvfb->display.isEmpty());
        m_oldDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", m_xvfb->display);
        c = xcb_connect(m_xvfb->display.constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(c));
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    void TearDown() override {
        if (c)
            xcb_disconnect(c);
        if (m_xvfb && !m_xvfb->display.isEmpty())
            qputenv("DISPLAY", m_oldDisplay);
        m_xvfb.reset();
    }
    bool setUpStopped() const { return IsSkipped() || HasFatalFailure(); }
    // Returns once the server has handled every request sent before.
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;

private:
    std::unique_ptr<VirtualDisplay> m_xvfb;
    QByteArray m_oldDisplay;
};

} // namespace test
