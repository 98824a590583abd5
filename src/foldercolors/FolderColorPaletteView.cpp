/*
 * Lays out the swatches of its sections once, in the constructor, then draws and hit-tests that
 * same list. A press finds the item under the mouse, marks it by its index, asks for a repaint and
 * hands the swatch to the owner's callback. The list does not change after construction, which
 * keeps the marked index and the rectangles valid.
 */
#include "foldercolors/FolderColorPaletteView.h"

#include "language/Languages.h"
#include "widgets/NamePill.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {
// The reset swatch covers these rows and columns of the grid.
constexpr int bigFirstColumn = 3, bigLastColumn = 4;
// With eight columns counted from 0, columns 3 and 4 are the middle pair; rows 1 and 2 are the
// second and third.
constexpr int bigFirstRow = 1, bigLastRow = 2;
} // namespace

// Splits 0xRRGGBB into bytes and scales each to 0..1: 0xFF9500 gives 255, 149 and 0, so about 1.0,
// 0.584 and 0. Bits above the lowest 24 are ignored.
FolderColorPaletteView::Swatch::Swatch(QString name, quint32 hex, std::optional<QString> tag)
    : name(std::move(name)),
      color(QColor::fromRgbF(float(((hex >> 16) & 0xFF) / 255.0),
                             float(((hex >> 8) & 0xFF) / 255.0), float((hex & 0xFF) / 255.0))),
      kind(Kind::color), appleTag(std::move(tag)) {}

// Leaves the colour empty, so code that reads it must check first.
FolderColorPaletteView::Swatch::Swatch(QString name, Kind kind)
    : name(std::move(name)), kind(kind) {}

FolderColorPaletteView::FolderColorPaletteView(const QList<Section>& sections, QWidget* parent)
    : QWidget(parent) {
    // Flattens the sections into one run without their titles. The first reset swatch is set apart
    // for the middle; a further one is dropped.
    std::optional<Swatch> reset;
    QList<Swatch> grid;
    for (const Section& section : sections)
        for (const Swatch& swatch : section.swatches) {
            if (swatch.kind != Swatch::Kind::reset)
                grid.append(swatch);
            else if (!reset)
                reset = swatch;
        }
    // 2 * 12 + 8 * 32 + 7 * 8 = 336 pixels. The first row starts at 24 + 6 = 30.
    const double width = 2 * pad + columns * cell + (columns - 1) * gap;
    const double top = statusHeight + pad / 2;
    int rows = 0;
    qsizetype next = 0;
    for (int r = 0; next < grid.size(); ++r) {
        rows = r + 1;
        for (int c = 0; c < columns && next < grid.size(); ++c) {
            // Skips the cell without using up a swatch, so the next one moves on to the following
            // free cell. 28 small swatches fill the rows as 8, 6, 6 and 8.
            if (reset && r >= bigFirstRow && r <= bigLastRow && c >= bigFirstColumn &&
                c <= bigLastColumn)
                continue;
            m_items.append(
                {grid[next++], QRectF(pad + c * (cell + gap), top + r * (cell + gap), cell, cell)});
        }
    }
    if (reset) {
        // Covers two cells and the gap between them each way: a square of 72 at x 132, y 70. Being
        // appended last, the reset has the highest index.
        m_items.append(
            {*reset, QRectF(pad + bigFirstColumn * (cell + gap), top + bigFirstRow * (cell + gap),
                            2 * cell + gap, 2 * cell + gap)});
        // Up to eight small swatches end in the first row; the height must still reach the bottom
        // of the reset.
        rows = std::max(rows, bigLastRow + 1);
    }
    // Four rows give 30 + 128 + 24 + 12 = 194 pixels.
    const double height = top + rows * cell + (rows - 1) * gap + pad;
    setFixedSize(int(width), int(height));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void FolderColorPaletteView::setStatus(std::optional<QString> status) {
    m_status = std::move(status);
    update();
}

// Tests the square cell and not the circle in it, so a cell's corners count as a hit while the
// gaps between cells belong to no item.
std::optional<int> FolderColorPaletteView::itemAt(QPointF point) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].rect.contains(point))
            return i;
    return std::nullopt;
}

