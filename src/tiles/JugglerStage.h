#pragma once

#include "tiles/SoftShadow.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <utility>
#include <vector>

class QPainter;

// The launch animation's drawing: a figure on a dark card juggling the
// opened item's icon and two balls. Everything is drawn in code, in fixed
// colours (light and dark desktops alike), in "art units" that the art
// transform maps onto the stage; y grows downwards.
class JugglerStage : public QWidget {
public:
    JugglerStage(const QRect& frame, const QIcon& icon, QWidget* parent = nullptr);

    double time = 0; // seconds since the run started
    const QIcon icon;

    static constexpr QSizeF size{256, 245};
    static constexpr double artScale = 0.46;
    static constexpr double inset = 13;
    static constexpr double loop = 1.05;
    static inline const QColor ink = QColor::fromRgbF(232 / 255.f, 234 / 255.f, 242 / 255.f);
    static inline const QColor sky = QColor::fromRgbF(90 / 255.f, 169 / 255.f, 1.f);
    static inline const QColor qBlue = QColor::fromRgbF(59 / 255.f, 140 / 255.f, 1.f);
    static inline const QColor orange = QColor::fromRgbF(245 / 255.f, 185 / 255.f, 66 / 255.f);

    // One tossed object.
    struct Thing {
        double phase = 0;
        QColor color;
        bool isIcon = false;
    };
    // The three things at time t: the icon, the blue and the orange ball.
    static std::vector<Thing> things(double t);

    // Where a thing is on its flight path: point (art units) and depth
    // (positive in front of the figure, negative behind it).
    struct Spot {
        QPointF p;
        double z = 0;
    };
    static Spot spot(double phase);
    // The order in which `things` are drawn: those behind in list order,
    // then the figure (-1), then those in front, nearest last.
    static std::vector<int> paintOrder(const std::vector<Thing>& things);
    // The card's outline in stage points.
    static QPainterPath cardPath(const QSizeF& bounds);

    // The whole stage at `time`, on any painter whose coordinates are the stage's.
    void draw(QPainter& p) const;

    // Blends a colour toward white (or black) by a fraction.
    static QColor blend(const QColor& color, const QColor& toward, double fraction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The card, its border and the floor's shade, in stage points.
    static void drawBackdrop(QPainter& p, const QSizeF& bounds);
    // From stage points to art units.
    static void toArt(QPainter& p);
    // The things' shades on the floor, and the floor's line.
    void drawFloor(QPainter& p, const std::vector<Thing>& things) const;
    void drawThing(QPainter& p, const Thing& thing) const;
    void drawJuggler(QPainter& p, double t) const;
    void drawFace(QPainter& p) const;
    static void radial(QPainter& p, QPointF center, double rx, double ry, double alpha);
    void sphere(QPainter& p, QPointF center, double radius, const QColor& color) const;
    static QPainterPath path(QPointF start,
                             const std::vector<std::pair<QPointF, QPointF>>& segments);
    static QPainterPath line(QPointF a, QPointF b);

    // The shadows of the figure, its face, the balls and the icon: the same
    // shapes every frame, only moved, turned and scaled.
    mutable softshadow::Cache m_shadows;
    mutable QImage m_backdrop;
    enum ShadowKey : quint32 { bodyShadow = 1, faceShadow, ballShadow, iconShadow };
};
