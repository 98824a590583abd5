#pragma once

#include "platform/ColorPicker.h"

#include <QPointer>

class QColorDialog;

namespace xdg {

// The colour picker as one shared, non-native colour dialog without an alpha
// control or buttons, kept above the panel; every change of colour is live and
// closing the window ends the link.
class DialogColorPicker final : public platform::ColorPicker {
public:
    ~DialogColorPicker() override;
    void link(const std::optional<QColor>& initial, Changed changed, Closed closed) override;
    void unlink() override;
    bool isOpen() const override;

private:
    QColorDialog* dialog();

    QPointer<QColorDialog> m_dialog;
    Changed m_changed;
    Closed m_closed;
    bool m_quiet = false;
};

} // namespace xdg
