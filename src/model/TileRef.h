#pragma once

// A tile's address: indices into the displayed rows and into a row's items;
// the column equal to the item count is the row's add tile. (-1, -1) is none.
struct TileRef {
    int row = -1;
    int col = -1;
    friend bool operator==(const TileRef&, const TileRef&) = default;
};
