// The translator on any text (row names reach it inside dialog texts), and
// its template matching against a regular expression that tries every split
// in the same order. Input: the text, then optionally \x01 and the pieces of
// a template separated by \x01.
#include "language/Translator.h"

#include "support/Fuzz.h"

#include <QRegularExpression>

namespace {

Translator& french() {
    static Translator translator(Translator::french());
    return translator;
}

// Matching by a regular expression: every capture but the last as short as
// it can be. Only for plain ASCII without line breaks, where every position
// is a character boundary.
std::optional<QStringList> reference(const QString& text, const QStringList& pieces) {
    QString pattern = u'^' + QRegularExpression::escape(pieces.first());
    for (qsizetype i = 1; i < pieces.size(); ++i)
        pattern += (i + 1 < pieces.size() ? QStringLiteral("(.*?)") : QStringLiteral("(.*)")) +
                   QRegularExpression::escape(pieces[i]);
    const auto m = QRegularExpression(pattern + u'$').match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.capturedTexts().mid(1);
}

bool plain(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(fuzz::bytes(data, size));
    QStringList parts = input.split(u'\x01');
    const QString text = parts.takeFirst();

    const QString translated = french().translate(text);
    fuzz::check(french().translate(text) == translated, "a cached answer differs");
    french().translateName(text);

    // Side by side placeholders never match, so middle pieces are never empty.
    if (parts.size() < 2 || parts.size() > 6 || text.size() > 64)
        return 0;
    for (qsizetype i = 1; i + 1 < parts.size(); ++i)
        if (parts[i].isEmpty())
            return 0;
    if (!plain(text) || !plain(parts.join(QString())))
        return 0;
    fuzz::check(Translator::match(text, parts) == reference(text, parts),
                "template matching differs from trying every split");
    return 0;
}
