#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;

namespace platform::xdg {

// Choosing what to add as a user knows it: the installed applications by
// name and icon, narrowed as the user types, several chosen at once, with a
// way on to the file chooser for files and folders. What is chosen is the
// applications' desktop entries.
class ApplicationChooser final : public QDialog {
    Q_OBJECT
public:
    using Translate = std::function<QString(const QString& english)>;
    // `entries`: the desktop entries to offer; `prompt`: the confirming button.
    ApplicationChooser(const QStringList& entries, const QString& title, const QString& prompt,
                       bool multiple, const Translate& translate);

    // The chosen entries in the list's order once accepted; empty after
    // "Files and Folders…", which asks for the file chooser instead.
    QStringList chosen() const;
    bool wantsFiles() const { return m_wantsFiles; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filter(const QString& text);

    QLineEdit* m_filter;
    QListWidget* m_list;
    bool m_wantsFiles = false;
};

} // namespace platform::xdg
