// The launch animation: its timing, flight path, drawing order and frames.
#include "support/TestEnvironment.h"
#include "tiles/JugglerShow.h"
#include "tiles/JugglerStage.h"
#include "tiles/SoftShadow.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// One flat colour makes the icon easy to recognise by reading a single pixel of a frame.
QIcon solidIcon(QColor color) {
    QPixmap pixmap(128, 128);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The stage drawn at `t` into an image at `ratio` device pixels a point.
QImage frameAt(double t, double ratio, const QIcon& icon) {
    // The time is set by hand, so a frame depends on no clock and no window.
    JugglerStage stage(QRect(QPoint(0, 0), JugglerStage::size.toSize()), icon);
    stage.time = t;
    // The image has ratio times as many pixels each way, and its pixel ratio is set to match. The
    // stage therefore draws in points at either size.
    QImage image((JugglerStage::size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    stage.draw(p);
    return image;
}

// Where an art point lands on the stage.
QPointF onStage(QPointF art) {
    // Art is moved 110 to the left, scaled by 0.46 and set in by 13. The point (334, 236) lands at
    // x = 13 + 0.46 × 224 = 116.04 and y = 13 + 0.46 × 236 = 121.56.
    return {13 + 0.46 * (art.x() - 110), 13 + 0.46 * art.y()};
}

TEST(Juggler, fadesInAndOutAndCentresItsCard) {
    // Opacity is half way at 0.06 s and full at 0.12 s, holds through 1.3 s, and is half gone at
    // 1.45 s.
    const std::pair<double, double> alphas[] = {{0, 0},   {0.06, 0.5}, {0.12, 1},
                                                {0.7, 1}, {1.3, 1},    {1.45, 0.5}};
    for (const auto& [t, alpha] : alphas)
        EXPECT_NEAR(JugglerShow::alphaAt(t), alpha, 1e-9) << t;
    // Halves round away from zero.
    EXPECT_EQ(JugglerShow::originFor({500.5, 300}), QPoint(373, 178));
    // Half the card's width of 256 is taken off: 500.5 - 128 = 372.5 becomes 373 above, and 100 -
    // 128 = -28 here. A negative corner is kept, not pushed back onto the screen.
    EXPECT_EQ(JugglerShow::originFor({100, 50.25}), QPoint(-28, -72));
}

TEST(Juggler, thingsFlyOnTheirPathAndAreDrawnByDepth) {
    // The three things share one path, a third of a cycle apart from 0.06 on. Their indexes are
    // what the paint order lists, with -1 standing for the figure.
    const auto things = JugglerStage::things(0);
    ASSERT_EQ(things.size(), 3u);
    EXPECT_NEAR(things[0].phase, 0.06, 1e-12);
    EXPECT_NEAR(things[1].phase, 0.3933333, 1e-6);
    EXPECT_NEAR(things[2].phase, 0.7266667, 1e-6);
    EXPECT_TRUE(things[0].isIcon);
    EXPECT_EQ(things[2].color, JugglerStage::orange);

    // The high toss in front, the low pass behind; a phase repeats each cycle.
    EXPECT_GT(JugglerStage::spot(0.06).z, 0);
    EXPECT_GT(JugglerStage::spot(things[1].phase).z, 0);
    EXPECT_LT(JugglerStage::spot(things[2].phase).z, 0);
    // The low pass begins at 0.72 with depth zero, level with the figure, and falls behind it from
    // there: the third thing, at about 0.727, is already negative.
    const auto lowStart = JugglerStage::spot(0.72);
    EXPECT_EQ(lowStart.p, QPointF(468, 276));
    EXPECT_DOUBLE_EQ(lowStart.z, 0);
    EXPECT_EQ(JugglerStage::spot(0).p, QPointF(251, 146));
    // Compared within a tolerance, because the fraction left of 1.3 is not exactly 0.3 in floating
    // point.
    const auto a = JugglerStage::spot(1.3), b = JugglerStage::spot(0.3);
    EXPECT_NEAR(a.p.x(), b.p.x(), 1e-9);
    EXPECT_NEAR(a.p.y(), b.p.y(), 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);

    // Behind first, then the figure, then the front ones nearest last.
    EXPECT_EQ(JugglerStage::paintOrder(things), (std::vector<int>{2, -1, 0, 1}));
}

TEST(Juggler, drawsTheCardInFixedColoursWithTheIconInFlight) {
    const QIcon red = solidIcon(Qt::red);
    // When this variable names a folder, the frames are also saved there for looking at. Unset,
    // nothing is written, and the checks are the same either way.
    const QString folder = qEnvironmentVariable("QUILLOMAR_ARTIFACTS");
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage first = frameAt(0, ratio, red);
        const QImage later = frameAt(0.5, ratio, red);
        if (!folder.isEmpty() && QDir().mkpath(folder + QStringLiteral("/juggler"))) {
            first.save(folder + QStringLiteral("/juggler/frame-0.00-x%1.png").arg(ratio));
            later.save(folder + QStringLiteral("/juggler/frame-0.50-x%1.png").arg(ratio));
        }
        // Takes a point on the stage to its pixel: at ratio 2, (30, 220) is read at (60, 440).
        const auto at = [&](const QImage& image, QPointF point) {
            return image.pixelColor((point * ratio).toPoint());
        };
        // Outside the rounded card nothing is drawn; inside it is dark.
        EXPECT_EQ(at(first, {1, 1}).alpha(), 0);
        const QColor card = at(first, {30, 220});
        EXPECT_GT(card.alpha(), 240);
        EXPECT_LT(card.lightness(), 80);
        // The icon is where its path says at t = 0, and has moved on at 0.5 s.
        const QPointF icon = onStage(JugglerStage::spot(0.06).p);
        const QColor there = at(first, icon);
        EXPECT_GT(there.red(), 200);
        EXPECT_LT(there.green(), 60);
        // Red less green is measured, not red alone, so a pale grey or white part of the figure
        // passing there wouldn't be mistaken for the icon.
        EXPECT_LT(at(later, icon).red() - at(later, icon).green(), 100);
        // The face's white plate, whatever the desktop's colours.
        EXPECT_GT(at(first, onStage({334, 236})).lightness(), 200);
    }
}

TEST(Juggler, blurredShadowsSpreadAndKeepTheirWeight) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read and blurred.
        QPainter p(&image);
        p.fillRect(QRect(15, 15, 10, 10), Qt::black);
    }
    // The sum of all alpha values. The black square starts with 100 pixels of 255, so 25500, and a
    // blur should move that weight about without losing it.
    const auto weight = [](const QImage& img) {
        long sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                sum += qAlpha(img.pixel(x, y));
        return sum;
    };
    const long before = weight(image);
    softshadow::blurAlpha(image, 4);
    // The square begins at x = 15, so this pixel, three to the left, had no alpha before.
    EXPECT_GT(qAlpha(image.pixel(12, 20)), 0); // spread past the edge
    EXPECT_LT(qAlpha(image.pixel(20, 20)), 255);
    // Rounding may cost or add up to 3 percent, here 765 of 25500.
    EXPECT_NEAR(double(weight(image)), double(before), before * 0.03);
    // Nothing for no radius, an empty image or NaN.
    QImage empty;
    softshadow::blurAlpha(empty, 3);
    QImage same = image;
    // A radius that is not a number must leave the image as it was, pixel for pixel.
    softshadow::blurAlpha(same, std::nan(""));
    EXPECT_EQ(same, image);
}

