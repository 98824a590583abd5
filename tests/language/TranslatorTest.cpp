/*
 * Pins down how Translator gets from an English text to a French one. The table is parsed into
 * exact rows and templates, a text is looked up whole or matched against a template's fixed
 * pieces, the captures are rendered into the French side, and the answer is kept in a cache. Whole
 * translations run on the built-in table, while single steps such as makeTemplate, match and
 * render get small inputs of their own. Tests that share builtIn() also share its cache, so those
 * that count entries or start threads make a fresh Translator.
 */
#include "language/Translator.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Parses the built-in table on the first call and returns that same object from then on, so
// answers cached by one test are still there in the next.
Translator& builtIn() {
    static Translator translator(Translator::french());
    return translator;
}

TEST(Translator, translatesTheProgramsTextsWithTheBuiltInTable) {
    struct Case {
        const char* english;
        const char* french;
    };
    // Blanks around a text that has only a trimmed row are put back around the translation, and a
    // text that fits no row comes back unchanged, not empty.
    const Case cases[] = {
        {"", ""},
        {"Cancel", "Annuler"},
        {"  Cancel", "  Annuler"},
        {"\tCancel\n", "\tAnnuler\n"},
        {"No row has this text", "No row has this text"},
        {"12 matches · Return opens", "12 résultats · Retour ouvre"},
        {"1 match · Return opens", "1 résultat · Retour ouvre"},
        {"Find them in ⚙ → Presets. Use “Studio” now?",
         "Retrouvez-les dans ⚙ → Préréglages. Utiliser « Studio » maintenant ?"},
        {"Added 2 rows with 1 item. Changed your mind? Press ⌘Z in Quillomar.",
         "2 rangées avec 1 élément ajoutées. Vous avez changé d’avis ? Appuyez sur ⌘Z dans "
         "Quillomar."},
        // French counts zero in the singular.
        {"Added 0 items. Changed your mind? Press ⌘Z in Quillomar.",
         "0 élément ajouté. Vous avez changé d’avis ? Appuyez sur ⌘Z dans Quillomar."},
        {"0 matches · Return opens", "0 résultat · Retour ouvre"},
        {"Added 0 rows with 0 items. Changed your mind? Press ⌘Z in Quillomar.",
         "0 rangée avec 0 élément ajoutée. Vous avez changé d’avis ? Appuyez sur ⌘Z dans "
         "Quillomar."},
        // More letters in the fixed text win; equal letters go by table order.
        {"Show All 12", "Tout afficher 12"},
        {"Show All", "Tout afficher"},
        {"Open Mail?", "Ouvrir Mail?"},
        // The untrimmed text is tried first, so its blank lands in the capture.
        {" 5 minutes ago", "il y a  5 minutes"},
        {"Hotkey set to Double-tap Shift (⇧), as in SuperTab.",
         "Raccourci réglé sur Double appui sur Maj (⇧), comme dans SuperTab."},
        {"Move Sidebar to Right", "Déplacer la vue latérale à Droite"},
        {"Make “Studio” blue?", "Mettre « Studio » en bleu ?"},
        {"Undo Remove Row", "Annuler : Supprimer la rangée"},
        // A capture that is no row stays as it is.
        {"Undo Juggle", "Annuler : Juggle"},
        // No letter outside the placeholder: an exact row for its own text only.
        {"✨ {0}…", "✨ {0}…"},
        {"✨ Hello…", "✨ Hello…"},
        // The found count agrees with its number.
        {"1 found · Return opens", "1 trouvé · Retour ouvre"},
        {" 1 found · Return opens", " 1 trouvé · Retour ouvre"},
        {"2 found · Return opens", "2 trouvés · Retour ouvre"},
        {"12 found · Return opens", "12 trouvés · Retour ouvre"},
        {"1 of 3 found · Pause when done", "1 sur 3 trouvés · Faites une pause quand c’est fini"},
        // A match never splits a character: here the blank carries an accent.
        {"Open \u0301Mail", "Open \u0301Mail"},
        {"Open Café", "Ouvrir Café"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(builtIn().translate(u8(c.english)), u8(c.french)) << c.english;
}

TEST(Translator, readsItsTableLineByLine) {
    // Only the first tab separates the sides, so Tabbed keeps a tab in its French. A backslash
    // followed by n in the table becomes a line break on both sides. Lines without a tab, lines
    // that begin with # and rows with an empty side are dropped, and the last row counts without a
    // line break after it.
    const Translator t(u8("no tab on this line\n"
                          "# Comment\tnot a row\n"
                          "\tno English\n"
                          "No French\t\n"
                          "Two\\nlines\tDeux\\nlignes\n"
                          "Tabbed\tA\tB\n"
                          "Twice\tFirst\n"
                          "Twice\tSecond\n"
                          "Same {0}\tPremier {0}\n"
                          "Same {0}\tSecond {0}\n"
                          "Brace {x} and {10}\tAccolade\n"
                          "Last\tDernier"));
    // For an exact row given twice the later French wins. A placeholder is one digit in braces, so
    // {x} and {10} are plain text and their row is exact.
    const QHash<QString, QString> expected{{u8("Two\nlines"), u8("Deux\nlignes")},
                                           {u8("Tabbed"), u8("A\tB")},
                                           {u8("Twice"), u8("Second")},
                                           {u8("Brace {x} and {10}"), u8("Accolade")},
                                           {u8("Last"), u8("Dernier")}};
    EXPECT_EQ(t.exactRows(), expected);
    // Templates given twice are both kept. Their fixed lengths are equal, so they stay in table
    // order and the first one is tried first.
    ASSERT_EQ(t.templates().size(), 2u);
    EXPECT_EQ(t.templates()[0].french, "Premier {0}");
    EXPECT_EQ(t.templates()[1].french, "Second {0}");
}

TEST(Translator, makesTemplatesOnlyOfRowsWithPlaceholdersAndLetters) {
    const auto found = Translator::makeTemplate(u8("{0} match{1} · Return opens"), u8("x"));
    ASSERT_TRUE(found);
    // Two placeholders cut the English into three pieces. The first is empty because the text
    // begins with a placeholder, so capture i lies between pieces i and i + 1.
    EXPECT_EQ(found->pieces, (QStringList{u8(""), u8(" match"), u8(" · Return opens")}));
    EXPECT_EQ(found->order, (std::vector<int>{0, 1}));
    // Only letters outside the placeholders count: match, Return and opens give 5 + 6 + 5 = 16,
    // and the blanks and the dot add nothing.
    EXPECT_EQ(found->fixedLength, 16);

    // The order list keeps the placeholder numbers as they stand in the English, so the first
    // captured text belongs to {1} here. A brace that opens no placeholder stays in its piece.
    const auto reordered = Translator::makeTemplate(u8("{1} of {0}{"), u8("x"));
    ASSERT_TRUE(reordered);
    EXPECT_EQ(reordered->pieces, (QStringList{u8(""), u8(" of "), u8("{")}));
    EXPECT_EQ(reordered->order, (std::vector<int>{1, 0}));

    // No template comes of a row whose fixed text has no letter. Digits are not letters, so 12
    // does not help the last one.
    EXPECT_FALSE(Translator::makeTemplate(u8("✨ {0}…"), u8("x")));
    EXPECT_FALSE(Translator::makeTemplate(u8("No placeholder {x}"), u8("x")));
    EXPECT_FALSE(Translator::makeTemplate(u8("{0} 12 {1}"), u8("x")));
}

TEST(Translator, capturesTheShortestTextFromTheLeft) {
    struct Case {
        QStringList pieces;
        const char* text;
        // Empty when the text does not fit, which differs from a fit whose captures are empty
        // strings.
        std::optional<QStringList> captures;
    };
    // The first piece must begin the text and the last must end it, without overlapping. In "Add a
    // to b to c" the first capture stops at the first " to " and is "a", and the last takes all
    // that remains, "b to c".
    const Case cases[] = {
        {{u8("Add "), u8(" to "), u8("")}, "Add a to b to c", QStringList{u8("a"), u8("b to c")}},
        {{u8(""), u8(" to "), u8(" to "), u8("!")},
         "a to b to c to d!",
         QStringList{u8("a"), u8("b"), u8("c to d")}},
        // The last piece may not reach back into the middle one.
        {{u8("<"), u8("aa"), u8("aab>")}, "<aaab>", std::nullopt},
        {{u8("<"), u8("aa"), u8("b"), u8(">")}, "<aaab>", QStringList{u8(""), u8("a"), u8("")}},
        {{u8(""), u8("")}, "", QStringList{u8("")}},
        // Two placeholders side by side never match.
        {{u8("x"), u8(""), u8("y")}, "x12y", std::nullopt},
        {{u8("Open "), u8("?")}, "Open Mail", std::nullopt},
        {{u8("ab"), u8("bc")}, "abc", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Translator::match(u8(c.text), c.pieces), c.captures) << c.text;
}

// Texts where a wrong first guess must be undone, checked against a regular
// expression that tries every split in the same order (every capture but the
// last as short as it can be): remembering what failed changes no answer.
TEST(Translator, findsTheSameCapturesAsTryingEverySplit) {
    // The fixed seed gives the same rounds on every run, so a failure can be repeated and the
    // number of matches counted below does not vary.
    std::mt19937 random(20261214);
    const QString letters = QStringLiteral("ab ");
    // With two letters and a blank, the pieces turn up in the text often and overlap, which forces
    // wrong first guesses. No middle piece is empty: match refuses placeholders side by side,
    // while the regular expression would accept them, so the two would disagree.
    const QStringList middles = {u8("a"), u8("b"), u8("ab"), u8(" a"), u8("b "), u8("aa")};
    const QStringList ends = {u8(""), u8("a"), u8("b"), u8(" ")};
    const auto pick = [&](const QStringList& from) {
        return from[qsizetype(random() % quint32(from.size()))];
    };
    int matched = 0;
    for (int round = 0; round < 3000; ++round) {
        QStringList pieces{pick(ends)};
        // Two to four placeholders, with one piece more than that: an end, the middles between
        // placeholders, and another end.
        const int placeholders = 2 + int(random() % 3);
        for (int i = 1; i < placeholders; ++i)
            pieces << pick(middles);
        pieces << pick(ends);
        QString text;
        for (int i = int(random() % 16); i > 0; --i)
            text += letters[qsizetype(random() % 3)];

        // Pieces "a", "b" and "" become ^a(.*?)b(.*)$. The last capture may be greedy because the
        // closing anchor already fixes where it ends.
        QString pattern = u'^' + QRegularExpression::escape(pieces.first());
        for (qsizetype i = 1; i < pieces.size(); ++i)
            pattern += (i + 1 < pieces.size() ? u8("(.*?)") : u8("(.*)")) +
                       QRegularExpression::escape(pieces[i]);
        const auto m = QRegularExpression(pattern + u'$').match(text);
        std::optional<QStringList> expected;
        if (m.hasMatch()) {
            // The first captured text is the whole match, so it is dropped to leave one entry per
            // placeholder.
            expected = m.capturedTexts().mid(1);
            ++matched;
        }
        ASSERT_EQ(Translator::match(text, pieces), expected)
            << "text \"" << text.toStdString() << "\" pieces \"" << pieces.join(u'|').toStdString()
            << '"';
    }
    EXPECT_GT(matched, 150); // the rounds test matches as well as misses
}

TEST(Translator, rendersPlaceholdersByTheirSpecifier) {
    const Translator t(u8("it\tle\nRight\tDroite"));
    // Slots 5 and 9 are left as null strings, for captures that hold nothing: {9} renders as no
    // text, and {5?plus:un} takes the side after the colon.
    std::array<QString, 10> values;
    values[0] = u8("Right");
    values[1] = u8("es");
    values[2] = u8(" \tit\u00a0");
    values[3] = u8("\nit");
    values[4] = u8("12\u202f345");
    values[6] = u8("0");
    values[7] = u8("1");
    values[8] = u8("2");
    struct Case {
        const char* french;
        const char* result;
    };
    // A star looks the capture up in the table, so "Right" gives "Droite". After #, a digit names
    // the capture that holds the count, and that number overrides the English ending: capture 1 is
    // "es", yet with "0" in capture 6 no s is added, while capture 5 is empty and "2" in capture 8
    // still adds one.
    const Case cases[] = {
        {"{0} / {0*}", "Right / Droite"},
        {"élément{1?s} élément{5?s}", "éléments élément"},
        {"{1?plus:un} {5?plus:un} {1?a:b:c}", "plus un a"},
        // Chosen by a count: French takes the singular for 0 and 1.
        {"{6} élément{1?s#6} ajouté{1?s#6}", "0 élément ajouté"},
        {"{7} élément{1?s#7}, {8} élément{5?s#8}", "1 élément, 2 éléments"},
        // Separators inside a count are read through; no number: by the ending.
        {"{4}{1?s#4} {0}{1?s#0}", "12\u202f345s Rights"},
        // Blanks, tabs and no-break spaces go, line breaks stay.
        {"[{2*}] [{3*}]", "[le] [\nit]"},
        {"{9} {0x} {x} {0", " Right {x} {0"},
        {"{0 without end", "{0 without end"},
        {"ends {", "ends {"},
        {"ends {0", "ends {0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.render(u8(c.french), values), u8(c.result)) << c.french;
}

TEST(Translator, translatesNamesOnlyWhenTheyAreTheProgramsOwn) {
    struct Case {
        const char* name;
        const char* french;
    };
    // Names get a stricter path than texts: blanks are not trimmed, so " Favorites" stays, and a
    // template such as the one for Open does not apply. A numbered name needs one blank and then
    // digits to its end, and digits of other scripts count too.
    const Case cases[] = {
        {"", ""},
        {"Favorites", "Favoris"},
        {"New Row 3", "Nouvelle rangée 3"},
        {"New Row A", "New Row A"},
        {"New Row3", "New Row3"},
        {"New Row ", "New Row "},
        {"Workspace 12", "Espace de travail 12"},
        {"Workspace ١٢", "Espace de travail ١٢"},
        {"Workspace 1 2", "Workspace 1 2"},
        {"Show All 7", "Tout afficher 7"},
        {" Favorites", " Favorites"},
        {"Open Mail", "Open Mail"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(builtIn().translateName(u8(c.name)), u8(c.french)) << c.name;

    // Without a row for the default name, a numbered name stays as it is.
    Translator bare(u8("New Row\tNouvelle rangée"));
    EXPECT_EQ(bare.translateName(u8("Workspace 2")), "Workspace 2");
}

TEST(Translator, emptiesItsCacheWhenItWouldHoldMoreThanItsLimit) {
    Translator t(u8("Cancel\tAnnuler\nOpen {0}\tOuvrir {0}"));
    // Runs cacheLimit + 1 times with different texts, and all of them stay. The next new text
    // finds the cache above its limit, empties it and is stored alone; asking again for a cached
    // text changes nothing.
    for (int i = 0; i <= Translator::cacheLimit; ++i)
        t.translate(QStringLiteral("Open %1").arg(i));
    EXPECT_EQ(t.cacheSize(), Translator::cacheLimit + 1);
    EXPECT_EQ(t.translate(QStringLiteral("Open 7")), "Ouvrir 7");
    EXPECT_EQ(t.cacheSize(), Translator::cacheLimit + 1);
    EXPECT_EQ(t.translate(QStringLiteral("Cancel")), "Annuler");
    EXPECT_EQ(t.cacheSize(), 1);
    EXPECT_EQ(t.translate(QStringLiteral("Open 7")), "Ouvrir 7");
    EXPECT_EQ(t.translate(QString()), QString());
    // "Open 7" was dropped with the rest and takes a place again beside "Cancel", while the empty
    // text takes none.
    EXPECT_EQ(t.cacheSize(), 2);
}

TEST(Translator, givesTheSameAnswersFromManyThreadsAtOnce) {
    // A fresh translator starts with an empty cache, so the threads compete to fill it. The
    // expected answers come from another object, before any thread starts.
    Translator t(Translator::french());
    QStringList texts;
    for (const QString& english : builtIn().exactRows().keys())
        texts << english << QStringLiteral("  ") + english;
    for (int i = 0; i < 300; ++i)
        texts << QStringLiteral("%1 match%2 · Return opens")
                     .arg(i)
                     .arg(i == 1 ? QString() : QStringLiteral("es"));
    QStringList expected;
    for (const QString& text : texts)
        expected << builtIn().translate(text);

    // Sized before the threads start, so the elements do not move while each thread appends to its
    // own list without a lock.
    std::vector<QStringList> results(6);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while earlier threads are still
    // running.
    for (size_t n = 0; n < results.size(); ++n)
        threads.emplace_back([&, n] {
            for (const QString& text : texts)
                results[n] << t.translate(text);
        });
    // All threads are joined before the results are read, and a thread object destroyed while
    // joinable would end the program.
    for (std::thread& thread : threads)
        thread.join();
    for (const QStringList& result : results)
        EXPECT_EQ(result, expected);
}

} // namespace
