#include "install/InstallPart.h"