TEST(Juggler, keptShadowsMatchShadowsBlurredEachTime) {
    // A half-transparent black shadow, moved 2 right and 4 down, with a blur of 6.
    const softshadow::Shadow shadow{QColor(0, 0, 0, 140), QPointF(2, 4), 6};
    const QRectF plate(-20, -20, 40, 40);
    // Both ways of drawing get this same painter, so a difference in the images can come only from
    // the shadow.
    const auto paint = [&](QPainter& q) {
        QPainterPath path;
        path.addRoundedRect(plate, 10, 10);
        q.fillPath(path, Qt::white);
    };
    // The plate turned and scaled about (60, 60); `cache` null blurs each time.
    const auto draw = [&](softshadow::Cache* cache, double ratio, double angle, double scale) {
        QImage image(QSize(120, 120) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(60, 60);
        p.rotate(angle);
        p.scale(scale, scale);
        if (cache)
            cache->paintWithShadow(p, 1, plate, shadow, paint);
        else
            softshadow::paintWithShadow(p, plate, shadow, paint);
        return image;
    };
    for (double ratio : {1.0, 2.0}) {
        // A new cache for each ratio, so the counts below start from nothing.
        softshadow::Cache cache;
        for (const auto& [angle, scale] : {std::pair{0.0, 1.0}, {12.0, 1.0}, {-7.0, 1.02}}) {
            SCOPED_TRACE(testing::Message() << ratio << " " << angle << " " << scale);
            const QImage kept = draw(&cache, ratio, angle, scale);
            const QImage fresh = draw(nullptr, ratio, angle, scale);
            long total = 0, worst = 0, weight = 0;
            for (int y = 0; y < kept.height(); ++y)
                for (int x = 0; x < kept.width(); ++x) {
                    // Alpha alone is compared, as the shadow is black and the plate white in both
                    // images.
                    const long d = std::abs(qAlpha(kept.pixel(x, y)) - qAlpha(fresh.pixel(x, y)));
                    total += d;
                    worst = std::max(worst, d);
                    weight += qAlpha(fresh.pixel(x, y));
                }
            // The kept shadow may differ slightly when turned or scaled: less than 24 of 255 at
            // the worst pixel, and less than 1 percent of the total alpha over the image.
            EXPECT_LT(worst, 24);
            EXPECT_LT(total, weight / 100);
            // Below and right of the plate, in the shadow's fall, it is there.
            const QPoint under = (QPointF(60 + 2, 60 + 22 + 2) * ratio).toPoint();
            // The unturned plate ends at y = 80 and the pixel read is at y = 84, so what is found
            // there is shadow and not plate.
            EXPECT_GT(qAlpha(kept.pixel(under)), 20);
        }
        EXPECT_EQ(cache.size(), 1u) << "turning and a near size reuse the blurred shadow";
        // Doubling is too far from the kept size to be stretched, so a second entry appears beside
        // the first.
        draw(&cache, ratio, 0, 2);
        EXPECT_EQ(cache.size(), 2u) << "twice the size is blurred anew";
    }
}

TEST(Juggler, oneRunAtATimeFadingOnlyUnderACompositor) {
    // The animation runs on the test's own clock, so time passes only where the test advances it.
    auto& clock = *test::env().scheduler;
    test::env().windows->compositor = true;
    JugglerShow::play(platform::services::current(), QIcon(), {400, 300},
                      KeyablePanel::Level::floating);
    JugglerShow* first = JugglerShow::current();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->fades());
    // The window is 256 by 245 with its middle at the given point: 400 - 128 = 272 across, and 178
    // down after rounding.
    EXPECT_EQ(first->window()->geometry(), QRect(272, 178, 256, 245));
    // The animation floats above other windows, so clicks must pass through it: one setting covers
    // the toolkit and the other the window system.
    EXPECT_TRUE(first->window()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(first->window()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_DOUBLE_EQ(first->window()->windowOpacity(), 0);
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(first->window()->windowOpacity(), 1);
    // Time moves on by whole frames, so the stage may lag the clock by up to a sixtieth of a
    // second.
    EXPECT_NEAR(first->stage()->time, 0.5, 1.0 / 60);

    // A second opening ends the first at once and starts from transparent.
    JugglerShow::play(platform::services::current(), QIcon(), {400, 300},
                      KeyablePanel::Level::floating);
    // From here on the first pointer is not used again, since the run it points to has ended.
    JugglerShow* second = JugglerShow::current();
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->window()->windowOpacity(), 0);
    // Counted from the second start. Had it kept the first run's half second, it would be over by
    // now.
    clock.advance(1.59);
    EXPECT_EQ(JugglerShow::current(), second);
    // At 1.62 s the end has been passed by more than one frame of about 0.017 s, so a frame at or
    // after 1.6 s must have come.
    clock.advance(0.03); // the first frame at 1.6 s or later ends it
    EXPECT_EQ(JugglerShow::current(), nullptr);

    // Without a compositor: the corners cut by a shape, shown at once.
    test::env().windows->compositor = false;
    JugglerShow::play(platform::services::current(), QIcon(), {400, 300},
                      KeyablePanel::Level::floating);
    ASSERT_NE(JugglerShow::current(), nullptr);
    EXPECT_FALSE(JugglerShow::current()->fades());
    // The shape stands in for transparency: it has some area, but the corner pixel lies outside
    // it.
    EXPECT_FALSE(JugglerShow::current()->window()->mask().isEmpty());
    EXPECT_FALSE(JugglerShow::current()->window()->mask().contains(QPoint(0, 0)));
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(JugglerShow::current()->window()->windowOpacity(), 1);
    // Ending a run by hand at 0.5 s clears the current one at once, without waiting for its last
    // frame.
    JugglerShow::current()->finish();
    EXPECT_EQ(JugglerShow::current(), nullptr);
}

} // namespace
