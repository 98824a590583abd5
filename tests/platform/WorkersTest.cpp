#include "platform/Workers.h"

#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Jobs that hold every worker until they are let go.
class HeldWorkers {
public:
    HeldWorkers() {
        QThreadPool& pool = platform::workers();
        for (int i = 0; i < pool.maxThreadCount(); ++i)
            pool.start([this] {
                std::unique_lock lock(m_mutex);
                ++m_running;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_free; });
            });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_running == platform::workers().maxThreadCount(); });
    }
    ~HeldWorkers() {
        letGo();
        platform::workers().waitForDone();
    }
    void letGo() {
        std::lock_guard lock(m_mutex);
        m_free = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_running = 0;
    bool m_free = false;
};

} // namespace

// Qt's raster engine hands a fill of many rows to its global thread pool in
// pieces and waits for them; were the program's jobs on that pool, a frame
// would wait for a job stuck on the disk. Here every worker is held while a
// frame's fill is drawn: it must end without them.
TEST(Workers, aFrameIsDrawnWhileEveryWorkerWaits) {
    ASSERT_NE(&platform::workers(), QThreadPool::globalInstance());
    HeldWorkers held;

    // Only a guard against hanging: were the fill to wait for the held jobs,
    // this lets them go after a while and the test says so.
    std::mutex mutex;
    std::condition_variable drawnOrLate;
    bool drawn = false;
    bool hadToLetGo = false;
    std::thread guard([&] {
        std::unique_lock lock(mutex);
        if (!drawnOrLate.wait_for(lock, std::chrono::seconds(30), [&] { return drawn; })) {
            hadToLetGo = true;
            held.letGo();
        }
    });

    QImage frame(600, 600, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    {
        QPainter painter(&frame);
        // Translucent, so the blend runs span by span: 600 rows of spans.
        painter.fillRect(frame.rect(), QColor(20, 40, 60, 128));
    }
    {
        std::lock_guard lock(mutex);
        drawn = true;
    }
    drawnOrLate.notify_all();
    guard.join();

    EXPECT_FALSE(hadToLetGo) << "the frame waited for the program's jobs";
    EXPECT_EQ(frame.pixelColor(300, 300).alpha(), 255);
    EXPECT_NE(frame.pixelColor(300, 300), QColor(Qt::white));
}
