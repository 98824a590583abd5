// Opens the program's four dialogs one after another for the end-to-end test
// and prints each answer: "open N" before dialog N, "painted N" once it is on
// screen, "text N: …" whenever its field changes, "answer N: …" after it.
#include "DriverProgram.h"
#include "app/dialogs/AppIcon.h"
#include "platform/DialogService.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace {
void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Tells the test when the open dialog has painted and what its field holds,
// so that the test waits on these rather than on time.
class DialogWatcher : public QObject {
public:
    void opening(int dialog) {
        m_dialog = dialog;
        m_painted = false;
        say(QStringLiteral("open %1").arg(dialog));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* modal = QApplication::activeModalWidget();
        if (!widget || !modal || widget->window() != modal)
            return false;
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Said once the whole window is painted and flushed.
            QTimer::singleShot(0, this,
                               [n = m_dialog] { say(QStringLiteral("painted %1").arg(n)); });
        }
        if (event->type() == QEvent::FocusIn) {
            if (auto* field = qobject_cast<QLineEdit*>(widget);
                field && !m_fields.contains(field)) {
                m_fields.append(field);
                connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
                    say(QStringLiteral("text %1: %2").arg(m_dialog).arg(text));
                });
            }
        }
        return false;
    }

private:
    int m_dialog = 0;
    bool m_painted = false;
    QList<QPointer<QLineEdit>> m_fields;
};
} // namespace

int main(int argc, char** argv) {
    DriverProgram program(argc, argv, ProgramServices::Settings::memoryOnly);
    QApplication& app = program.app;
    QApplication::setWindowIcon(appIcon());

    DialogWatcher watcher;
    app.installEventFilter(&watcher);
    QTimer::singleShot(0, [&app, &watcher] {
        platform::DialogService& dialogs = platform::DialogService::shared();

        watcher.opening(1);
        dialogs.simpleAlert(QStringLiteral("Couldn't save the settings file."),
                            QStringLiteral("The disk is full."));
        say(QStringLiteral("answer 1: closed"));

        watcher.opening(2);
        const auto name = dialogs.askForName(QStringLiteral("Rename Row"), QStringLiteral("Games"));
        say(QStringLiteral("answer 2: ") +
            (name ? QStringLiteral("name=") + *name : QStringLiteral("none")));

        watcher.opening(3);
        QString address;
        const int added = dialogs.runWithCursor({QStringLiteral("Add Website"),
                                                 QStringLiteral("Type the address of the site."),
                                                 {QStringLiteral("Add"), QStringLiteral("Cancel")}},
                                                address, QSizeF(300, 24));
        say(QStringLiteral("answer 3: %1 text=%2").arg(added).arg(address));

        watcher.opening(4);
        const int update =
            dialogs.runJugglerAlert(QStringLiteral("A new version is available"),
                                    QStringLiteral("Quillomar 2.0 is ready to download."),
                                    {QStringLiteral("Download"), QStringLiteral("Later")});
        say(QStringLiteral("answer 4: %1").arg(update));
        app.quit();
    });
    return app.exec();
}
