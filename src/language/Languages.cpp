#include "language/Languages.h"

#include "language/HereWordings.h"
#include "language/KeyNames.h"
#include "language/Translator.h"
#include "platform/Preferences.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <atomic>
#include <optional>

namespace {

std::atomic<LanguageOverride*> g_override{nullptr};

const QString english = QStringLiteral("en");
const QString french = QStringLiteral("fr");

// The run's own language, set by AppLanguage::decide() before any thread
// translates; read from any thread.
enum class RunLanguage { undecided, english, french };
std::atomic<RunLanguage> g_runLanguage{RunLanguage::undecided};

bool runIsFrench() {
    const RunLanguage run = g_runLanguage.load(std::memory_order_acquire);
    Q_ASSERT_X(run != RunLanguage::undecided, "L",
               "text translated before the run's language was decided");
    return run == RunLanguage::french;
}

} // namespace

QString L(const QString& written) {
    const bool here = hereWordings::inUse();
    const QString text = here ? hereWordings::of(written) : written;
    QString shown;
    if (LanguageOverride* forced = g_override.load(std::memory_order_acquire))
        shown = forced->code() == french ? forced->translator().translate(text) : text;
    else
        shown = runIsFrench() ? Translator::shared().translate(text) : text;
    return here ? shownKeys(shown) : shown;
}

QString filled(const QString& text, const QStringList& values) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'{' && i + 2 < text.size() && text[i + 1].isDigit() &&
            text[i + 2] == u'}') {
            const int n = text[i + 1].digitValue();
            if (n < values.size()) {
                out += values[n];
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString LN(const QString& name) {
    if (LanguageOverride* forced = g_override.load(std::memory_order_acquire))
        return forced->code() == french ? forced->translator().translateName(name) : name;
    return runIsFrench() ? Translator::shared().translateName(name) : name;
}

const std::vector<AppLanguage::Choice>& AppLanguage::choices() {
    static const std::vector<Choice> all{{english, QStringLiteral("English")},
                                         {french, QStringLiteral("Français")}};
    return all;
}

QString AppLanguage::setting() {
    static const platform::Preference<QString> language{settingKey, systemChoice};
    return language.value(platform::SettingsStore::standard());
}

QString AppLanguage::current() {
    if (LanguageOverride* forced = g_override.load(std::memory_order_acquire))
        return forced->code();
    return runIsFrench() ? french : english;
}

bool AppLanguage::isEnglish() {
    return current() == english;
}

bool AppLanguage::isFrench() {
    return current() == french;
}

bool AppLanguage::choose(const QString& code) {
    auto& store = platform::SettingsStore::standard();
    const std::optional<QVariant> before = store.object(settingKey);
    // The choice takes effect at the restart it leads to, so the program is
    // about to quit: waiting for the file here costs the user nothing.
    if (!store.set(settingKey, code) || !store.flush()) {
        // An unsaved choice would be lost at the restart it leads to; keep
        // the menu telling the truth about what the next start will use.
        if (before)
            store.set(settingKey, *before);
        else
            store.remove(settingKey);
        return false;
    }
    if (code == systemChoice)
        store.remove(systemLanguagesKey);
    else
        store.set(systemLanguagesKey, QVariantList{code});
    return true;
}

const QString AppLanguage::restartScript = QStringLiteral(
    "sleep 1; n=0; while kill -0 \"$1\" 2>/dev/null && [ \"$n\" -lt 50 ]; do sleep 0.2; "
    "n=$((n+1)); done; exec \"$0\"");

bool AppLanguage::restart() {
    LanguageSystem& system = LanguageSystem::shared();
    const QString program = system.programPath();
    if (program.isEmpty())
        return false;
    // The shell waits a second, and then (for at most ten more) until this
    // copy has ended: a new copy that found it still running would hand over
    // to it and leave, and the program would be gone. Then the shell becomes
    // the program. The path and the process id reach the shell as $0 and $1,
    // never inside the command text.
    const bool started = system.startDetached(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), restartScript, program,
                                    QString::number(QCoreApplication::applicationPid())});
    if (started)
        system.quit();
    return started;
}

QString AppLanguage::languageFor(const QString& setting, const QStringList& preferred) {
    if (setting == english || setting == french)
        return setting;
    for (const QString& language : preferred) {
        const QString lower = language.toLower();
        if (lower.startsWith(french))
            return french;
        if (lower.startsWith(english))
            return english;
    }
    return english;
}

QString AppLanguage::nextStartLanguage(const QString& code, const QStringList& preferred) {
    if (code != systemChoice)
        return code;
    return !preferred.isEmpty() && preferred.first().toLower().startsWith(french) ? french
                                                                                  : english;
}

AppLanguage::RestartQuestion AppLanguage::restartQuestion(const QString& language) {
    if (language == french)
        return {QStringLiteral("Redémarrer Quillomar en français ?"),
                QStringLiteral("Quillomar redémarre pour changer de langue. Vos rangées et vos "
                               "réglages restent les mêmes."),
                QStringLiteral("Redémarrer"), QStringLiteral("Plus tard")};
    return {QStringLiteral("Restart Quillomar in English?"),
            QStringLiteral("Quillomar restarts to change the language. Your rows and settings "
                           "stay the same."),
            QStringLiteral("Restart"), QStringLiteral("Later")};
}

QString AppLanguage::decide() {
    const QString code = languageFor(setting(), LanguageSystem::shared().preferredLanguages());
    setRunLanguage(code);
    return code;
}

void AppLanguage::setRunLanguage(const QString& code) {
    g_runLanguage.store(code == french ? RunLanguage::french : RunLanguage::english,
                        std::memory_order_release);
}

LanguageOverride::LanguageOverride(const QString& code)
    : LanguageOverride(code, code == french ? Translator::french() : QString()) {}

LanguageOverride::LanguageOverride(const QString& code, const QString& table)
    : m_code(code), m_translator(std::make_unique<Translator>(table)),
      m_previous(g_override.exchange(this, std::memory_order_acq_rel)) {}

LanguageOverride::~LanguageOverride() {
    g_override.store(m_previous, std::memory_order_release);
}
