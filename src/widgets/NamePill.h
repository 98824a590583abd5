#pragma once

#include <QWidget>

class QLabel;

// The floating label under the selected tile's icon that shows its name. It
// never takes the mouse: clicks on it reach the rows view beneath. Its text is
// carried by a QLabel so that screen readers can read it.
class NamePill : public QWidget {
    Q_OBJECT
public:
    // Longest name the pill lays out; longer names are cut first.
    static constexpr int maxTextLength = 1024;
    static constexpr double inset = 12;  // label inset on each side
    static constexpr double margin = 20; // distance kept from the view's edges

    explicit NamePill(QWidget* parent);

    // Shows `text` (already translated) centred under `tile` of a view `viewWidth`
    // wide, `pillTop` below the tile's top. Hides the pill when the view has no
    // room for it.
    void present(const QString& text, const QRectF& tile, double viewWidth, double pillTop,
                 double height, double fontPoints);

    QLabel* label() const { return m_label; }
    // The whole text, before elision.
    QString fullText() const { return m_fullText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
    QString m_fullText;
};

// A font of `points` Qt points as device-independent pixels: a 12-point label
// is 12 pixels tall at scale 1, and fractional sizes are kept.
QFont pointFont(double points, QFont::Weight weight = QFont::Normal);
