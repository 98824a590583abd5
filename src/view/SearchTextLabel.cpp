/*
 * Draws the search text as one unwrapped line with styled stretches. setContent stores the string
 * and its spans and asks for a repaint; paintEvent turns the spans into formats with formatsOf,
 * lays the text out with lineOf and draws it. Nothing of the layout is kept, so each paint reads
 * the font and palette afresh.
 */
#include "view/SearchTextLabel.h"

#include "widgets/NamePill.h"

#include <QPainter>
#include <QTextLine>

SearchTextLabel::SearchTextLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // Clicks fall through to the widget beneath, so the label never handles the mouse itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SearchTextLabel::setContent(const QString& drawn, const std::vector<Span>& spans) {
    // The sizes must be compared before std::equal, which reads as many elements of m_spans as
    // spans has.
    if (drawn == m_drawn && spans.size() == m_spans.size() &&
        std::equal(spans.begin(), spans.end(), m_spans.begin(), [](const Span& a, const Span& b) {
            return a.start == b.start && a.length == b.length && a.look == b.look;
        }))
        return;
    m_drawn = drawn;
    m_spans = spans;
    update();
}

std::unique_ptr<QTextLayout>
SearchTextLabel::lineOf(const QString& text, const QFont& font,
                        const QList<QTextLayout::FormatRange>& formats) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(formats);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    // The width is far beyond any real text, so naturalTextWidth() later gives the text's full
    // width.
    if (line.isValid())
        line.setLineWidth(1e7);
    layout->endLayout();
    return layout;
}

QList<QTextLayout::FormatRange> SearchTextLabel::formatsOf(const std::vector<Span>& spans) const {
    const QPalette& pal = palette();
    QList<QTextLayout::FormatRange> formats;
    for (const Span& s : spans) {
        QTextLayout::FormatRange range;
        range.start = s.start;
        range.length = s.length;
        switch (s.look) {
        case Look::text:
            // Continues the loop, not the switch: a plain span adds no range and keeps the base
            // font and the painter's pen.
            continue;
        case Look::selected:
            range.format.setBackground(pal.color(QPalette::Highlight));
            range.format.setForeground(pal.color(QPalette::HighlightedText));
            break;
        case Look::composing:
            range.format.setFontUnderline(true);
            break;
        case Look::placeholder:
            range.format.setFont(pointFont(15));
            range.format.setForeground(pal.color(QPalette::PlaceholderText));
            break;
        case Look::heading: {
            QFont bold = font();
            bold.setBold(true);
            range.format.setFont(bold);
            range.format.setForeground(pal.color(QPalette::Highlight));
            break;
        }
        }
        formats.append(range);
    }
    return formats;
}

void SearchTextLabel::paintEvent(QPaintEvent*) {
    if (m_drawn.isEmpty())
        return;
    const QPalette& pal = palette();
    const bool hasPlaceholder = std::any_of(
        m_spans.begin(), m_spans.end(), [](const Span& s) { return s.look == Look::placeholder; });
    const auto layout = lineOf(m_drawn, font(), formatsOf(m_spans));
    if (layout->lineCount() == 0)
        return;
    const QTextLine line = layout->lineAt(0);
    // With a width of 104, span is 100. A typed text 130 wide gets textStart -30 and x -28, so it
    // ends at 102, one inset before the right edge.
    const double span = width() - 2 * inset;
    // A placeholder shows from its start; a typed text from its end.
    const double x = inset + (hasPlaceholder ? 0 : textStart(line.naturalTextWidth(), span));
    const double y = (height() - line.height()) / 2;
    QPainter p(this);
    p.setClipRect(rect());
    // Colours the stretches whose format sets no foreground, such as composing text.
    p.setPen(pal.color(QPalette::WindowText));
    layout->draw(&p, QPointF(x, y));
}
