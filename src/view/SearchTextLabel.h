#pragma once

#include <QFont>
#include <QLabel>
#include <QList>
#include <QTextLayout>
#include <memory>
#include <vector>

// The search bar's text: one line laid out with QTextLayout, so that what is
// drawn and where the caret and clicks land come from the same positions,
// left-to-right and right-to-left alike. It shows the end of a text too long
// for it, pulled left past its start. The controller says what to draw.
class SearchTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit SearchTextLabel(QWidget* parent = nullptr);

    // Between the label's edges and its text.
    static constexpr double inset = 2;

    // `heading` is the bold lead-in of a spoken command, in the accent colour.
    enum class Look { text, selected, composing, placeholder, heading };
    struct Span {
        int start = 0; // UTF-16 offsets into the drawn string
        int length = 0;
        Look look = Look::text;
    };
    // The drawn string (composing text and placeholder included) and the
    // spans that look other than plain text.
    void setContent(const QString& drawn, const std::vector<Span>& spans);
    const QString& drawn() const { return m_drawn; }
    const std::vector<Span>& spans() const { return m_spans; }
    // How the spans look, as the label draws them.
    QList<QTextLayout::FormatRange> formatsOf(const std::vector<Span>& spans) const;

    // One line of `text` in `font`, laid out.
    static std::unique_ptr<QTextLayout> lineOf(const QString& text, const QFont& font,
                                               const QList<QTextLayout::FormatRange>& formats = {});
    // Where the text starts in a span `span` wide: pulled left when it is wider.
    static double textStart(double textWidth, double span) {
        return textWidth > span ? span - textWidth : 0;
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_drawn;
    std::vector<Span> m_spans;
};
