// Installing into the home folder from a fake image's tree, the stray
// installers, and the watcher that reopens the program after an update.
#include "install/SelfInstall.h"

#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The text "(missing)" stands for a file that cannot be opened, so a failed comparison shows the
// reason at once. The watcher tests also use it to tell a log that was never written from one with
// lines in it.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Makes the parent folders first, so tests can name deep paths directly. WriteOnly truncates, so a
// second call on the same path replaces the content. A failed ASSERT_TRUE returns from this helper
// only, and the calling test goes on.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The members are initialised in the order they are declared, and each builds on earlier ones:
// home before image and target, image before source. Moving one above the member it uses would
// read an unset string.
struct Install : ::testing::Test {
    QString home = test::env().home;
    QString image = home + QStringLiteral("/mnt/image");
    selfinstall::Target target = selfinstall::Target::inHome(home);
    selfinstall::Source source{image + QStringLiteral("/usr/bin/quillomar"), image};
    void SetUp() override {
        write(source.executable, "new program");
        write(image + QStringLiteral("/usr/lib/libextra.so"), "new library");
        // The link's text is relative, so it resolves from the folder the link is in. It still
        // points inside the tree after the whole tree is copied elsewhere.
        QFile::link(QStringLiteral("usr/bin/quillomar"), image + QStringLiteral("/AppRun"));
    }
    // Looks in the bin folder and in the folder that holds lib, not below them, for names ending
    // in .new or .old. An install, successful or failed, must leave none behind. The names come
    // back without their folder, for the failure message.
    QStringList leftovers() const {
        QStringList found;
        for (const QString& dir : {target.bin, QFileInfo(target.lib).absolutePath()})
            for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                if (name.endsWith(QLatin1String(".new")) || name.endsWith(QLatin1String(".old")))
                    found << name;
        return found;
    }
};

