#pragma once

#include "platform/RunningApplication.h"
#include "platform/TextRules.h"

#include <QExplicitlySharedDataPointer>
#include <QIcon>
#include <QSharedData>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// An optional value fixed once made, kept apart and shared between copies:
// most tiles have none, and then it costs one pointer.
template <class T> class SharedOptional {
    struct Box : QSharedData {
        explicit Box(T v) : value(std::move(v)) {}
        const T value;
    };
    template <class U>
    static constexpr bool isValue = std::is_constructible_v<T, U&&> &&
                                    !std::is_same_v<std::remove_cvref_t<U>, SharedOptional> &&
                                    !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> &&
                                    !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>>;

public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) {}
    template <class U>
    requires isValue<U> SharedOptional(U&& value) : m_box(new Box(T(std::forward<U>(value)))) {}
    SharedOptional(const std::optional<T>& value) {
        if (value)
            m_box.reset(new Box(*value));
    }
    bool has_value() const { return m_box.data() != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return m_box->value; }
    const T* operator->() const { return &m_box->value; }
    void reset() { m_box.reset(); }
    operator std::optional<T>() const {
        return m_box ? std::optional<T>(m_box->value) : std::nullopt;
    }
    // Compared as std::optional compares.
    friend bool operator==(const SharedOptional& a, const SharedOptional& b) {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    }
    template <class U>
    requires isValue<const U&>
    friend bool operator==(const SharedOptional& a, const U& b) { return a && *a == b; }

private:
    QExplicitlySharedDataPointer<const Box> m_box;
};

// One tile of a displayed row; never stored. Built with designated
// initialisers, naming only what differs from the defaults:
//     SwitcherItem{.name = n, .icon = i, .filePath = f, .pinnedPath = path}
struct SwitcherItem {
    QString name{};
    QIcon icon{};
    SharedOptional<platform::RunningApplication> runningApp{}; // fixed once made
    // The local file the tile opens, empty when it opens none. Kept as the
    // path (mostly shared with pinnedPath); its URL is made when asked.
    QString filePath{}; // fixed once made
    std::optional<QUrl> url() const {
        return filePath.isEmpty() ? std::nullopt : std::optional(QUrl::fromLocalFile(filePath));
    }
    std::optional<QString> pinnedPath{};
    bool isThumbnail = false; // beside the other flags: no padding between
    bool isSeparator = false;
    bool isRunning = false;
    // Rarely set: a pointer each while absent.
    SharedOptional<QString> badge{};
    double iconScale = 1.0;
    SharedOptional<QIcon> cornerIcon{};
    SharedOptional<QString> ownerApp{};

    // The name as the search compares it (ignoring case and accents): made
    // once for the tile, again if its name changes. Matching across spaces
    // walks past them in the key, so no copy without them is kept; nor is a
    // folded copy of an ASCII name (the key reads it lowered).
    struct FoldedName {
        text::FoldedKey key; // of the name
        // The key cut into characters for the tolerant test, made at its first
        // use and kept, so a keystroke cuts no name again.
        const text::CharacterKey& characters() const {
            if (!cut)
                cut = new Cut(key.toString());
            return cut->key;
        }
        struct Cut : QSharedData {
            explicit Cut(QString text) : key(std::move(text)) {}
            const text::CharacterKey key;
        };
        mutable QExplicitlySharedDataPointer<const Cut> cut{}; // one pointer a tile
    };
    const FoldedName& foldedName() const {
        if (!folded || folded->key.source() != name)
            folded = FoldedName{text::FoldedKey(name)};
        return *folded;
    }
    mutable std::optional<FoldedName> folded{};
};

// The marker carried by the found row's Show All tile.
inline const QString showAllEntry = QStringLiteral("quillomar-show-all");

// One displayed row, rebuilt by every reload; never stored.
struct SwitcherRow {
    SwitcherRow(QString name, std::vector<SwitcherItem> items,
                std::optional<int> customIndex = std::nullopt, bool isFolder = false,
                bool isWebsites = false, std::optional<QString> color = std::nullopt,
                std::optional<QString> pairID = std::nullopt)
        : name(std::move(name)), items(std::move(items)), customIndex(customIndex),
          isFolder(isFolder), isWebsites(isWebsites), color(std::move(color)),
          pairID(std::move(pairID)) {}

    QString name; // fixed at construction
    std::vector<SwitcherItem> items;
    std::optional<int> customIndex; // fixed at construction
    bool isFolder = false;
    bool isWebsites = false;
    std::optional<QString> color;
    std::optional<QString> pairID;
    int line = 0;
    int half = 0;
    int parts = 1;
    bool isFrequent = false;
    bool isSmart = false;
    bool isFound = false;
    bool isRecent = false;
    bool isShrunk = false;
    int shrunkCount = 0;
    double top = 0;
    double height = 0;

    // Rows the program fills itself and keeps in place.
    bool isAutomatic() const { return isFrequent || isSmart || isFound; }
    // The row shows a stored row definition.
    bool isCustom() const { return customIndex.has_value(); }
    // The row ends with the tile that adds items.
    bool hasAddTile() const { return isCustom() && !isRecent && !isShrunk; }
};
