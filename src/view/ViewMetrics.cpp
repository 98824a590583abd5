/*
 * Copies each size and switch from the panel's metrics into a plain value, which later setting
 * changes do not touch. The numbers are taken as they come; replacing unusable ones is left to
 * sanitized().
 */
#include "view/ViewMetrics.h"

#include "controller/PanelMetrics.h"

ViewMetrics ViewMetrics::of(const PanelMetrics& metrics) {
    const PanelMetrics& M = metrics;
    ViewMetrics m;
    m.tileWidth = M.tileWidth();
    m.tileHeight = M.tileHeight();
    m.iconSize = M.iconSize();
    m.scale = M.scale();
    m.rowHeight = M.rowHeight();
    m.rowLabelHeight = M.rowLabelHeight();
    m.rowTopPad = M.rowTopPad();
    m.rowBelowSpace = M.rowBelowSpace();
    m.tilesTopGap = M.tilesTopGap();
    m.tileIconTop = M.tileIconTop();
    m.tilePlateCenter = M.tilePlateCenter();
    m.tilePlateSize = M.tilePlateSize();
    m.tilePillTop = M.tilePillTop();
    m.pillHeight = M.pillHeight();
    m.pillFontSize = M.pillFontSize();
    m.usesRowCards = M.usesRowCards();
    m.wrapsRows = M.wrapsRows();
    return m;
}
