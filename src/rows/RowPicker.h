#pragma once

#include "model/CustomTab.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDialog;
class QTreeView;

// The modal window that lists rows with their items beneath them, each with a
// tick box, and answers what is left ticked (and where it should go). It only
// reads the rows it is given.
class RowPicker : public QAbstractItemModel {
    Q_OBJECT
public:
    // How one row entry is shown: its name, its icon, and whether it may be
    // ticked at all (an entry that could not be used here is shown greyed).
    struct Label {
        QString name;
        QIcon icon;
        bool usable = true;
    };
    using Describe = std::function<Label(const QString& entry)>;

    struct Result {
        std::vector<CustomTab> rows;
        int destination = 0;
    };

    // Builds the picker, runs it modally and answers the picked rows, or
    // nothing when cancelled. Main thread only.
    static std::optional<Result> run(const QString& title, const QString& message,
                                     const std::vector<CustomTab>& rows, const Describe& describe,
                                     const std::optional<QStringList>& destinations,
                                     const QString& actionTitle);

    // Tests answer in place of the user: the script gets the built picker,
    // may tick and choose, and answers 1 (the action button) or 0 (Cancel).
    using Script = std::function<int(RowPicker&)>;
    static void setScript(Script script);

    // Any icon drawn into an 18 x 18 point image.
    static QIcon small(const QIcon& icon);

    // ---- What the window shows (also for tests) ----------------------------

    enum class State { off, on, mixed };
    State rowState(int r) const;
    // A click on a row's box or name, or an item's.
    void boxClicked(int r, std::optional<int> i);
    void setAll(bool ticked);
    int rowCount() const { return static_cast<int>(m_tabs.size()); }
    int itemCount(int r) const { return static_cast<int>(m_items[size_t(r)].size()); }
    QString itemName(int r, int i) const { return m_names[size_t(r)][size_t(i)]; }
    bool itemTicked(int r, int i) const { return m_ticked[size_t(r)][size_t(i)]; }
    bool itemUsable(int r, int i) const { return m_usable[size_t(r)][size_t(i)]; }
    QTreeView* outline() const { return m_outline; }
    QComboBox* popup() const { return m_popup; }
    QDialog* window() const { return m_window; }
    // The result for the current ticks and destination.
    Result result() const;

    // ---- The outline's model -----------------------------------------------

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    RowPicker() = default;
    std::optional<Result> show(const QString& title, const QString& message,
                               const std::vector<CustomTab>& rows, const Describe& describe,
                               const std::optional<QStringList>& destinations,
                               const QString& actionTitle);
    void fill(const std::vector<CustomTab>& rows, const Describe& describe);
    void buildWindow(const QString& title, const QString& message,
                     const std::optional<QStringList>& destinations, const QString& actionTitle);
    // Whether the row has any item that may be ticked.
    bool hasUsableItems(int r) const;
    void refresh(int r);

    std::vector<CustomTab> m_tabs;
    std::vector<QStringList> m_items;
    std::vector<QStringList> m_names;
    std::vector<std::vector<QIcon>> m_icons;
    std::vector<std::vector<bool>> m_ticked;
    std::vector<std::vector<bool>> m_usable;
    std::vector<bool> m_emptyRowTicked;
    QDialog* m_window = nullptr;
    QTreeView* m_outline = nullptr;
    QComboBox* m_popup = nullptr;
};