// An older program and a stale library file are put in place first, so the install has to replace
// the old tree and not merge into it: a merge would pass the content checks but keep the stale
// file.
TEST_F(Install, putsTheProgramItsTreeAndItsDesktopFilesUnderTheHome) {
    write(target.executable(), "old program");
    write(target.lib + QStringLiteral("/stale"), "old");
    // The returned optional is empty on success and holds a value on failure. ASSERT stops here,
    // since the checks below mean nothing without an installed copy.
    ASSERT_EQ(selfinstall::install(source, target), std::nullopt);
    EXPECT_EQ(readAll(target.executable()), "new program");
    EXPECT_TRUE(QFileInfo(target.executable()).isExecutable());
    EXPECT_EQ(readAll(target.lib + QStringLiteral("/usr/lib/libextra.so")), "new library");
    // The copy must keep AppRun as a link. Following it would leave a second full copy of the
    // executable in the tree.
    EXPECT_TRUE(QFileInfo(target.lib + QStringLiteral("/AppRun")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(target.lib + QStringLiteral("/stale")));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();

    const QString entry =
        target.data + QStringLiteral("/applications/com.corvanelabs.quillomar.desktop");
    // The newlines on both sides pin the whole line: nothing may stand before Exec or after %F,
    // the field code that hands a list of files to the program.
    EXPECT_TRUE(readAll(entry).contains("\nExec=" + target.executable().toUtf8() + " %F\n"));
    EXPECT_TRUE(
        QFileInfo::exists(target.data + QStringLiteral("/mime/packages/quillomar-rows.xml")));
    EXPECT_TRUE(QFileInfo::exists(target.data +
                                  QStringLiteral("/icons/hicolor/scalable/apps/quillomar.svg")));
    const QString validate =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The validator is optional. Where it is not installed, this check is left out and the rest of
    // the test still counts.
    if (!validate.isEmpty()) {
        QProcess check;
        check.start(validate, {entry});
        ASSERT_TRUE(check.waitForFinished(20000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().constData();
    }
}

// The modules a build keeps beside its program, and those an image keeps under
// its lib/quillomar, end up where the installed executable looks for them.
TEST_F(Install, carriesTheProgramsModulesWhereTheInstalledCopyFindsThem) {
    const QString build = home + QStringLiteral("/build");
    const struct {
        const char* what;
        selfinstall::Source source;
        QString modules;
    } cases[] = {
        {"a build, no tree",
         {build + QStringLiteral("/quillomar"), {}},
         build + QStringLiteral("/quillomar-modules")},
        {"an image", source, image + QStringLiteral("/usr/lib/quillomar/modules")},
    };
    // Both cases install over the same target, and each module file holds its case's own name as
    // content. Reading "an image" back in the second round shows that the module of the first
    // round was replaced.
    for (const auto& c : cases) {
        write(c.source.executable, "new program");
        write(c.modules + QStringLiteral("/quillomar-speech.so"), c.what);
        ASSERT_EQ(selfinstall::install(c.source, target), std::nullopt) << c.what;
        // The path goes up from the folder of the installed executable, as a lookup relative to
        // the program would, and so ties the places of bin and lib to each other.
        const QString installed = QFileInfo(target.executable()).absolutePath() +
                                  QStringLiteral("/../lib/quillomar/modules/quillomar-speech.so");
        EXPECT_EQ(readAll(installed), c.what);
        EXPECT_TRUE(leftovers().isEmpty()) << c.what;
    }
}

// The desktop reads a rows file's type from the database the install updated.
TEST_F(Install, theDesktopKnowsTheTypesOfOurFilesAfterwards) {
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // The test needs both tools: one updates the type database, the other reads it. Without
    // either, the result would say nothing about the install, so the test is skipped and not
    // failed.
    if (gio.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        GTEST_SKIP() << "gio or update-mime-database is not installed (libglib2.0-bin, "
                        "shared-mime-info)";
    ASSERT_EQ(selfinstall::install(source, target), std::nullopt);
    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"Rows.quillomar", "application/x-quillomar-rows"},
                 {"Look.quillomarpreset", "application/x-quillomar-preset"}};
    for (const auto& c : cases) {
        const QString file = home + QStringLiteral("/") + QString::fromLatin1(c.name);
        // Both files get the same content, so only the name's ending can tell the two types apart.
        write(file, "<plist/>");
        QProcess info;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The lookup is pointed at the data folder just installed into, with /usr/share for the
        // system's base types. The types expected below therefore do not depend on the data
        // folders of the user running the tests.
        env.insert(QStringLiteral("XDG_DATA_HOME"), target.data);
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
        // The local files only: no daemon of the session is asked.
        env.insert(QStringLiteral("GIO_USE_VFS"), QStringLiteral("local"));
        info.setProcessEnvironment(env);
        info.start(gio, {QStringLiteral("info"), QStringLiteral("-a"),
                         QStringLiteral("standard::content-type"), file});
        ASSERT_TRUE(info.waitForFinished(20000));
        EXPECT_TRUE(
            info.readAllStandardOutput().contains(QByteArray("standard::content-type: ") + c.type))
            << c.name << ' ' << info.readAllStandardError().constData();
    }
}

// Both sources name an executable that does not exist, once with a readable tree and once with
// none. In the first case the library could be copied although the program cannot, so the old
// library must survive along with the old program.
TEST_F(Install, aFailedCopyKeepsTheInstalledProgramWhole) {
    write(target.executable(), "old program");
    write(target.lib + QStringLiteral("/usr/lib/libextra.so"), "old library");
    const struct {
        const char* what;
        selfinstall::Source broken;
    } cases[] = {
        {"no executable", {image + QStringLiteral("/usr/bin/missing"), image}},
        {"no executable, no tree", {image + QStringLiteral("/usr/bin/missing"), {}}},
    };
    for (const auto& c : cases) {
        // An optional that holds a value converts to true, so this expects the install to report
        // an error.
        EXPECT_TRUE(selfinstall::install(c.broken, target)) << c.what;
        EXPECT_EQ(readAll(target.executable()), "old program") << c.what;
        EXPECT_EQ(readAll(target.lib + QStringLiteral("/usr/lib/libextra.so")), "old library")
            << c.what;
        EXPECT_TRUE(leftovers().isEmpty()) << c.what;
    }
}

// Two layers of escaping add up. Inside double quotes a backslash, a quote or a dollar sign gets a
// backslash before it, and then every backslash is doubled for the entry's string value. One
// backslash in a path thus becomes two, then four; a dollar sign ends up after two. A space or
// parentheses only call for the quotes, and a plain path stays bare.
TEST(ExecArgument, quotesAndEscapesAsDesktopEntriesRequire) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/a/.local/bin/quillomar", "/home/a/.local/bin/quillomar"},
        {"/home/a b/q", "\"/home/a b/q\""},
        {"/home/a$(x)/q", "\"/home/a\\\\$(x)/q\""},
        {"/home/\"q\"/q", "\"/home/\\\\\"q\\\\\"/q\""},
        {"/home/back\\slash/q", "\"/home/back\\\\\\\\slash/q\""},
    };
    for (const auto& [path, shown] : cases)
        EXPECT_EQ(selfinstall::execArgument(QString::fromUtf8(path)), QString::fromUtf8(shown))
            << path;
}

