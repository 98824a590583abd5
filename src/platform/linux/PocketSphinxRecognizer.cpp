#include "platform/linux/PocketSphinxRecognizer.h"

#include "platform/linux/Phonemizer.h"
#include "platform/linux/SpeechGrammar.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <mutex>
#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <thread>

namespace platform::xdg {

namespace {

// The VAD keeps a speech state this many 10 ms frames after the last speech.
constexpr int postSpeechFrames = 10;

// While the decoders are new to the input, an utterance is heard this many
// times more, for this many utterances with words.
constexpr int coldPasses = 1;
constexpr int coldUtterances = 1;
// Audio kept from before speech begins, for hearing an utterance again.
constexpr qint64 keptBeforeSpeech = speechSampleRate;

// The library ends the process on some damaged model files: its fatal errors
// log, then call exit(). While a decoder is made, the log call of a fatal
// error returns to the maker instead, through the library's C frames only,
// and the decoder is not made (what it had allocated is lost, once).
thread_local std::jmp_buf* fatalReturn = nullptr;

void onLibraryMessage(void*, err_lvl_t level, const char*, ...) {
    if (level == ERR_FATAL && fatalReturn)
        std::longjmp(*fatalReturn, 1);
}

ps_decoder_t* initOrNull(cmd_ln_t* config) {
    std::jmp_buf here;
    if (setjmp(here) != 0) {
        fatalReturn = nullptr;
        return nullptr;
    }
    fatalReturn = &here;
    ps_decoder_t* decoder = ps_init(config);
    fatalReturn = nullptr;
    return decoder;
}

ps_decoder_t* makeDecoder(const QByteArray& hmm, std::initializer_list<const char*> extra) {
    // The library's log goes nowhere: its messages to the callback, the rest
    // to "-logfn".
    static std::once_flag quiet;
    std::call_once(quiet, [] { err_set_callback(onLibraryMessage, nullptr); });
    std::vector<QByteArray> args{
        "-hmm",   hmm,         "-samprate",       "16000",
        "-logfn", "/dev/null", "-vad_postspeech", QByteArray::number(postSpeechFrames)};
    for (const char* a : extra)
        args.emplace_back(a);

    // cmd_ln_parse_r takes argv-like arrays.
    std::vector<char*> argv;
    argv.reserve(args.size());
    for (QByteArray& a : args)
        argv.push_back(a.data());
    cmd_ln_t* config = cmd_ln_parse_r(nullptr, ps_args(), int(argv.size()), argv.data(), FALSE);
    if (!config)
        return nullptr;
    ps_decoder_t* decoder = initOrNull(config);
    cmd_ln_free_r(config);
    return decoder;
}

} // namespace

// The two decoders of the model, loaded once, used by one task at a time.
struct PocketSphinxRecognizer::Decoders {
    QString dir;
    QMutex busy;
    bool tried = false;
    ps_decoder_t* grammar = nullptr;
    ps_decoder_t* phones = nullptr;
    // Words the dictionary lacks, as pronounced: nothing for unpronounceable.
    QHash<QString, bool> added;
    // The grammar of the search that is set; empty when none is.
    QByteArray lastGrammar;
    std::atomic<double> lastScore{0};
    // Utterances heard with words since the model was loaded. The decoders
    // normalise each sound by a running mean of what they heard before; until
    // they have heard someone, that mean is the model's own, far from any
    // microphone's, and the first words come out wrong or not at all.
    int utterancesHeard = 0;

    ~Decoders() {
        if (grammar)
            ps_free(grammar);
        if (phones)
            ps_free(phones);
    }

