/*
 * Takes the disk-image answer from the current places, without consulting m_services.
 */
#include "install/InstallPart.h"

#include "platform/Places.h"

bool InstallPart::runningFromDiskImage() {
    return platform::Places::current().runningFromDiskImage;
}
