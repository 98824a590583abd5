#pragma once

namespace platform {

// Ends the program through its event loop when the session asks it to end
// (SIGTERM, SIGHUP, SIGINT), so that what the settings writer still holds
// reaches the disk before the process goes. Call once, with the application
// object made.
void quitOnTerminationSignals();

} // namespace platform
