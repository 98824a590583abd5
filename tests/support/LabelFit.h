#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace test {

// The labels of `window` whose text does not fit the frame they were given,
// as "name: text": a one-line label too narrow for its text or too low for
// its font, a wrapping one too low for its lines. Empty and hidden labels and
// pictures do not count.
inline QStringList cutLabels(const QWidget& window) {
    QStringList cut;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->isHidden())
            continue;
        const bool fits = label->wordWrap()
                              ? label->heightForWidth(label->width()) <= label->height()
                              : label->sizeHint().width() <= label->width() &&
                                    QFontMetrics(label->font()).height() <= label->height();
        if (!fits)
            cut << label->objectName() + QStringLiteral(": ") + label->text();
    }
    return cut;
}

} // namespace test
