#include "recent/RecentPart.h"
