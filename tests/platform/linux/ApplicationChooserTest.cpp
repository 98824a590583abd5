// The application chooser on Qt's offscreen platform, over made-up
// applications folders in the test's home.
#include "platform/linux/ApplicationChooser.h"

#include "platform/Places.h"
#include "platform/linux/SessionApplications.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using platform::xdg::ApplicationChooser;

namespace {

// Runs the chooser dialog over desktop entries written to a user folder and a system folder in the
// test's home. SetUp() writes the entries and keeps the paths of the three that should be offered;
// make() reads the installed entries and builds a dialog from them. The tests then work the dialog
// through its child widgets, found by object name, and compare chosen() with the kept paths. Where
// the dialog is run with exec(), the click or the cancel is queued beforehand.
struct Chooser : ::testing::Test {
    // Six files are written but three names should appear: NoDisplay and Hidden each take one
    // away, and the system's xcalc.desktop gives way to the user's. The search path is set first,
    // so that it holds when make() reads the entries.
    void SetUp() override {
        savedDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", (test::env().home + QStringLiteral("/system")).toUtf8());
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        calc = entry(QStringLiteral(".local/share/applications/xcalc.desktop"),
                     "Name=XCalc\nIcon=accessories-calculator\n");
        mail = entry(QStringLiteral("system/applications/otter.desktop"), "Name=Otter Mail\n");
        notes = entry(QStringLiteral("system/applications/tools/notes.desktop"),
                      "Name=Calcium Notes\nName[fr]=Notes Calcium\n");
        entry(QStringLiteral("system/applications/hidden.desktop"),
              "Name=Hidden\nNoDisplay=true\n");
        entry(QStringLiteral("system/applications/gone.desktop"), "Name=Gone\nHidden=true\n");
        // The user's own entry of an id hides the system's.
        entry(QStringLiteral("system/applications/xcalc.desktop"), "Name=Old XCalc\n");
    }
    void TearDown() override { qputenv("XDG_DATA_DIRS", savedDataDirs); }
    static QString entry(const QString& path, const QByteArray& keys) {
        return test::writeFile(path, "[Desktop Entry]\nType=Application\nExec=x\n" + keys);
    }
    // The last argument stands in for translation and returns the English text unchanged.
    std::unique_ptr<ApplicationChooser> make(bool multiple = true) {
        platform::xdg::SessionApplications installed;
        return std::make_unique<ApplicationChooser>(
            installed.installedEntries(), QStringLiteral("Add to “Apps”"), QStringLiteral("Add"),
            multiple, [](const QString& english) { return english; });
    }
    // Filtering hides rows rather than removing them, so hidden items must be skipped here;
    // count() alone would still include them.
    static QStringList shown(const ApplicationChooser& chooser) {
        QStringList names;
        const auto* list = chooser.findChild<QListWidget*>(QStringLiteral("applications"));
        for (int i = 0; i < list->count(); ++i)
            if (!list->item(i)->isHidden())
                names << list->item(i)->text();
        return names;
    }
    QByteArray savedDataDirs;
    QString calc, mail, notes;
};

TEST_F(Chooser, showsTheInstalledApplicationsByNameWithTheirIcons) {
    const auto chooser = make();
    EXPECT_EQ(shown(*chooser),
              (QStringList{QStringLiteral("Calcium Notes"), QStringLiteral("Otter Mail"),
                           QStringLiteral("XCalc")}));
    const auto* list = chooser->findChild<QListWidget*>(QStringLiteral("applications"));
    // Only XCalc's entry has an Icon key, so the other two must be given some icon as well.
    for (int i = 0; i < list->count(); ++i)
        EXPECT_FALSE(list->item(i)->icon().isNull()) << list->item(i)->text().toStdString();
}

TEST_F(Chooser, typingFiltersAndReturnAddsTheFirstLeft) {
    const auto chooser = make();
    auto* filter = chooser->findChild<QLineEdit*>(QStringLiteral("filter"));
    // Upper case on purpose: the match ignores case and may lie anywhere in the name, so both
    // "Calcium Notes" and "XCalc" stay.
    filter->setText(QStringLiteral("CALC"));
    EXPECT_EQ(shown(*chooser),
              (QStringList{QStringLiteral("Calcium Notes"), QStringLiteral("XCalc")}));
    // The test selects no row itself; chosen() answers with the first one still shown.
    EXPECT_EQ(chooser->chosen(), QStringList{notes});
    filter->setText(QStringLiteral("xcalc"));
    EXPECT_EQ(shown(*chooser), QStringList{QStringLiteral("XCalc")});
    EXPECT_EQ(chooser->chosen(), QStringList{calc});
    filter->setText(QStringLiteral("nothing like it"));
    EXPECT_TRUE(chooser->chosen().isEmpty());
    EXPECT_FALSE(chooser->findChild<QPushButton*>(QStringLiteral("add"))->isEnabled());
}

TEST_F(Chooser, severalChosenComeInTheListsOrder) {
    const auto chooser = make();
    auto* list = chooser->findChild<QListWidget*>(QStringLiteral("applications"));
    // Selects the first and the third row, leaving a gap between them.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(list->item(i)->text() != QStringLiteral("Otter Mail"));
    EXPECT_EQ(chooser->chosen(), (QStringList{notes, calc}));
    // exec() blocks in an event loop of its own, so the click has to be queued before it; the zero
    // timer fires once that loop runs.
    QTimer::singleShot(0, chooser.get(),
                       [&] { chooser->findChild<QPushButton*>(QStringLiteral("add"))->click(); });
    EXPECT_EQ(chooser->exec(), QDialog::Accepted);
    // The choice can still be read after the dialog has closed.
    EXPECT_EQ(chooser->chosen(), (QStringList{notes, calc}));
}

TEST_F(Chooser, cancelAddsNothingAndTheFilesButtonAsksForTheFileChooser) {
    {
        const auto chooser = make();
        // A row is selected first, so that the cancel happens with something to add.
        chooser->findChild<QListWidget*>(QStringLiteral("applications"))
            ->item(0)
            ->setSelected(true);
        QTimer::singleShot(0, chooser.get(), [&] { chooser->reject(); });
        EXPECT_EQ(chooser->exec(), QDialog::Rejected);
        EXPECT_FALSE(chooser->wantsFiles());
    }
    const auto chooser = make();
    QTimer::singleShot(0, chooser.get(),
                       [&] { chooser->findChild<QPushButton*>(QStringLiteral("files"))->click(); });
    // The files button also ends the dialog as Rejected; only wantsFiles() tells it from a plain
    // cancel.
    EXPECT_EQ(chooser->exec(), QDialog::Rejected);
    EXPECT_TRUE(chooser->wantsFiles());
}

} // namespace
