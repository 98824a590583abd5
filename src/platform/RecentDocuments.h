#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct Services;

// One document of a list of recently used documents. Dates are seconds since
// 1970; none where the list does not tell.
struct RecentDocument {
    QString path;
    std::optional<double> date{};
};

// The documents one application used lately, newest first, and the
// application (its bundle path here: a desktop entry's path) when installed.
struct RecentList {
    std::optional<QString> app{};
    std::vector<RecentDocument> documents{};
};

// A kind of document an application declares: its role ("Editor",
// "Viewer", "None" …), whether it claims to own the kind, and the file
// extensions it gives (lower-case, without the dot).
struct DocumentType {
    QString role = QStringLiteral("Editor");
    bool owner = false;
    QStringList extensions{};
};

// What the desktop records of recently used documents, and what it knows of
// the applications that open them. Every call blocks and may be made on any
// thread, one at a time per caller; tests install their own.
class RecentDocuments {
public:
    virtual ~RecentDocuments() = default;

    // Documents the desktop's search saw used within the last 60 days (no
    // folders, no applications), with their dates; empty where no such
    // record exists.
    virtual std::vector<RecentDocument> usedRecently() = 0;
    // The applications' own lists of recent documents.
    virtual std::vector<RecentList> applicationLists() = 0;
    // Lists kept by office suites beside the desktop's, with dates.
    virtual std::vector<RecentList> officeLists() = 0;
    // When the desktop's search last saw the document used; none where it
    // keeps no such date.
    virtual std::optional<double> lastUsed(const QString& path) = 0;
    // The application that opens the file by default; none when no one does.
    virtual std::optional<QString> defaultApplication(const QString& path) = 0;
    // The kinds of document the application at `app` declares.
    virtual std::vector<DocumentType> documentTypes(const QString& app) = 0;
    // Whether the folder is a package (a document that is a folder).
    virtual bool isPackage(const QString& folder) = 0;
    // Files whose names begin with `word` followed by a dot, any case, found
    // by the desktop's file-name search; nothing when it has none or it fails.
    virtual std::optional<QStringList> filesNamed(const QString& word) = 0;
    // The files the process `pid` holds open, when it is this user's;
    // empty when they cannot be read.
    virtual QStringList openFiles(qint64 pid) = 0;
    // The menu categories of the application at `app` ("WebBrowser" …).
    virtual QStringList categories(const QString& app) = 0;
    // `changed` is called on the main thread when the desktop's record of
    // recent documents changed. Main thread; one watcher, replaced by the next.
    virtual void watchChanges(std::function<void()> changed) { (void)changed; }

    // The installed services' source (see Services.h).
    static RecentDocuments& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static RecentDocuments& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(RecentDocuments* source);
};

// A source that knows nothing: no lists, no applications.
class NoRecentDocuments final : public RecentDocuments {
public:
    std::vector<RecentDocument> usedRecently() override { return {}; }
    std::vector<RecentList> applicationLists() override { return {}; }
    std::vector<RecentList> officeLists() override { return {}; }
    std::optional<double> lastUsed(const QString&) override { return std::nullopt; }
    std::optional<QString> defaultApplication(const QString&) override { return std::nullopt; }
    std::vector<DocumentType> documentTypes(const QString&) override { return {}; }
    bool isPackage(const QString&) override { return false; }
    std::optional<QStringList> filesNamed(const QString&) override { return std::nullopt; }
    QStringList openFiles(qint64) override { return {}; }
    QStringList categories(const QString&) override { return {}; }
};

} // namespace platform
