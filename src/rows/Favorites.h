#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace platform {
struct Places;
struct Services;
} // namespace platform

// Web browsers, the folders of their favourites bars, and the readers of the
// browsers' own files. The files come from outside: every reader is bounded
// in size and depth, walks without recursion and never writes them.
struct FavoritesReading {
    // Where and how a browser keeps its favourites.
    struct BrowserKind {
        enum Tag { chromium, firefox, safari, unsupported };
        Tag tag = unsupported;
        // Chromium: the data folders; Firefox: the folders holding profiles.
        QStringList folders;
        bool operator==(const BrowserKind&) const = default;
    };

    struct BrowserSource {
        QString name;
        QString bundleID;
        BrowserKind kind;
        bool canRead() const { return kind.tag != BrowserKind::unsupported; }
        bool operator==(const BrowserSource&) const = default;
    };

    // One folder of a favourites bar: never empty, web addresses only, each
    // address once.
    struct FavoritesFolder {
        QString browser; // the browser's name
        QString name;
        QStringList links;
        bool operator==(const FavoritesFolder&) const = default;
    };

    // A Bookmarks file larger than this is not read: real ones are a few
    // megabytes, and parsing costs many times the file's size in memory.
    static constexpr qint64 maxBookmarksBytes = 32 * 1024 * 1024;
    // Sub-folders deeper than this below a bar folder are not read.
    static constexpr int maxFolderDepth = 64;
    // The prefix of the private folder a database copy is read in.
    static inline const QString copyFolderPrefix = QStringLiteral("QuillomarFavorites-");

    // The browsers of the catalogue of `places` that are installed, then
    // every other application that opens web pages (not this program), each
    // once.
    static std::vector<BrowserSource> detectedBrowsers(const platform::Places& places);
    // The identifier of the default web browser, or nothing.
    static std::optional<QString> defaultBrowserID(const platform::Services& services);

    // The folders of a browser's favourites bar; nothing only when Safari's
    // file (the one `places` name) cannot be read.
    static std::optional<std::vector<FavoritesFolder>>
    favoritesFolders(const platform::Places& places, const BrowserSource& browser);
    static QStringList safariLinks(const QVariantMap& node);
    static QStringList chromeStyleLinks(const QJsonObject& node);
    // Reads a private, read-only copy of one Firefox-family database.
    static std::vector<FavoritesFolder> firefoxFolders(const QString& database,
                                                       const QString& browser);

    // The readers of one file's bytes (also what the fuzz targets feed).
    static std::optional<std::vector<FavoritesFolder>> safariFolders(const QByteArray& bytes,
                                                                     const QString& browser);
    static std::vector<FavoritesFolder> chromiumFolders(const QByteArray& bytes,
                                                        const QString& browser);
    // The profile folders of a Firefox-family data folder: its sub-folders
    // holding "places.sqlite" in name order, then the profiles that its
    // profiles.ini names elsewhere.
    static QStringList firefoxProfiles(const QString& folder);
};
