#pragma once

#include "platform/LanguageSystem.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class Translator;

// Every text shown passes through L with its whole English wording, numbers
// and names already in it; user-given names pass through LN. Both return
// their argument unchanged in an English run and may be called from any
// thread.
QString L(const QString& english);
QString LN(const QString& name);
// `text` with each "{n}" (n a single digit) replaced by values[n] in one
// pass, so that a value holding "{1}" is never filled in again.
QString filled(const QString& text, const QStringList& values);

// The interface language: English or French, fixed for the whole run from the
// stored choice and the system's preferred languages.
class AppLanguage {
public:
    AppLanguage() = delete;

    struct Choice {
        QString code;
        QString name; // in its own language, never translated
    };

    static inline const QString settingKey = QStringLiteral("appLanguage");
    // The per-program language list of the system; stored only, for parity
    // with the settings of other machines.
    static inline const QString systemLanguagesKey = QStringLiteral("AppleLanguages");
    static inline const QString systemChoice = QStringLiteral("system");

    // ("en", "English"), ("fr", "Français").
    static const std::vector<Choice>& choices();
    // The stored choice, "system" when none is stored as text.
    static QString setting();
    // Decides the run's language from the stored choice and the system's
    // preferred languages; main calls it once the settings are open, before
    // anything is translated. Returns "en" or "fr".
    static QString decide();
    // Fixes the run's language without asking (test and benchmark mains).
    static void setRunLanguage(const QString& code);
    // "en" or "fr": the run's language. Asking before it is decided is a
    // fault (English in release builds).
    static QString current();
    static bool isEnglish();
    static bool isFrench();

    // Stores a choice code; it takes effect at the next start. False when the
    // choice could not be written: the stored choice is then left as it was.
    static bool choose(const QString& code);
    // The shell text that starts the new copy: $0 is the program, $1 the
    // process id of the copy it replaces.
    static const QString restartScript;
    // Starts a new copy of the program and quits. When the new copy cannot be
    // started it returns false and the program keeps running.
    static bool restart();

    // The language of a run: a stored "en" or "fr", else the first of the
    // preferred languages that is French or English, else English.
    static QString languageFor(const QString& setting, const QStringList& preferred);
    // The language the next start will use once `code` is chosen; for
    // "system" only the first preferred language counts.
    static QString nextStartLanguage(const QString& code, const QStringList& preferred);

    // The question offering to restart, written in the language switched to.
    using RestartQuestion = platform::RestartQuestion;
    static RestartQuestion restartQuestion(const QString& language);
};

// What the language choice needs of the system (platform/LanguageSystem.h).
using LanguageSystem = platform::LanguageSystem;

// Fixes the language that L, LN and AppLanguage::current() report while it
// lives, with a translator of its own (tests and benchmarks). Overrides nest;
// create and destroy them on one thread while no other thread translates.
class LanguageOverride {
public:
    explicit LanguageOverride(const QString& code);
    LanguageOverride(const QString& code, const QString& table);
    ~LanguageOverride();
    LanguageOverride(const LanguageOverride&) = delete;
    LanguageOverride& operator=(const LanguageOverride&) = delete;

    const QString& code() const { return m_code; }
    Translator& translator() { return *m_translator; }

private:
    QString m_code;
    std::unique_ptr<Translator> m_translator;
    LanguageOverride* m_previous = nullptr;
};
