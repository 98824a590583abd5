#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;

namespace platform {

struct Services;

// What describes a prompt: its message, informative text and buttons, left
// to right. Texts are English; the dialog translates them.
struct AlertSpec {
    QString message;
    QString informativeText;
    QStringList buttons;
    // Shown in the prompt's empty field, as it is (not translated).
    QString placeholder{};
    // The title of a check box under the field; empty: none.
    QString checkBox{};
    // The index of the button Return answers (the first unless said); where
    // going on risks the user's data, the cancelling one.
    int returnButton = 0;
};

// The program's shared modal dialogs. Every answer that names a button is
// 1000 plus the button's index. Tests install a scripted fake.
class DialogService {
public:
    static constexpr int firstButton = 1000;

    virtual ~DialogService() = default;

    // A standard alert with one "OK" button; returns when it is closed.
    virtual void simpleAlert(const QString& title, const QString& text) = 0;
    // The prompt with a text field; `fieldText` holds the initial text and
    // receives what the user typed.
    virtual int runWithCursor(const AlertSpec& alert, QString& fieldText,
                              QSizeF fieldSize = QSizeF(240, 24)) = 0;
    // The prompt with a field and, under it, the check box `alert.checkBox`
    // (300 × 56 points in all); `checked` holds its state in and out.
    virtual int runWithCheckBox(const AlertSpec& alert, QString& fieldText, bool& checked) {
        (void)checked;
        return runWithCursor(alert, fieldText, QSizeF(300, 24));
    }
    // A standard alert with the given buttons and no field. Return answers
    // `alert.returnButton`, Escape the last.
    virtual int runAlert(const AlertSpec& alert) = 0;
    // The same with the check box `alert.checkBox` under the texts;
    // `checked` holds its state in and out.
    virtual int runAlertWithCheckBox(const AlertSpec& alert, bool& checked) {
        (void)checked;
        return runAlert(alert);
    }
    // The picture alert.
    virtual int runJugglerAlert(const QString& title, const QString& text,
                                const QStringList& buttons) = 0;

    // Runs one of the program's own windows modally (the agreement's
    // question) and returns its result code (QDialog's: 1 accepted, 0 not).
    virtual int runWindow(QDialog& window);

    // One line of text with "OK" and "Cancel": the trimmed text when OK was
    // chosen and it is not empty, nothing otherwise.
    std::optional<QString> askForName(const QString& title, const QString& initial);

    // The installed services' dialogs (see Services.h): the program's own
    // windows, or a scripted fake in tests.
    static DialogService& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static DialogService& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(DialogService* service);
};

} // namespace platform
