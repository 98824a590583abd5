#pragma once

#include "platform/ColorPicker.h"

#include <optional>
#include <utility>

namespace test {

// A colour picker the test works: it records how it was linked, and the test
// chooses colours and closes it as the user would.
class FakeColorPicker final : public platform::ColorPicker {
public:
    int links = 0;
    std::optional<QColor> shownInitial;
    bool open = false;

    void link(const std::optional<QColor>& initial, Changed changed, Closed closed) override {
        ++links;
        shownInitial = initial;
        m_changed = std::move(changed);
        m_closed = std::move(closed);
        open = true;
    }
    void unlink() override {
        m_changed = {};
        m_closed = {};
    }
    bool isOpen() const override { return open; }

    // The user drags to another colour.
    void choose(const QColor& color) {
        if (m_changed)
            m_changed(color);
    }
    // The user closes the picker.
    void close() {
        open = false;
        m_changed = {};
        if (Closed closed = std::exchange(m_closed, {}))
            closed();
    }

private:
    Changed m_changed;
    Closed m_closed;
};

} // namespace test
