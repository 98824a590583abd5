#pragma once

#include "platform/Services.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QTableView;

// The found paths as a table: the item's icon and name, and its folder.
class FoundListModel final : public QAbstractTableModel {
public:
    // Icons come from `icons`, which outlives the model; folders under `home`
    // are shown from a tilde.
    FoundListModel(platform::Icons& icons, QString home, QStringList paths,
                   QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QStringList& paths() const { return m_paths; }
    // The item's icon, made once per path for the window's life.
    QIcon icon(const QString& path) const;
    // A name as one line: line breaks shown as ⏎.
    static QString oneLine(const QString& text);
    // The enclosing folder, the home folder shown as a tilde.
    QString whereOf(const QString& path) const;

private:
    platform::Icons& m_iconSource;
    QString m_home;
    QStringList m_paths;
    mutable QHash<QString, QIcon> m_icons;
};

// The window listing every found path of a search, one at a time.
class FoundListWindow final : public QWidget {
    Q_OBJECT
public:
    FoundListWindow(const platform::Services& services, const QString& title,
                    const QStringList& paths);
    ~FoundListWindow() override;

    // Shows a new list in place of any open one; its items open and show
    // through the caller's record.
    static FoundListWindow* show(const platform::Services& services, const QString& title,
                                 const QStringList& paths);
    // The one open list, if any.
    static FoundListWindow* current();

    // The rows an action applies to: the clicked row alone when it lies
    // outside the selection, else the selected rows, in row order.
    QList<QUrl> chosenURLs() const;
    // Open, Return and a double click.
    void openClicked();
    // Show in Finder.
    void revealClicked();

    QTableView* table() const { return m_table; }
    QLabel* countLine() const { return m_count; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* revealButton() const { return m_reveal; }
    // The row of the click behind the action under way; -1 for none.
    int clickedRow = -1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const platform::Services& m_services;
    FoundListModel* m_model;
    QTableView* m_table;
    QLabel* m_count;
    QPushButton* m_open;
    QPushButton* m_reveal;
};
