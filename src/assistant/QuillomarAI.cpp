/*
 * Turns a request to the assistant into one exchange with the language model and hands the outcome
 * to a callback. The functions ending in Chat build what is sent, instructions plus a prompt, and
 * touch no model; those that send one return the handle that cancels it. Free-text answers pass
 * through one shared trimming step, while a request to be interpreted carries a schema and has its
 * answer parsed into a plan. A failed exchange reaches the callback as an empty optional. Nothing
 * is kept between calls but constant texts and the stem list.
 */
#include "assistant/QuillomarAI.h"

#include "assistant/AIRequest.h"

namespace QuillomarAI {

namespace {

// The question goes out as the whole prompt with no schema, so the limits on length and guessing
// rest on these words alone.
const QString answerInstructions = QStringLiteral(
    "You answer the person's question briefly and clearly, in the language they asked in. Give "
    "the answer first, then at most a few short sentences. You have no internet and don't know "
    "recent news: if a question needs that, or you aren't sure, say so plainly instead of "
    "guessing.");
// The reply reaches the caller with nothing but its outer blanks removed, so a title or quotation
// marks would stay in the result. That is why this text and the next three ask for the bare text.
const QString composeInstructions = QStringLiteral(
    "You write what the person asks for: notes, emails, captions, lists, ideas, names and the "
    "like. Match the tone they ask for, keep it natural, and reply with only the text itself: no "
    "quotation marks, no explanation, no title. Write in the same language as their request.");
const QString translateInstructions = QStringLiteral(
    "You translate text for the person. Reply with only the translation: no quotation marks, no "
    "explanation, no title. Keep the meaning and the tone.");
const QString rewriteInstructions = QStringLiteral(
    "You rewrite text for the person. Reply with only the rewritten text: no quotation marks, no "
    "explanation, no title. Keep the same language and the same meaning.");
// Takes the place of the rewrite instructions when the style asks for more length: those set no
// target for it, while these name one and rule out invented facts about real people.
const QString expandInstructions = QStringLiteral(
    "You expand text for the person. Keep their meaning, voice and language, and add vivid, "
    "relevant detail, examples and smooth transitions, so it becomes about two to three times "
    "longer and reads better. Don't invent facts about real people. Reply with only the "
    "expanded text: no quotation marks, no explanation, no title.");

// The model's text without blank lines and spaces round it; nothing else is
// changed.
TextDone trimming(TextDone done) {
    // An empty optional is passed on untouched, so the caller can still tell a failure from a
    // reply. A reply of blanks alone becomes an empty string, not an empty optional.
    return [done = std::move(done)](std::optional<QString> text) {
        if (text)
            *text = text->trimmed();
        done(std::move(text));
    };
}

// Common path of answer, rewrite, translate and compose. interpret goes round it, because its
// answer is data for the parser rather than text to show.
Cancel sendText(platform::LanguageModel& model, const platform::LanguageModel::Chat& chat,
                TextDone done) {
    return model.send(chat, trimming(std::move(done)));
}

} // namespace

// Built on the first call and then shared, so the returned reference stays valid. interpretChat
// sends this text along with aiRequest::schema(), and aiRequest::planFrom reads the answer; check
// a change to an action or field named here against both.
const QString& planInstructions() {
    static const QString text = [] {
        // Stands at three spots inside the last entry, where a line break would otherwise fall.
        // The part about French thus stays one line of the prompt, and the joined text has sixteen
        // lines rather than nineteen.
        const QString gap(17, u' ');
        // A comma ends an entry and so a line of the prompt; neighbouring pieces inside one
        // literal run together, which is why they carry their own spaces.
        const QStringList lines{
            QStringLiteral("You help people use Quillomar, a Mac app switcher that shows apps, "
                           "files and folders in rows. Turn what the person typed into exactly "
                           "one action:"),
            QStringLiteral("- createRows: make one or more new, empty rows (\"create 2 rows\", "
                           "\"make a row called Mixing\"), including split rows side by side "
                           "(\"create 3 split rows\", \"make a row split in two\")."),
            QStringLiteral("- newRowWithItems: make one new row containing apps, files or folders "
                           "they name (\"new row with Logic Pro, Safari and Mail called "
                           "Studio\")."),
            QStringLiteral("- openItems: open apps, files or folders they name (\"open Mail and "
                           "Notes\")."),
            QStringLiteral("- addToRow: add or move apps, files or folders into an existing row "
                           "(\"add Safari to Studio\", \"move Mail into Work\"). targetRow is the "
                           "row, items are what to add."),
            QStringLiteral("- renameRow: give an existing row a new name (\"rename Mixing to Final "
                           "Mixes\"). targetRow is the current name, newName the new one."),
            QStringLiteral("- deleteRow: delete or remove an existing row (\"delete the Ideas "
                           "row\"). targetRow is its name."),
            QStringLiteral("- colorRow: change a row's color (\"make Studio blue\", \"color the "
                           "Work row red\"). targetRow is the row, color the color word."),
            QStringLiteral("- switchWorkspace: switch to a workspace (\"switch to my Studio "
                           "workspace\"). workspace is its name."),
            QStringLiteral("- rewrite: rewrite, fix, shorten, improve, summarize or rephrase a "
                           "piece of text, or when they simply pasted a sentence or paragraph."),
            QStringLiteral("- translate: translate a piece of text into another language "
                           "(\"translate this to French: …\"). language is the language, "
                           "textToRewrite the text."),
            QStringLiteral("- compose: write something new from a description (\"write a "
                           "thank-you note to my drummer\", \"suggest 5 names for a love song\", "
                           "\"draft an email asking for the stems\"). textToRewrite is the whole "
                           "description."),
            QStringLiteral("For rewrite, an instruction like elaborate, expand, make it better or "
                           "make it longer goes in style."),
            QStringLiteral("- unknown: anything else."),
            QStringLiteral("Copy names and text exactly as written. Never invent apps or text."),
            QStringLiteral("The person may write in English or in French (\"crée 2 rangées\", "
                           "\"ouvre Mail et Notes\",") +
                gap +
                QStringLiteral("\"renomme Mixage en Mixages finaux\", \"colore Studio en bleu\", "
                               "\"traduis ceci en anglais : …\").") +
                gap +
                QStringLiteral("The actions are the same in both languages; \"rangée\" and "
                               "\"ligne\" mean row,") +
                gap + QStringLiteral("\"espace de travail\" means workspace."),
        };
        return lines.join(u'\n');
    }();
    return text;
}

Availability availability(platform::LanguageModel& model) {
    return model.availability();
}

// A plain substring search, so the stem may stand anywhere in the style: "please make it longer"
// matches through "longer". An empty style matches nothing and gives false.
bool wantsLonger(const QString& style) {
    // Stems cover several forms at once: "elaborat" is found in "elaborate" and "elaborating",
    // "allong" in "allonge" and "allonger". New ones must be in lower case, since the style is
    // lowered first and the search minds case.
    static const QStringList stems{
        QStringLiteral("elaborat"),    QStringLiteral("expand"),   QStringLiteral("develop"),
        QStringLiteral("extend"),      QStringLiteral("lengthen"), QStringLiteral("longer"),
        QStringLiteral("more detail"), QStringLiteral("flesh"),    QStringLiteral("add detail"),
        QStringLiteral("enrich"),      QStringLiteral("build on"), QStringLiteral("build out"),
        QStringLiteral("développ"),    QStringLiteral("allong"),   QStringLiteral("plus long"),
        QStringLiteral("étoff"),       QStringLiteral("détail"),   QStringLiteral("enrichi"),
        QStringLiteral("approfondi"),
    };
    // Composing matters for the French stems: an "é" that arrives as "e" plus a combining accent
    // becomes one character here, so "Développe" matches "développ" however it was typed.
    const QString lower = style.toLower().normalized(QString::NormalizationForm_C);
    for (const QString& stem : stems)
        if (lower.contains(stem))
            return true;
    return false;
}

// The one chat here with a schema, which asks for an answer that aiRequest::planFrom can read.
platform::LanguageModel::Chat interpretChat(const QString& text) {
    return {planInstructions(), text, aiRequest::schema(), aiRequest::schemaName};
}

platform::LanguageModel::Chat answerChat(const QString& question) {
    return {answerInstructions, question};
}

// The style decides both the instructions and the opening words, so the two agree. The text itself
// is appended as given, after a blank line that sets it apart from the request.
platform::LanguageModel::Chat rewriteChat(const QString& text, const QString& style) {
    const QString trimmed = style.trimmed();
    const bool longer = wantsLonger(trimmed);
    const QString& instructions = longer ? expandInstructions : rewriteInstructions;
    // A style of blanks alone counts as none. wantsLonger is false for it, so the plain rewrite
    // instructions apply.
    if (trimmed.isEmpty())
        return {instructions, QStringLiteral("Improve this text so it reads well:\n\n") + text};
    // With the style " make it longer " the prompt opens "Expand this text (make it longer):";
    // with "more formal" it opens "Rewrite this text (more formal):".
    const QString opening =
        longer ? QStringLiteral("Expand this text (") : QStringLiteral("Rewrite this text (");
    return {instructions, opening + trimmed + QStringLiteral("):\n\n") + text};
}

// The language is put into the sentence as written, so "French" gives "Translate this text into
// French:" and then the text.
platform::LanguageModel::Chat translateChat(const QString& text, const QString& language) {
    return {translateInstructions, QStringLiteral("Translate this text into ") + language +
                                       QStringLiteral(":\n\n") + text};
}

platform::LanguageModel::Chat composeChat(const QString& description) {
    return {composeInstructions, description};
}

Cancel interpret(platform::LanguageModel& model, const QString& text,
                 std::function<void(std::optional<AIPlan>)> done) {
    return model.send(interpretChat(text), [done = std::move(done)](std::optional<QString> answer) {
        // No answer skips the parser and reports an empty optional. An answer goes to the parser
        // untrimmed, as UTF-8 bytes.
        done(answer ? aiRequest::planFrom(answer->toUtf8()) : std::nullopt);
    });
}

Cancel answer(platform::LanguageModel& model, const QString& question, TextDone done) {
    return sendText(model, answerChat(question), std::move(done));
}

Cancel rewrite(platform::LanguageModel& model, const QString& text, const QString& style,
               TextDone done) {
    return sendText(model, rewriteChat(text, style), std::move(done));
}

Cancel translate(platform::LanguageModel& model, const QString& text, const QString& language,
                 TextDone done) {
    return sendText(model, translateChat(text, language), std::move(done));
}

Cancel compose(platform::LanguageModel& model, const QString& description, TextDone done) {
    return sendText(model, composeChat(description), std::move(done));
}

} // namespace QuillomarAI
