#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

// The palette of the "Folder Colors" window: round swatches in a grid of
// eight columns with one large reset swatch in the middle, and a status line
// above them. It hands the clicked swatch to its owner and touches no folder.
class FolderColorPaletteView : public QWidget {
    Q_OBJECT
public:
    struct Swatch {
        enum class Kind { color, reset, more };
        QString name;
        std::optional<QColor> color;
        Kind kind = Kind::color;
        std::optional<QString> appleTag;

        // A colour swatch of 0xRRGGBB.
        Swatch(QString name, quint32 hex, std::optional<QString> appleTag = std::nullopt);
        // A reset or more swatch.
        Swatch(QString name, Kind kind);
    };
    struct Section {
        QString title;
        QList<Swatch> swatches;
    };
    struct Item {
        Swatch swatch;
        QRectF rect;
    };

    explicit FolderColorPaletteView(const QList<Section>& sections, QWidget* parent = nullptr);

    std::function<void(const Swatch&)> onPick;

    const std::optional<QString>& status() const { return m_status; }
    void setStatus(std::optional<QString> status);

    // The laid-out swatches, in hit-testing and drawing order.
    const QList<Item>& items() const { return m_items; }
    std::optional<int> lastPicked() const { return m_lastPicked; }
    // The first item whose cell holds the point.
    std::optional<int> itemAt(QPointF point) const;
    // The tooltip at a point: the swatch's name in the interface language.
    QString toolTipAt(QPointF point) const;

    static constexpr int columns = 8;
    static constexpr double cell = 32;
    static constexpr double gap = 8;
    static constexpr double pad = 12;
    static constexpr double statusHeight = 24;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    static void drawCentered(QPainter& painter, const QString& text, const QRectF& rect,
                             double size);

    QList<Item> m_items;
    std::optional<int> m_lastPicked;
    std::optional<QString> m_status;
};