// Of the names below only two may be found: a match ignores case, must begin with the program's
// name and must end in .appimage. That rules out the .desktop file, the .part file and the other
// program. The running image and the one in the subfolder are left out too.
TEST(StrayInstallers, onlyTheProgramsImagesAndNeverTheRunningOne) {
    const QString folder = test::env().home + QStringLiteral("/Applications");
    const char* names[] = {"quillomar-2.1.AppImage",     "QUILLOMAR Installer.APPIMAGE",
                           "Quillomar-running.AppImage", "Other.AppImage",
                           "quillomar.desktop",          "quillomar-old.appimage.part"};
    for (const char* name : names)
        write(folder + u'/' + QString::fromLatin1(name), "x");
    write(folder + QStringLiteral("/sub/quillomar-3.AppImage"), "x");
    const QString running = folder + QStringLiteral("/Quillomar-running.AppImage");
    QStringList found = selfinstall::strayInstallers(folder, QStringLiteral("Quillomar"), running);
    // The order in which a folder is listed is not fixed, so the result is sorted before
    // comparing. Sorting is by character code, which puts the upper-case name first.
    found.sort();
    EXPECT_EQ(found, QStringList({folder + "/QUILLOMAR Installer.APPIMAGE",
                                  folder + "/quillomar-2.1.AppImage"}));
    EXPECT_TRUE(selfinstall::strayInstallers(folder + QStringLiteral("/none"),
                                             QStringLiteral("Quillomar"), {})
                    .isEmpty());
}

