// The icons of tiles read from files on the workers: a paint draws what is in
// memory, and the view repaints once a picture comes in.
#include "platform/Icons.h"
#include "platform/MainThreadCheck.h"
#include "platform/Workers.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "view/RowPainter.h"
#include "view/SwitcherView.h"
#include "view/TilePictures.h"
#include "view/ViewFakes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>

using test::at;
using test::iconCentre;
using test::makeRow;
using test::nextTile;
using test::RecordingHost;
using test::renderAt;
using test::stack;

namespace {

// Icons whose pixels come from "files": each holds a grey picture in memory,
// which must never be drawn, and its reader gives the file's colour. The
// reader reports as a file read does, and counts where it ran.
class FileIcons final : public platform::Icons {
public:
    // From here on Icons::shared() gives this object, so it must exist before a view or cache asks
    // for a reader.
    FileIcons() { setShared(this); }
    ~FileIcons() override {
        // Readers hold a pointer to this object and use its gate and counters, so the workers must
        // be idle before the members go. A gate still held by a test would make this wait forever.
        platform::workers().waitForDone();
        setShared(nullptr);
    }

    QIcon fromFile(QColor color) {
        QPixmap grey(64, 64);
        grey.fill(Qt::gray);
        const QIcon icon(grey);
        // Copies of a QIcon share one cache key, so the same icon put on two tiles finds one entry
        // here.
        m_files.insert(icon.cacheKey(), color);
        return icon;
    }

    QIcon iconFor(const QString&, const platform::files::Look&) override { return {}; }
    QIcon trashIcon(bool) override { return {}; }
    QIcon browserIcon() override { return {}; }
    // An icon that fromFile() never saw gets an empty reader. For the others the colour is copied
    // into the reader, so a worker never looks into m_files, which has no lock.
    PixelReader pixelReader(const QIcon& icon) override {
        const auto it = m_files.constFind(icon.cacheKey());
        if (it == m_files.constEnd())
            return {};
        return [this, color = *it](int pixels) {
            // Reported before the gate is taken, so a read on a watched main thread is noted even
            // while the gate is held.
            platform::mainthread::waits("icon file read");
            // Taken and given back at once: a read just passes through, and the single permit is
            // there again for the next one.
            gate.acquire();
            gate.release();
            ++reads;
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++readsOnMainThread;
            // A QImage and not a QPixmap, since pixmaps belong to the GUI thread and this runs on
            // a worker.
            QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(color);
            return image;
        };
    }

    // Atomic, since the workers write the counters while the test's thread reads them.
    std::atomic<int> reads = 0;
    std::atomic<int> readsOnMainThread = 0;
    // Taken by a test, it holds every read until let go.
    QSemaphore gate{1};

private:
    QHash<qint64, QColor> m_files;
};

// Counts the paints the view gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the view; true would swallow the very paint being counted.
        return false;
    }
};

TEST(IconReading, aTileWhoseIconIsNotReadDrawsWithoutItAndRepaintsWhenItComes) {
    FileIcons icons;
    RecordingHost host;
    host.rows = {makeRow(2, 0)};
    stack(host.rows);
    const QIcon red = icons.fromFile(Qt::red);
    host.rows[0].items[0].icon = red;
    host.rows[0].items[1].icon = red;
    SwitcherView view(platform::services::current(), &host, &host);
    view.resize(400, 200);
    // Held before the view is shown, so no picture can come in until the test lets it.
    icons.gate.acquire();
    bool held = true;
    // A failed ASSERT returns early with the gate still taken. Declared after `icons`, this guard
    // runs before its destructor, which would otherwise wait for a blocked read. `held` keeps the
    // gate from being released twice, which would leave it with two permits.
    const auto letGo = qScopeGuard([&] {
        if (held)
            icons.gate.release();
    });
    PaintCounter counter;
    view.installEventFilter(&counter);
    view.show();
    ASSERT_TRUE(test::waitFor([&counter] { return counter.paints > 0; }));
    EXPECT_EQ(view.iconCache().reading(), 1) << "two tiles, one icon, one read";

    QStringList waits;
    platform::mainthread::setOnWait([&waits](const char* what) { waits << what; });
    QImage first;
    {
        // As a key's repaint: a file read here would be reported.
        platform::mainthread::Watched moment("key");
        first = renderAt(view, 1);
    }
    // The handler refers to the local `waits`, so it is taken off before that goes.
    platform::mainthread::setOnWait({});
    EXPECT_TRUE(waits.isEmpty()) << waits.join(u',').toStdString();
    // Grey here would mean the picture in memory was drawn, red that the file had been read after
    // all.
    EXPECT_EQ(at(first, iconCentre), QColor(Qt::white)) << "drawn as a tile without an icon";
    EXPECT_EQ(view.iconCache().reading(), 1) << "not read twice at once";

    // Earlier paints have raised the count already, so only one beyond this number shows that the
    // arriving icon caused a repaint.
    const int paints = counter.paints;
    held = false;
    icons.gate.release();
    ASSERT_TRUE(test::waitFor([&] {
        return view.iconCache().reading() == 0 && counter.paints > paints;
    })) << "repainted once the icon came";
    EXPECT_EQ(icons.reads, 1);
    EXPECT_EQ(icons.readsOnMainThread, 0);
    const QImage second = renderAt(view, 1);
    EXPECT_EQ(at(second, iconCentre), QColor(Qt::red));
    EXPECT_EQ(at(second, iconCentre + nextTile), QColor(Qt::red));
    EXPECT_EQ(icons.reads, 1) << "kept in memory once read";
}

