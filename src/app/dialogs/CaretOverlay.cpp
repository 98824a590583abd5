/*
 * Stands a two-pixel-wide widget in for a line edit's own cursor. A repeating timer drives
 * update(), which looks at focus, selection and cursor position and then places, shows or hides
 * the widget. start() may be called again, since it cancels the running timer first; after stop()
 * the widget has no parent, so update() keeps it hidden.
 */
#include "app/dialogs/CaretOverlay.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {
// The field's own insertion point is drawn zero points wide, so that only ours shows.
class NoCaretStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
} // namespace

CaretOverlay::CaretOverlay(platform::Scheduler& scheduler, QLineEdit* field, QWidget* host)
    : scheduler(scheduler), field(field), host(host), caret(new QWidget(host)) {
    caret->setObjectName(QStringLiteral("caret"));
    caret->setAttribute(Qt::WA_TransparentForMouseEvents);
    caret->setAutoFillBackground(true);
    caret->hide();
}

CaretOverlay::~CaretOverlay() {
    stop();
    // stop() took the widget away from the host, so nothing else would delete it. Had the host
    // died first, the QPointer is null and the delete does nothing.
    delete caret.data();
}

void CaretOverlay::start() {
    if (timer)
        timer->cancel();
    timer = scheduler.repeating(interval, this, [this] { update(); });
    update();
}

void CaretOverlay::hideFieldCaret() {
    if (dynamic_cast<NoCaretStyle*>(field->style()))
        return;
    auto* style = new NoCaretStyle;
    // setStyle() does not take ownership, so the field becomes the parent and frees the style with
    // itself.
    style->setParent(field);
    field->setStyle(style);
}

void CaretOverlay::update() {
    ++tick;
    if (!caret)
        return;
    QWidget* window = host ? host->window() : nullptr;
    if (!field || !window || window->focusWidget() != field || caret->parentWidget() != host) {
        caret->hide();
        return;
    }
    hideFieldCaret();

    if (field->hasSelectedText()) {
        caret->hide();
        return;
    }
    const TextRange range{field->cursorPosition(), 0};
    // A moved cursor restarts the count, which shows the caret at once: ticks 0 to 9 show it, 10
    // to 19 hide it.
    if (range != lastRange) {
        lastRange = range;
        tick = 0;
    }

    // The field widens its cursor rectangle on both sides for repainting; its
    // centre is the insertion point.
    const QRectF cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const QRectF rect(field->mapTo(host.data(), cursor.topLeft()), cursor.size());
    const qreal insertion = rect.center().x();
    const QRectF f(field->mapTo(host.data(), QPointF(0, 0)), QSizeF(field->size()));

    // A field 24 high with a cursor of 20 gives a caret of 18, 3 clear above and below. Sideways
    // it also keeps 3 clear: the 5 on the right includes its own width of 2.
    const qreal h =
        std::max(0.0, std::round(std::min(std::max(rect.height(), 14.0), f.height() - 6)));
    const qreal x = std::round(std::min(std::max(insertion, f.left() + 3), f.right() - 5));
    const qreal y = std::round(f.center().y() - h / 2);
    caret->setGeometry(static_cast<int>(x), static_cast<int>(y), 2, static_cast<int>(h));

    QPalette palette = caret->palette();
    palette.setColor(QPalette::Window, host->palette().color(QPalette::Text));
    caret->setPalette(palette);

    caret->raise();
    caret->setVisible((tick / 10) % 2 == 0);
}

void CaretOverlay::stop() {
    if (timer) {
        timer->cancel();
        timer.reset();
    }
    if (caret) {
        caret->hide();
        caret->setParent(nullptr);
    }
}
