#pragma once

#include "controller/ControllerPart.h"
#include "rows/Favorites.h"

#include <QList>
#include <QString>
#include <QUrl>

// The controller's part for row editing: its stored properties and operations.
class RowEditingPart : public ControllerPart<RowEditingPart>, public FavoritesReading {
public:
    // The extension of shared-rows files.
    static inline const QString sharedRowsExtension = QStringLiteral("quillomar");

    // Adds the rows of shared-rows files; reports its own failures.
    void openSharedRows(const QList<QUrl>& files);

    // Whether dragged displayed row `from` may be merged into row `into`, or
    // placed beside row `target`; row editing fills them in.
    bool canCombineRows(int from, int into) const {
        (void)from, (void)into;
        return false;
    }
    bool canPlaceRowBeside(int from, int target) const {
        (void)from, (void)target;
        return false;
    }
};
