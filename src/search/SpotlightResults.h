#pragma once

#include "searchtext/TypedCommand.h"

#include <QString>
#include <QStringList>

// The last file-search answer of a typed find command.
struct SpotlightResults {
    QString target;
    FindKind kind = FindKind::any;
    QStringList paths;
    bool failed = false;
};
