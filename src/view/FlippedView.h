#pragma once

#include <QWidget>

// A plain container whose children are placed from the top left. Qt's
// widgets already are, so it only names the role.
class FlippedView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
