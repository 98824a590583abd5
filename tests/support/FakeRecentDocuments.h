/*
 * Answers each query straight from public containers that the test fills, with no computing in
 * between. Queries returning an optional give nullopt for a key that was not set, while those
 * returning a list give an empty one. Keys must match exactly, since paths and words are looked up
 * as they come.
 */
#pragma once

#include "platform/RecentDocuments.h"

#include <QHash>
#include <QMutex>
#include <QSet>

namespace test {

// Recent documents and applications as a test sets them; the gather may
// ask from another thread.
class FakeRecentDocuments final : public platform::RecentDocuments {
public:
    std::vector<platform::RecentDocument> spotlight;
    std::vector<platform::RecentList> lists;
    std::vector<platform::RecentList> office;
    QHash<QString, double> lastUsedDates;
    QHash<QString, QString> defaults; // path -> application
    QHash<QString, std::vector<platform::DocumentType>> types;
    QSet<QString> packages;
    // An entry with an empty list answers "no files"; a word without an entry answers nullopt.
    QHash<QString, QStringList> named; // word -> files
    QHash<qint64, QStringList> open;
    QHash<QString, QStringList> appCategories;
    // Gets every word passed to filesNamed(), repeats and words without an entry included.
    QStringList askedNames;

    std::vector<platform::RecentDocument> usedRecently() override { return spotlight; }
    std::vector<platform::RecentList> applicationLists() override { return lists; }
    std::vector<platform::RecentList> officeLists() override { return office; }
    std::optional<double> lastUsed(const QString& path) override {
        const auto it = lastUsedDates.constFind(path);
        return it == lastUsedDates.cend() ? std::nullopt : std::optional(*it);
    }
    std::optional<QString> defaultApplication(const QString& path) override {
        const auto it = defaults.constFind(path);
        return it == defaults.cend() ? std::nullopt : std::optional(*it);
    }
    std::vector<platform::DocumentType> documentTypes(const QString& app) override {
        return types.value(app);
    }
    bool isPackage(const QString& folder) override { return packages.contains(folder); }
    std::optional<QStringList> filesNamed(const QString& word) override {
        askedNames << word;
        const auto it = named.constFind(word);
        return it == named.cend() ? std::nullopt : std::optional(*it);
    }
    QStringList openFiles(qint64 pid) override { return open.value(pid); }
    QStringList categories(const QString& app) override { return appCategories.value(app); }
    // Empty until watchChanges() is called; the test calls it to report a change, and must not do
    // so before.
    std::function<void()> changed;
    // Holds one callback: a second call replaces the first.
    void watchChanges(std::function<void()> told) override { changed = std::move(told); }
};

} // namespace test
