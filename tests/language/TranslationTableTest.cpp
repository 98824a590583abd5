#include "language/HereWordings.h"
#include "language/Languages.h"
#include "language/Translator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct Row {
    int line;
    QString english;
    QString french;
};

std::vector<Row> tableRows() {
    std::vector<Row> rows;
    const QStringList lines = Translator::french().split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        rows.push_back(
            {i + 1, tab < 0 ? line : line.left(tab), tab < 0 ? QString() : line.mid(tab + 1)});
    }
    return rows;
}

QSet<QChar> placeholderNumbers(const QString& side, const QString& pattern) {
    QSet<QChar> numbers;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(side);
    while (it.hasNext())
        numbers.insert(it.next().captured(1).at(0));
    return numbers;
}

TEST(TranslationTable, everyRowHasBothSidesAndTheSamePlaceholders) {
    const std::vector<Row> rows = tableRows();
    ASSERT_GT(rows.size(), 700u);
    QSet<QString> seen;
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("line %1: %2").arg(row.line).arg(row.english).toStdString());
        EXPECT_FALSE(row.english.trimmed().isEmpty());
        EXPECT_FALSE(row.french.trimmed().isEmpty());
        EXPECT_FALSE(seen.contains(row.english)) << "English side given twice";
        seen.insert(row.english);
        // Every capture is used and the French asks for no capture that does not exist.
        EXPECT_EQ(placeholderNumbers(row.english, QStringLiteral("\\{(\\d)\\}")),
                  placeholderNumbers(row.french, QStringLiteral("\\{(\\d)[^}]*\\}")));
        EXPECT_EQ(row.english.count(QStringLiteral("\\n")),
                  row.french.count(QStringLiteral("\\n")));
        for (const QString& side : {row.english, row.french}) {
            EXPECT_FALSE(side.contains(u'\t'));
            EXPECT_FALSE(side.contains(u'"'));
            EXPECT_FALSE(side.contains(u'`'));
            EXPECT_FALSE(side.contains(u'\r'));
        }
        // French typography: the typographic apostrophe, plain blanks only
        // (no no-break spaces), a blank inside « » and before ? ! ; and :.
        EXPECT_FALSE(row.french.contains(u'\'')) << row.french.toStdString();
        EXPECT_FALSE(row.french.contains(QChar(0x00a0)) || row.french.contains(QChar(0x202f)))
            << row.french.toStdString();
        // Web addresses and IPv6 literals (http://127.0.0.1:8080, ::1) are
        // not prose: their colons and question marks take no blank.
        static const QRegularExpression address(
            QStringLiteral(R"re(\b[a-z][a-z0-9+.-]*://[^\s«»]*|)re"
                           R"re((?<![\w:])[0-9a-f]{0,4}(?::[0-9a-f]{0,4}){2,7}(?![\w:]))re"));
        static const QRegularExpression tight(
            QStringLiteral("«\\S|\\S»|[^\\s{(\\d][?!;:]|\\{\\d[^}?*]"));
        const QString prose = QString(row.french).replace(address, QStringLiteral("x"));
        EXPECT_FALSE(tight.match(prose).hasMatch()) << row.french.toStdString();
    }
}

TEST(TranslationTable, loadsIntoTheTranslatorWhole) {
    const std::vector<Row> rows = tableRows();
    const Translator t(Translator::french());
    EXPECT_EQ(static_cast<size_t>(t.exactRows().size() + qsizetype(t.templates().size())),
              rows.size());
    for (size_t i = 1; i < t.templates().size(); ++i)
        EXPECT_GE(t.templates()[i - 1].fixedLength, t.templates()[i].fixedLength);
}

// Whether a finished English text has a row: exact, or a template that fits.
bool hasRow(const Translator& t, const QString& text) {
    const QString trimmed = text.trimmed();
    if (t.exactRows().contains(text) || t.exactRows().contains(trimmed))
        return true;
    for (const Translator::Template& tpl : t.templates())
        if (t.fill(tpl, text) || t.fill(tpl, trimmed))
            return true;
    return false;
}

QString unescapeCpp(const QString& literal) {
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] != u'\\' || i + 1 == literal.size()) {
            out.append(literal[i]);
            continue;
        }
        const QChar next = literal[++i];
        if (next == u'n')
            out.append(u'\n');
        else if (next == u't')
            out.append(u'\t');
        else if (next == u'u' && i + 4 < literal.size()) {
            out.append(QChar(literal.mid(i + 1, 4).toUShort(nullptr, 16)));
            i += 4;
        } else
            out.append(next);
    }
    return out;
}

// The top-level arguments of the call whose opening parenthesis ends at `from`.
QStringList callArguments(const QString& code, qsizetype from) {
    QStringList arguments;
    QString current;
    int depth = 0;
    bool inString = false;
    for (qsizetype i = from; i < code.size(); ++i) {
        const QChar c = code[i];
        if (inString) {
            current += c;
            if (c == u'\\' && i + 1 < code.size())
                current += code[++i];
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u'(' || c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u'}' || c == u']') {
            if (depth == 0) {
                arguments << current;
                return arguments;
            }
            --depth;
        } else if (c == u',' && depth == 0) {
            arguments << current;
            current.clear();
            continue;
        }
        current += c;
    }
    return arguments;
}

