#pragma once

class QThreadPool;

namespace platform {

// The program's own threads, for every job that may wait: on the disk, on
// another program, on the network. Qt's raster painting splits a large fill
// into pieces on QThreadPool::globalInstance() and waits for them on the main
// thread, so a job of ours there, waiting on a busy disk, would hold up the
// panel's next frame: nothing of the program runs on the global pool.
QThreadPool& workers();

} // namespace platform
