#pragma once

#include <QString>

namespace platform {

// Hands the heap's free pages back to the system. The allocator keeps what a
// shown panel freed (rebuilt rows, painting buffers) for reuse otherwise, and
// a launcher spends most of its life hidden. The shared copies nothing else
// holds any more (below) go first.
void returnFreedMemory();

// Lets every thread but the main one share one heap arena; called before any
// thread starts. The allocator otherwise gives each busy thread its own, and
// what a thread frees at the end of its arena (the settings file read ahead
// at start, a catalogue build's leftovers) stays resident there: giving freed
// memory back trims only the main thread's. Shared, a later thread reuses it.
void shareHeapArenas();

// One copy of a text that several long-lived records keep alike: an
// application entry's path is held by the stored rows, the applications
// catalogue and the entry cache, and each would otherwise read its own copy;
// entries repeat the same program, categories and types many times over.
// Gives the copy kept for an equal text, else keeps `text` itself. Any thread.
QString sharedCopy(const QString& text);
// Lets go of the kept copies that only this keeps.
void dropUnsharedCopies();

} // namespace platform
