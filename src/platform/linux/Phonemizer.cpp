/*
 * Turns a word into the model's phones in two steps: espeak-ng writes it as IPA, then a table maps
 * each phoneme. The first step runs under one lock because espeak-ng keeps its state in globals;
 * the second needs none, as the table does not change once built.
 */
#include "platform/linux/Phonemizer.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <espeak-ng/speak_lib.h>

namespace platform::xdg {

namespace {

// American English as espeak-ng writes it, to the CMU phone set the model
// was trained on. Stress and syllable marks are dropped before the look-up.
const QHash<QString, QString>& ipaPhones() {
    // Keys are matched after the marks are stripped, so they must hold no stress mark, tie bar or
    // hyphen. The length mark stays, which is why long and short vowels have separate entries. A
    // value may be two phones parted by a blank.
    static const QHash<QString, QString> table{
        {"p", "P"},      {"b", "B"},      {"t", "T"},       {"d", "D"},       {"k", "K"},
        {"ɡ", "G"},      {"g", "G"},      {"f", "F"},       {"v", "V"},       {"θ", "TH"},
        {"ð", "DH"},     {"s", "S"},      {"z", "Z"},       {"ʃ", "SH"},      {"ʒ", "ZH"},
        {"h", "HH"},     {"m", "M"},      {"n", "N"},       {"ŋ", "NG"},      {"l", "L"},
        {"ɹ", "R"},      {"r", "R"},      {"j", "Y"},       {"w", "W"},       {"tʃ", "CH"},
        {"dʒ", "JH"},    {"ɾ", "T"},      {"ʔ", "T"},       {"x", "K"},       {"ɬ", "L"},
        {"n̩", "AH N"},   {"l̩", "AH L"},   {"m̩", "AH M"},    {"ɑː", "AA"},     {"ɑ", "AA"},
        {"ɒ", "AA"},     {"æ", "AE"},     {"a", "AE"},      {"ʌ", "AH"},      {"ɐ", "AH"},
        {"ə", "AH"},     {"ᵻ", "IH"},     {"ɔː", "AO"},     {"ɔ", "AO"},      {"aʊ", "AW"},
        {"aɪ", "AY"},    {"ɛ", "EH"},     {"e", "EH"},      {"ɜː", "ER"},     {"ɜ", "ER"},
        {"ɝ", "ER"},     {"ɚ", "ER"},     {"eɪ", "EY"},     {"ɪ", "IH"},      {"iː", "IY"},
        {"i", "IY"},     {"oʊ", "OW"},    {"o", "OW"},      {"əʊ", "OW"},     {"oː", "AO"},
        {"ɔɪ", "OY"},    {"ʊ", "UH"},     {"uː", "UW"},     {"u", "UW"},      {"ɑːɹ", "AA R"},
        {"ɔːɹ", "AO R"}, {"oːɹ", "AO R"}, {"ɛɹ", "EH R"},   {"ɪɹ", "IH R"},   {"iə", "IY AH"},
        {"ɪə", "IH R"},  {"ʊɹ", "UH R"},  {"aɪɚ", "AY ER"}, {"aɪə", "AY AH"}, {"aʊɚ", "AW ER"},
        {"eə", "EH R"},  {"əl", "AH L"},  {"ʊə", "UH R"},   {"ɛə", "EH R"},   {"iːɚ", "IY ER"},
    };
    return table;
}

QMutex& espeakLock() {
    static QMutex lock;
    return lock;
}

} // namespace

std::optional<QString> modelPhonesOfIpa(const QString& ipa) {
    QStringList phones;
    for (const QString& word : ipa.split(u' ', Qt::SkipEmptyParts)) {
        // For example "h_ə_l_ˈoʊ" loses its stress mark and gives "HH AH L OW".
        for (QString phoneme : word.split(u'_', Qt::SkipEmptyParts)) {
            phoneme.remove(QChar(0x02C8)); // primary stress
            phoneme.remove(QChar(0x02CC)); // secondary stress
            phoneme.remove(QChar(0x0361)); // tie bar
            phoneme.remove(u'-');
            phoneme = phoneme.trimmed();
            if (phoneme.isEmpty())
                continue;
            const auto found = ipaPhones().constFind(phoneme);
            // One unknown phoneme refuses the whole text, rather than giving a word with a sound
            // left out.
            if (found == ipaPhones().constEnd())
                return std::nullopt;
            phones.append(*found);
        }
    }
    if (phones.isEmpty())
        return std::nullopt;
    return phones.join(u' ');
}

std::optional<QString> pronounce(const QString& word) {
    QMutexLocker lock(&espeakLock());
    // Runs once, under the lock, and its outcome is kept: after a failure, later calls return
    // nothing without trying again. The DONT_EXIT flag keeps espeak-ng from ending the program
    // when its data is missing.
    static const bool ready = [] {
        if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) < 0)
            return false;
        return espeak_SetVoiceByName("en-us") == EE_OK;
    }();
    if (!ready)
        return std::nullopt;
    // The bytes must outlive the loop, since the text pointer moves through them.
    const QByteArray utf8 = word.toUtf8();
    const void* text = utf8.constData();
    QString ipa;
    // Each call gives up to a clause; a word has one, but go on while any is left.
    for (int clauses = 0; text && clauses < 16; ++clauses) {
        // The call moves the pointer past the clause it read and sets it to null at the end of the
        // text. The character in bits 8 and up is put between phonemes, and the look-up splits on
        // it.
        const char* phonemes =
            espeak_TextToPhonemes(&text, espeakCHARS_UTF8, espeakPHONEMES_IPA | (int('_') << 8));
        if (!phonemes)
            break;
        // The blank keeps the last phoneme of one clause from running into the first of the next.
        ipa += QString::fromUtf8(phonemes) + u' ';
    }
    return modelPhonesOfIpa(ipa);
}

} // namespace platform::xdg
