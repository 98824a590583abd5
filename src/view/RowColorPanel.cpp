// Row colours: the one setter, and the colour picker linked to one row.
#include "model/RowColor.h"
#include "platform/ColorPicker.h"
#include "view/ViewPart.h"

#include <QObject>

std::optional<int> ViewPart::colorPanelRow() const {
    if (!colorPanelLink)
        return std::nullopt;
    return colorPanelLink->resolve(m_rows.shownRows(), m_needs.activeWorkspace());
}

void ViewPart::pickCustomColor(int row) {
    const std::vector<SwitcherRow>& rows = m_rows.shownRows();
    if (row < 0 || row >= int(rows.size()))
        return;
    colorPanelLink = RowIdentity::of(rows, row, m_needs.activeWorkspace());
    m_needs.endWorkspaceColorLink();
    // One link at a time: linking again replaces the previous one, so a
    // change is stored once.
    QPointer<QObject> alive(m_needs.owner());
    platform::ColorPicker::of(m_services)
        .link(
            RowColor::color(rows[size_t(row)].color),
            [this, alive](const QColor& color) {
                if (alive)
                    colorPickerChanged(color);
            },
            [this, alive] {
                if (alive)
                    colorPickerClosed();
            });
    m_panel.bringProgramForward();
}

void ViewPart::colorPickerChanged(const QColor& color) {
    const std::optional<int> row = colorPanelRow();
    if (!row) {
        // The linked row is gone (rebuilt away, another workspace): the link
        // ends rather than colouring whichever row now stands there.
        if (colorPanelLink) {
            colorPanelLink.reset();
            platform::ColorPicker::of(m_services).unlink();
            switcherViewNeedsDisplay();
        }
        return;
    }
    setRowColor(*row, RowColor::hex(color));
}

void ViewPart::setRowColor(int row, const std::optional<QString>& color) {
    std::vector<SwitcherRow>& rows = m_needs.shownRowsToChange();
    if (row < 0 || row >= int(rows.size()))
        return;
    const SwitcherRow& shown = rows[size_t(row)];
    if (shown.isFound)
        return;
    if (!shown.customIndex) {
        if (shown.isFrequent)
            m_needs.storeFrequentRowColor(color);
        else
            m_needs.storeRunningRowColor(color);
    } else {
        const int i = *shown.customIndex;
        std::vector<CustomTab>& tabs = m_rows.rowsToChange();
        if (i < 0 || i >= int(tabs.size()))
            return;
        tabs[size_t(i)].color = color;
        m_rows.storeRows();
    }
    // Saving rebuilds nothing, but the row is looked up again all the same.
    if (row < int(rows.size()))
        rows[size_t(row)].color = color;
    switcherViewNeedsDisplay();
}

void ViewPart::colorPickerClosed() {
    platform::ColorPicker::of(m_services).unlink();
    colorPanelLink.reset();
    if (m_panel.panelShowing()) {
        m_needs.raiseShowingPanel();
        switcherViewNeedsDisplay();
    }
}
