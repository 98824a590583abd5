// The settings panels of the Linux filling, on a made-up desktop: the
// desktop named by XDG_CURRENT_DESKTOP, its program on PATH, and the panel
// entries in an applications folder.
#include "platform/Places.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The folders handed to desktopSettingsPanes as its applications folder and its PATH. program()
// and entry() write to the plain names bin and apps, so they match these members only while no
// suffix has been added; the table test below adds one and therefore writes its files itself.
struct Desktop {
    QString apps = test::env().home + QStringLiteral("/apps");
    QString bin = test::env().home + QStringLiteral("/bin");

    // Writes a stub script and then gives its owner the execute bit, which a file needs to count
    // as a program on PATH.
    void program(const char* name) {
        test::writeFile(QStringLiteral("bin/") + name, "#!/bin/sh\n");
        QFile::setPermissions(bin + u'/' + QLatin1String(name),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void entry(const char* name) {
        test::writeFile(QStringLiteral("apps/") + name, "[Desktop Entry]\nType=Application\n");
    }
    // A missing row and a row without a panel would both come back as an empty string. The
    // recorded failure keeps a misspelt title from passing as "no panel".
    QString idFor(const QList<platform::Places::SettingsPane>& panes, const char* title) {
        for (const auto& pane : panes)
            if (pane.title == QLatin1String(title))
                return pane.id;
        ADD_FAILURE() << "no row " << title;
        return {};
    }
};

struct Case {
    const char* what;
    const char* currentDesktop;
    std::vector<const char*> programs;
    std::vector<const char*> entries;
    // The program name the call should report, "" when the desktop is unknown or its program is
    // not on PATH.
    const char* program;
    const char* keyboard; // the Keyboard row's panel, "" for none
    const char* sound;
};

TEST(SettingsPanes, followTheDesktopItsProgramAndItsEntries) {
    // Each case varies the desktop's name, the programs and the entries. "ubuntu:GNOME" is a
    // colon-separated list, and GNOME in second place still counts. Under KDE a GNOME keyboard
    // entry gives no panel although systemsettings is found, so an entry has to belong to the
    // desktop in use.
    const Case cases[] = {
        {"GNOME with its keyboard panel",
         "ubuntu:GNOME",
         {"gnome-control-center"},
         {"gnome-keyboard-panel.desktop"},
         "gnome-control-center",
         "keyboard",
         ""},
        {"GNOME without its program", "GNOME", {}, {"gnome-keyboard-panel.desktop"}, "", "", ""},
        {"KDE with two modules",
         "KDE",
         {"systemsettings"},
         {"kcm_keyboard.desktop", "kcm_pulseaudio.desktop"},
         "systemsettings",
         "kcm_keyboard",
         "kcm_pulseaudio"},
        {"KDE named in lower case",
         "kde",
         {"systemsettings"},
         {"kcm_keyboard.desktop"},
         "systemsettings",
         "kcm_keyboard",
         ""},
        {"another desktop",
         "XFCE",
         {"gnome-control-center", "systemsettings"},
         {"gnome-keyboard-panel.desktop", "kcm_keyboard.desktop"},
         "",
         "",
         ""},
        {"no desktop", "", {"gnome-control-center"}, {"gnome-keyboard-panel.desktop"}, "", "", ""},
        {"GNOME's entries under KDE",
         "KDE",
         {"systemsettings"},
         {"gnome-keyboard-panel.desktop"},
         "systemsettings",
         "",
         ""},
    };
    // Numbers the folders, so the first case uses apps0 and bin0 and the second apps1 and bin1.
    // Files left by one case can't satisfy the next.
    int round = 0;
    for (const Case& c : cases) {
        Desktop d;
        d.apps += QString::number(round);
        d.bin += QString::number(round);
        // The increment comes last, after both folder members have taken the same number that the
        // suffix gets.
        const QString suffix = QString::number(round++);
        for (const char* p : c.programs) {
            test::writeFile(QStringLiteral("bin") + suffix + u'/' + p, "#!/bin/sh\n");
            QFile::setPermissions(d.bin + u'/' + QLatin1String(p),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        for (const char* e : c.entries)
            test::writeFile(QStringLiteral("apps") + suffix + u'/' + e, "[Desktop Entry]\n");
        // A value no case expects: where no program is found the call must still overwrite it with
        // an empty string.
        QString program = QStringLiteral("unset");
        // Both the folder list and the PATH begin with a folder that doesn't exist, so the search
        // has to pass over it and go on to the second.
        const auto panes = platform::Places::desktopSettingsPanes(
            QLatin1String(c.currentDesktop), {test::env().home + "/none", d.apps},
            QStringLiteral("/nonexistent:") + d.bin, &program);
        // The number of rows is the same for each desktop; only the ids in them differ.
        EXPECT_EQ(panes.size(), 30) << c.what;
        EXPECT_EQ(program, QLatin1String(c.program)) << c.what;
        EXPECT_EQ(d.idFor(panes, "Keyboard"), QLatin1String(c.keyboard)) << c.what;
        EXPECT_EQ(d.idFor(panes, "Sound"), QLatin1String(c.sound)) << c.what;
        // Rows the desktop has no panel for stay without one.
        EXPECT_EQ(d.idFor(panes, "Time Machine"), QString()) << c.what;
    }
}

TEST(SettingsPanes, anEntryOutsideTheApplicationsFoldersDoesNotCount) {
    Desktop d;
    d.program("gnome-control-center");
    test::writeFile(QStringLiteral("elsewhere/gnome-bluetooth-panel.desktop"), "[Desktop Entry]\n");
    QString program;
    const auto panes =
        platform::Places::desktopSettingsPanes(QStringLiteral("GNOME"), {d.apps}, d.bin, &program);
    // The program is found, so the empty Bluetooth id that follows can only come from the entry
    // lying in the wrong folder.
    EXPECT_EQ(program, QStringLiteral("gnome-control-center"));
    EXPECT_EQ(d.idFor(panes, "Bluetooth"), QString());
    d.entry("gnome-bluetooth-panel.desktop");
    // The same file name inside the applications folder now yields "bluetooth". The null pointer
    // shows that a caller may leave out the program's name.
    EXPECT_EQ(d.idFor(platform::Places::desktopSettingsPanes(QStringLiteral("GNOME"), {d.apps},
                                                             d.bin, nullptr),
                      "Bluetooth"),
              QStringLiteral("bluetooth"));
}

TEST(SettingsPanes, everyRowHasItsMacOSPane) {
    const auto panes = platform::Places::macOSSettingsPanes();
    // Stops the test on a wrong count, because front() and back() need a list that isn't empty.
    ASSERT_EQ(panes.size(), 30);
    EXPECT_EQ(panes.front().id, QStringLiteral("com.apple.BluetoothSettings"));
    EXPECT_EQ(panes.back().id, QStringLiteral("com.apple.Internet-Accounts-Settings.extension"));
    for (const auto& pane : panes)
        EXPECT_FALSE(pane.id.isEmpty()) << pane.title.toStdString();
}

} // namespace
