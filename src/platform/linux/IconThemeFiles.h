#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform::xdg {

// Where a theme icon's file is, found by the freedesktop icon theme rules on
// any thread: Qt's own theme loader serves the main thread only, and the
// icons of the rows are read on the workers. Each theme's index and the
// names in its folders are read once and kept for the process.
struct IconThemeSearch {
    QStringList themePaths;    // the folders holding themes, as QIcon::themeSearchPaths
    QStringList themes;        // in order of preference: the user's, the fallback
    QStringList pixmapFolders; // unthemed icons, looked in last
};

// One folder an index.theme lists: its place under the theme's folder and
// the sizes its icons serve, in pixels.
struct IconThemeFolder {
    enum class Kind { fixed, scalable, threshold };
    QString name; // relative, within the theme's folder
    Kind kind = Kind::threshold;
    int size = 0, minSize = 0, maxSize = 0, threshold = 2;

    // Whether its icons serve `pixels` as they are, and how far they are from it.
    bool matches(int pixels) const;
    int distance(int pixels) const;
};

struct IconThemeIndex {
    QStringList inherits;
    std::vector<IconThemeFolder> folders; // of scale 1, in the index's order
};

// An index.theme as written by anyone: folders that would leave the theme's
// folder are left out.
IconThemeIndex parseIconThemeIndex(const QByteArray& text);

// The file of icon `name` nearest `pixels` in the first theme (or one it
// inherits, then hicolor) that has it, else in the pixmap folders; empty when
// none has it.
QString findThemeIconFile(const IconThemeSearch& search, const QString& name, int pixels);

} // namespace platform::xdg
