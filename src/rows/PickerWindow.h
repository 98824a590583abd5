#pragma once

class QDialog;

// What the favourites picker and the row picker do alike with their windows.
namespace pickerwindow {

// Puts `window` in the middle of the main screen's free area.
void centre(QDialog& window);
// Brings `window` to the front and runs it modally; whether it was accepted.
bool runInFront(QDialog& window);

} // namespace pickerwindow
