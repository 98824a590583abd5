/*
 * Turns English text into French with a tab-separated table. The constructor sorts the rows into
 * exact texts and templates with numbered placeholders. translate() answers from a cache or asks
 * lookUp(), which tries exact rows before templates. fill() fits a template to the text and
 * captures its variable parts, and render() puts these into the French. After construction only
 * the cache changes, and that happens under the lock. A text that no row fits comes back as it was
 * given.
 */
#include "language/Translator.h"

#include "language/Languages.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <memory>

// The table lives in a static library; naming its resource here keeps the
// linker from dropping it.
static void initTranslationResource() {
    // The macro declares a function in the enclosing scope, so this wrapper has to stay outside
    // the unnamed namespace below.
    Q_INIT_RESOURCE(translations);
}

namespace {

// Grapheme-cluster boundaries of one text, worked out only when a position is
// not plainly a boundary, so that a match never splits a user-perceived
// character (an accent, an emoji sequence, CR LF).
class Boundaries {
public:
    explicit Boundaries(const QString& text) : m_text(text) {}

    // Both ends of the text count as boundaries. Inside it, a position between a letter and its
    // combining accent does not.
    bool at(qsizetype pos) {
        if (pos <= 0 || pos >= m_text.size())
            return true;
        const char16_t before = m_text[pos - 1].unicode();
        const char16_t here = m_text[pos].unicode();
        // Two ASCII characters can be parted anywhere except inside CR LF, so most English text
        // never needs the finder.
        if (before < 0x80 && here < 0x80)
            return !(before == u'\r' && here == u'\n');
        if (!m_finder)
            m_finder = std::make_unique<QTextBoundaryFinder>(QTextBoundaryFinder::Grapheme, m_text);
        m_finder->setPosition(pos);
        return m_finder->isAtBoundary();
    }

private:
    // Held by reference: the text must outlive this object and stay unchanged, since the finder is
    // built from it later.
    const QString& m_text;
    std::unique_ptr<QTextBoundaryFinder> m_finder;
};

// Blanks and tabs, but not line breaks.
bool isHorizontalSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Table rows and looked-up texts both pass through here, so an accented letter compares equal
// whether it is stored as one character or as letter plus accent.
QString nfc(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

// Counts code points, so a letter stored as a surrogate pair counts once.
int letterCount(const QString& text) {
    int count = 0;
    for (const char32_t c : text.toUcs4())
        if (QChar::isLetter(c))
            ++count;
    return count;
}

// Matches pieces[k..] against text[start..], where text[start..] is known to
// begin with pieces[k]; fills captures[k..]. failedFrom[k] is the earliest
// place after pieces[k] from which the rest was already found not to fit:
// what fails from there fails from every later place too, so each level looks
// at each place of the text at most once and the work stays linear.
bool matchFrom(const QString& text, qsizetype start, const QStringList& pieces, qsizetype k,
               QStringList& captures, Boundaries& bounds, std::vector<qsizetype>& failedFrom) {
    // Fitting "Move a to b" to the pieces "Move ", " to " and "" starts with rest = 5. " to " is
    // found at 6, the next level captures "b" up to the end of the text, and this level then
    // captures "a".
    const qsizetype rest = start + pieces[k].size();
    // Reached only with a single piece, which must then be the whole text.
    if (k + 1 == pieces.size())
        return rest == text.size();
    const QString& next = pieces[k + 1];
    if (k + 2 == pieces.size()) {
        // The last piece is tied to the end of the text, so the last capture takes all that is
        // left, even if the piece also occurs earlier. An end before rest would mean that the two
        // pieces overlap.
        const qsizetype end = text.size() - next.size();
        if (end < rest || !text.endsWith(next) || !bounds.at(end))
            return false;
        captures[k] = text.mid(rest, end - rest);
        return true;
    }
    // Two placeholders side by side could split their text anywhere.
    if (next.isEmpty())
        return false;
    qsizetype& failed = failedFrom[size_t(k)];
    if (rest >= failed)
        return false;
    // The leftmost place is tried first, which keeps earlier captures as short as possible. If the
    // rest does not fit from there, the search moves on by one character, so overlapping
    // occurrences are tried too.
    for (qsizetype at = text.indexOf(next, rest); at >= 0 && at < failed;
         at = text.indexOf(next, at + 1)) {
        if (!bounds.at(at) || !bounds.at(at + next.size()))
            continue;
        if (matchFrom(text, at, pieces, k + 1, captures, bounds, failedFrom)) {
            captures[k] = text.mid(rest, at - rest);
            return true;
        }
    }
    failed = rest;
    return false;
}

// Matches the pieces against the whole text, first piece at its start.
bool matchAll(const QString& text, const QStringList& pieces, QStringList& captures,
              Boundaries& bounds) {
    // One past the text size is greater than any position, so no place counts as failed at the
    // start.
    std::vector<qsizetype> failedFrom(size_t(pieces.size()), text.size() + 1);
    return matchFrom(text, 0, pieces, 0, captures, bounds, failedFrom);
}

// matchFrom takes the first piece for granted, so callers must make this check before matchAll.
bool beginsWith(const QString& text, const QString& piece, Boundaries& bounds) {
    return text.startsWith(piece) && bounds.at(piece.size());
}

bool endsWith(const QString& text, const QString& piece, Boundaries& bounds) {
    return text.endsWith(piece) && bounds.at(text.size() - piece.size());
}

} // namespace

// Outside a French run the table is empty and every lookup returns its argument. The run's
// language must be decided before this constructor runs.
Translator::Translator() : Translator(AppLanguage::isFrench() ? french() : QString()) {}

Translator::Translator(const QString& table) {
    for (const QStringView line : QStringView(table).split(u'\n')) {
        const qsizetype tab = line.indexOf(u'\t');
        // Only the first tab separates the two texts. A line without one is skipped.
        if (tab < 0)
            continue;
        const QString english = nfc(unescape(line.left(tab).toString()));
        const QString french = nfc(unescape(line.mid(tab + 1).toString()));
        if (english.isEmpty() || french.isEmpty() || english.startsWith(u'#'))
            continue;
        if (auto tpl = makeTemplate(english, french))
            m_templates.push_back(std::move(*tpl));
        else
            m_exact.insert(english, french);
    }
    // Templates with more fixed letters are tried first: "Delete 3 rows" fits both "Delete {0}" (6
    // letters) and "Delete {0} rows" (10), and the second must win. Equal ones keep their table
    // order.
    std::stable_sort(
        m_templates.begin(), m_templates.end(),
        [](const Template& a, const Template& b) { return a.fixedLength > b.fixedLength; });
}

Translator& Translator::shared() {
    static Translator translator;
    return translator;
}

const QString& Translator::french() {
    static const QString table = [] {
        initTranslationResource();
        QFile file(QStringLiteral(":/translations/translations.tsv"));
        // If the table cannot be opened it counts as empty, and texts stay in English.
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }();
    return table;
}

QString Translator::translate(const QString& text) {
    if (text.isEmpty())
        return text;
    QMutexLocker locker(&m_lock);
    if (const auto hit = m_cache.constFind(text); hit != m_cache.cend())
        return *hit;
    QString result = lookUp(text);
    // Texts arrive with numbers and names already in them, so their variety has no limit. The
    // cache is dropped whole and fills again.
    if (m_cache.size() >= cacheLimit + 1)
        m_cache = {};
    m_cache.insert(text, result);
    return result;
}

// Templates are not tried here, so a user's name that happens to read like a sentence of the
// program is not rewritten. Only exact rows and numbered default names such as "Workspace 2" are
// translated.
QString Translator::translateName(const QString& name) {
    if (name.isEmpty())
        return name;
    QMutexLocker locker(&m_lock);
    const QString key = nfc(name);
    if (const auto hit = m_exact.constFind(key); hit != m_exact.cend())
        return *hit;
    static const QString defaults[] = {QStringLiteral("Workspace"), QStringLiteral("New Row"),
                                       QStringLiteral("Show All")};
    for (const QString& base : defaults) {
        // The size check keeps the index in range and ensures that something follows the blank;
        // all_of would accept an empty number.
        if (!key.startsWith(base) || key.size() <= base.size() + 1 || key[base.size()] != u' ')
            continue;
        const QString number = key.mid(base.size() + 1);
        const QList<uint> codes = number.toUcs4();
        const bool allNumbers =
            std::all_of(codes.begin(), codes.end(), [](uint c) { return QChar::isNumber(c); });
        const auto french = m_exact.constFind(base);
        if (allNumbers && french != m_exact.cend())
            return *french + u' ' + number;
    }
    return name;
}

// "Move {0} to {1}" gives the pieces "Move ", " to " and "", the order 0, 1 and a fixed length of
// 6 letters.
std::optional<Translator::Template> Translator::makeTemplate(const QString& english,
                                                             const QString& french) {
    Template tpl{english, {}, {}, french, 0};
    QString piece;
    for (qsizetype i = 0; i < english.size();) {
        if (english[i] == u'{' && i + 2 < english.size() && english[i + 1].digitValue() >= 0 &&
            english[i + 2] == u'}') {
            // Added even when empty, so that there is always one piece more than placeholders and
            // capture j belongs to order[j].
            tpl.pieces.append(piece);
            tpl.order.push_back(english[i + 1].digitValue());
            piece.clear();
            i += 3;
        } else {
            piece.append(english[i]);
            ++i;
        }
    }
    tpl.pieces.append(piece);
    for (const QString& p : std::as_const(tpl.pieces))
        tpl.fixedLength += letterCount(p);
    // Without letters, a template such as "{0}: {1}" would fit almost any text with a colon. Such
    // rows, and those without placeholders, become exact rows.
    if (tpl.order.empty() || tpl.fixedLength == 0)
        return std::nullopt;
    return tpl;
}

// A row is a single line, so a line break within a text is written as a backslash and an n.
QString Translator::unescape(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return out;
}

std::optional<QString> Translator::fill(const Template& tpl, const QString& text) const {
    Boundaries bounds(text);
    if (!beginsWith(text, tpl.pieces.constFirst(), bounds) ||
        !endsWith(text, tpl.pieces.constLast(), bounds))
        return std::nullopt;
    QStringList captures(tpl.pieces.size() - 1);
    if (!matchAll(text, tpl.pieces, captures, bounds))
        return std::nullopt;
    // Captures come in text order and are stored by placeholder digit, so the French may reorder
    // them. Digits absent from the English stay empty.
    std::array<QString, 10> values;
    for (size_t j = 0; j < tpl.order.size(); ++j)
        values[static_cast<size_t>(tpl.order[j])] = captures[static_cast<qsizetype>(j)];
    return render(tpl.french, values);
}

// Returns the captures themselves: "3 rows" with the pieces "" and " rows" gives "3". The end of
// the text is checked in matchFrom.
std::optional<QStringList> Translator::match(const QString& text, const QStringList& pieces) {
    if (pieces.isEmpty())
        return std::nullopt;
    Boundaries bounds(text);
    if (!beginsWith(text, pieces.constFirst(), bounds))
        return std::nullopt;
    QStringList captures(pieces.size() - 1);
    if (!matchAll(text, pieces, captures, bounds))
        return std::nullopt;
    return captures;
}

QString Translator::render(const QString& french, const std::array<QString, 10>& values) const {
    QString out;
    out.reserve(french.size() + 32);
    for (qsizetype i = 0; i < french.size();) {
        const qsizetype close =
            french[i] == u'{' && i + 2 < french.size() && french[i + 1].digitValue() >= 0
                ? french.indexOf(u'}', i + 2)
                : -1;
        // A brace that opens no complete placeholder is copied as ordinary text.
        if (close < 0) {
            out.append(french[i]);
            ++i;
            continue;
        }
        const QString& value = values[static_cast<size_t>(french[i + 1].digitValue())];
        const QStringView marker = QStringView(french).mid(i + 2, close - i - 2);
        if (marker == u"*") {
            out.append(translatedCapture(value));
        } else if (marker.startsWith(u'?')) {
            // "{1?s}" chooses by whether the capture is empty (an English
            // plural ending); "{1?s#0}" by the number in capture 0 instead,
            // since French counts 0 and 1 alike: plural from two on.
            QStringView choice = marker.mid(1);
            bool plural = !value.isEmpty();
            const qsizetype hash = choice.lastIndexOf(u'#');
            if (hash >= 0 && hash + 2 == choice.size() && choice[hash + 1].digitValue() >= 0) {
                QString number = values[static_cast<size_t>(choice[hash + 1].digitValue())];
                static const QRegularExpression separators(
                    QStringLiteral("[\\s\\x{202F}\\x{00A0},.]"));
                // Grouping marks would make toLongLong fail: "1 200" must be read as 1200. A
                // capture that still is no number leaves the choice to the empty test.
                number.remove(separators);
                bool isNumber = false;
                const qlonglong count = number.toLongLong(&isNumber);
                if (isNumber)
                    plural = count >= 2;
                choice = choice.left(hash);
            }
            // The plural form comes first: "{1?aux:al#0}" gives "aux" when capture 0 is "3" and
            // "al" when it is "1". Without a colon the singular is empty.
            const auto choices = choice.split(u':');
            out.append(plural ? choices.value(0).toString() : choices.value(1).toString());
        } else {
            out.append(value);
        }
        // Continues after the placeholder in the French, so braces inside an inserted value are
        // never read as placeholders.
        i = close + 1;
    }
    return out;
}

qsizetype Translator::cacheSize() const {
    QMutexLocker locker(&m_lock);
    return m_cache.size();
}

// Looks only at exact rows, so a capture never starts another template search.
QString Translator::translatedCapture(const QString& capture) const {
    if (const auto hit = m_exact.constFind(capture); hit != m_exact.cend())
        return *hit;
    qsizetype from = 0;
    qsizetype to = capture.size();
    while (from < to && isHorizontalSpace(capture[from]))
        ++from;
    while (to > from && isHorizontalSpace(capture[to - 1]))
        --to;
    if (const auto hit = m_exact.constFind(capture.mid(from, to - from)); hit != m_exact.cend())
        return *hit;
    return capture;
}

QString Translator::lookUp(const QString& original) const {
    // Only the lookups use the normalized text; when nothing fits, the caller gets its original
    // back.
    const QString text = nfc(original);
    if (const auto hit = m_exact.constFind(text); hit != m_exact.cend())
        return *hit;

    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from].isSpace())
        ++from;
    while (to > from && text[to - 1].isSpace())
        --to;
    const bool hasOuterSpace = from > 0 || to < text.size();
    const QString trimmed = text.mid(from, to - from);
    // Puts the outer space back, line breaks included, so a row written without it also serves
    // padded texts.
    const auto wrapped = [&](const QString& inner) {
        return text.left(from) + inner + text.mid(to);
    };
    if (hasOuterSpace && !trimmed.isEmpty())
        if (const auto hit = m_exact.constFind(trimmed); hit != m_exact.cend())
            return wrapped(*hit);

    // The whole text goes first, since a template may itself begin or end with space. The trimmed
    // text is tried only after every template has failed.
    for (const Template& tpl : m_templates)
        if (auto french = fill(tpl, text))
            return *french;
    if (!hasOuterSpace || trimmed.isEmpty())
        return original;
    for (const Template& tpl : m_templates)
        if (auto french = fill(tpl, trimmed))
            return wrapped(*french);
    return original;
}