// Empty between the swatches, which event() takes as the sign to hide the tooltip.
QString FolderColorPaletteView::toolTipAt(QPointF point) const {
    const std::optional<int> item = itemAt(point);
    return item ? L(m_items[*item].swatch.name) : QString();
}

void FolderColorPaletteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor label = palette().color(QPalette::WindowText);

    // The status line, or the hint while there is none.
    QColor statusColor = label;
    if (!m_status)
        statusColor.setAlphaF(0.55f);
    // The same font must draw and measure, or the elided text would not fit the width.
    const QFont font = pointFont(11);
    painter.setFont(font);
    painter.setPen(statusColor);
    const QRectF statusRect(pad, 8, width() - 2 * pad, 15);
    const QString text = m_status.value_or(L(QStringLiteral("Select folders, then click a color")));
    painter.drawText(statusRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(text, Qt::ElideRight, statusRect.width()));

    for (int i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        const bool isReset = item.swatch.kind == Swatch::Kind::reset;
        // The reset circle is 72 - 16 = 56 across, the small ones 32 - 4 = 28.
        const QRectF circle = item.rect.adjusted(isReset ? 8 : 2, isReset ? 8 : 2,
                                                 isReset ? -8 : -2, isReset ? -8 : -2);
        // The previous item left its outline or ring pen set, which would otherwise edge this
        // fill.
        painter.setPen(Qt::NoPen);
        switch (item.swatch.kind) {
        case Swatch::Kind::color:
            if (item.swatch.color) {
                painter.setBrush(*item.swatch.color);
                painter.drawEllipse(circle);
            }
            break;
        case Swatch::Kind::reset:
            painter.setBrush(QColor::fromRgbF(0.42f, 0.71f, 0.93f));
            painter.drawEllipse(circle);
            drawCentered(painter, QStringLiteral("↺"), circle, 32);
            break;
        case Swatch::Kind::more:
            // A colour wheel of six wedges, clockwise on screen from the right.
            for (int w = 0; w < 6; ++w) {
                QPainterPath wedge;
                wedge.moveTo(circle.center());
                // Qt counts angles counter-clockwise from three o'clock, so both are negative:
                // wedge 1 runs from -60 to -120 degrees.
                wedge.arcTo(circle, -w * 60.0, -60.0);
                wedge.closeSubpath();
                painter.setBrush(QColor::fromHsvF(float(w / 6.0), 0.85f, 1.0f));
                painter.drawPath(wedge);
            }
            drawCentered(painter, QStringLiteral("+"), circle, 18);
            break;
        }
        // Without this the outline would be filled with the last brush and cover the swatch.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.18f), 1));
        painter.drawEllipse(circle);
        if (m_lastPicked == i) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawEllipse(circle.adjusted(-3.5, -3.5, 3.5, 3.5));
        }
    }
}

// The point given to drawText is the left end of the baseline, so the text goes up by half its
// height and down again by the ascent. The painter keeps the font and pen set here; the caller
// sets its own pen afterwards.
void FolderColorPaletteView::drawCentered(QPainter& painter, const QString& text,
                                          const QRectF& rect, double size) {
    const QFont font = pointFont(size, QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF bounds = QFontMetricsF(font).boundingRect(text);
    const QFontMetricsF metrics(font);
    const QPointF origin(rect.center().x() - metrics.horizontalAdvance(text) / 2,
                         rect.center().y() - bounds.height() / 2 + metrics.ascent());
    painter.drawText(origin, text);
}

void FolderColorPaletteView::mousePressEvent(QMouseEvent* event) {
    const std::optional<int> item = itemAt(event->position());
    if (!item)
        return;
    // Marked before the callback, which may open a dialog and return much later. Reset and more
    // swatches are marked like colours.
    m_lastPicked = *item;
    update();
    if (onPick)
        onPick(m_items[*item].swatch);
}

bool FolderColorPaletteView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The hit test needs the position in the widget, the tooltip itself the one on the screen.
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}
