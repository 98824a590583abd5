#pragma once

#include <QColor>
#include <functional>
#include <optional>

namespace platform {

struct Services;

// The program's one colour picker, shared by everything that lets the user
// choose any colour. It is linked to one user at a time: each change of colour
// goes to that user's `changed` while the picker is open, and `closed` runs
// once when the user closes it. A new link replaces the previous one (whose
// `closed` is not called), so one change never reaches two users.
class ColorPicker {
public:
    virtual ~ColorPicker() = default;

    using Changed = std::function<void(const QColor&)>;
    using Closed = std::function<void()>;
    // Shows the picker in front, starting from `initial` when there is one
    // (else from the colour it showed last); choosing it reports nothing.
    virtual void link(const std::optional<QColor>& initial, Changed changed, Closed closed) = 0;
    // Ends the link without closing the picker.
    virtual void unlink() = 0;
    virtual bool isOpen() const = 0;

    // The installed services' (see Services.h).
    static ColorPicker& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static ColorPicker& of(const Services& record);
    // Swaps the installed record's (tests); nullptr puts back the one the
    // record was installed with.
    static void setShared(ColorPicker* picker);
};

} // namespace platform
