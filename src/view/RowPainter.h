#pragma once

#include "model/RowColor.h"
#include "platform/Icons.h"
#include "view/RowsGeometry.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QSet>
#include <functional>
#include <utility>

class QIcon;
class QPainter;
class QPalette;
class SwitcherHost;
class SwitcherView;

// Icons as pixmaps made at the device pixel ratio, one per icon and pixel
// size, so repainting a row never asks an icon engine to scale again. Icons
// whose pixels come from files are read and decoded on the workers, each
// icon and size once at a time, and handed back as pictures: a paint draws
// only what is in memory, and the view repaints when a picture comes in.
class IconCache {
public:
    // How an icon's pixels are read off the main thread (empty: the icon is
    // drawn as it is); `owner` must live for an answer to be taken, and
    // `arrived` follows on the main thread once a picture is in.
    using Reader = std::function<platform::Icons::PixelReader(const QIcon&)>;
    void readOffMainThread(Reader reader, QObject* owner, std::function<void()> arrived);

    // The icon's pixmap; null while its picture is still being read.
    QPixmap pixmap(const QIcon& icon, double points, double ratio);
    // Starts reading an icon's picture ahead of its first paint.
    void prepare(const QIcon& icon, double points, double ratio);
    // The icon filling `size` points with its corners rounded by `radius`,
    // made once: drawn through a clip path at every paint instead, each
    // picture went span by span through Qt's threaded fills. Null while the
    // icon's picture is still being read.
    QPixmap rounded(const QIcon& icon, QSizeF size, double radius, double ratio);
    // Forgets every pixmap, and the pictures of reads under way.
    void clear() {
        m_pixmaps.clear();
        m_rounded.clear();
        m_reading.clear();
        ++m_generation;
    }
    int size() const { return int(m_pixmaps.size() + m_rounded.size()); }
    // Pictures being read on the workers.
    int reading() const { return int(m_reading.size()); }

private:
    using Key = std::pair<qint64, int>; // the icon and its side in device pixels
    // Starts the read unless one of the same icon and size is under way;
    // whether the icon's pixels come from a file.
    bool startReading(const QIcon& icon, Key key, double ratio);
    void took(Key key, quint64 generation, double ratio, const QImage& image);

    static constexpr int limit = 4000;
    QHash<Key, QPixmap> m_pixmaps;
    // Keyed by the icon and its width, height and corner in device pixels.
    QHash<std::pair<qint64, qint64>, QPixmap> m_rounded;
    Reader m_reader;
    QPointer<QObject> m_owner;
    std::function<void()> m_arrived;
    QSet<Key> m_reading;
    // Counts the clearings: a picture read before the last one is dropped.
    quint64 m_generation = 0;
};

// One paint of the rows view: colour bands, row-drag feedback, each row's
// separators, label, count, colour button and tiles, then the tile drag's bar
// and the dragged tile. Only rows that meet the damaged rectangle are drawn;
// the view has no background of its own.
class RowPainter {
public:
    static constexpr double pressedScale = 1.0;
    static constexpr double pressedDarkness = 0.3;

    // What a tile's pixels depend on that a key, a hover or a drag changes:
    // the selection, the search's fading and outline, the drag and the press.
    // Tiles whose look is unchanged need no repaint.
    using TileLook = quint8;
    enum LookBit : TileLook { selected = 1, searching = 2, matched = 4, dragged = 8, pressed = 16 };
    // `here` is a tile of `row`, or its add tile (the column after the items).
    static TileLook tileLook(const SwitcherView& view, const SwitcherHost& host,
                             const SwitcherRow& row, TileRef here);

    // `settings` gives the bands' look: the glass style and its intensity.
    RowPainter(QPainter& painter, const SwitcherView& view, const SwitcherHost& host,
               const RowsGeometry& geometry, IconCache& icons,
               const platform::SettingsStore& settings);
    RowPainter(QPainter& painter, const SwitcherView& view, const SwitcherHost& host,
               const RowsGeometry& geometry, IconCache& icons, RowColor::Style bandStyle,
               QString bandIntensity);

    void paint(const QRegion& dirty);

    static QColor systemRed() { return QColor(255, 59, 48); }
    // The caption of a drop that merges a row into `row`.
    static QString rowDropCaption(const SwitcherRow& row);
    static QColor systemOrange() { return QColor(255, 149, 0); }

private:
    void drawBands(const QRegion& dirty);
    void drawRowDrag();
    void drawRowDropHint(int to);
    void drawRow(int i, const QRegion& dirty);
    void drawTile(int i, int c, const QRectF& rect);
    void drawTileDrop();
    void drawDraggedTile();

    void drawHighlight(const QRectF& plate);
    void drawMatchOutline(const QRectF& plate, const QColor& color);
    void drawItem(const SwitcherItem& item, QRectF rect, double fraction);
    void drawCornerIcon(const SwitcherItem& item, const QRectF& rect, double fraction);
    void drawPressed(const SwitcherItem& item, const QRectF& rect, double fraction);
    void drawBadge(const QString& text, const QRectF& rect, double fraction);
    void drawPlusSymbol(QPointF center);
    void drawColorButton(const QRectF& rect, const std::optional<QString>& colorName);
    void drawIcon(const QIcon& icon, const QRectF& rect, double fraction);

    QColor label(double alpha) const;
    QColor secondaryLabel() const;
    QColor accent(double alpha) const;

    QPainter& m_p;
    const SwitcherView& m_view;
    const SwitcherHost& m_host;
    const RowsGeometry& m_g;
    const ViewMetrics& m_m;
    IconCache& m_icons;
    double m_ratio;
    QColor m_text;
    QColor m_accent;
    RowColor::Style m_bandStyle;
    QString m_bandIntensity;
};