TEST(IconReading, aRebuildReadsTheTilesIconsBeforeTheirFirstPaint) {
    FileIcons icons;
    RecordingHost host;
    host.rows = {makeRow(2, 0)};
    stack(host.rows);
    // Each fromFile() call makes a pixmap with a cache key of its own, so these two tiles need two
    // reads where two copies of one icon need one.
    host.rows[0].items[0].icon = icons.fromFile(Qt::blue);
    host.rows[0].items[1].icon = icons.fromFile(Qt::green);
    SwitcherView view(platform::services::current(), &host, &host);
    view.resize(400, 200);
    // The view is never shown, so the two reads counted next come from the rebuild and not from a
    // paint.
    view.rowsRebuilt();
    EXPECT_EQ(view.iconCache().reading(), 2);
    ASSERT_TRUE(test::waitFor([&] { return view.iconCache().reading() == 0; }));
    const QImage image = renderAt(view, 1);
    EXPECT_EQ(at(image, iconCentre), QColor(Qt::blue));
    EXPECT_EQ(at(image, iconCentre + nextTile), QColor(Qt::green));
    EXPECT_EQ(icons.reads, 2);
    EXPECT_EQ(icons.readsOnMainThread, 0);
}

TEST(IconReading, anIconDrawnInCodeIsMadeByTheReaderTiedToIt) {
    FileIcons icons;
    RecordingHost host;
    host.rows = {makeRow(1, 0)};
    stack(host.rows);
    // Drawn on the main thread it would be grey; the rows view never draws it so.
    QPixmap grey(64, 64);
    grey.fill(Qt::gray);
    const QIcon drawn(grey);
    std::atomic<int> madeOnMainThread = 0;
    platform::IconReaderTie tie;
    // FileIcons has no entry for this icon and gives no reader for it, so magenta can come from
    // the tied reader alone.
    tie.tie(drawn, [&madeOnMainThread](int pixels) {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++madeOnMainThread;
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        return image;
    });
    host.rows[0].items[0].icon = drawn;
    SwitcherView view(platform::services::current(), &host, &host);
    view.resize(400, 200);
    // This first render also starts the read that the next line counts.
    EXPECT_EQ(at(renderAt(view, 1), iconCentre), QColor(Qt::white)) << "nothing until it comes";
    ASSERT_EQ(view.iconCache().reading(), 1);
    ASSERT_TRUE(test::waitFor([&] { return view.iconCache().reading() == 0; }));
    EXPECT_EQ(at(renderAt(view, 1), iconCentre), QColor(Qt::magenta));
    EXPECT_EQ(madeOnMainThread, 0);
}

TEST(IconReading, aPictureReadBeforeTheCacheWasClearedIsDropped) {
    FileIcons icons;
    QObject owner;
    int arrivals = 0;
    IconCache cache;
    // Takes the source of readers, the object the arrivals are bound to and the callback for each
    // picture taken in.
    cache.readOffMainThread(
        [](const QIcon& icon) { return platform::Icons::shared().pixelReader(icon); }, &owner,
        [&arrivals] { ++arrivals; });
    const QIcon red = icons.fromFile(Qt::red);
    // The first request gives a null pixmap and starts the read.
    EXPECT_TRUE(cache.pixmap(red, 64, 1.0).isNull());
    cache.clear();
    // The read is let finish and its result delivered before the checks. Without both steps
    // `arrivals` could be 0 just because nothing had come in yet, and not because the picture was
    // dropped.
    platform::workers().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(icons.reads, 1);
    EXPECT_EQ(arrivals, 0);
    EXPECT_EQ(cache.size(), 0);
    // Asked again, it is read again and taken.
    EXPECT_TRUE(cache.pixmap(red, 64, 1.0).isNull());
    // Exactly one: the dropped picture does not count, the one asked for after the clear does.
    ASSERT_TRUE(test::waitFor([&arrivals] { return arrivals == 1; }));
    const QPixmap taken = cache.pixmap(red, 64, 1.0);
    ASSERT_FALSE(taken.isNull());
    EXPECT_EQ(taken.toImage().pixelColor(10, 10), QColor(Qt::red));
}

} // namespace
