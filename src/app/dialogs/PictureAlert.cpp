/*
 * Builds a picture alert from a painted plate, two wrapping labels and a button row, and hands
 * them to a PromptPanel that the caller then runs. The plate paints itself from its stored pixmap
 * and stays plain when that is null.
 */
#include "app/dialogs/PictureAlert.h"

#include "app/dialogs/AppIcon.h"
#include "app/dialogs/PromptPanel.h"
#include "language/KeyNames.h"
#include "language/Languages.h"

#include <QPainter>
#include <QPainterPath>

PicturePlate::PicturePlate(const QPixmap& picture, QWidget* parent)
    : QWidget(parent), m_picture(picture) {
    setFixedSize(side, side);
}

void PicturePlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 18, 18);
    painter.fillPath(plate, QColor::fromRgbF(0.12f, 0.14f, 0.25f, 1.0f));
    if (m_picture.isNull())
        return;
    // Scaled to fit 80 x 80, proportions kept, centred.
    const QRectF box(8, 8, 80, 80);
    // A picture of 160 x 80 points becomes 80 x 40 and, centred on (48, 48), starts at (8, 28).
    // The source rectangle passed to drawPixmap stays in the pixmap's own pixels.
    QSizeF shown = m_picture.deviceIndependentSize();
    shown.scale(box.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), shown);
    target.moveCenter(box.center());
    painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
}

std::unique_ptr<PromptPanel> makePictureAlert(const QString& title, const QString& text,
                                              const QStringList& buttons,
                                              const std::optional<QPixmap>& picture) {
    // The panel's side margins of 20 each leave 280 of the 320 for the texts.
    constexpr int contentWidth = 320;
    constexpr int textWidth = 280;
    auto panel = std::make_unique<PromptPanel>(contentWidth);

    const qreal ratio = panel->devicePixelRatioF();
    auto* plate =
        new PicturePlate(picture && !picture->isNull() ? *picture : appIconPixmap(80, ratio));
    plate->setObjectName(QStringLiteral("plate"));
    auto* titleLabel = new WrapLabel(L(title), promptTitleFont(), textWidth);
    titleLabel->setObjectName(QStringLiteral("title"));
    // The text keeps its place even when it is empty.
    auto* textLabel = new WrapLabel(shownKeys(L(text)), promptTextFont(), textWidth);
    textLabel->setObjectName(QStringLiteral("text"));

    QList<PromptPanel::Button> row;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // Compared with the English title, before L translates it. If several buttons match,
        // makeButtonRow keeps the first for Escape.
        const bool escape = i > 0 && (buttons[i] == QLatin1String("Later") ||
                                      buttons[i] == QLatin1String("Cancel"));
        row.append({L(buttons[i]), escape});
    }
    // The alert ends only through a button, so it always has one.
    if (row.isEmpty())
        row.append({L(QStringLiteral("OK")), false});
    // With false, a single button fills the row, and three or more are stacked at their own
    // widths.
    QWidget* buttonRow = panel->makeButtonRow(row, textWidth, false);
    panel->setContents(plate, {titleLabel, textLabel}, nullptr, buttonRow);
    return panel;
}
