#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QuillomarController;

// The controller's part for row editing: its stored properties and operations.
class RowEditingPart {
public:
    // The extension of shared-rows files.
    static inline const QString sharedRowsExtension = QStringLiteral("quillomar");

    QuillomarController& ctl();
    const QuillomarController& ctl() const;

    // Adds the rows of shared-rows files; reports its own failures.
    void openSharedRows(const QList<QUrl>& files);
};