// The watcher, run with a `sleep` that returns at once and a `nohup` that
// records what it would start, in folders whose names a shell could misread.
struct Watcher : ::testing::Test {
    QTemporaryDir dir;
    QString tools, app, volume, exe, log;
    void SetUp() override {
        // The name holds an apostrophe, double quotes, spaces and a command substitution. A shell
        // that evaluated it would create a file called pwned in its working folder, and runWith
        // checks for that file.
        const QString base = dir.path() + QStringLiteral("/it's a \"test\" $(touch pwned)");
        tools = dir.path() + QStringLiteral("/tools");
        app = base + QStringLiteral("/app dir");
        volume = base + QStringLiteral("/vol `x`");
        exe = app + QStringLiteral("/quillomar");
        log = dir.path() + QStringLiteral("/started");
        QDir().mkpath(tools);
        QDir().mkpath(volume);
        write(exe, "old");
        const auto tool = [&](const char* name, const QByteArray& body) {
            write(tools + u'/' + QString::fromLatin1(name), "#!/bin/sh\n" + body);
            QFile::setPermissions(tools + u'/' + QString::fromLatin1(name),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        tool("sleep", "exit 0\n");
        // The watcher itself runs under nohup too: that one is let through.
        tool("nohup", "[ \"$1\" = /bin/sh ] && exec \"$@\"\n"
                      "printf '%s\\n' \"$*\" >> \"$STARTED_LOG\"\n");
    }
    // Runs the watcher with `passes`; `during` runs on each pass's sleep.
    // Only a start is sent to the background: waiting for its line is
    // waiting for something that comes; with no start nothing is pending.
    QStringList run(int passes, int starts, const QByteArray& onSleep = {}) {
        // With -c, the first argument after the script becomes $0. The script therefore sees app
        // as $0, volume as $1 and exe as $2, and the order here must match that.
        return runWith({QStringLiteral("-c"), selfinstall::watcherScript(passes), app, volume, exe},
                       starts, onSleep);
    }
    QStringList runWith(const QStringList& arguments, int starts, const QByteArray& onSleep = {}) {
        // Rewriting the existing sleep keeps its permissions, so it stays executable. The watcher
        // sleeps on each pass, which makes this the place to change the world between two passes.
        if (!onSleep.isEmpty()) {
            write(tools + QStringLiteral("/sleep"), "#!/bin/sh\n" + onSleep + "\nexit 0\n");
        }
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), tools + QStringLiteral(":/usr/bin:/bin"));
        env.insert(QStringLiteral("STARTED_LOG"), log);
        env.insert(QStringLiteral("WATCH_EXE"), exe);
        env.insert(QStringLiteral("WATCH_VOL"), volume);
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("/bin/sh"), arguments);
        EXPECT_TRUE(shell.waitForFinished(30000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().constData();
        EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/pwned")));
        const auto lines = [&] {
            const QString started = QString::fromUtf8(readAll(log));
            return started == QStringLiteral("(missing)")
                       ? QStringList()
                       : started.split(u'\n', Qt::SkipEmptyParts);
        };
        // The result is not checked here: after a timeout the caller's comparison fails and shows
        // the lines found. With starts at 0 the condition holds from the beginning, so there is
        // nothing to wait for.
        test::waitFor([&] { return lines().size() >= starts; }, 20000);
        return lines();
    }
};

TEST_F(Watcher, startsTheProgramOnceWhenItsExecutableIsReplaced) {
    // On the third pass a new file (a new inode) takes the executable's place.
    const QStringList started =
        run(10, 1,
            "n=$(cat \"$STARTED_LOG.n\" 2>/dev/null || echo 0); n=$((n+1)); "
            "echo $n > \"$STARTED_LOG.n\"; "
            "[ $n -eq 3 ] && { rm -f \"$WATCH_EXE\"; echo new > \"$WATCH_EXE\"; }");
    // The count of passes is kept in a file because each sleep is a new process. With ten passes
    // allowed, the replacement on the third comes well before they are spent. One line with the
    // exact path means one start, with the path unbroken.
    EXPECT_EQ(started, QStringList({exe}));
}

TEST_F(Watcher, startsTheOldProgramWhenTheVolumeIsGoneOrThePassesAreSpent) {
    QDir(volume).removeRecursively();
    EXPECT_EQ(run(10, 1), QStringList({exe}));
    QFile::remove(log);
    QDir().mkpath(volume);
    EXPECT_EQ(run(3, 1), QStringList({exe}));
}

// As the program starts it: in the background under nohup, the first shell
// ending at once, the paths still only parameters.
TEST_F(Watcher, runsDetachedAsTheProgramStartsIt) {
    QDir(volume).removeRecursively();
    // The first shell ends before the watcher does, so its exit says nothing about the start. The
    // wait for one line in runWith is what catches it.
    EXPECT_EQ(runWith(selfinstall::watcherArguments(app, volume, exe, 10), 1), QStringList({exe}));
}

TEST_F(Watcher, startsNothingWhileTheProgramAlreadyRuns) {
    // A copy of a real program at the executable's place, running.
    QFile::remove(exe);
    // QFile::copy does not overwrite, hence the removal above. It has to be a real binary: for a
    // script, the running process would be its interpreter and not the file at exe.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess running;
    running.start(exe, {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    // A missing volume makes the watcher start the program in the other tests. Here the same
    // condition must start nothing, so only the running process can be what holds it back.
    QDir(volume).removeRecursively();
    EXPECT_TRUE(run(3, 0).isEmpty());
    // Ends the 30-second sleep early and waits for it, so that no process still runs from the
    // temporary folder when the fixture removes it.
    running.kill();
    running.waitForFinished();
}

} // namespace
