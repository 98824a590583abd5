#pragma once

#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PillBarHost;
class QMenu;

// The strip of workspace pills above the rows: a click switches, a sideways
// drag reorders, the right click (or Super+click) opens the pill menu. All
// geometry is top-left based.
class WorkspacePillBar : public QWidget {
    Q_OBJECT
public:
    struct Pill {
        QString id;
        QString name; // as stored; shown through LN
        std::optional<QString> color;
        bool active = false;
        bool operator==(const Pill&) const = default;
    };

    static constexpr double height = 24;
    static constexpr double dragDistance = 5;

    // The shown text's width in points.
    using Measure = std::function<double(const QString& name)>;
    // One rectangle a name, in order, at this width with the pills placed by
    // `position` ("Left", "Center", "Right"; anything else is "Left").
    static std::vector<QRectF> layout(const QStringList& names, double width,
                                      const QString& position, const Measure& measure);
    // With the pill font.
    static std::vector<QRectF> layout(const QStringList& names, double width,
                                      const QString& position);
    static double requiredHeight(const QStringList& names, double width, const QString& position,
                                 const Measure& measure);
    static double requiredHeight(const QStringList& names, double width, const QString& position);
    // The name as one line: through LN, with line breaks and other controls
    // as spaces and a very long name cut.
    static QString shownName(const QString& name);
    // Menus read "&" as a shortcut's mark: every title of the menu and its
    // submenus shows it as itself. Run once on a finished menu.
    static void keepAmpersands(QMenu* menu);
    // 12-point semibold.
    static const QFont& pillFont();

    // The pill's colours as drawn, by its state.
    struct Look {
        QColor fill;
        QColor stroke;
        double lineWidth = 1;
        QColor text;
    };
    static Look lookOf(const Pill& pill, const QPalette& palette);

    // What waits for its menu to close is queued on `scheduler`; the pills'
    // position is read from `settings` at each layout.
    WorkspacePillBar(platform::Scheduler& scheduler, const platform::SettingsStore& settings,
                     QWidget* parent = nullptr);

    // The host is held weakly through its QObject.
    void setHost(QObject* owner, PillBarHost* host);
    void setPills(std::vector<Pill> pills);
    const std::vector<Pill>& pills() const { return m_pills; }

    std::vector<QRectF> layoutPills() const;
    std::optional<int> pillIndex(QPointF at) const;
    // The pill menu for the pill at `index` (none: between pills).
    std::unique_ptr<QMenu> makeMenu(std::optional<int> index);
    // How a menu is shown; tests replace it. The default runs it modally.
    using MenuRunner = std::function<void(QMenu&, QPoint global)>;
    void setMenuRunner(MenuRunner runner) { m_runMenu = std::move(runner); }

    // The drag's state, for drawing and tests.
    bool isDragging() const { return m_dragging; }
    std::optional<int> dropSlot() const { return m_dropSlot; }
    // The marker's rectangle while dragging, else empty.
    QRectF dropMarker() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PillBarHost* host() const;
    void showMenu(QPointF at);
    void endPress();
    QRectF markerIn(const std::vector<QRectF>& rects) const;

    platform::Scheduler& m_scheduler;
    const platform::SettingsStore& m_settings;
    QPointer<QObject> m_owner;
    PillBarHost* m_host = nullptr;
    std::vector<Pill> m_pills;
    std::vector<QRectF> m_pillRects;
    // The press names its pill by id: a list replaced under the press finds
    // the pill again, or nothing.
    std::optional<QString> m_pressedID;
    double m_pressX = 0;
    bool m_dragging = false;
    std::optional<int> m_dropSlot;
    // The line of a wrapped bar the drop lands on.
    int m_dropLine = 0;
    MenuRunner m_runMenu;
};
