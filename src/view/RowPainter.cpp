/*
 * Paints the switcher's rows and keeps the icon pixmaps this needs. paint() lays down the colour
 * bands, then the row-drag feedback, the rows with their tiles, and last the tile drop bar and the
 * dragged tile, so later layers cover earlier ones. Each tile's changing state comes from
 * tileLook, which drawRow and drawTile also report to the view through noteDrawn. IconCache hands
 * out finished pixmaps; icons its reader takes are read off the main thread, and until such a read
 * arrives the tile gets a null pixmap and draws no picture.
 */
#include "view/RowPainter.h"

#include "language/Languages.h"
#include "model/RowColor.h"
#include "platform/Workers.h"
#include "view/SwitcherHost.h"
#include "view/SwitcherView.h"
#include "widgets/NamePill.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

namespace {
// Rounded up so that a fractional ratio does not lose detail: 33 points at 1.25 are 41.25, so 42
// pixels. The bounds keep a zero or huge size from reaching the pixmap code.
int iconPixels(double points, double ratio) {
    return clampToInt(std::ceil(points * ratio), 1, 4096);
}
} // namespace

// Without a reader or an owner, startReading declines every icon: pixmap() then makes it on the
// calling thread, and prepare() does nothing.
void IconCache::readOffMainThread(Reader reader, QObject* owner, std::function<void()> arrived) {
    m_reader = std::move(reader);
    m_owner = owner;
    m_arrived = std::move(arrived);
}

// True means the icon belongs to the background reader, even when this call queued nothing; the
// caller then has no pixmap yet. False means the caller has to make the pixmap itself.
bool IconCache::startReading(const QIcon& icon, Key key, double ratio) {
    if (!m_reader || !m_owner)
        return false;
    platform::Icons::PixelReader read = m_reader(icon);
    if (!read)
        return false;
    // Bounded as the pixmaps are; a tile left out asks again at its next paint.
    if (m_reading.contains(key) || m_reading.size() >= limit)
        return true;
    // Marked before the work starts, so further paints of the same icon and size do not queue a
    // second read.
    m_reading.insert(key);
    // The generation is copied when the read starts; took() compares it with the current one when
    // the picture arrives.
    platform::offMainThread(
        m_owner, [read = std::move(read), pixels = key.second] { return read(pixels); },
        [this, key, generation = m_generation, ratio](const QImage& image) {
            took(key, generation, ratio, image);
        });
    return true;
}

void IconCache::took(Key key, quint64 generation, double ratio, const QImage& image) {
    // A result from an earlier generation leaves before m_reading is touched, so it cannot remove
    // the mark of a newer read with the same key.
    if (generation != m_generation)
        return;
    m_reading.remove(key);
    // At the limit the whole cache is emptied instead of one entry being chosen; whatever is still
    // shown comes back as it is painted.
    if (m_pixmaps.size() >= limit)
        m_pixmaps.clear();
    // A picture that could not be read is kept as none, so it is not read
    // again at every paint; the tile draws as it does without an icon.
    QPixmap made = QPixmap::fromImage(image);
    made.setDevicePixelRatio(ratio);
    m_pixmaps.insert(key, made);
    if (m_arrived)
        m_arrived();
}

// Starts a read ahead of the first paint. The answer of startReading is ignored: an icon the
// reader declines is made later, when pixmap() is asked for it.
void IconCache::prepare(const QIcon& icon, double points, double ratio) {
    if (icon.isNull())
        return;
    const Key key(icon.cacheKey(), iconPixels(points, ratio));
    if (!m_pixmaps.contains(key))
        startReading(icon, key, ratio);
}

QPixmap IconCache::pixmap(const QIcon& icon, double points, double ratio) {
    const int pixels = iconPixels(points, ratio);
    const Key key(icon.cacheKey(), pixels);
    // A stored null pixmap counts as a hit too, which is what keeps an unreadable picture from
    // being read again.
    if (auto it = m_pixmaps.constFind(key); it != m_pixmaps.constEnd())
        return *it;
    if (startReading(icon, key, ratio))
        return {};
    if (m_pixmaps.size() >= limit)
        m_pixmaps.clear();
    // Asked in device pixels so that a 2× screen gets the icon's own detail,
    // not an upscaled 1× picture. Only icons held in memory come here.
    QPixmap made = icon.pixmap(QSize(pixels, pixels), 1.0);
    // Scaled only when neither side has the asked length. Asked for 64, a 64×48 picture stays as
    // it is, while a 32×32 one grows to 64×64.
    if (!made.isNull() && made.width() != pixels && made.height() != pixels)
        made = made.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    made.setDevicePixelRatio(ratio);
    m_pixmaps.insert(key, made);
    return made;
}

