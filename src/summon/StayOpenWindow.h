#pragma once

#include "platform/Services.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class QListWidget;
class QPushButton;
class QWidget;

// The small window in which the user edits the applications the panel
// stays open for. Every change is stored at once; at most one is open.
class StayOpenWindow : public QObject {
public:
    // Brings the open window forward, else makes one from the list stored in
    // the caller's record, which the window keeps asking while it is open.
    static void show(const platform::Services& services);
    // The open one; nothing when none is open.
    static StayOpenWindow* current();

    QWidget* window() const { return m_window.get(); }
    QListWidget* table() const { return m_table; }
    QPushButton* removeButton() const { return m_removeButton; }
    QPushButton* addButton() const { return m_addButton; }
    const QStringList& list() const { return m_list; }

    // An entry's shown name and icon.
    std::pair<QString, QIcon> nameAndIcon(const QString& entry) const;
    // The add button's menu items, as the menu would offer them: (title, action).
    QStringList addMenuTitles() const;

    void addClicked();
    void addAppClicked();
    void addTrashClicked();
    void removeClicked();
    void doneClicked();

    ~StayOpenWindow() override;

private:
    explicit StayOpenWindow(const platform::Services& services);
    void build();
    void save();
    void fillTable();
    void selectionChanged();

    const platform::Services& m_services;
    std::unique_ptr<QWidget> m_window;
    QListWidget* m_table = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QStringList m_list;
};