    // Under `busy`.
    bool load() {
        if (!tried) {
            tried = true;
            const QByteArray hmm = QFile::encodeName(dir + QStringLiteral("/en-us"));
            const QByteArray dict = QFile::encodeName(dir + QStringLiteral("/cmudict-en-us.dict"));
            const QByteArray phoneLm =
                QFile::encodeName(dir + QStringLiteral("/en-us-phone.lm.bin"));
            // Both score every senone each frame, so that their path scores
            // are measured from the same best and their difference compares
            // like with like. The phone loop keeps to context-independent
            // phones: with every triphone it took longer than real time.
            grammar = makeDecoder(
                hmm, {"-dict", dict.constData(), "-compallsen", "yes", "-fsgusealtpron", "no"});
            phones = makeDecoder(hmm, {"-allphone", phoneLm.constData(), "-allphone_ci", "yes",
                                       "-compallsen", "yes", "-beam", "1e-20", "-pbeam", "1e-20",
                                       "-lw", "2.0"});
            // The commands' own words are in every grammar: pronounced once.
            if (grammar && phones)
                for (const QString& word :
                     speechgrammar::commandWords() + speechgrammar::commonNameWords())
                    knows(word);
        }
        return grammar && phones;
    }

    // Whether the decoder can say the word, adding it when espeak-ng can.
    bool knows(const QString& word) {
        if (word.size() > speechgrammar::maxSpokenWordLength)
            return false;
        const QByteArray w = word.toUtf8();
        if (char* found = ps_lookup_word(grammar, w.constData())) {
            ckd_free(found);
            return true;
        }
        const auto seen = added.constFind(word);
        if (seen != added.constEnd())
            return *seen;
        const std::optional<QString> phonesOf = pronounce(word);
        const bool ok = phonesOf && ps_add_word(grammar, w.constData(),
                                                phonesOf->toLatin1().constData(), FALSE) >= 0;
        added.insert(word, ok);
        return ok;
    }

    // Whether the decoder can say a name of several words as one word of
    // its own, adding it from its words' pronunciations. A name is one arc of
    // the grammar then, rather than a chain of states in every place it may
    // be said: building the search takes a fraction of the time and memory.
    bool knowsAsOne(const QStringList& words) {
        const QString name = words.join(speechgrammar::nameJoiner);
        const auto seen = added.constFind(name);
        if (seen != added.constEnd())
            return *seen;
        QByteArray phones;
        bool ok = true;
        for (const QString& word : words) {
            if (!knows(word)) {
                ok = false;
                break;
            }
            char* found = ps_lookup_word(grammar, word.toUtf8().constData());
            if (!found) {
                ok = false;
                break;
            }
            phones += (phones.isEmpty() ? "" : " ") + QByteArray(found);
            ckd_free(found);
        }
        ok = ok && ps_add_word(grammar, name.toUtf8().constData(), phones.constData(), FALSE) >= 0;
        added.insert(name, ok);
        return ok;
    }

    // Under `busy`, loaded: the commands over these names become the search.
    bool setGrammar(const QStringList& names, const QStringList& rowNames, qsizetype shown = 0) {
        const auto sayable = [this](const QString& name) {
            QStringList words = speechgrammar::wordsOf(name);
            if (words.size() > 1 && !knowsAsOne(words))
                return QStringList();
            for (const QString& word : words)
                if (!knows(word))
                    return QStringList();
            return words;
        };
        std::vector<QStringList> said;
        std::vector<QStringList> rows;
        for (const QString& name : names)
            said.push_back(sayable(name));
        for (const QString& name : rowNames)
            rows.push_back(sayable(name));
        const QByteArray grammar = speechgrammar::jsgf(said, rows, speechgrammar::nameJoiner,
                                                       size_t(std::max<qsizetype>(shown, 0)))
                                       .toUtf8();
        // Listening again over the same names keeps the search built last.
        if (grammar == lastGrammar)
            return true;
        lastGrammar.clear();
        if (ps_set_jsgf_string(this->grammar, "commands", grammar.constData()) < 0 ||
            ps_set_search(this->grammar, "commands") < 0)
            return false;
        lastGrammar = grammar;
        return true;
    }
};

namespace {

struct TaskState {
    std::shared_ptr<PocketSphinxRecognizer::Decoders> decoders;
    std::shared_ptr<SpeechRequest> request;
    SpeechRecognizer::ResultHandler handler;
    PocketSphinxRecognizer::Tuning tuning;
    std::atomic<bool> cancelled{false};

