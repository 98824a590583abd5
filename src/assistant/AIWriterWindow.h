#pragma once

#include "assistant/AssistantState.h"
#include "platform/Services.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// A small text workbench on the model: improve, elaborate, shorten,
// correct, re-tone or translate the text in one click, or give a free
// instruction; each result replaces the text, Original brings back the text
// it was opened with. One at a time.
class AIWriterWindow final : public QWidget {
public:
    // Loads a non-empty text into the open window and brings it forward, or
    // opens a new one with the text, on the model and pasteboard of the
    // caller's record.
    static void show(const platform::Services& services, const QString& text,
                     const std::optional<QRect>& near);
    static AIWriterWindow* current();

    // The longest text a request takes, in characters.
    static constexpr int maxLength = 6000;
    static constexpr int contentWidth = 680;
    static constexpr int contentHeight = 560;

    struct QuickAction {
        const char* title;
        const char* style;
    };
    static const std::vector<QuickAction>& quickActions();
    static const QStringList& languages();

    void load(const QString& text);
    // Starts a request: `work` turns the text into a new one.
    using Work = std::function<std::function<void()>(const QString&,
                                                     std::function<void(std::optional<QString>)>)>;
    void run(const QString& label, const Work& work);
    void quickClicked(QPushButton* sender);
    void instructionEntered();
    void translateChosen(int index);
    void originalClicked();
    void copyClicked();

    QPlainTextEdit* textView() const { return m_text; }
    QLabel* status() const { return m_status; }
    QLineEdit* instruction() const { return m_instruction; }
    QComboBox* translateMenu() const { return m_translate; }
    // The quick actions, "Do It" and the translate menu.
    const std::vector<QWidget*>& buttons() const { return m_buttons; }
    QPushButton* originalButton() const { return m_original; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* closeButton() const { return m_close; }
    const QString& original() const { return m_originalText; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    AIWriterWindow(const platform::Services& services, const QString& text,
                   const std::optional<QRect>& near);
    void layOut();
    void enableButtons(bool on);

    const platform::Services& m_services;
    QString m_originalText;
    std::optional<AssistantState::AITask> m_task;
    QLabel* m_heading;
    std::vector<QPushButton*> m_quick;
    QLineEdit* m_instruction;
    QPushButton* m_doIt;
    QComboBox* m_translate;
    QPlainTextEdit* m_text;
    QLabel* m_status;
    QPushButton* m_original;
    QPushButton* m_copy;
    QPushButton* m_close;
    std::vector<QWidget*> m_buttons;
    static QPointer<AIWriterWindow> s_current;
};
