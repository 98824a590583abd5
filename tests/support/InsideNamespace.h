#pragma once

#include "platform/Process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace test {

// Runs `insideTest` (a disabled test of this program) again in a user and
// mount namespace of its own, where it may mount small file systems as the
// user, and expects it to pass. `variable` is set in the child so that the
// inside test knows where it runs. Skips where no such namespace can be made.
inline void runInsideNamespace(const char* variable, const QString& insideTest, int timeoutMs) {
    if (qEnvironmentVariableIsSet(variable))
        GTEST_SKIP() << "the child runs the check";
    const QString unshare = QStringLiteral("/usr/bin/unshare");
    if (!QFileInfo(unshare).isExecutable() ||
        !platform::runTool(unshare, {QStringLiteral("-Urm"), QStringLiteral("/bin/true")}, 10)
             .succeeded())
        GTEST_SKIP() << "no user and mount namespace here";
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(unshare, {QStringLiteral("-Urm"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=") + insideTest});
    ASSERT_TRUE(child.waitForFinished(timeoutMs));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace test
