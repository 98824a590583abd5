#pragma once

// The standard editing commands the panel's edit keys send to the view that
// has the keyboard focus.
enum class EditCommand { undo, redo, cut, copy, paste, selectAll };

// A view that carries out editing commands itself. The panel's edit keys go to
// the focused widget and then to its parents until one of them answers true.
class EditResponder {
public:
    virtual ~EditResponder() = default;
    virtual bool performEdit(EditCommand command) = 0;
};
