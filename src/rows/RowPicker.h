#pragma once

#include "model/CustomTab.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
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
    // What one row entry is here, as the file system tells: the entry as it
    // would be stored, its name, whether it may be ticked at all (an entry
    // that could not be used here is shown greyed) and whether it is a folder. Found off
    // the main thread, since a drive may be slow or hung.
    struct Found {
        QString entry;
        QString name; // as shown
        bool usable = true;
        bool isFolder = false;
    };
    using Examine = std::function<Found(const QString& entry)>;
    // How one examined entry is shown: its name and icon, from what was found
    // and never from the file system. On the main thread, for the lines shown
    // only.
    struct Label {
        QString name;
        QIcon icon;
    };
    using Describe = std::function<Label(const Found& found)>;
    // A tree of more items than this is shown with its rows closed: opening
    // every one would lay out all of them at once.
    static constexpr int maxExpandedItems = 2000;

    struct Result {
        std::vector<CustomTab> rows;
        int destination = 0;
        // What was found of each examined entry of the picked rows, by the
        // entry as the row gave it, so adding them reads no drive again.
        QHash<QString, Found> examined;
    };

    // Builds the picker, runs it modally and answers the picked rows, or
    // nothing when cancelled. Main thread only.
    static std::optional<Result> run(const QString& title, const QString& message,
                                     const std::vector<CustomTab>& rows, const Examine& examine,
                                     const Describe& describe,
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
    // The item's name; its entry until it has been examined.
    QString itemName(int r, int i) const;
    bool itemTicked(int r, int i) const { return m_ticked[size_t(r)][size_t(i)]; }
    bool itemUsable(int r, int i) const { return m_usable[size_t(r)][size_t(i)]; }
    // Items are examined in the background; until then they cannot be ticked.
    bool examining() const { return m_examined < m_total; }
    // Runs the main loop until every item has been examined.
    void waitUntilExamined();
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

    ~RowPicker() override;

private:
    RowPicker() = default;
    std::optional<Result> show(const QString& title, const QString& message,
                               const std::vector<CustomTab>& rows, const Examine& examine,
                               const std::optional<QStringList>& destinations,
                               const QString& actionTitle);
    void fill(const std::vector<CustomTab>& rows);
    void startExamining(const Examine& examine);
    struct Examined {
        int r = 0;
        int i = 0;
        Found found;
    };
    void examined(std::vector<Examined> batch);
    // Names and icons of an examined item, made when first shown.
    void describeItem(int r, int i) const;
    void buildWindow(const QString& title, const QString& message,
                     const std::optional<QStringList>& destinations, const QString& actionTitle);
    // Whether the row has any item that may be ticked.
    bool hasUsableItems(int r) const;
    void refresh(int r);

    std::vector<CustomTab> m_tabs;
    std::vector<QStringList> m_items;
    std::vector<std::vector<std::optional<Found>>> m_found;
    mutable std::vector<QStringList> m_names;
    mutable std::vector<std::vector<QIcon>> m_icons;
    mutable std::vector<std::vector<bool>> m_described;
    mutable QHash<qint64, QIcon> m_drawn; // each distinct icon drawn small once
    std::vector<std::vector<bool>> m_ticked;
    std::vector<std::vector<bool>> m_usable;
    std::vector<int> m_examinedIn; // per row
    std::vector<bool> m_emptyRowTicked;
    Describe m_describe;
    int m_total = 0;
    int m_examined = 0;
    bool m_tickNew = true; // what an item examined from now on starts as
    // Held while the picker lives: examining that ends later finds it gone.
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
    QDialog* m_window = nullptr;
    QTreeView* m_outline = nullptr;
    QComboBox* m_popup = nullptr;
};
