#pragma once

#include <QPushButton>

// A borderless button that shows the pointing hand over its whole area.
class LinkButton : public QPushButton {
    Q_OBJECT
public:
    explicit LinkButton(QWidget* parent = nullptr);
};