// Sizes are in points and become device pixels through the ratio. The result is cached apart from
// the plain pixmaps, by icon, size and corner together.
QPixmap IconCache::rounded(const QIcon& icon, QSizeF size, double radius, double ratio) {
    const int width = clampToInt(std::ceil(size.width() * ratio), 1, 4096);
    const int height = clampToInt(std::ceil(size.height() * ratio), 1, 4096);
    const int corner = clampToInt(std::lround(radius * ratio), 0, 4096);
    // Width, height and corner share one number, 16 bits apart. Each is at most 4096, which fits
    // in 16 bits, so the fields cannot run into each other.
    const std::pair<qint64, qint64> key(icon.cacheKey(),
                                        (qint64(width) << 32) | (qint64(height) << 16) | corner);
    if (auto it = m_rounded.constFind(key); it != m_rounded.constEnd())
        return *it;
    if (m_rounded.size() >= limit)
        m_rounded.clear();
    // The longer side sets the size asked for: 90×60 points at ratio 2 fetch the 180-pixel
    // picture, which is then drawn into 180×120.
    const QPixmap whole = pixmap(icon, std::max(size.width(), size.height()), ratio);
    // Nothing is stored for a null picture, because its read may still be under way; the next
    // paint asks again.
    if (whole.isNull())
        return whole;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is moved into a pixmap below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRectF(0, 0, width, height), whole, QRectF(whole.rect()));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(0, 0, width, height), corner, corner);
    }
    QPixmap made = QPixmap::fromImage(std::move(image));
    made.setDevicePixelRatio(ratio);
    m_rounded.insert(key, made);
    return made;
}

namespace {

// toAlignedRect grows outward to whole pixels, so a rectangle that touches the dirty region by a
// fraction still counts: 10.4 to 20.2 is tested as 10 to 21.
bool meets(const QRegion& dirty, const QRectF& r) {
    return dirty.intersects(r.toAlignedRect());
}

// The pixel ratio of what is really painted on: a widget rendered into an
// image paints through a redirection onto that image.
double ratioOf(QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device =
        engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    // The ratio sizes every pixmap and layer, so zero, a negative or a non-finite value is
    // replaced by 1.
    return ratio > 0 && std::isfinite(ratio) ? ratio : 1.0;
}

} // namespace

// Each band style has an intensity setting of its own, so the style is read first to choose which
// one to load. The other constructor takes both values ready made, which lets drawPressed build an
// inner painter without the settings.
RowPainter::RowPainter(QPainter& painter, const SwitcherView& view, const SwitcherHost& host,
                       const RowsGeometry& geometry, IconCache& icons,
                       const platform::SettingsStore& settings)
    : RowPainter(painter, view, host, geometry, icons, RowColor::currentStyle(settings),
                 RowColor::currentStyle(settings) == RowColor::Style::liquid
                     ? RowColor::liquidIntensitySetting(settings)
                     : RowColor::frostedIntensitySetting(settings)) {}

// The pixel ratio is taken here, once, so the painter must already be active on its target;
// without a device the ratio would be 1.
RowPainter::RowPainter(QPainter& painter, const SwitcherView& view, const SwitcherHost& host,
                       const RowsGeometry& geometry, IconCache& icons, RowColor::Style bandStyle,
                       QString bandIntensity)
    : m_p(painter), m_view(view), m_host(host), m_g(geometry), m_m(geometry.metrics()),
      m_icons(icons), m_ratio(ratioOf(painter)), m_text(view.palette().color(QPalette::WindowText)),
      m_accent(view.palette().color(QPalette::Highlight)), m_bandStyle(bandStyle),
      m_bandIntensity(std::move(bandIntensity)) {}

RowPainter::TileLook RowPainter::tileLook(const SwitcherView& view, const SwitcherHost& host,
                                          const SwitcherRow& row, TileRef here) {
    const bool isSelected = host.selection() == here;
    // drawRow passes the column after the last item for the plus tile. There is no item to look at
    // there, so selection is the one state it can have.
    if (here.col < 0 || here.col >= int(row.items.size()))
        return isSelected ? selected : 0;
    const SwitcherItem& item = row.items[size_t(here.col)];
    TileLook look = 0;
    // The selection may stand on a separator, but its tile does not show it.
    if (isSelected && !item.isSeparator)
        look |= selected;
    // Searching without matched is the combination drawTile fades, so both bits are needed to tell
    // a miss from no search at all.
    if (host.isSearching()) {
        look |= searching;
        if (host.matches(item))
            look |= matched;
    }
    // Dragged comes before pressed, and while any tile is being dragged no tile looks pressed.
    if (view.draggingTile == here)
        look |= dragged;
    else if (view.pressedTile == here && !view.draggingTile)
        look |= pressed;
    return look;
}

