#include "tiles/ExecLine.h"

#include <QUrl>

namespace {

// A piece of an argument: text, or a field code to expand.
struct Word {
    QString text;
    bool hasCode = false;  // a field code stood outside quotes in it
    bool onlyCode = false; // the whole word was one field code
    QChar code;            // that code, when onlyCode
    bool quoted = false;   // some of it was quoted (an empty "" still counts)
};

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

} // namespace

std::optional<QStringList> splitExec(const QString& exec, const ExecContext& context) {
    QStringList out;
    bool placed = false; // the document went where a code asked for it
    const qsizetype n = exec.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && isBlank(exec[i]))
            ++i;
        if (i >= n)
            break;
        Word word;
        int codes = 0;
        QChar lastCode;
        while (i < n && !isBlank(exec[i])) {
            const QChar c = exec[i];
            if (c == u'"') {
                word.quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar q = exec[i];
                    if (q == u'"') {
                        closed = true;
                        ++i;
                        break;
                    }
                    if (q == u'\\' && i + 1 < n) {
                        const QChar e = exec[i + 1];
                        // Inside quotes only these four are escaped.
                        if (e == u'"' || e == u'`' || e == u'$' || e == u'\\') {
                            word.text += e;
                            i += 2;
                            continue;
                        }
                    }
                    if (q == u'%') {
                        // "%%" is a plain percent sign; any other code inside
                        // quotes is not allowed.
                        if (i + 1 < n && exec[i + 1] == u'%') {
                            word.text += u'%';
                            i += 2;
                            continue;
                        }
                        return std::nullopt;
                    }
                    word.text += q;
                    ++i;
                }
                if (!closed)
                    return std::nullopt;
                continue;
            }
            if (c == u'%') {
                if (i + 1 >= n)
                    return std::nullopt;
                const QChar code = exec[i + 1];
                i += 2;
                switch (code.unicode()) {
                case u'%':
                    word.text += u'%';
                    break;
                case u'f':
                case u'u':
                    if (!context.document.isEmpty()) {
                        word.text += code == u'f'
                                         ? context.document
                                         : QUrl::fromLocalFile(context.document).toString();
                        placed = true;
                    }
                    word.hasCode = true;
                    break;
                case u'd':
                case u'n':
                case u'v':
                case u'm':
                    // No file or address on a plain launch; the deprecated
                    // codes are dropped.
                    word.hasCode = true;
                    break;
                case u'c':
                    word.text += context.name;
                    word.hasCode = true;
                    break;
                case u'k':
                    word.text += context.entryPath;
                    word.hasCode = true;
                    break;
                case u'F':
                case u'U':
                case u'D':
                case u'N':
                case u'i':
                    word.hasCode = true;
                    ++codes;
                    lastCode = code;
                    word.onlyCode = true; // checked below
                    break;
                default:
                    return std::nullopt;
                }
                continue;
            }
            word.text += c;
            ++i;
        }
        if (word.onlyCode) {
            // %F %U %i stand alone as one argument each.
            if (codes != 1 || !word.text.isEmpty() || word.quoted)
                return std::nullopt;
            if (lastCode == u'i' && !context.icon.isEmpty())
                out << QStringLiteral("--icon") << context.icon;
            if ((lastCode == u'F' || lastCode == u'U') && !context.document.isEmpty()) {
                out << (lastCode == u'F' ? context.document
                                         : QUrl::fromLocalFile(context.document).toString());
                placed = true;
            }
            continue;
        }
        // A word that was only codes expanding to nothing is no argument.
        if (word.text.isEmpty() && word.hasCode && !word.quoted)
            continue;
        out << word.text;
    }
    if (out.isEmpty() || out.first().isEmpty())
        return std::nullopt;
    if (!placed && !context.document.isEmpty())
        out << context.document;
    return out;
}
