#pragma once

namespace platform {

// Hands the heap's free pages back to the system. The allocator keeps what a
// shown panel freed (rebuilt rows, painting buffers) for reuse otherwise, and
// a launcher spends most of its life hidden.
void returnFreedMemory();

} // namespace platform
