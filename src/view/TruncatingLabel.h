#pragma once

#include <QLabel>

// A one-line label that cuts a text too long for it with an ellipsis: at the
// start (the end of a typed text stays visible), in the middle or at the end.
class TruncatingLabel : public QLabel {
    Q_OBJECT
public:
    explicit TruncatingLabel(QWidget* parent = nullptr) : QLabel(parent) {}
    Qt::TextElideMode elideMode = Qt::ElideRight;

protected:
    void paintEvent(QPaintEvent* event) override;
};
