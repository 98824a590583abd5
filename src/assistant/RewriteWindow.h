#pragma once

#include "platform/Services.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The window that shows what the model produced: an answer, or a text
// rewritten, translated or composed. The text can be edited before it is
// copied; an answer also offers to search the web for the question. One at
// a time: showing a new result closes the one before.
class RewriteWindow final : public QDialog {
public:
    // `near`: the panel's frame when it showed; `closeQuillomar`: what closes
    // the panel, run only by "Search the Web". Copying and searching go to the
    // services of the caller's record.
    static void show(const platform::Services& services, const QString& original,
                     const QString& rewritten, const std::optional<QRect>& near,
                     const std::optional<QString>& webSearch, std::function<void()> closeQuillomar);
    // The open window, if any.
    static RewriteWindow* current();

    static constexpr int contentWidth = 520;
    static constexpr int contentHeight = 320;

    QPlainTextEdit* textView() const { return m_text; }
    QLabel* note() const { return m_note; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* closeButton() const { return m_close; }
    // Only for answers.
    QPushButton* searchButton() const { return m_search; }

    void copyClicked();
    void searchWebClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    RewriteWindow(const platform::Services& services, const QString& rewritten,
                  const std::optional<QRect>& near, std::optional<QString> webSearch,
                  std::function<void()> closeQuillomar);
    void layOut();
    void forget();

    const platform::Services& m_services;
    std::optional<QString> m_webSearch;
    std::function<void()> m_closeQuillomar;
    QLabel* m_note;
    QPlainTextEdit* m_text;
    QPushButton* m_copy;
    QPushButton* m_close;
    QPushButton* m_search = nullptr;
    static QPointer<RewriteWindow> s_current;
};
