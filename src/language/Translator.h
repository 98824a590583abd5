#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// Turns the program's finished English interface texts into French with the
// built-in translation table: exact rows by one hash look-up, everything else
// by the templates, whose placeholders capture the numbers and names that the
// caller has already put into the English text. One instance per process;
// every public operation may be called from any thread.
class Translator {
public:
    // One row of the table whose English side holds placeholders.
    struct Template {
        QString english;
        // The literal text before, between and after the placeholders; always
        // one more than there are placeholders.
        QStringList pieces;
        // The number of each placeholder, in the order they appear.
        std::vector<int> order;
        QString french;
        // Letters in all pieces together; more letters win when several fit.
        int fixedLength = 0;
    };

    // The tables of the built-in table in a French run; empty tables (every
    // text unchanged) otherwise, so an English run never parses the table.
    Translator();
    // The tables of `table`, in the built-in table's format.
    explicit Translator(const QString& table);

    Translator(const Translator&) = delete;
    Translator& operator=(const Translator&) = delete;

    // The one translator of the run, made on first use.
    static Translator& shared();
    // The built-in table: rows of English, one tab, French.
    static const QString& french();

    // The French of an interface text; the text itself when nothing fits.
    QString translate(const QString& text);
    // A user-given name: translated only when it is one of the program's own
    // names, or a default name followed by a blank and a number.
    QString translateName(const QString& name);

    // The template made of one table row, or nothing when the English side has
    // no placeholder or no letter outside them (such a row is an exact pair).
    static std::optional<Template> makeTemplate(const QString& english, const QString& french);
    // Turns every backslash-n into a line break; nothing else is escaped.
    static QString unescape(const QString& text);
    // The French of `text` when the template fits it whole.
    std::optional<QString> fill(const Template& tpl, const QString& text) const;
    // The captures that make `text` out of `pieces` and placeholders between
    // them, each capture but the last as short as the rest allows.
    static std::optional<QStringList> match(const QString& text, const QStringList& pieces);
    // The French side with its placeholders replaced from `values`.
    QString render(const QString& french, const std::array<QString, 10>& values) const;

    const QHash<QString, QString>& exactRows() const { return m_exact; }
    const std::vector<Template>& templates() const { return m_templates; }
    qsizetype cacheSize() const;

    // The cache is emptied when a new result would make it larger than this.
    static constexpr qsizetype cacheLimit = 5000;

private:
    QString lookUp(const QString& text) const;
    QString translatedCapture(const QString& capture) const;

    QHash<QString, QString> m_exact;
    std::vector<Template> m_templates;
    QHash<QString, QString> m_cache;
    mutable QMutex m_lock;
};
