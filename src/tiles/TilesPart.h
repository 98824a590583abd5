#pragma once

class QuillomarController;

// The controller's part for tiles and launching: its stored properties and operations.
class TilesPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
