#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A kind of file the typed words can name: its words (English and French, in
// the order they are tried) and the extensions it stands for.
struct KindRow {
    QStringList words;
    QStringList extensions;
};

// A mounted drive: the name it is shown with and its mount path.
struct Drive {
    QString name;
    QString path;
    bool operator==(const Drive&) const = default;
};

// A trailing place clause of a text: the lower-cased, trimmed text before the
// connector, the place it resolves to, and the clause itself from its
// connector's leading blank to the end.
struct PlaceClause {
    QString name;
    QString path;
    QString words;
    bool operator==(const PlaceClause&) const = default;
};
