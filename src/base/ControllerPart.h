#pragma once

class QuillomarController;

// The base of every part of the controller: it gives the part `ctl()`, the
// whole controller it is a base of, through which it reaches the other parts.
// `Part` is the deriving part itself, so that every part has a base of its
// own and `ctl()` is never ambiguous in the controller.
//
// The cast needs the controller's full declaration only where `ctl()` is
// called, so a part's header stays free of every other part.
template <class Part> class ControllerPart {
public:
    QuillomarController& ctl() { return static_cast<QuillomarController&>(*this); }
    const QuillomarController& ctl() const {
        return static_cast<const QuillomarController&>(*this);
    }

protected:
    ControllerPart() = default;
};
