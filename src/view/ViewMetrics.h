#pragma once

// The panel's sizes that the rows view lays out with, read once per paint or
// event so that one pass never mixes two settings. All values are points
// (Qt's device-independent pixels).
struct ViewMetrics {
    double tileWidth = 112;  // pitch of the tiles in a row
    double tileHeight = 110; // icon and name pill together
    double iconSize = 64;
    double scale = 1.0;
    double rowHeight = 150;
    double rowLabelHeight = 24;
    double rowTopPad = 6;
    double rowBelowSpace = 16;
    double tilesTopGap = 0;
    double tileIconTop = 10;
    double tilePlateCenter = 42;
    double tilePlateSize = 78;
    double tilePillTop = 88;
    double pillHeight = 24;
    double pillFontSize = 12;
    bool usesRowCards = false;
    bool wrapsRows = false;

    // No size the view lays out is larger (points).
    static constexpr double maxSize = 1e7;

    // Replaces sizes that could not lay anything out (zero, negative, not a
    // number) with the defaults, so that no division or cast goes wrong.
    ViewMetrics sanitized() const;
};
