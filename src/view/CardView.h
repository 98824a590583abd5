#pragma once

#include <QColor>
#include <QWidget>

// A rounded card: the panel's background, the footer, the search bar and the
// row cards. It keeps the look a layer would carry (corner radius, border);
// its fill, a child marked with the fill's identifier, paints the body and the
// border, so restyling swaps only the fill.
class CardView : public QWidget {
    Q_OBJECT
public:
    explicit CardView(QWidget* parent = nullptr);

    double radius = 14;
    double borderWidth = 0;
    QColor borderColor = Qt::transparent;

    // The card's outline in its own coordinates.
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// The fill of a card: solid or frosted, always in the window colour; frosted
// glass lets a compositor show the desktop through (`alpha` below 1).
class CardFill : public QWidget {
    Q_OBJECT
public:
    enum class Kind { solid, frosted };
    CardFill(Kind kind, double alpha, QWidget* parent);

    Kind kind() const { return m_kind; }
    double alpha() const { return m_alpha; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    double m_alpha;
};
