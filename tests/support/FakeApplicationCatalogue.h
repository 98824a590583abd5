#pragma once

#include "platform/ApplicationCatalogue.h"
#include "platform/Places.h"
#include "platform/linux/DesktopCatalogue.h"

#include <functional>
#include <memory>
#include <optional>

namespace test {

// The applications catalogue of a test: the one the test sets, else one read
// afresh at every question from the applications folders and default lists
// of the places in force, so that entries a test writes count at once.
class FakeApplicationCatalogue final : public platform::ApplicationCatalogue {
public:
    std::shared_ptr<const platform::Catalogue> current() override {
        if (m_set)
            return m_set;
        return std::make_shared<const platform::Catalogue>(platform::xdg::buildCatalogue(
            platform::xdg::CatalogueSources::of(platform::Places::current())));
    }
    // Told when the program asks for the applications to be read.
    void startReading() override {
        if (readingAsked)
            readingAsked();
    }
    std::function<void()> readingAsked;
    // Puts `catalogue` in force, as a finished build does; nothing goes back
    // to reading the folders.
    void set(std::optional<platform::Catalogue> catalogue) {
        m_set = catalogue ? std::make_shared<const platform::Catalogue>(std::move(*catalogue))
                          : nullptr;
        emit changed();
    }

private:
    std::shared_ptr<const platform::Catalogue> m_set;
};

} // namespace test