    void deliver(std::optional<SpeechResult> result, std::optional<QString> error) {
        if (!cancelled.load())
            handler(std::move(result), std::move(error));
    }
};

class PocketSphinxTask final : public SpeechTask {
public:
    explicit PocketSphinxTask(std::shared_ptr<TaskState> state) : m_state(std::move(state)) {}
    ~PocketSphinxTask() override { cancel(); }
    void cancel() override {
        m_state->cancelled = true;
        m_state->request->wake();
    }

private:
    std::shared_ptr<TaskState> m_state;
};

// The best path's words and its score; empty when there is none yet.
std::pair<QString, int> hypothesis(ps_decoder_t* decoder) {
    int32 score = 0;
    const char* hyp = ps_get_hyp(decoder, &score);
    QString words = hyp ? QString::fromUtf8(hyp) : QString();
    words.replace(speechgrammar::nameJoiner, u' ');
    return {words.simplified(), int(score)};
}

void runTask(const std::shared_ptr<TaskState>& s) {
    PocketSphinxRecognizer::Decoders& d = *s->decoders;
    // One task at a time: a new one waits for the last to see its cancel.
    QMutexLocker lock(&d.busy);
    if (s->cancelled)
        return;
    if (!d.load()) {
        s->deliver(std::nullopt, QStringLiteral("The speech model could not be loaded."));
        return;
    }

    // The grammar, built while the first blocks queue.
    if (!d.setGrammar(s->request->contextualStrings, s->request->rowNames,
                      s->request->shownNames)) {
        s->deliver(std::nullopt, QStringLiteral("The commands could not be prepared."));
        return;
    }

    // The audio since the utterance began, to hear it again while the
    // decoders have not yet learnt this input's sound.
    std::vector<qint16> utterance;
    const auto begin = [&d, &utterance] {
        ps_start_utt(d.grammar);
        ps_start_utt(d.phones);
        utterance.clear();
    };
    const auto process = [&d](const qint16* samples, size_t n) {
        ps_process_raw(d.grammar, samples, n, FALSE, FALSE);
        ps_process_raw(d.phones, samples, n, FALSE, FALSE);
    };
    const auto end = [&d] {
        ps_end_utt(d.grammar);
        ps_end_utt(d.phones);
    };
    // The transcript, or empty when the phone loop explains the audio much
    // better than the grammar's words do.
    const auto transcript = [&d, &s](bool last) {
        const auto [words, score] = hypothesis(d.grammar);
        if (words.isEmpty()) {
            if (last)
                d.lastScore = std::nan("");
            return QString();
        }
        const int frames = std::max(1, ps_get_n_frames(d.grammar));
        const double perFrame = double(score - hypothesis(d.phones).second) / frames;
        if (last)
            d.lastScore = perFrame;
        return perFrame < s->tuning.chatterThreshold ? QString() : words;
    };

    begin();
    const qint64 rate = speechSampleRate;
    qint64 samples = 0;
    qint64 lastSpeech = -1;
    qint64 utteranceStart = 0;
    qint64 quietWaited = 0;
    QString shown;
    const auto finish = [&](bool ended) {
        end();
        // Ending an utterance moves the decoders' mean towards what it held:
        // heard again, the same words are read with a mean closer to this
        // input's.
        for (int again = 0; again < coldPasses && d.utterancesHeard < coldUtterances; ++again) {
            ps_start_utt(d.grammar);
            ps_start_utt(d.phones);
            process(utterance.data(), utterance.size());
            end();
        }
        const QString text = transcript(true);
        if (!text.isEmpty())
            ++d.utterancesHeard;
        if (text.isEmpty() && shown.isEmpty() && !ended)
            return false; // nothing said: listen on
        s->deliver(SpeechResult{text, true}, std::nullopt);
        return true;
    };
    while (!s->cancelled) {
        const std::vector<AudioBlock> blocks = s->request->take(100);
        if (s->cancelled)
            break;
        if (blocks.empty()) {
            if (s->request->audioEnded()) {
                end();
                const QString text = transcript(true);
                if (text.isEmpty() && shown.isEmpty())
                    s->deliver(std::nullopt, QStringLiteral("No speech was heard."));
                else
                    s->deliver(SpeechResult{text, true}, std::nullopt);
                return;
            }
            quietWaited += 100;
            if (quietWaited >= qint64(s->tuning.noAudioTimeout * 1000)) {
                end();
                s->deliver(std::nullopt, QStringLiteral("The microphone stopped."));
                return;
            }
            continue;
        }
        quietWaited = 0;
        // Block by block, whether they came one at a time or queued up
        // while the decoder was busy: what is heard and where the utterance
        // ends do not depend on how the blocks were handed over.
        for (const AudioBlock& block : blocks) {
            if (block.samples.empty())
                continue;
            const auto n = size_t(block.samples.size());
            process(block.samples.data(), n);
            utterance.insert(utterance.end(), block.samples.begin(), block.samples.end());
            samples += qint64(n);
            const bool inSpeech = ps_get_in_speech(d.grammar);
            if (inSpeech) {
                if (lastSpeech < 0)
                    utteranceStart = samples;
                lastSpeech = samples;
            }
            const QString text = transcript(false);
            if (!text.isEmpty() && text != shown) {
                shown = text;
                s->deliver(SpeechResult{text, false}, std::nullopt);
            }
            if (lastSpeech < 0) {
                // Before any speech only the last moments are worth keeping.
                if (utterance.size() > size_t(keptBeforeSpeech))
                    utterance.erase(utterance.begin(),
                                    utterance.end() - qsizetype(keptBeforeSpeech));
                continue;
            }
            const double silence = double(samples - lastSpeech) / rate + postSpeechFrames / 100.0;
            const double needed = speechgrammar::asksForNewRow(shown) ? s->tuning.newRowSilence
                                                                      : s->tuning.endSilence;
            const bool tooLong =
                double(samples - utteranceStart) / rate > s->tuning.longestUtterance;
            if ((!inSpeech && silence >= needed) || tooLong) {
                if (finish(tooLong))
                    return;
                // Sound without words: start over, as if nothing had been heard.
                begin();
                lastSpeech = -1;
            }
        }
    }
    end();
}

} // namespace

PocketSphinxRecognizer::PocketSphinxRecognizer(QString modelDir)
    : m_modelDir(std::move(modelDir)), m_decoders(std::make_shared<Decoders>()) {
    m_decoders->dir = m_modelDir;
}

PocketSphinxRecognizer::~PocketSphinxRecognizer() = default;

bool PocketSphinxRecognizer::modelInstalled(const QString& modelDir) {
    return QFileInfo(modelDir + QStringLiteral("/en-us/mdef")).isFile() &&
           QFileInfo(modelDir + QStringLiteral("/cmudict-en-us.dict")).isFile() &&
           QFileInfo(modelDir + QStringLiteral("/en-us-phone.lm.bin")).isFile();
}

bool PocketSphinxRecognizer::isAvailable() const {
    return modelInstalled(m_modelDir);
}

bool PocketSphinxRecognizer::warm() {
    QMutexLocker lock(&m_decoders->busy);
    return m_decoders->load();
}

bool PocketSphinxRecognizer::prepareGrammar(const QStringList& names, const QStringList& rowNames) {
    QMutexLocker lock(&m_decoders->busy);
    return m_decoders->load() && m_decoders->setGrammar(names, rowNames);
}

double PocketSphinxRecognizer::lastScorePerFrame() const {
    return m_decoders->lastScore.load();
}

std::shared_ptr<SpeechTask>
PocketSphinxRecognizer::recognitionTask(std::shared_ptr<SpeechRequest> request,
                                        ResultHandler handler) {
    auto state = std::make_shared<TaskState>();
    state->decoders = m_decoders;
    state->request = std::move(request);
    state->handler = std::move(handler);
    state->tuning = tuning;
    // The thread holds what it uses; a cancelled task ends on its own, and
    // the next one waits for it at the decoders.
    std::thread([state] { runTask(state); }).detach();
    return std::make_shared<PocketSphinxTask>(state);
}

} // namespace platform::xdg
