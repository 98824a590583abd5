#pragma once

#include "model/CustomTab.h"

#include <QSet>
#include <QString>
#include <QTemporaryDir>

namespace bench {

// 1,000 row entries of every kind a row holds, in a temporary home made once
// per benchmark program: files of many types, folders, applications (a
// quarter of them running), web addresses, shortcut files, launch groups,
// separators, missing items, drives and the Trash. Making it points HOME and
// the XDG folders into it and puts the Linux places in force.
struct MixedTree {
    QTemporaryDir dir;
    CustomTab tab; // every entry, in one row
    QSet<QString> running;
};

MixedTree& mixedTree();

} // namespace bench