// Built on the palette's window text colour, so labels, dividers and dots follow a light or dark
// palette. The clamp keeps the alpha in the range setAlphaF accepts.
QColor RowPainter::label(double alpha) const {
    QColor c = m_text;
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor RowPainter::secondaryLabel() const {
    return label(0.55);
}

QColor RowPainter::accent(double alpha) const {
    QColor c = m_accent;
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

void RowPainter::paint(const QRegion& dirty) {
    m_p.setRenderHint(QPainter::Antialiasing);
    m_p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawBands(dirty);
    // Drag feedback takes no dirty region: it is issued whole at each paint, and the painter's
    // clip decides what reaches the screen.
    drawRowDrag();
    // The margin also repaints a row when only the area just outside its band is dirty.
    for (int i = 0; i < m_g.count(); ++i)
        if (meets(dirty, m_g.rowBand(i).adjusted(-10, -10, 10, 10)))
            drawRow(i, dirty);
    drawTileDrop();
    drawDraggedTile();
}

void RowPainter::drawBands(const QRegion& dirty) {
    for (int i = 0; i < m_g.count(); ++i) {
        const QRectF band = m_g.rowBand(i);
        if (!meets(dirty, band.adjusted(-8, -8, 8, 8)))
            continue;
        const std::optional<QString>& value = m_g.rows()[size_t(i)].color;
        const std::optional<QColor> color = RowColor::color(value);
        // No band for a row without a colour, nor for a stored value that gives none.
        if (!color)
            continue;
        const QColor d = RowColor::displayColor(*color, m_bandStyle, m_bandIntensity);
        const double a = RowColor::fadeAmount(value, m_bandStyle, m_bandIntensity);
        QColor fill = d, stroke = d;
        // The outline is 0.12 more opaque than the fill: a fade of 0.3 gives 0.3 and 0.42. The
        // clamp matters near the top, where 0.95 would give 1.07.
        fill.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
        stroke.setAlphaF(float(std::clamp(a + 0.12, 0.0, 1.0)));
        m_p.setPen(QPen(stroke, 1));
        m_p.setBrush(fill);
        m_p.drawRoundedRect(band, 14, 14);
    }
}

void RowPainter::drawRowDrag() {
    const auto& s = m_view.draggingRow;
    // A row that is pressed but has not moved yet shows nothing.
    if (!s || !m_view.rowDragMoved || !m_g.isValid(*s))
        return;
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(accent(0.1));
    m_p.drawRoundedRect(m_g.rowBand(*s), 14, 14);
    const auto& d = m_view.dropIndex;
    // With no target, or over its own place, the dragged row keeps its tint and no mark is drawn.
    if (!d || *d == *s)
        return;
    // A combining or side-by-side drop shows its hint instead; the outline
    // and bar belong to a plain move.
    if (m_g.isValid(*d) && m_view.rowDropMode != RowDropMode::move) {
        drawRowDropHint(*d);
        return;
    }
    m_p.setPen(QPen(accent(1), 2));
    m_p.setBrush(accent(0.12));
    m_p.drawRoundedRect(m_g.rowBand(*d).adjusted(1.5, 1.5, -1.5, -1.5), 13, 13);
    // A target with a lower index gets the bar at its top edge, one with a higher index at its
    // bottom edge: row 3 over row 1 marks the top of row 1, row 1 over row 3 the bottom of row 3.
    const double y =
        (*d < *s ? m_g.rowTop(*d) : m_g.rowTop(*d) + m_g.lineHeight(*d)) - m_g.betweenRows() - 0.5;
    const double x0 = m_g.rowMinX(*d) + 4;
    const double x1 = m_g.rowMinX(*d) + m_g.rowWidth(*d) - 4;
    // A thin bar with a round knob at each end. The bar's length is held at zero or more, so a
    // very narrow row leaves just the knobs.
    QPainterPath bar;
    bar.addRoundedRect(QRectF(x0 + 3.5, y - 1, std::max(0.0, x1 - x0 - 7), 3), 1.5, 1.5);
    bar.addEllipse(QRectF(x0, y - 3, 7, 7));
    bar.addEllipse(QRectF(x1 - 7, y - 3, 7, 7));
    // The same path is drawn three times, widest first. The dark stroke reaches 1.75 outside the
    // shape and the white one 0.75, so a dark edge stays visible around the white rim, and the
    // accent fill goes on top.
    m_p.setPen(QPen(QColor(0, 0, 0, 64), 3.5));
    m_p.setBrush(Qt::NoBrush);
    m_p.drawPath(bar);
    m_p.setPen(QPen(Qt::white, 1.5));
    m_p.drawPath(bar);
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(accent(1));
    m_p.drawPath(bar);
}

void RowPainter::drawRow(int i, const QRegion& dirty) {
    const SwitcherRow& row = m_g.rows()[size_t(i)];
    if (!m_m.usesRowCards) {
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(label(0.1));
        // Rows sharing a line get one horizontal divider across the whole width, drawn by the row
        // whose half is 0 or 1. A row with half 2 or more draws an upright one instead, in the
        // middle of the gap to its left.
        if (row.line > 0 && row.half <= 1)
            m_p.drawRect(QRectF(20, m_g.rowTop(i) - m_g.betweenRows(), m_g.width() - 40, 1));
        if (row.half >= 2)
            m_p.drawRect(QRectF(m_g.rowMinX(i) - RowsGeometry::splitGap / 2 - 0.5,
                                m_g.rowTop(i) - 2, 1, m_g.rowContentHeight(i) + 4));
    }

    const QRectF labelRect = m_g.labelRect(i);
    const QFont labelFont = pointFont(13, QFont::DemiBold);
    const QString name = LN(row.name.left(NamePill::maxTextLength));
    m_p.setFont(labelFont);
    m_p.setPen(secondaryLabel());
    m_p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (row.isShrunk && row.shrunkCount > 0) {
        const double x = labelRect.left() + QFontMetricsF(labelFont).horizontalAdvance(name) + 8;
        // The count starts 8 points after the name and is left out when 20 points or fewer remain:
        // in a label ending at 300 it must start before 280.
        if (x < labelRect.right() - 20) {
            const int n = row.shrunkCount;
            const QString count = L(QStringLiteral("· %1 item%2").arg(n).arg(n == 1 ? "" : "s"));
            m_p.setFont(pointFont(12));
            m_p.setPen(label(0.3));
            m_p.drawText(QRectF(x, labelRect.top() + 1, labelRect.right() - x, labelRect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, count);
        }
    }

    const bool rowDragging = m_view.draggingRow && m_view.rowDragMoved;
    const auto isRow = [i](const std::optional<int>& r) { return r && *r == i; };
    // Hidden during a drag, and on found rows, whose colour setRowColor refuses to store. An open
    // colour menu or a linked picker keeps the button up after the pointer has left the row.
    if (!m_view.draggingTile && !rowDragging && !row.isFound &&
        (isRow(m_view.hoveredRow) || isRow(m_view.colorMenuRow) || isRow(m_host.colorPanelRow())))
        drawColorButton(m_g.colorButtonRect(i), row.color);

    const TileWindow w = m_g.window(i);
    const bool clipped = m_g.overflows(i);
    if (clipped) {
        m_p.save();
        // Intersecting keeps the clip already set on the painter; replacing it would let tiles
        // draw outside that area.
        m_p.setClipRect(m_g.tileStrip(i), Qt::IntersectClip);
    }
    // The window's end is exclusive. Tiles outside the window are neither drawn nor reported to
    // noteDrawn.
    for (int c = w.first; c < w.end; ++c) {
        // A tile's badge and dot stay within a few points of its rectangle.
        const QRectF rect = m_g.tileRect(i, c);
        if (meets(dirty, rect.adjusted(-8, -8, 8, 8)))
            drawTile(i, c, rect);
    }
    if (w.showsPlus) {
        // The plus tile stands one column after the last item, so its column equals the item
        // count; in an empty row that is 0.
        const int plus = int(row.items.size());
        const QRectF rect = m_g.tileRect(i, plus);
        const TileLook look = tileLook(m_view, m_host, row, {i, plus});
        m_view.noteDrawn({i, plus}, look);
        if (look & selected)
            drawHighlight(m_g.iconArea(rect));
        drawPlusSymbol(QPointF(rect.center().x(), rect.top() + m_m.tilePlateCenter));
    }
    if (clipped) {
        // The clip has to be gone before the scroll indicator and arrows are drawn, or they would
        // be cut to the tile strip.
        m_p.restore();
        m_view.drawScrollIndicator(m_p, m_g, i);
        const double off = m_g.offset(i);
        // Half a point of slack treats a rounding remainder as the end of the scroll: an offset of
        // 0.3 still counts as fully left.
        m_view.drawArrow(m_p, m_g.leftArrowRect(i), false, off > 0.5);
        m_view.drawArrow(m_p, m_g.rightArrowRect(i), true, off < m_g.maxOffset(i) - 0.5);
    }
}

void RowPainter::drawTile(int i, int c, const QRectF& rect) {
    const SwitcherRow& row = m_g.rows()[size_t(i)];
    const SwitcherItem& item = row.items[size_t(c)];
    const TileRef here{i, c};
    // Everything below that can change between paints follows from the look.
    const TileLook look = tileLook(m_view, m_host, row, here);
    m_view.noteDrawn(here, look);
    const QRectF plate = m_g.iconArea(rect);
    if (look & selected)
        drawHighlight(plate);
    const bool matched = look & LookBit::matched;
    // Only the entry pinned as showAllEntry gets an outline; other matches stand out by keeping
    // full opacity while the misses fade.
    if (matched && item.pinnedPath == showAllEntry)
        drawMatchOutline(plate, systemOrange());
    const bool dragged = look & LookBit::dragged;
    // Dragging is tested first: the tile left behind by a drag fades to 0.3 even if it also misses
    // the search, where it would otherwise get 0.2.
    const double fraction = dragged ? 0.3 : ((look & searching) && !matched ? 0.2 : 1.0);
    const QRectF icon = m_g.iconRect(rect);
    const bool pressed = look & LookBit::pressed;
    if (pressed)
        drawPressed(item, icon, fraction);
    else
        drawItem(item, icon, fraction);
    if (item.badge && m_host.showsBadges() && !dragged) {
        // A pressed icon is drawn smaller, so the badge follows it inward by 4% a side: 2 points
        // on a 50-point icon. It takes this step at once rather than following pressProgress.
        const QRectF on = pressed ? icon.adjusted(icon.width() * 0.04, icon.height() * 0.04,
                                                  -icon.width() * 0.04, -icon.height() * 0.04)
                                  : icon;
        drawBadge(*item.badge, on, fraction);
    }
    if (item.isRunning && m_host.drawsRunningDots()) {
        // The dot follows the scale but stays at least 3.5 wide: scale 0.5 would make it 2.
        const double d = std::max(3.5, 4 * m_m.scale);
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(label(0.75 * fraction));
        m_p.drawEllipse(QRectF(rect.center().x() - d / 2, icon.bottom() + 3 * m_m.scale, d, d));
    }
}

void RowPainter::drawTileDrop() {
    const auto& drop = m_view.tileDrop;
    if (!drop || !m_g.isValid(drop->row))
        return;
    const int r = drop->row;
    // The bar starts 3 points below the plate's top and is 6 shorter than the plate, so it ends 3
    // above the bottom.
    const double y0 = m_g.tileRect(r, 0).top() + m_m.tilePlateCenter - m_m.tilePlateSize / 2 + 3;
    double x = 0, y = y0;
    if (m_m.wrapsRows) {
        const int n = std::max(1, m_g.perLine(r));
        const int c = std::max(0, drop->col);
        int line = c / n;
        // The slot after a full line's last tile stays at that line's end.
        if (c > 0 && c % n == 0)
            --line;
        x = m_g.stripX(r) + (c - line * n) * m_m.tileWidth - 1.5;
        y = y0 + line * m_m.tileHeight;
    } else {
        // A row that does not wrap may be scrolled, so its offset is taken off to keep the bar at
        // the visible gap.
        x = m_g.stripX(r) + drop->col * m_m.tileWidth - m_g.offset(r) - 1.5;
    }
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(accent(1));
    m_p.drawRoundedRect(QRectF(x, y, 3, std::max(0.0, m_m.tilePlateSize - 6)), 1.5, 1.5);
}

void RowPainter::drawDraggedTile() {
    const auto& t = m_view.draggingTile;
    if (!t || !m_g.isValid(t->row))
        return;
    const SwitcherRow& row = m_g.rows()[size_t(t->row)];
    // A drag whose row or column is not in the current geometry draws nothing.
    if (t->col < 0 || t->col >= int(row.items.size()))
        return;
    const double s = m_m.iconSize;
    const QPointF at = m_view.dragPoint;
    // Centred on the pointer and slightly see-through, so the drop bar drawn before it still shows
    // underneath.
    drawItem(row.items[size_t(t->col)], QRectF(at.x() - s / 2, at.y() - s / 2, s, s), 0.85);
}

void RowPainter::drawHighlight(const QRectF& plate) {
    m_p.setPen(QPen(accent(0.22), 1));
    m_p.setBrush(accent(0.14));
    m_p.drawRoundedRect(plate, 18, 18);
}

void RowPainter::drawMatchOutline(const QRectF& plate, const QColor& color) {
    m_p.setPen(QPen(color, 2.5));
    m_p.setBrush(Qt::NoBrush);
    m_p.drawRoundedRect(plate.adjusted(1, 1, -1, -1), 17, 17);
}

void RowPainter::drawIcon(const QIcon& icon, const QRectF& rect, double fraction) {
    if (icon.isNull() || rect.isEmpty())
        return;
    const QPixmap pixmap = m_icons.pixmap(icon, std::max(rect.width(), rect.height()), m_ratio);
    // Null while the picture is being read, or when it could not be read.
    if (pixmap.isNull())
        return;
    m_p.save();
    // Multiplied with the painter's own opacity rather than replacing it, so fading adds up; save
    // and restore keep it from reaching the next drawing.
    m_p.setOpacity(m_p.opacity() * fraction);
    m_p.drawPixmap(rect, pixmap, QRectF(QPointF(), QSizeF(pixmap.size())));
    m_p.restore();
}

void RowPainter::drawItem(const SwitcherItem& item, QRectF r, double fraction) {
    // Separators end here: icon, scale and corner icon do not apply to them.
    if (item.isSeparator) {
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(label(0.3 * fraction));
        m_p.drawRoundedRect(QRectF(r.center().x() - 1, r.top() + 4, 2, r.height() - 8), 1, 1);
        return;
    }
    // The scale can shrink an icon but not enlarge it. At 0.8 a 50-point rectangle loses 5 on each
    // side and becomes 40, still centred.
    const double k = std::min(std::max(item.iconScale, 0.3), 1.0);
    if (k < 1)
        r.adjust(r.width() * (1 - k) / 2, r.height() * (1 - k) / 2, -r.width() * (1 - k) / 2,
                 -r.height() * (1 - k) / 2);
    // The size is needed for its proportions. A thumbnail whose icon reports no size is drawn as a
    // plain icon below.
    const QSize natural = item.isThumbnail ? item.icon.actualSize(QSize(1024, 1024)) : QSize();
    if (item.isThumbnail && natural.width() > 0 && natural.height() > 0) {
        // The smaller factor fits both sides: 400×300 in a 50×50 square takes 0.125 and becomes
        // 50×37.5.
        const double f = std::min(r.width() / natural.width(), r.height() / natural.height());
        const double w = natural.width() * f, h = natural.height() * f;
        const QRectF image(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
        const double q = 5 * m_m.scale;
        const QPixmap picture = m_icons.rounded(item.icon, image.size(), q, m_ratio);
        m_p.save();
        m_p.setOpacity(m_p.opacity() * fraction);
        m_p.drawPixmap(image, picture, QRectF(QPointF(), QSizeF(picture.size())));
        m_p.restore();
        // This hairline is drawn even while the picture is null, so a thumbnail being read shows
        // its frame. The quarter-point inset keeps the half-point stroke inside the picture's
        // edge.
        m_p.setPen(QPen(label(0.15 * fraction), 0.5));
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRoundedRect(image.adjusted(0.25, 0.25, -0.25, -0.25), q, q);
    } else {
        drawIcon(item.icon, r, fraction);
    }
    // Uses the rectangle after shrinking, so the corner icon stays attached to a scaled-down icon.
    drawCornerIcon(item, r, fraction);
}

void RowPainter::drawCornerIcon(const SwitcherItem& item, const QRectF& rect, double fraction) {
    if (!item.cornerIcon)
        return;
    // 42% of the icon's width, with 8% of itself past the right and bottom edges: on a 50-point
    // icon it is 21 wide and sticks out by 1.68.
    const double s = rect.width() * 0.42;
    drawIcon(*item.cornerIcon, QRectF(rect.right() - 0.92 * s, rect.bottom() - 0.92 * s, s, s),
             fraction);
}

void RowPainter::drawPressed(const SwitcherItem& item, const QRectF& rect, double fraction) {
    const double p = std::clamp(m_view.pressProgress, 0.0, 1.0);
    // Goes evenly from full size at progress 0 to pressedScale at 1; with a pressedScale of 0.9,
    // halfway would give 0.95.
    const double k = 1 - (1 - pressedScale) * p;
    const QRectF inset = rect.adjusted(rect.width() * (1 - k) / 2, rect.height() * (1 - k) / 2,
                                       -rect.width() * (1 - k) / 2, -rect.height() * (1 - k) / 2);
    // The icon is drawn into a layer of its own and darkened there, so that
    // the veil falls on the icon's pixels only and not on its transparent
    // corners.
    const QRect outer = inset
                            .adjusted(-inset.width() * 0.2, -inset.height() * 0.2,
                                      inset.width() * 0.2, inset.height() * 0.2)
                            .toAlignedRect();
    // The layer is a fifth larger on each side to hold the corner icon, which hangs over the edge.
    // An empty or very large area skips the layer: the icon still shrinks but is not darkened.
    if (outer.isEmpty() || outer.width() > 4096 || outer.height() > 4096) {
        drawItem(item, inset, fraction);
        return;
    }
    // Allocated in device pixels: 60 points at ratio 1.5 need 90. The ratio set on the layer next
    // lets everything below keep working in points.
    QImage layer(QSize(clampToInt(std::ceil(outer.width() * m_ratio), 1, 16384),
                       clampToInt(std::ceil(outer.height() * m_ratio), 1, 16384)),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(m_ratio);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(m_p.renderHints());
        // Moves the layer's origin to the top left of outer, so the inner painter can use the same
        // coordinates as this one.
        lp.translate(-outer.topLeft());
        // The inner painter shares the icon cache, so a press reuses pixmaps already made.
        // drawItem does not lead back to drawPressed, so the nesting stops at one level.
        RowPainter inner(lp, m_view, m_host, m_g, m_icons, m_bandStyle, m_bandIntensity);
        inner.drawItem(item, inset, fraction);
        // SourceAtop weights the veil by the layer's own alpha and leaves that alpha unchanged;
        // the veil darkens as p rises.
        lp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        lp.fillRect(QRectF(outer), QColor(0, 0, 0, clampToInt(255 * pressedDarkness * p, 0, 255)));
    }
    m_p.drawImage(QRectF(outer), layer);
}

void RowPainter::drawBadge(const QString& text, const QRectF& rect, double fraction) {
    const double d = std::max(14.0, 20 * m_m.scale);
    const QFont font = pointFont(d * 0.62, QFont::DemiBold);
    const QSizeF ts = QFontMetricsF(font).size(Qt::TextSingleLine, text);
    const double h = text.isEmpty() ? d * 0.6 : d;
    // At scale 1 d is 20: no text gives a dot of 12, a text 8 wide gives a circle of 20, and one
    // 14 wide gives a pill of 25.
    const double w = text.isEmpty() ? d * 0.6 : std::max(d, ts.width() + 0.55 * d);
    // A quarter of the width lies beyond the icon's right edge and a fifth of the height above its
    // top.
    const QRectF badge(rect.right() - 0.75 * w, rect.top() - 0.2 * h, w, h);
    m_p.setPen(Qt::NoPen);
    // A soft shadow, one point lower and one larger all round; its alpha fades with the tile.
    m_p.setBrush(QColor(0, 0, 0, clampToInt(64 * fraction, 0, 255)));
    m_p.drawRoundedRect(badge.translated(0, 1).adjusted(-1, -1, 1, 1), h / 2 + 1, h / 2 + 1);
    QColor red = systemRed();
    red.setAlphaF(float(std::clamp(fraction, 0.0, 1.0)));
    m_p.setBrush(red);
    m_p.drawRoundedRect(badge, h / 2, h / 2);
    if (!text.isEmpty()) {
        QColor white(Qt::white);
        white.setAlphaF(float(std::clamp(fraction, 0.0, 1.0)));
        m_p.setFont(font);
        m_p.setPen(white);
        m_p.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
}

void RowPainter::drawPlusSymbol(QPointF center) {
    const double s = m_m.scale;
    QPen circle(secondaryLabel(), 1.5);
    // Qt's dash lengths are in pen widths.
    circle.setDashPattern({4 / 1.5, 3 / 1.5});
    m_p.setPen(circle);
    m_p.setBrush(Qt::NoBrush);
    m_p.drawEllipse(center, 16 * s, 16 * s);
    m_p.setPen(QPen(secondaryLabel(), 2, Qt::SolidLine, Qt::RoundCap));
    m_p.drawLine(center - QPointF(7 * s, 0), center + QPointF(7 * s, 0));
    m_p.drawLine(center - QPointF(0, 7 * s), center + QPointF(0, 7 * s));
}

void RowPainter::drawColorButton(const QRectF& rect, const std::optional<QString>& colorName) {
    m_p.setPen(QPen(label(0.15), 0.5));
    m_p.setBrush(label(0.08));
    m_p.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    const std::optional<QColor> swatch = RowColor::color(colorName);
    m_p.setPen(QPen(secondaryLabel(), 1));
    // A row without a colour shows an empty ring.
    m_p.setBrush(swatch ? QBrush(*swatch) : QBrush(Qt::NoBrush));
    m_p.drawEllipse(QRectF(rect.left() + 7, rect.center().y() - 5, 10, 10));
    // Our own chevron: the desktop has no such symbol to borrow.
    const double cx = rect.right() - 9 - 4, cy = rect.center().y();
    m_p.setPen(QPen(secondaryLabel(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_p.setBrush(Qt::NoBrush);
    const QPointF chevron[] = {{cx - 3.5, cy - 1.75}, {cx, cy + 1.75}, {cx + 3.5, cy - 1.75}};
    m_p.drawPolyline(chevron, 3);
}

QString RowPainter::rowDropCaption(const SwitcherRow& row) {
    // A row counts as filled once one pinned tile that is not a separator is in it. A shrunk row
    // counts as well, whatever its items hold.
    const bool holdsTiles =
        std::any_of(row.items.begin(), row.items.end(), [](const SwitcherItem& item) {
            return item.pinnedPath.has_value() && !item.isSeparator;
        });
    // A huge name is cut before it is translated or measured.
    const QString name = row.name.left(200);
    return L(
        (holdsTiles || row.isShrunk ? QStringLiteral("Add to “%1”") : QStringLiteral("Fill “%1”"))
            .arg(name));
}

// The caller has checked that the row is valid and the mode is not a plain move, so whatever is
// not combining here is a drop on one side.
void RowPainter::drawRowDropHint(int to) {
    const QRectF band = m_g.rowBand(to);
    QPainterPath path;
    path.addRoundedRect(band.adjusted(1.5, 1.5, -1.5, -1.5), 13, 13);
    if (m_view.rowDropMode == RowDropMode::combine) {
        m_p.setPen(QPen(accent(1), 3));
        m_p.setBrush(accent(0.22));
        m_p.drawPath(path);
        const QFont font = pointFont(12, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        // The caption never grows wider than the band.
        const QString caption =
            metrics.elidedText(rowDropCaption(m_g.rows()[size_t(to)]), Qt::ElideMiddle,
                               std::max(0.0, band.width() - 48));
        const double w = metrics.horizontalAdvance(caption);
        const double h = metrics.height();
        // The badge adds 12 points on each side of the caption, which is cut to the band's width
        // less 48. In a band of 300 the caption has at most 252 and the badge 276, leaving 12 free
        // at either end.
        const QRectF badge(band.center().x() - w / 2 - 12, band.bottom() - h - 10 - 6, w + 24,
                           h + 10);
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(accent(1));
        m_p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        m_p.setFont(font);
        m_p.setPen(Qt::white);
        m_p.drawText(QRectF(badge.left() + 12, badge.top() + 5, w + 1, h),
                     Qt::AlignLeft | Qt::AlignTop, caption);
        return;
    }
    m_p.setPen(QPen(accent(0.6), 1.5));
    m_p.setBrush(accent(0.1));
    m_p.drawPath(path);
    // The bar is 5 wide and stands 2 points inside the edge; on the right its own width is taken
    // off too.
    const double x =
        m_view.rowDropMode == RowDropMode::besideLeft ? band.left() + 2 : band.right() - 2 - 5;
    const QRectF bar(x, band.top() + 4, 5, std::max(0.0, band.height() - 8));
    // A soft shadow under a white rim, then the accent fill.
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(QPen(QColor(0, 0, 0, 64), 3.5));
    m_p.drawRoundedRect(bar, 2.5, 2.5);
    m_p.setPen(QPen(Qt::white, 1.5));
    m_p.drawRoundedRect(bar, 2.5, 2.5);
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(accent(1));
    m_p.drawRoundedRect(bar, 2.5, 2.5);
}
