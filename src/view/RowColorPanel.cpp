// Row colours: the one setter, and the colour picker linked to one row.
#include "controller/QuillomarController.h"
#include "model/RowColor.h"
#include "platform/ColorPicker.h"
#include "platform/SettingsStore.h"
#include "view/ViewPart.h"
#include "widgets/KeyablePanel.h"

std::optional<int> ViewPart::colorPanelRow() const {
    if (!colorPanelLink)
        return std::nullopt;
    const auto& c = ctl();
    return colorPanelLink->resolve(c.rows, c.activeWorkspaceID);
}

void ViewPart::pickCustomColor(int row) {
    auto& c = ctl();
    if (row < 0 || row >= int(c.rows.size()))
        return;
    colorPanelLink = RowIdentity::of(c.rows, row, c.activeWorkspaceID);
    c.colorPanelWorkspace.reset();
    // One link at a time: linking again replaces the previous one, so a
    // change is stored once.
    QPointer<QuillomarController> self(&c);
    platform::ColorPicker::shared().link(
        RowColor::color(c.rows[size_t(row)].color),
        [self](const QColor& color) {
            if (self)
                self->colorPickerChanged(color);
        },
        [self] {
            if (self)
                self->colorPickerClosed();
        });
    c.bringToFront();
}

void ViewPart::colorPickerChanged(const QColor& color) {
    const std::optional<int> row = colorPanelRow();
    if (!row) {
        // The linked row is gone (rebuilt away, another workspace): the link
        // ends rather than colouring whichever row now stands there.
        if (colorPanelLink) {
            colorPanelLink.reset();
            platform::ColorPicker::shared().unlink();
            switcherViewNeedsDisplay();
        }
        return;
    }
    setRowColor(*row, RowColor::hex(color));
}

void ViewPart::setRowColor(int row, const std::optional<QString>& color) {
    auto& c = ctl();
    if (row < 0 || row >= int(c.rows.size()))
        return;
    const SwitcherRow& shown = c.rows[size_t(row)];
    if (shown.isFound)
        return;
    if (!shown.customIndex) {
        platform::SettingsStore& store = platform::SettingsStore::standard();
        const QString& key =
            shown.isFrequent ? RecentPart::frequentColorKey : StartupPart::runningColorKey;
        if (color)
            store.set(key, *color);
        else
            store.remove(key);
    } else {
        const int i = *shown.customIndex;
        if (i < 0 || i >= int(c.customTabs.size()))
            return;
        c.customTabs[size_t(i)].color = color;
        c.saveTabs();
    }
    // Saving rebuilds nothing, but the row is looked up again all the same.
    if (row < int(c.rows.size()))
        c.rows[size_t(row)].color = color;
    switcherViewNeedsDisplay();
}

void ViewPart::colorPickerClosed() {
    auto& c = ctl();
    platform::ColorPicker::shared().unlink();
    colorPanelLink.reset();
    if (c.isPanelVisible() && c.panel) {
        c.panel->raise();
        c.panel->activateWindow();
        switcherViewNeedsDisplay();
    }
}
