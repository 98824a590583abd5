// The footer: its controls on one centre line and the hint that fits.
#include "panel/FooterLayout.h"
#include "panel/PanelPart.h"
#include "widgets/LinkButton.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace {

// A widget's frame from its parent's bottom-left corner, and back.
QRectF upward(const QWidget* w, double parentHeight) {
    const QRect g = w->geometry();
    // Qt's y is the top edge measured downwards, so this finds the bottom edge: in a parent 400
    // high, a widget at y 360 and 24 high gets 400 - 360 - 24 = 16.
    return QRectF(g.x(), parentHeight - g.y() - g.height(), g.width(), g.height());
}

QRect downward(const QRectF& frame, double parentHeight) {
    const auto whole = [](double v) { return static_cast<int>(std::lround(v)); };
    return QRect(whole(frame.x()), whole(parentHeight - frame.y() - frame.height()),
                 whole(frame.width()), whole(frame.height()));
}

} // namespace

void PanelPart::layoutFooter() {
    if (!contentView || !footerCog || !footerNewRow || !footerName || !hintLabel ||
        !workspaceButton)
        return;
    const double h = contentView->height();
    footer::Input in;
    in.cog = upward(footerCog, h);
    in.newRow = upward(footerNewRow, h);
    in.name = upward(footerName, h);
    in.workspace = upward(workspaceButton, h);
    // isHidden() tells whether the button itself was hidden, so the answer also holds while the
    // whole panel is not on screen.
    in.workspaceHidden = workspaceButton->isHidden();
    in.hint = upward(hintLabel, h);
    in.doneNote = m_needs.assistantDoneNote();
    in.listening = m_needs.voiceListening();
    // Measuring writes each candidate into the real label, so its own font decides the size; the
    // label is left with the last text tried.
    in.hintSize = [this](const QString& shown) {
        hintLabel->setText(shown);
        return QSizeF(hintLabel->sizeHint());
    };
    // Hidden before the layout runs, so the trial texts do not show, and it stays hidden when none
    // fits.
    hintLabel->hide();
    const footer::Result r = footer::layout(in);

    footerNewRow->setGeometry(downward(r.newRow, h));
    footerName->setGeometry(downward(r.name, h));
    if (!in.workspaceHidden)
        workspaceButton->setGeometry(downward(r.workspace, h));

    // The accent while something is said or done, else a faint label.
    QPalette palette = hintLabel->palette();
    // Starts from Text because WindowText is overwritten below and may still hold the accent from
    // an earlier pass.
    QColor ink = palette.color(QPalette::Text);
    if (r.accent)
        ink = palette.color(QPalette::Highlight);
    else
        ink.setAlphaF(hintAlpha);
    palette.setColor(QPalette::WindowText, ink);
    hintLabel->setPalette(palette);
    if (r.hintHidden)
        return;
    hintLabel->setText(r.hintText);
    hintLabel->setGeometry(downward(r.hint, h));
    hintLabel->show();
}