// The text of adjacent string literals, joined as the compiler joins them.
QString joined(const QString& literals) {
    static const QRegularExpression piece(QStringLiteral(R"re(u?"((?:[^"\\]|\\.)*)")re"));
    QString text;
    QRegularExpressionMatchIterator pieces = piece.globalMatch(literals);
    while (pieces.hasNext())
        text += unescapeCpp(pieces.next().captured(1));
    return text;
}

// Every text the sources pass to L as a literal, with where it stands.
std::vector<std::pair<QString, QString>> literalTextsPassedToL() {
    const QString sources =
        QDir::cleanPath(QStringLiteral(QUILLOMAR_TEST_DATA) + QStringLiteral("/../../src"));
    // L("…"), L(u"…"), L(QStringLiteral("…")), with adjacent literals joined,
    // when the literal is the whole argument.
    static const QRegularExpression call(QStringLiteral(
        R"re((?<![\w.:>])L\(\s*(?:QStringLiteral\(\s*)?((?:u?"(?:[^"\\]|\\.)*"\s*)+)\)?\s*\))re"));
    std::vector<std::pair<QString, QString>> found;
    QDirIterator it(sources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        const QString code = QString::fromUtf8(file.readAll());
        QRegularExpressionMatchIterator calls = call.globalMatch(code);
        while (calls.hasNext()) {
            found.emplace_back(joined(calls.next().captured(1)),
                               QDir(sources).relativeFilePath(path));
        }
        // The shared dialogs translate the texts they are given, so a literal
        // argument of theirs needs a row as much as one passed to L.
        static const QRegularExpression dialog(QStringLiteral(
            R"re((?<![\w])(?:simpleAlert|queueAlert|runJugglerAlert|askForName)\()re"));
        static const QRegularExpression wholeLiteral(QStringLiteral(
            R"re(^\s*(?:QStringLiteral\(\s*)?((?:u?"(?:[^"\\]|\\.)*"\s*)+)\)?\s*$)re"));
        QRegularExpressionMatchIterator dialogs = dialog.globalMatch(code);
        while (dialogs.hasNext()) {
            for (const QString& argument : callArguments(code, dialogs.next().capturedEnd())) {
                const auto literal = wholeLiteral.match(argument);
                if (!literal.hasMatch())
                    continue;
                found.emplace_back(joined(literal.captured(1)),
                                   QDir(sources).relativeFilePath(path));
            }
        }
    }
    return found;
}

TEST(TranslationTable, everyLiteralTextPassedToLHasARow) {
    const Translator t(Translator::french());
    const auto texts = literalTextsPassedToL();
    // The scan itself must see the language menu's own texts.
    const auto seesMenu = std::any_of(texts.begin(), texts.end(), [](const auto& found) {
        return found.first == QStringLiteral("Same as My Mac");
    });
    EXPECT_TRUE(seesMenu) << "the source scan found no call of L";
    QStringList missing;
    for (const auto& [text, where] : texts)
        if (!hasRow(t, text))
            missing << where + QStringLiteral(": ") + text;
    EXPECT_TRUE(missing.isEmpty()) << "texts without a row in the translation table:\n"
                                   << missing.join(u'\n').toStdString();
}

// Every text the program can show, as shown on this desktop in English and
// French, names nothing of a Mac: no Finder, Mac, menu bar, Spotlight or
// System Settings, and no key glyph.
TEST(TranslationTable, noShownTextNamesTheMacHere) {
    static const QRegularExpression falseHere(
        QStringLiteral(R"re(Finder|\bMacs?\b|Menu Bar|barre des menus|Spotlight|System Settings|)re"
                       R"re(Réglages Système|[⌘⌥⌃⇧])re"));
    struct Here {
        Here() { hereWordings::setInUse(true); }
        ~Here() { hereWordings::setInUse(false); }
    } here;
    // What L is handed, and every other literal of the sources that has a row
    // (titles and row names translated where they are shown).
    auto texts = literalTextsPassedToL();
    ASSERT_FALSE(texts.empty());
    {
        const Translator table(Translator::french());
        // Adjacent literals are one text, as the compiler joins them.
        static const QRegularExpression literal(
            QStringLiteral(R"re((?:u?"(?:[^"\\]|\\.)*"\s*)+)re"));
        const QString sources =
            QDir::cleanPath(QStringLiteral(QUILLOMAR_TEST_DATA) + QStringLiteral("/../../src"));
        QDirIterator it(sources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly) ||
                file.fileName().contains(QStringLiteral("HereWordings")))
                continue;
            QRegularExpressionMatchIterator found =
                literal.globalMatch(QString::fromUtf8(file.readAll()));
            while (found.hasNext()) {
                const QString text = joined(found.next().captured(0));
                if (text.size() > 1 && hasRow(table, text))
                    texts.emplace_back(text, QDir(sources).relativeFilePath(file.fileName()));
            }
        }
    }
    QStringList falseTexts;
    for (const char* language : {"en", "fr"}) {
        LanguageOverride run{QString::fromLatin1(language)};
        QSet<QString> seen;
        for (const auto& [text, where] : texts) {
            if (seen.contains(text))
                continue;
            seen.insert(text);
            const QString shown = L(text);
            if (falseHere.match(shown).hasMatch())
                falseTexts
                    << QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(language), where, shown);
        }
    }
    EXPECT_TRUE(falseTexts.isEmpty()) << falseTexts.size() << " texts false here:\n"
                                      << falseTexts.join(u'\n').toStdString();
}

} // namespace
