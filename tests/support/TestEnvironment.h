#pragma once

#include "platform/SettingsStore.h"
#include "support/FakeDialogService.h"
#include "support/FakeScheduler.h"
#include "support/FakeThumbnails.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace test {

// What every test gets afresh: a temporary home folder (HOME and the XDG
// folders point into it), an empty settings store, the macOS places filling
// rooted at that home, virtual time, scripted dialogs and thumbnails that
// arrive only when the test answers them.
struct TestEnvironment {
    std::unique_ptr<QTemporaryDir> dir;
    QString home;
    std::unique_ptr<platform::SettingsStore> settings;
    std::unique_ptr<FakeScheduler> scheduler;
    std::unique_ptr<FakeDialogService> dialogs;
    std::unique_ptr<FakeThumbnails> thumbnails;
};

// The current test's environment.
TestEnvironment& env();

// Writes a file (and its folders) under the test's home; returns its path.
QString writeFile(const QString& relativePath, const QByteArray& contents);

} // namespace test
